#include "renderjob.h"

#include "animationwriter.h"
#include "contactsheet.h"
#include "flightclock.h"
#include "framerenderer.h"
#include "parallelframes.h"
#include "probereport.h"
#include "progressbar.h"
#include "renderoptions.h"
#include "outputfiles.h"
#include "saying.h"

#include "app/startup.h"
#include "flight/flightpath.h"
#include "io/decimaltext.h"
#include "io/paths.h"
#include "io/threenumbers.h"
#include "light/legend.h"
#include "render/svgframe.h"
#include "light/probe.h"
#include "render/piececolours.h"
#include "scene/scenereader.h"
#include "settings/settingsfile.h"
#include "shared/picturesize.h"
#include "shared/sharedstate.h"
#include "solid/raycaster.h"
#include "solid/shading.h"
#include "world/placement.h"
#include "world/worldreader.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

// Empty when Qt cannot encode the picture (no PNG writer, no memory): a PNG
// file is never empty.
QByteArray pngBytes(const QImage& image)
{
    QBuffer buffer;
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return {};
    return buffer.data();
}

const char* const kPngFailed = "the picture cannot be encoded as PNG";

bool writeSheet(const ContactSheet& sheet, LockedOutput& file, std::string& error)
{
    const QByteArray bytes = pngBytes(sheet.image());
    if (bytes.isEmpty()) {
        error = kPngFailed;
        return false;
    }
    return CommitOutputFile(file, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                            error);
}

// Names each temporary that a killed run left beside this run's outputs,
// removed before anything is written there.
void noteRemoved(const std::vector<std::filesystem::path>& removed, const RenderOptions& options)
{
    if (options.quiet)
        return;
    for (const std::filesystem::path& path : removed)
        Say(stderr, "kestrun-render: note: removed \"%s\", left by a run that was ended before it finished\n",
            PathToUtf8(path).c_str());
}

// Before drawing: a sheet that cannot be written ends the run at once.
// An output's name in quotes; a link that leads nowhere is named with where
// it leads, since that is what the system's error is about.
std::string quotedOutput(const std::filesystem::path& path, const std::string& shown)
{
    std::string text = "\"" + shown + "\"";
    std::error_code ec;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec))
        && !std::filesystem::exists(path, ec)) {
        const std::filesystem::path target = std::filesystem::read_symlink(path, ec);
        if (!ec)
            text += ", a link to \"" + PathToUtf8(target) + "\"";
    }
    return text;
}

void sayUnwritableSheet(const RenderOptions& options, const std::string& error)
{
    Say(stderr, "kestrun-render: cannot write the contact sheet %s: %s\n",
        quotedOutput(PathFromUtf8(options.sheetPath), options.sheetPath).c_str(),
        error.c_str());
}

// Before drawing: the sheet's file is made and room for its largest PNG
// reserved, so that a sheet that cannot be written, on a full disk too,
// ends the run at once. Nothing to do without a sheet.
bool openSheet(const RenderOptions& options, const std::optional<ContactSheet>& sheet,
               std::unique_ptr<LockedOutput>& file)
{
    if (!sheet)
        return true;
    const std::filesystem::path path = PathFromUtf8(options.sheetPath);
    noteRemoved(RemoveStaleTemporaries(path), options);
    std::string error;
    file = OpenOutputFile(path, PngSizeBound(sheet->image().width(), sheet->image().height()), error);
    if (file)
        return true;
    sayUnwritableSheet(options, error);
    return false;
}

// Frames of an earlier, longer run are the user's: they are named, never
// removed, so that nobody mistakes them for this run's.
void noteEarlierFrames(const std::filesystem::path& folder, const std::string& shownFolder,
                       FrameFormat format, const std::set<std::string>& written)
{
    const std::vector<std::string> left = FramesOfEarlierRuns(folder, format, written);
    if (left.empty())
        return;
    const std::string range = left.size() == 1 ? left.front() : left.front() + " to " + left.back();
    Say(stderr,
        "kestrun-render: note: %zu frame%s in \"%s\" %s not from this run (%s), left as %s\n",
        left.size(), left.size() == 1 ? "" : "s", shownFolder.c_str(),
        left.size() == 1 ? "is" : "are", range.c_str(), left.size() == 1 ? "it was" : "they were");
}

struct Job {
    const RenderOptions& options;
    const SharedState& start;
    int jobs;
    int frameCount;
    bool progressShown;
    FrameLight light;
    const World* world; // nullptr: the scene of start
    FrameSolid solid;
    const PathFlight* path; // nullptr: the straight flight

