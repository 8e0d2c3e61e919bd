/*
 * Tests what happens before the first frame: the program's folder is found, the settings and help
 * paths are built from it, and InitSimulation fills the shared state. The InitSimulation tests
 * work in a temporary folder, with a recording menu that notes which display mode gets ticked.
 */
#include "app/startup.h"

#include "io/paths.h"
#include "shared/interfaces.h"
#include "shared/sharedstate.h"
#include "fakes.h"
#include "tempdir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

TEST(MakeAppPaths, PutsExactlyOneSeparatorBeforeTheFileNames)
{
    struct Case {
        const char* dir;
        char sep;
        const char* settings;
        const char* help;
    };
    // Folders with and without a separator at the end, roots included: "/opt/orvane" and
    // "/opt/orvane/" must give the same paths, and "/" must not give "//Kestrun.ini".
    const Case cases[] = {
        {"C:\\", '\\', "C:\\Kestrun.ini", "C:\\help.html"},
        {"C:\\Tools\\Fly", '\\', "C:\\Tools\\Fly\\Kestrun.ini", "C:\\Tools\\Fly\\help.html"},
        {"/", '/', "/Kestrun.ini", "/help.html"},
        {"/opt/orvane", '/', "/opt/orvane/Kestrun.ini", "/opt/orvane/help.html"},
        {"/opt/orvane/", '/', "/opt/orvane/Kestrun.ini", "/opt/orvane/help.html"},
    };
    for (const auto& c : cases) {
        const AppPaths p = MakeAppPaths(c.dir, c.sep);
        EXPECT_EQ(p.SettingsPath, c.settings) << c.dir;
        EXPECT_EQ(p.HelpPath, c.help) << c.dir;
    }
}

TEST(ExecutableDirectory, IsTheFolderOfTheRunningProgram)
{
    const std::string folder = ExecutableDirectory();
    ASSERT_FALSE(folder.empty());
    // A separator at the end only at a root, as C:\ .
    EXPECT_TRUE(folder.back() != NativeSeparator()
                || PathFromUtf8(folder) == PathFromUtf8(folder).root_path())
        << folder;
    // The test's own executable must lie in the folder, which shows that it is not merely the
    // working directory.
    EXPECT_TRUE(IsOrdinaryFile(PathFromUtf8(folder) / ORVANE_TEST_PROGRAM_NAME)) << folder;
    // Run from a folder the caller names (a drive's root, say), the settings
    // file sits right in it, behind one separator.
    const char* expectedFolder = std::getenv("ORVANE_EXPECTED_PROGRAM_FOLDER");
    const char* expectedSettings = std::getenv("ORVANE_EXPECTED_SETTINGS_PATH");
    // Checked only when both variables are set; an ordinary run skips this part.
    if (expectedFolder != nullptr && expectedSettings != nullptr) {
        EXPECT_EQ(folder, expectedFolder);
        EXPECT_EQ(MakeAppPaths(folder, NativeSeparator()).SettingsPath, expectedSettings);
    }
}

TEST(InitSimulation, ReadsTheSettingsDerivesInvGammaAndTicksTheStoredMode)
{
    TempDir dir;
    // Beta, StepDx and the display mode, in this order.
    dir.write("Kestrun.ini", "0.6,35,2\r\n");
    auto state = std::make_unique<SharedState>();
    state->paths = MakeAppPaths(dir.path().string(), NativeSeparator());
    // Both playback values start opposite to what is expected below, so the test fails if
    // InitSimulation leaves either untouched.
    state->playback.Direction = -1;
    state->playback.SceneLoaded = true;
    RecordingMenu menu;

    InitSimulation(*state, menu);

    EXPECT_DOUBLE_EQ(state->settings.Beta, 0.6);
    // InvGamma is the square root of 1 - Beta²: 1 - 0.36 = 0.64, whose root is 0.8.
    EXPECT_NEAR(state->settings.InvGamma, 0.8, 1e-12);
    EXPECT_EQ(state->settings.StepDx, 35);
    EXPECT_EQ(state->settings.DisplayMode, DisplayMode::Both);
    EXPECT_EQ(state->settings.TickInterval, 200.0);
    EXPECT_FALSE(state->playback.SceneLoaded);
    EXPECT_EQ(state->playback.Direction, 1);
    // The menu is told once, with the stored mode's number.
    EXPECT_EQ(menu.calls, std::vector<int>{2});
}

TEST(InitSimulation, WithoutASettingsFileTakesTheDefaults)
{
    TempDir dir;
    auto state = std::make_unique<SharedState>();
    // The folder is empty, so the settings path names a file that does not exist.
    state->paths = MakeAppPaths(dir.path().string(), NativeSeparator());
    RecordingMenu menu;
    InitSimulation(*state, menu);
    EXPECT_DOUBLE_EQ(state->settings.Beta, 0.5);
    // The root of 1 - 0.25, derived from the default Beta just as from one that was read.
    EXPECT_NEAR(state->settings.InvGamma, 0.8660254037844386, 1e-12);
    EXPECT_EQ(state->settings.StepDx, 20);
    EXPECT_EQ(menu.calls, std::vector<int>{0});
}

} // namespace
