/*
 * Tests three platform helpers: the guard that detects an earlier instance by name, the filter
 * text of the open dialog, and the opening of a document by path.
 */
#include "platform/appobject.h"
#include "platform/fileopen.h"
#include "platform/shellexec.h"

#include "app/startup.h"
#include "io/paths.h"
#include "rowname.h"
#include "shared/sharedstate.h"
#include "tempdir.h"
#include "win32test.h"
#include "wingui/utf.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SingleInstance, OnlyTheFirstHolderOfTheNameRuns)
{
    // The process id keeps test runs going on at the same time from sharing a name.
    const std::wstring name = L"Local\\Orvane.Test." + std::to_wstring(GetCurrentProcessId());
    {
        const SingleInstance first(name);
        EXPECT_FALSE(first.previousInstance());
        const SingleInstance second(name);
        EXPECT_TRUE(second.previousInstance());
    }
    // Both earlier guards ended with the block above, second before first.
    const SingleInstance again(name);
    EXPECT_FALSE(again.previousInstance()) << "the name is free once its holder ends";
}

TEST(OpenDialogFilter, IsOneEntryForAllFiles)
{
    const std::wstring expected = L"\uFF83\uFF9E\uFF70\uFF80\uFF8C\uFF67\uFF72\uFF99 (*.*)";
    const std::wstring filter = SceneFileDialog::FilterText();
    // The nulls are appended as single characters, because a literal converted to a wstring would
    // stop at its first null.
    EXPECT_EQ(filter, expected + L'\0' + L"*.*" + L'\0' + L'\0');
}

TEST(OpenDocument, AMissingDocumentGivesAResultOfAtMost32)
{
    TempDir dir;
    // Nothing here creates help.html; ShellExecute likewise reports success only by values above
    // 32.
    EXPECT_LE(OpenDocument(Utf8Path(dir.file("help.html"))), 32);
}

} // namespace
