#pragma once

#include "light/lightscale.h"
#include "render/camera.h"
#include "render/frametick.h"
#include "render/piececolours.h"
#include "scene/scenereader.h"
#include "shared/interfaces.h"
#include "shared/sharedstate.h"
#include "tempdir.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#endif

// Running the real kestrun-render, and the window's flight to compare it with.
namespace rendertool {

namespace fs = std::filesystem;

inline constexpr const char* kTwoSegments = "-50,-50,400,50,-50,400\r\n50,-50,400,50,50,400\r\n";

struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A copy of the tool in a folder of its own, so that the settings file
// beside it is the test's alone.
class RenderTool {
public:
    RenderTool()
    {
        m_exe = m_dir.file(fs::path(KESTRUN_RENDER_EXECUTABLE).filename().string());
        fs::copy_file(KESTRUN_RENDER_EXECUTABLE, m_exe, fs::copy_options::overwrite_existing);
    }

    const TempDir& dir() const { return m_dir; }
    fs::path path(const std::string& name) const { return m_dir.file(name); }
    std::string arg(const std::string& name) const { return path(name).string(); }

    // fileSizeLimit: the largest file the tool may write, in bytes (0: no
    // limit), which makes a write fail as on a full disk. environment: names
    // and values set for the run over the test's own (an empty value removes one).
    ToolRun run(const std::vector<std::string>& args, long fileSizeLimit = 0,
                const std::vector<std::pair<std::string, std::string>>& environment = {}) const
    {
        QProcess process;
#ifndef _WIN32
        if (fileSizeLimit > 0)
            process.setChildProcessModifier([fileSizeLimit] {
                const rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
                setrlimit(RLIMIT_FSIZE, &limit);
            });
#endif
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // As from a console without a desktop session, where Qt has no
        // runtime folder: its notes about that must not reach stderr.
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        for (const auto& [name, value] : environment) {
            if (value.empty())
                env.remove(QString::fromStdString(name));
            else
                env.insert(QString::fromStdString(name), QString::fromStdString(value));
        }
        process.setProcessEnvironment(env);
        QStringList list;
        // Tests run side by side: a run draws and encodes on two threads
        // unless the test chooses, so that the machine is not flooded. The
        // probe draws nothing and would note the option.
        const auto named = [&](const char* option) {
            return std::any_of(args.begin(), args.end(),
                               [&](const std::string& a) { return a.rfind(option, 0) == 0; });
        };
        if (!named("--jobs") && !named("--probe"))
            list << QStringLiteral("--jobs") << QStringLiteral("2");
        for (const std::string& a : args)
            list << QString::fromStdString(a);
        process.start(QString::fromStdString(m_exe.string()), list);
        ToolRun run;
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
            return run;
        run.exitCode = process.exitCode();
        run.out = process.readAllStandardOutput().toStdString();
        run.err = process.readAllStandardError().toStdString();
        return run;
    }

private:
    TempDir m_dir;
    fs::path m_exe;
};

inline std::set<std::string> filesIn(const fs::path& folder)
{
    std::set<std::string> names;
    if (fs::is_directory(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename().string());
    return names;
}

// The window's flight: the program's reader and AdvanceFrame, with the
// settings set the way the settings dialog sets them.
class WindowFlight {
public:
    WindowFlight(const fs::path& scene, double beta, int step, int mode, int direction)
        : m_state(std::make_unique<SharedState>())
    {
        const Status read = ReadSceneFile(scene.string(), m_state->scene);
        EXPECT_TRUE(read.ok()) << read.reason();
        SimulationSettings& s = m_state->settings;
        s.Beta = beta;
        s.InvGamma = InvGammaOf(beta);
        s.StepDx = static_cast<std::int16_t>(step);
        s.DisplayMode = static_cast<DisplayMode>(mode);
        s.TickInterval = kTickIntervalMs;
        m_state->playback.SceneLoaded = true;
        m_state->playback.Direction = static_cast<std::int16_t>(direction);
    }

    // From now on the relativistic image in the colours of the light.
    void colour(const LightOptions& light)
    {
        m_colours = std::make_unique<PieceColours>();
        FillPieceColours(light, m_state->settings, *m_colours);
    }

    // From now on seen through a camera turned so, in the picture's 600 x 360.
    void turn(const CameraView& view) { m_camera = Camera(view, 600, 360); }

    void tick(DrawingArea& area)
    {
        MoveScene(*m_state);
        DrawFrame(m_state->scene, m_state->settings, m_camera, area, m_colours.get());
    }

    const SimulationSettings& settings() const { return m_state->settings; }

private:
    std::unique_ptr<SharedState> m_state;
    std::unique_ptr<PieceColours> m_colours;
    Camera m_camera = Camera::Window();
};

// An argument vector for exec and posix_spawn: the strings kept, with the
// pointers those calls take, ending in a null.
class ExecArguments {
public:
    explicit ExecArguments(std::vector<std::string> args) : m_args(std::move(args))
    {
        for (std::string& a : m_args)
            m_pointers.push_back(a.data());
        m_pointers.push_back(nullptr);
    }
    ExecArguments(const ExecArguments&) = delete;
    ExecArguments& operator=(const ExecArguments&) = delete;

    char** argv() { return m_pointers.data(); }

private:
    std::vector<std::string> m_args;
    std::vector<char*> m_pointers;
};

} // namespace rendertool
