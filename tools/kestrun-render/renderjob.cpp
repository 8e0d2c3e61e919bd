#include "renderjob.h"

#include "contactsheet.h"
#include "framearea.h"
#include "renderoptions.h"
#include "svgframe.h"

#include "app/startup.h"
#include "io/textfile.h"
#include "platform/pictureimage.h"
#include "render/frametick.h"
#include "scene/scenereader.h"
#include "settings/settingsfile.h"
#include "shared/sharedstate.h"

#include <QBuffer>
#include <QByteArray>
#include <QSaveFile>
#include <QString>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#define ORVANE_ISATTY _isatty
#define ORVANE_FILENO _fileno
#else
#include <unistd.h>
#define ORVANE_ISATTY isatty
#define ORVANE_FILENO fileno
#endif

namespace {

constexpr int kFramesWithoutProgress = 10;

// A bar on a terminal that is redrawn in place; nothing when stderr is a
// file or a pipe, so that logs stay clean.
class ProgressBar {
public:
    ProgressBar(int total, bool quiet)
        : m_total(total),
          m_shown(!quiet && total > kFramesWithoutProgress
                  && ORVANE_ISATTY(ORVANE_FILENO(stderr)) != 0)
    {
    }

    void update(int done)
    {
        if (!m_shown)
            return;
        constexpr int kWidth = 40;
        const int filled = done * kWidth / m_total;
        if (filled == m_lastFilled && done != m_total)
            return;
        m_lastFilled = filled;
        std::fprintf(stderr, "\r[%-*.*s] %d/%d", kWidth, filled,
                     "########################################", done, m_total);
        std::fflush(stderr);
    }

    // Ends the bar's line, so that what follows starts on a line of its own.
    void finish()
    {
        if (m_shown && m_lastFilled >= 0)
            std::fputc('\n', stderr);
        m_lastFilled = -1;
    }

private:
    int m_total;
    bool m_shown;
    int m_lastFilled = -1;
};

QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Written beside the target and renamed over it, so that no half frame is left.
bool writeFile(const std::filesystem::path& path, const QByteArray& bytes, std::string& error)
{
    QSaveFile file(QString::fromStdU16String(path.u16string()));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = file.errorString().toStdString();
        return false;
    }
    return true;
}

} // namespace

int RunRender(const RenderOptions& options, const std::string& settingsPath)
{
    auto state = std::make_unique<SharedState>();
    SimulationSettings& settings = state->settings;
    LoadSettings(settings, settingsPath);
    ApplyRenderOptions(options, settings);
    settings.TickInterval = kTickIntervalMs;
    state->playback.Direction = static_cast<std::int16_t>(options.direction);

    const SceneReadResult read = ReadSceneFile(options.scenePath, state->scene);
    if (!read.ok) {
        std::fprintf(stderr, "kestrun-render: the scene \"%s\" cannot be read: %s\n",
                     options.scenePath.c_str(), read.reason.c_str());
        return kExitRefused;
    }
    state->playback.SceneLoaded = true;

    const std::string outName = options.out.empty() ? std::string(".") : options.out;
    const std::filesystem::path outDir = PathFromUtf8(outName);
    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    if (ec || !std::filesystem::is_directory(outDir)) {
        const std::string why = ec ? ec.message() : "not a folder";
        std::fprintf(stderr, "kestrun-render: cannot write into the output folder \"%s\": %s\n",
                     outName.c_str(), why.c_str());
        return kExitOutputFailed;
    }

    // The window's picture, at the density of a screen of that scale.
    PictureImage picture(static_cast<qreal>(options.scale));
    FrameArea area(picture);
    std::optional<ContactSheet> sheet;
    if (!options.sheetPath.empty())
        sheet.emplace(options.frames / options.every);

    ProgressBar progress(options.frames, options.quiet);
    int written = 0;
    for (int frame = 1; frame <= options.frames; ++frame) {
        AdvanceFrame(*state, area);
        if (frame % options.every == 0) {
            const std::string name = FrameFileName(frame, options.format);
            const std::filesystem::path file = outDir / name;
            const QByteArray bytes = options.format == FrameFormat::Png
                ? pngBytes(picture.image())
                : QByteArray::fromStdString(
                      SvgFrame(area.lines(), area.groupStarts(), options.scale));
            std::string error;
            if (!writeFile(file, bytes, error)) {
                progress.finish();
                const std::string shown = WithTrailingSeparator(outName, NativeSeparator()) + name;
                std::fprintf(stderr, "kestrun-render: cannot write \"%s\": %s\n", shown.c_str(),
                             error.c_str());
                return kExitOutputFailed;
            }
            if (sheet)
                sheet->add(picture.image(), frame);
            ++written;
        }
        progress.update(frame);
    }
    progress.finish();

    if (sheet) {
        std::string error;
        if (!writeFile(PathFromUtf8(options.sheetPath), pngBytes(sheet->image()), error)) {
            std::fprintf(stderr, "kestrun-render: cannot write the contact sheet \"%s\": %s\n",
                         options.sheetPath.c_str(), error.c_str());
            return kExitOutputFailed;
        }
    }
    if (!options.quiet)
        std::printf("%d frame%s written to %s\n", written, written == 1 ? "" : "s",
                    outName.c_str());
    return kExitOk;
}
