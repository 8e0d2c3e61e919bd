// File names that are not UTF-8: on Linux a name is the user's bytes. The
// window keeps them where Qt's text cannot, and shows them escaped.

#include "forms/frmmain.h"
#include "modalhelper.h"
#include "platform/fileopen.h"
#include "platform/fileurl.h"
#include "platform/messagebox.h"
#include "program/mainprogram.h"
#include "shared/sharedstate.h"
#include "tempdir.h"

#include <QAction>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

// The byte E9 on its own is not valid UTF-8, so a trip through QString would lose it; in a URL it
// can travel as %E9. A literal percent, # and ? need escaping as well, or they would be read back
// as an escape, a fragment or a query.
TEST(FileUrl, KeepsEveryPathByteForByte)
{
    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"Latin-1 name", "/home/u/caf\xE9.txt"},
        {"Latin-1 folder", "/home/caf\xE9/Kestrun.ini"},
        {"UTF-8 with a blank and a percent", "/home/u/\xE6\x97\xA5\xE6\x9C\xAC 100%.txt"},
        {"characters a URL gives meaning to", "/home/u/a#b?c;d.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PathOfFileUrl(FileUrlFromPath(c.path)), c.path) << c.name;

    // A UTF-8 name is the same file for the rest of Qt.
    const std::string utf8 = "/home/u/\xE6\x97\xA5\xE6\x9C\xAC 100%.txt";
    EXPECT_EQ(FileUrlFromPath(utf8).toLocalFile(), QString::fromUtf8(utf8.c_str()));
    // As the desktop's portal gives a chosen file.
    EXPECT_EQ(PathOfFileUrl(QUrl::fromEncoded("file:///home/u/caf%E9.txt")), "/home/u/caf\xE9.txt");
    // A URL that is not a file gives an empty path, not the path part of the address.
    EXPECT_EQ(PathOfFileUrl(QUrl::fromEncoded("https://example.org/caf%E9.txt")), "");
}

TEST(SceneFileDialog, GivesTheChosenFilesPathAsItIs)
{
    TempDir dir;
    const std::string name = "\xE6\x97\xA5\xE6\x9C\xAC 100%.txt";
    dir.write(name, "1,1,0,1,1,3000\r\n");
    QWidget owner;
    SceneFileDialog chooser(&owner, dir.path().string());
    // Set up before chooseFile(), which does not return until the dialog has been answered.
    WhenModalOpens([&](QWidget* modal) {
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            dialog->selectFile(QString::fromUtf8(name.c_str()));
            // QFileDialog::accept is protected while QDialog::accept is public. The call is
            // virtual, so the file dialog's own version still runs.
            static_cast<QDialog*>(dialog)->accept(); // as its Open button does
        }
    });
    EXPECT_EQ(chooser.chooseFile(), std::optional<std::string>((dir.path() / name).string()));
}

TEST(MessageBoxSink, ShowsBytesThatAreNotUtf8Escaped)
{
    QWidget owner;
    MessageBoxSink sink(&owner);
    QString text;
    WhenModalOpens([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            text = box->text();
            box->accept();
        }
    });
    // The single byte E9 must show as the four characters \xE9, while the rest of the text stays
    // as it is.
    sink.showMessage("/home/caf\xE9/Kestrun.ini: Permission denied");
    EXPECT_EQ(text, QStringLiteral("/home/caf\\xE9/Kestrun.ini: Permission denied"));
}

#ifndef _WIN32
TEST(ProgramFolder, ANameThatIsNotUtf8KeepsItsSettingsFile)
{
    TempDir dir;
    const fs::path folder = dir.file("caf\xE9");
    fs::create_directory(folder);
    dir.write("caf\xE9/Kestrun.ini", "0.3,45,1\r\n");
    // native() hands over the folder's raw bytes, with no conversion of the text on the way.
    MainProgram program = StartProgram(folder.native());
    ASSERT_TRUE(program.window);
    EXPECT_TRUE(program.window->mnumode[1]->isChecked()) << "the settings file was read";
    QString message;
    // If a message box opens on closing, it is accepted so that the test cannot hang, and its text
    // makes the next check fail.
    WhenModalOpens([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            message = box->text();
            box->accept();
        }
    });
    program.window->close();
    EXPECT_EQ(message, QString()) << "no save failure";
    // Closing must leave the same values in the folder with the odd name.
    EXPECT_EQ(TempDir::read(folder / "Kestrun.ini"), "0.3,45,1\r\n");
}
#endif

} // namespace
