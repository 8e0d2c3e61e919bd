#include "forms/frmmain.h"
#include "program/mainprogram.h"
#include "platform/picturebox.h"
#include "render/frametick.h"
#include "scene/scenereader.h"
#include "shared/sharedstate.h"

#include "memoryuse.h"
#include "modalhelper.h"
#include "tempdir.h"
#include "unprivilegedfiles.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>

namespace {

// 99 segments of 2000 units along z, each cut into 200 pieces, spread over
// the picture.
std::unique_ptr<SharedState> largestScene()
{
    std::ostringstream text;
    for (int i = 0; i < 9; ++i)
        for (int k = 0; k < 11; ++k)
            text << 60 * i - 245 << ',' << 30 * k - 147 << ",120," << 60 * i - 245 << ','
                 << 30 * k - 147 << ",2120\r\n";
    auto state = std::make_unique<SharedState>();
    std::istringstream in(text.str());
    EXPECT_TRUE(ReadScene(in, state->scene).ok());
    state->settings.Beta = 0.5;
    state->settings.InvGamma = InvGammaOf(state->settings.Beta);
    state->settings.StepDx = 50;
    state->settings.DisplayMode = DisplayMode::Both;
    return state;
}

// Lines are smoothed, so a white line leaves grey pixels and a yellow one
// dark yellow: what counts is the hue.
bool hasPixel(const QImage& image, bool (*hue)(QColor))
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (hue(image.pixelColor(x, y)))
                return true;
    return false;
}

bool whitish(QColor c) { return c.red() > 0 && c.red() == c.green() && c.green() == c.blue(); }
bool yellowish(QColor c) { return c.red() > 0 && c.red() == c.green() && c.blue() == 0; }

// Ten swings of 2500 units: from wholly in view, through the eye, to wholly
// behind it and back, so that the real picture gets whole frames, rays and
// lines from far outside it.
TEST(LongFlightThroughThePicture, AThousandTicksPaintTheWholeSceneWithoutGrowing)
{
    auto state = largestScene();
    ASSERT_EQ(state->scene.SegmentCount, 99);
    PictureBox picture; // the window's own drawing area
    long grownFrom = -1;
    for (int tick = 0; tick < 1000; ++tick) {
        state->playback.Direction = static_cast<std::int16_t>((tick / 50) % 2 == 0 ? 1 : -1);
        AdvanceFrame(*state, picture);
        if (tick == 99)
            grownFrom = ResidentBytes(); // after one whole swing
    }
    const long grownTo = ResidentBytes();

    EXPECT_NEAR(state->scene.ScenePoints[0][0].z, 120.0, 1e-6);
    const QImage image = picture.image();
    EXPECT_TRUE(hasPixel(image, yellowish)) << "the classical image is missing";
    EXPECT_TRUE(hasPixel(image, whitish)) << "the relativistic image is missing";
    if (grownFrom > 0 && grownTo > 0) {
        EXPECT_LT(grownTo - grownFrom, 4L << 20) << "resident memory grew during the flight";
    }
}

// The folder cannot take the new file when the window closes (a read-only
// install folder; as root the save runs as an ordinary user would): the
// system's description of the error is shown, the run ends with code 1, and
// the file of the earlier run is still there, whole.
TEST(SettingsAtClose, AFolderThatCannotBeWrittenEndsTheRunAndKeepsTheOldFile)
{
    TempDir dir;
    const auto settings = dir.write("Kestrun.ini", "0.3,45,1\r\n");
    MainProgram program = StartProgram(dir.path().string());
    ASSERT_TRUE(program.window);
    program.state->settings.Beta = 0.8;

#ifdef __unix__
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read
                                                 | std::filesystem::perms::owner_exec
                                                 | std::filesystem::perms::others_read
                                                 | std::filesystem::perms::others_exec);
#else
    // No folder is read-only on Windows; a read-only file, which Windows
    // refuses to replace, stops the save all the same.
    std::filesystem::permissions(settings, std::filesystem::perms::owner_read);
#endif

    QString shown;
    QString title;
    {
        // Root would write into the folder all the same.
        const UnprivilegedFiles asUser;
        ASSERT_TRUE(UnprivilegedFiles::ordinaryUser());
        WhenModalOpens([&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                shown = box->text();
                title = box->windowTitle();
                box->accept();
            }
        });
        QTimer::singleShot(0, [&] { program.window->close(); });
        QTimer::singleShot(10000, [] { QCoreApplication::exit(99); });
        EXPECT_EQ(QApplication::exec(), 1);
    }

    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add);
    EXPECT_EQ(title, QStringLiteral("Orvane"));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("設定の保存に失敗しました。\n"))) << shown.toStdString();
    // The window speaks Japanese, the system's reason too: after the path
    // not one English word.
    EXPECT_TRUE(shown.endsWith(QStringLiteral("：アクセスが拒否されました"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QString::fromStdString(std::generic_category().message(EACCES))))
        << shown.toStdString();
    EXPECT_EQ(TempDir::read(settings), "0.3,45,1\r\n");
}

} // namespace
