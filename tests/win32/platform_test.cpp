#include "platform/appobject.h"
#include "platform/fileopen.h"
#include "platform/shellexec.h"

#include "app/startup.h"
#include "io/textfile.h"
#include "rowname.h"
#include "shared/sharedstate.h"
#include "tempdir.h"
#include "win32test.h"
#include "wingui/utf.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct FolderRow {
    const char* name;
    const wchar_t* executable;
    const char* folder;
    const char* settingsPath;
};

class ExecutableFolder : public ::testing::TestWithParam<FolderRow> {};

TEST_P(ExecutableFolder, KeepsOneBackslashOnlyAtARoot)
{
    const FolderRow& row = GetParam();
    const std::string folder = Narrow(AppObject::DirectoryOf(row.executable));
    EXPECT_EQ(folder, row.folder);
    EXPECT_EQ(MakeAppPaths(folder, '\\').SettingsPath, row.settingsPath);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ExecutableFolder,
    ::testing::Values(
        FolderRow{"drive root", L"C:\\Kestrun.exe", "C:\\", "C:\\Kestrun.ini"},
        FolderRow{"folder", L"C:\\Tools\\Fly\\Kestrun.exe", "C:\\Tools\\Fly",
                  "C:\\Tools\\Fly\\Kestrun.ini"},
        FolderRow{"share root", L"\\\\server\\share\\Kestrun.exe", "\\\\server\\share\\",
                  "\\\\server\\share\\Kestrun.ini"},
        FolderRow{"folder on a share", L"\\\\server\\share\\Fly\\Kestrun.exe",
                  "\\\\server\\share\\Fly", "\\\\server\\share\\Fly\\Kestrun.ini"},
        FolderRow{"long path root", L"\\\\?\\D:\\Kestrun.exe", "\\\\?\\D:\\",
                  "\\\\?\\D:\\Kestrun.ini"},
        FolderRow{"japanese folder", L"C:\\\u98db\u884c\\Kestrun.exe", "C:\\飛行",
                  "C:\\飛行\\Kestrun.ini"}),
    RowName());

TEST(ExecutableFolderOfThisProgram, HasNoTrailingBackslash)
{
    const std::string folder = AppObject::exeDirectory();
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), '\\');
    EXPECT_TRUE(std::filesystem::is_directory(PathFromUtf8(folder)));
}

TEST(SingleInstance, OnlyTheFirstHolderOfTheNameRuns)
{
    const std::wstring name = L"Local\\Orvane.Test." + std::to_wstring(GetCurrentProcessId());
    {
        const SingleInstance first(name);
        EXPECT_FALSE(first.previousInstance());
        const SingleInstance second(name);
        EXPECT_TRUE(second.previousInstance());
    }
    const SingleInstance again(name);
    EXPECT_FALSE(again.previousInstance()) << "the name is free once its holder ends";
}

TEST(OpenDialogFilter, IsOneEntryForAllFiles)
{
    const std::wstring expected = L"\uFF83\uFF9E\uFF70\uFF80\uFF8C\uFF67\uFF72\uFF99 (*.*)";
    const std::wstring filter = SceneFileDialog::FilterText();
    EXPECT_EQ(filter, expected + L'\0' + L"*.*" + L'\0' + L'\0');
}

TEST(OpenDocument, AMissingDocumentGivesAResultOfAtMost32)
{
    TempDir dir;
    EXPECT_LE(OpenDocument(Utf8Path(dir.file("help.html"))), 32);
}

} // namespace