    // The picture, and the legend's strip below it when there is one.
    PixelSize frameSize() const
    {
        const Legend* any = light.legend ? light.legend : light.ordinaryLegend;
        return any ? any->frame : kPictureSize;
    }

    FlightWork work(int every = 1, int ahead = 0) const
    {
        return {&start, options.scale, options.fps, frameCount, every, jobs, light, options.view, world,
                solid, path, ahead};
    }
};

int renderFrames(const Job& job)
{
    const RenderOptions& options = job.options;
    const std::string outName = options.out.empty() ? std::string(".") : options.out;
    const std::filesystem::path outDir = PathFromUtf8(outName);
    // A refused sheet leaves no frames folder behind.
    std::optional<ContactSheet> sheet;
    if (!options.sheetPath.empty())
        sheet.emplace(job.frameCount / options.every, job.frameSize());
    std::unique_ptr<LockedOutput> sheetFile;
    if (!openSheet(options, sheet, sheetFile))
        return kExitOutputFailed;
    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    if (ec || !std::filesystem::is_directory(outDir)) {
        const std::string why = ec ? ec.message() : "not a folder";
        Say(stderr, "kestrun-render: cannot write into the output folder \"%s\": %s\n",
            outName.c_str(), why.c_str());
        return kExitOutputFailed;
    }
    // One run at a time in a folder, held to the end, the sheet included: a
    // second run refuses before it touches anything there.
    const FramesFolderLock lock(outDir);
    if (lock.busy()) {
        const std::string who = lock.holder() > 0 ? " (process " + std::to_string(lock.holder()) + ")" : "";
        std::fprintf(stderr,
                     "kestrun-render: the output folder \"%s\" is taken by another run of kestrun-render%s "
                     "writing its frames there; wait until it ends, or give another --out\n",
                     outName.c_str(), who.c_str());
        return kExitOutputFailed;
    }
    noteRemoved(RemoveStaleFrameTemporaries(outDir, options.format), options);
    // Every output is known to be writable before the first frame is drawn.
    // The message names the frame, which may be what is wrong, not its folder.
    // A full disk fails the first frame's write, as soon as it is drawn:
    // its room is not reserved, as its bound is many times what a frame takes.
    std::string unwritable;
    const std::string firstName = FrameFileName(options.every, options.format, job.frameCount);
    if (!CanWriteOutputFile(outDir / firstName, unwritable)) {
        Say(stderr, "kestrun-render: cannot write %s: %s\n",
            quotedOutput(outDir / firstName,
                         WithTrailingSeparator(outName, NativeSeparator()) + firstName)
                .c_str(),
            unwritable.c_str());
        return kExitOutputFailed;
    }
    // Reported after the frame, whose message names what is wrong in an
    // unwritable folder.
    if (!lock.held()) {
        std::fprintf(stderr, "kestrun-render: cannot take the output folder \"%s\" for this run: %s\n",
                     outName.c_str(), lock.error().c_str());
        return kExitOutputFailed;
    }

    // Pictures are drawn and compressed on the workers; files are written in order.
    const MakeFrame make = [&](int, const FrameRenderer& renderer, int frame, FrameProduct& product) {
        product.bytes = options.format == FrameFormat::Png
            ? pngBytes(renderer.image())
            : QByteArray::fromStdString(
                  SvgFrame(renderer.area().recorder(), options.scale, job.light.legend));
        if (sheet && sheet->takes(frame / options.every))
            product.picture = renderer.image().copy(); // the renderer draws on into its own
    };
    ProgressBar progress(job.frameCount / options.every, job.progressShown);
    int written = 0;
    std::set<std::string> writtenNames;
    std::string failure;
    const TakeFrame take = [&](int frame, FrameProduct& product) {
        const std::string name = FrameFileName(frame, options.format, job.frameCount);
        std::string error;
        if (product.bytes.isEmpty()) {
            failure = "frame " + std::to_string(frame) + ": " + kPngFailed;
            return false;
        }
        if (!WriteOutputFile(outDir / name, std::string_view(product.bytes.constData(), static_cast<std::size_t>(product.bytes.size())), error)) {
            failure = "cannot write "
                + quotedOutput(outDir / name, WithTrailingSeparator(outName, NativeSeparator()) + name)
                + ": " + error;
            return false;
        }
        if (sheet && sheet->takes(frame / options.every))
            sheet->add(product.picture, frame);
        writtenNames.insert(name);
        progress.update(++written);
        return true;
    };
    const bool finished = RunFlight(job.work(options.every), make, take);
    progress.finish();
    if (!finished) {
        Say(stderr, "kestrun-render: %s\n", failure.c_str());
        return kExitOutputFailed;
    }
    if (!options.quiet)
        noteEarlierFrames(outDir, outName, options.format, writtenNames);

    if (sheet) {
        std::string error;
        if (!writeSheet(*sheet, *sheetFile, error)) {
            sayUnwritableSheet(options, error);
            return kExitOutputFailed;
        }
    }
    if (!options.quiet)
        Say(stdout, "%d frame%s written to %s\n", written, written == 1 ? "" : "s",
                    outName.c_str());
    return kExitOk;
}

int renderAnimation(const Job& job)
{
    const RenderOptions& options = job.options;
    AnimationSettings animation;
    animation.format = options.format;
    animation.width = job.frameSize().width * options.scale;
    animation.height = job.frameSize().height * options.scale;
    animation.fps = options.fps;
    animation.threads = job.jobs;
    // Yellow, or coloured pieces of the relativistic image.
    const DisplayMode mode = job.start.settings.DisplayMode;
    const bool coloured = mode != DisplayMode::Relativistic
        || (job.light.colours != nullptr && mode != DisplayMode::Classical);
    animation.repeat = PixelRepeat(options.format, coloured);
    if (options.format == FrameFormat::Mp4
        && !FitsH264Level(animation.width * animation.repeat, animation.height * animation.repeat)) {
        const std::string size = std::to_string(animation.width * animation.repeat) + " x "
            + std::to_string(animation.height * animation.repeat);
        Say(stderr,
            "kestrun-render: --scale %d: an MP4 of %s%s would need H.264 level 6, which many "
            "players refuse; take a smaller --scale, or --out FILE.webm or FILE.png\n",
            options.scale, size.c_str(),
            animation.repeat > 1 ? " (a coloured picture's pixels shown as 2 x 2)" : "");
        return kExitRefused;
    }

    std::string error;
    const auto fail = [&] {
        Say(stderr, "kestrun-render: %s\n", error.c_str());
        return kExitOutputFailed;
    };
    // Before the first frame: a missing encoder or an unwritable place ends
    // the run at once, with nothing left on disk.
    std::optional<ContactSheet> sheet;
    if (!options.sheetPath.empty())
        sheet.emplace(job.frameCount, job.frameSize());
    std::unique_ptr<LockedOutput> sheetFile;
    if (!openSheet(options, sheet, sheetFile))
        return kExitOutputFailed;
    noteRemoved(RemoveStaleTemporaries(PathFromUtf8(options.out)), options);
    const std::unique_ptr<AnimationWriter> writer = AnimationWriter::open(animation, options.out, error);
    if (!writer)
        return fail();

    std::vector<std::unique_ptr<FrameConverter>> converters;
    for (int i = 0; i < job.jobs; ++i)
        converters.push_back(std::make_unique<FrameConverter>(animation));
    bool sheetPass = false; // a GIF's frames go into the sheet on its second pass
    const MakeFrame make = [&](int worker, const FrameRenderer& renderer, int frame, FrameProduct& product) {
        product.video = converters[static_cast<std::size_t>(worker)]->convert(renderer.image());
        if (sheet && sheetPass && sheet->takes(frame))
            product.picture = renderer.image().copy();
    };

    // A GIF's palette is made from the whole flight first; the flight is
    // then drawn again, which costs less than keeping every frame.
    const bool gif = options.format == FrameFormat::Gif;
    ProgressBar progress(job.frameCount, job.progressShown, gif ? 2 : 1);
    int done = 0;
    if (gif) {
        const std::unique_ptr<GifPalette> palette = GifPalette::create(animation, error);
        if (!palette)
            return fail();
        const TakeFrame add = [&](int, FrameProduct& product) {
            if (!product.video) {
                error = "out of memory";
                return false;
            }
            progress.update(++done);
            return palette->add(*product.video, error);
        };
        if (!RunFlight(job.work(1, FramesAhead(options.format)), make, add))
            return fail();
        const AvFramePtr colours = palette->finish(error);
        if (!colours || !writer->setPalette(*colours, error))
            return fail();
        progress.nextPass();
        done = 0;
    }
    const TakeFrame write = [&](int frame, FrameProduct& product) {
        progress.update(++done);
        if (sheet && sheet->takes(frame))
            sheet->add(product.picture, frame);
        return writer->write(std::move(product.video), error);
    };
    sheetPass = true;
    const bool finished =
        RunFlight(job.work(1, FramesAhead(options.format)), make, write) && writer->finish(error);
    progress.finish();
    if (!finished)
        return fail();
    if (sheet && !writeSheet(*sheet, *sheetFile, error)) {
        sayUnwritableSheet(options, error);
        return kExitOutputFailed;
    }
    if (!options.quiet)
        Say(stdout, "%s written: %d frames of %d x %d at %d per second, %.1f s (%s)\n",
                    options.out.c_str(), job.frameCount, animation.width * animation.repeat,
                    animation.height * animation.repeat, animation.fps,
                    static_cast<double>(job.frameCount) / animation.fps, writer->encoderName().c_str());
    return kExitOk;
}

LegendLanguage userLanguage()
{
    const auto variable = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string_view(value ? value : "");
    };
    return LegendLanguageOf(variable("LC_ALL"), variable("LC_MESSAGES"), variable("LANG"));
}

// Options that change nothing are taken, and said so: whether one matters
// may depend on the settings file beside the tool.
void noteUnusedOptions(const RenderOptions& options, DisplayMode displayMode)
{
    if (options.quiet)
        return;
    for (const std::string& note : UnusedOptionNotes(options, displayMode))
        Say(stderr, "kestrun-render: note: %s\n", note.c_str());
}

// Adding 0 writes -0, which the turn of the axes makes of every 0, as 0.
std::string pointText(const Vec3& p)
{
    return GeneralDecimal(p.x + 0.0, 6) + "," + GeneralDecimal(p.y + 0.0, 6) + ","
        + GeneralDecimal(p.z + 0.0, 6);
}

// What a world is and where it went, so that a model too small, too large or
// far from its origin shows at once what to give --world-scale or --world-fit.
void sayWorld(const std::string& path, std::size_t segments, const WorldBounds& read,
              const WorldBounds& placed, double scale)
{
    const Vec3 size = read.size();
    Say(stderr,
        "kestrun-render: the world \"%s\": %zu segments, as read from %s to %s (%s x %s x %s); "
        "scale %s; placed from %s to %s\n",
        path.c_str(), segments, pointText(read.low).c_str(), pointText(read.high).c_str(),
        GeneralDecimal(size.x, 6).c_str(), GeneralDecimal(size.y, 6).c_str(),
        GeneralDecimal(size.z, 6).c_str(), GeneralDecimal(scale, 6).c_str(),
        pointText(placed.low).c_str(), pointText(placed.high).c_str());
}

// The world of the options, read and placed, or nothing once the refusal
// has been said.
std::unique_ptr<World> readPlacedWorld(const RenderOptions& options, bool keepFaces, bool sayPlacement)
{
    auto world = std::make_unique<World>();
    WorldLimits limits;
    limits.keepFaces = keepFaces;
    const Status read = ReadWorldFile(options.scenePath, *world, limits, options.edges);
    if (!read) {
        Say(stderr, "kestrun-render: the world \"%s\" cannot be read: %s\n", options.scenePath.c_str(),
            read.reason().c_str());
        return nullptr;
    }
    const std::optional<WorldBounds> asRead = BoundsOf(*world);
    // Read fine, but placed where its points leave the usable range.
    const Result<WorldPlaced> placed = PlaceWorld(*world, options.placement);
    if (!placed) {
        Say(stderr, "kestrun-render: the world \"%s\" was read, but its placement "
                    "(--world-scale, --world-move, --world-ahead, --world-fit, --world-up, "
                    "--world-turn) is refused: %s\n",
            options.scenePath.c_str(), placed.reason().c_str());
        return nullptr;
    }
    if (sayPlacement && asRead)
        sayWorld(options.scenePath, world->segments.size(), *asRead, *BoundsOf(*world), placed->scale);
    return world;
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
    noteUnusedOptions(options, settings.DisplayMode);

    // A world is read once and shared, read only, by every renderer; its
    // faces only when they are drawn solid: a world of lines weighs less.
    std::unique_ptr<World> world;
    if (options.world) {
        world = readPlacedWorld(options, options.solid != SolidMode::None, !options.quiet);
        if (!world)
            return kExitRefused;
    } else {
        const Status read = ReadSceneFile(options.scenePath, state->scene);
        if (!read) {
            Say(stderr, "kestrun-render: the scene \"%s\" cannot be read: %s\n",
                options.scenePath.c_str(), read.reason().c_str());
            return kExitRefused;
        }
    }
    state->playback.SceneLoaded = true;

    // A free flight starts on the straight flight, at its β along its
    // direction, with light as fast as makes the step a tick its own motion:
    // γβc = kTicksPerSecond x step.
    std::unique_ptr<PathFlight> path;
    int frameCount = options.frames;
    if (!options.pathFile.empty()) {
        const Result<FlightPath> read = ReadFlightPathFile(options.pathFile);
        if (!read) {
            Say(stderr, "kestrun-render: the path \"%s\" cannot be read: %s\n",
                options.pathFile.c_str(), read.reason().c_str());
            return kExitRefused;
        }
        const Traveller start = TravellerAt({}, {0.0, 0.0, static_cast<double>(options.direction)},
                                            settings.Beta);
        const double c = kTicksPerSecond * settings.StepDx / (start.gamma() * start.beta());
        path = std::make_unique<PathFlight>(*read, start, options.view, c);
        // Without --frames or --seconds the video lasts as long as the path.
        if (std::find(options.given.begin(), options.given.end(), "frames") == options.given.end()
            && std::find(options.given.begin(), options.given.end(), "seconds") == options.given.end())
            frameCount = std::clamp(static_cast<int>(std::ceil(read->seconds() * options.fps)), 1,
                                    kMaxFrames);
    }

    // The colours are worked out once for the whole flight; every renderer reads them.
    const LightOptions light = LightOf(options);
    std::unique_ptr<PieceColours> colours;
    std::optional<Legend> legend;
    std::optional<Legend> ordinaryLegend;
    if (light.mode != ColourMode::Plain) {
        colours = std::make_unique<PieceColours>();
        FillPieceColours(light, settings, *colours);
        // A classical picture alone has no colours to explain; both images
        // shaded stand side by side, each with its own.
        const bool sideBySide = options.solid == SolidMode::Shaded && settings.DisplayMode == DisplayMode::Both
            && world && !world->faces.empty();
        if (options.legend && sideBySide) {
            PaneLegends panes = MakePaneLegends(light, settings, *options.legend, userLanguage());
            legend = std::move(panes.traveller);
            ordinaryLegend = std::move(panes.ordinary);
        } else if (options.legend && settings.DisplayMode != DisplayMode::Classical) {
            legend = MakeLegend(light, settings, *options.legend, userLanguage());
        }
    }

    // The faces are gathered for the rays once, and shared by every renderer.
    std::unique_ptr<RayCaster> caster;
    if (options.solid != SolidMode::None) {
        if (world && !world->faces.empty())
            caster = MakeRayCaster(world->faces);
        else if (!options.quiet)
            Say(stderr, "kestrun-render: note: --solid changes nothing: \"%s\" has no faces, and is "
                        "drawn as lines\n",
                options.scenePath.c_str());
    }
    const FrameSolid solid{options.solid, caster.get(), options.solidEdges, options.samples, light};

    const Job job{options,
                  *state,
                  options.jobs > 0 ? options.jobs : AvailableCores(),
                  frameCount,
                  !options.quiet && StderrIsTerminal(),
                  {colours.get(), legend ? &*legend : nullptr, ordinaryLegend ? &*ordinaryLegend : nullptr},
                  world.get(),
                  solid,
                  path.get()};
    return IsAnimation(options.format) ? renderAnimation(job) : renderFrames(job);
}

int RunProbe(const RenderOptions& options, const std::string& settingsPath)
{
    SimulationSettings settings;
    LoadSettings(settings, settingsPath);
    ApplyRenderOptions(options, settings);
    noteUnusedOptions(options, settings.DisplayMode);
    const Result<ProbeReport> report = ProbePoint(options.probe, settings, options.temperature);
    if (!report) {
        Say(stderr, "kestrun-render: %s\n", report.reason().c_str());
        return kExitRefused;
    }
    // With a world drawn shaded, the face the light from the point's
    // direction left: the first the ray from the traveller (at the flight's
    // start) meets that way, whichever image shows it, as aberration bends
    // where a ray is seen and never which face it meets.
    std::optional<ProbeFace> face;
    if (options.world) {
        const std::unique_ptr<World> world = readPlacedWorld(options, true, false);
        if (!world)
            return kExitRefused;
        const std::array<double, 3> xyz = *ReadThreeNumbers(options.probe); // read by ProbePoint
        const Vec3 point{xyz[0], xyz[1], xyz[2]};
        const double distance = norm(point);
        const std::unique_ptr<RayCaster> caster = MakeRayCaster(world->faces);
        const SeenFace seen = FirstFaceOn(*world, *caster, {{}, (1.0 / distance) * point});
        face = ProbeFace{};
        if (seen.hit()) {
            face->hit = true;
            if (seen.part) {
                face->object = seen.part->object;
                face->group = seen.part->group;
                face->material = seen.part->material;
            }
            face->distance = seen.distance;
            face->hidesPoint = seen.distance < distance;
        }
    }
    const std::string text = options.json ? ProbeJson(*report, face ? &*face : nullptr)
                                          : ProbeText(*report, face ? &*face : nullptr);
    std::fputs(text.c_str(), stdout);
    return kExitOk;
}
