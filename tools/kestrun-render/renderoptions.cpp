#include "renderoptions.h"

#include "world/worldreader.h"

#include "flightclock.h"

#include "app/startup.h"
#include "io/numbertext.h"
#include "settings/optionscale.h"
#include "settings/settingsfile.h"
#include "shared/picturesize.h"
#include "shared/sharedstate.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cctype>
#include <cstdio>
#include <string_view>
#include <system_error>

namespace {

template <typename T>
std::optional<T> parseNumber(std::string_view text)
{
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

// Only exact grid values: 0.35 is taken, 0.33 is refused rather than moved.
std::optional<int> betaPosition(std::string_view text)
{
    const std::optional<double> v = parseNumber<double>(text);
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    const long position = std::lround(*v * kBetaPositionsPerUnit);
    if (position < kBetaBarMinimum || position > kBetaBarMaximum
        || static_cast<double>(position) / kBetaPositionsPerUnit != *v)
        return std::nullopt;
    return static_cast<int>(position);
}

std::optional<int> intIn(std::string_view text, int low, int high)
{
    const std::optional<int> v = parseNumber<int>(text);
    if (!v || *v < low || *v > high)
        return std::nullopt;
    return v;
}

// Sets what one option names. Returns the rule the value broke, or nothing.
using Setter = std::string (*)(RenderOptions& o, std::string_view value);

struct OptionRow {
    const char* name;      // long name, without the dashes
    const char* shortName; // or nullptr
    const char* valueName; // nullptr: a switch that takes no value
    std::string description;
    Setter set;
};

const std::string kOk;

// The program's own numbers in the words of the help and the refusals.
std::string betaText(int position)
{
    return BetaLabelText(position, ".");
}

std::string modeText(DisplayMode mode)
{
    return std::to_string(DisplayModeIndex(mode));
}

const std::string kLargestStepText = std::to_string(kLargestStepDx);
const std::string kStepText = std::to_string(kStepPerPosition);

// A whole number from 1 to High for one member; every such option says the
// same about a value it refuses.
template <int RenderOptions::*Member, int High>
std::string setWholeNumber(RenderOptions& o, std::string_view v)
{
    const std::optional<int> n = intIn(v, 1, High);
    if (!n)
        return "must be a whole number from 1 to " + std::to_string(High);
    o.*Member = *n;
    return kOk;
}

// A switch that takes no value and turns one member on or off.
template <bool RenderOptions::*Member, bool Value>
std::string setSwitch(RenderOptions& o, std::string_view)
{
    o.*Member = Value;
    return kOk;
}

// The words an option takes for the values of an enumeration.
template <typename T>
struct Word {
    T value;
    const char* name;
};

template <typename T, std::size_t N>
std::optional<T> valueOfWord(const Word<T> (&words)[N], std::string_view text)
{
    for (const Word<T>& w : words)
        if (text == w.name)
            return w.value;
    return std::nullopt;
}

constexpr Word<FrameFormat> kFormatNames[] = {
    {FrameFormat::Png, "png"}, {FrameFormat::Svg, "svg"},  {FrameFormat::Mp4, "mp4"},
    {FrameFormat::Webm, "webm"}, {FrameFormat::Gif, "gif"}, {FrameFormat::Apng, "apng"},
};

std::string setSearchlight(RenderOptions& o, bool on)
{
    if (o.searchlight == !on)
        return on ? "cannot be given with --no-searchlight" : "cannot be given with --searchlight";
    o.searchlight = on;
    return kOk;
}

constexpr Word<LegendPlace> kLegendPlaces[] = {{LegendPlace::Below, "below"}, {LegendPlace::Over, "over"}};

constexpr Word<ColourMode> kColourNames[] = {
    {ColourMode::Plain, "plain"}, {ColourMode::Doppler, "doppler"}, {ColourMode::Spectrum, "spectrum"}};

// Degrees of a turned view: any finite number, yaw wrapped round the circle;
// pitch must lie within straight up and straight down.
template <double CameraView::*Member>
std::string setViewAngle(RenderOptions& o, std::string_view v)
{
    const std::optional<double> deg = parseNumber<double>(v);
    const bool pitch = Member == &CameraView::pitchDeg;
    if (!deg || !std::isfinite(*deg) || (pitch && std::abs(*deg) > kMaxPitchDeg))
        return pitch ? "must be degrees from -90 to 90" : "must be a number of degrees";
    o.view.*Member = *deg;
    o.view = NormalisedView(o.view);
    return kOk;
}

// Every option of the tool, in the order --help lists them. A new option is
// one more row: the parser, the checks and the help all read this table.
const OptionRow kOptionRows[] = {
    {"help", "h", nullptr, "print this help and exit",
     setSwitch<&RenderOptions::help, true>},
    {"beta", nullptr, "B",
     "speed as a fraction of c: " + betaText(kBetaBarMinimum) + " to " + betaText(kBetaBarMaximum)
         + " in steps of " + betaText(1),
     [](RenderOptions& o, std::string_view v) {
         o.betaPosition = betaPosition(v);
         return o.betaPosition ? kOk
                               : "must be one of " + betaText(kBetaBarMinimum) + ", "
                 + betaText(kBetaBarMinimum + 1) + ", ... " + betaText(kBetaBarMaximum);
     }},
    {"step", nullptr, "DX",
     "scene units per tick: 0 to " + kLargestStepText + " in steps of " + kStepText,
     [](RenderOptions& o, std::string_view v) {
         o.stepDx = intIn(v, 0, kLargestStepDx);
         return o.stepDx && *o.stepDx % kStepPerPosition == 0
             ? kOk
             : "must be a multiple of " + kStepText + " from 0 to " + kLargestStepText;
     }},
    {"mode", nullptr, "M",
     modeText(DisplayMode::Relativistic) + " relativistic (white), "
         + modeText(DisplayMode::Classical) + " classical (yellow), "
         + modeText(DisplayMode::Both) + " both",
     [](RenderOptions& o, std::string_view v) {
         const std::optional<int> mode =
             intIn(v, DisplayModeIndex(kFirstDisplayMode), DisplayModeIndex(kLastDisplayMode));
         if (!mode)
             return "must be " + modeText(DisplayMode::Relativistic) + ", "
                 + modeText(DisplayMode::Classical) + " or " + modeText(DisplayMode::Both);
         o.displayMode = static_cast<DisplayMode>(*mode);
         return kOk;
     }},
    {"direction", nullptr, "D", "1 flies forwards (default), -1 backwards",
     [](RenderOptions& o, std::string_view v) {
         const std::optional<int> d = intIn(v, -1, 1);
         if (!d || *d == 0)
             return std::string("must be 1 or -1");
         o.direction = *d;
         return kOk;
     }},
    {"frames", nullptr, "N", "frames to make, 1 to " + std::to_string(kMaxFrames)
         + " (default: " + std::to_string(kDefaultSeconds) + " seconds of them)",
     setWholeNumber<&RenderOptions::frames, kMaxFrames>},
    {"seconds", nullptr, "S", "or the flight's length in seconds, frames = S x fps",
     [](RenderOptions& o, std::string_view v) {
         const std::optional<double> s = parseNumber<double>(v);
         if (!s || !(*s > 0.0 && *s <= kMaxFrames))
             return std::string("must be a number of seconds above 0");
         o.seconds = *s;
         return kOk;
     }},
    {"every", nullptr, "K", "write frames K, 2K, 3K ... (default 1: every frame)",
     setWholeNumber<&RenderOptions::every, kMaxFrames>},
    {"format", nullptr, "F",
     "png, svg: frames; mp4, webm, gif, apng: one file (default: by --out)",
     [](RenderOptions& o, std::string_view v) {
         const std::optional<FrameFormat> format = valueOfWord(kFormatNames, v);
         o.format = format.value_or(o.format);
         return format ? kOk : "must be png, svg, mp4, webm, gif or apng";
     }},
    {"out", nullptr, "PATH",
     "a folder for frames (default .), or an .mp4 .webm .gif .png file",
     [](RenderOptions& o, std::string_view v) {
         o.out = std::string(v);
         return v.empty() ? "needs a file or folder name" : kOk;
     }},
    {"sheet", nullptr, "FILE", "also write a contact sheet of the written frames (PNG)",
     [](RenderOptions& o, std::string_view v) {
         o.sheetPath = std::string(v);
         return v.empty() ? "needs a file name" : kOk;
     }},
    {"fps", nullptr, "F",
     "frames per second, 1 to " + std::to_string(kMaxFps) + " (default "
         + std::to_string(kTicksPerSecond) + ": one frame per tick)",
     setWholeNumber<&RenderOptions::fps, kMaxFps>},
    {"scale", nullptr, "K",
     "K times the window's pixel density, K*" + std::to_string(kPictureSize.width) + " x K*"
         + std::to_string(kPictureSize.height) + ", 1 to " + std::to_string(kMaxScale),
     setWholeNumber<&RenderOptions::scale, kMaxScale>},
    {"jobs", nullptr, "N", "frames made at once, 1 to 256 (default: one per core)",
     setWholeNumber<&RenderOptions::jobs, kMaxJobs>},
    {"quiet", "q", nullptr, "print nothing but errors",
     setSwitch<&RenderOptions::quiet, true>},
    {"colour", nullptr, "C",
     "plain (default), doppler: false colour of D, spectrum: black body",
     [](RenderOptions& o, std::string_view v) {
         const std::optional<ColourMode> colour = valueOfWord(kColourNames, v);
         o.colour = colour.value_or(o.colour);
         return colour ? kOk : "must be plain, doppler or spectrum";
     }},
    {"temperature", nullptr, "T", "the lines' glow at rest, 1000 to 40000 K (default 5800)",
     [](RenderOptions& o, std::string_view v) {
         const std::optional<double> t = parseNumber<double>(v);
         if (!t || !(*t >= kLowestTemperature && *t <= kHighestTemperature))
             return std::string("must be a temperature from 1000 to 40000 (kelvin)");
         o.temperature = *t;
         return kOk;
     }},
    {"searchlight", nullptr, nullptr, "brightness follows D^4 (the default with spectrum)",
     [](RenderOptions& o, std::string_view) { return setSearchlight(o, true); }},
    {"no-searchlight", nullptr, nullptr, "the same brightness everywhere",
     [](RenderOptions& o, std::string_view) { return setSearchlight(o, false); }},
    {"legend", nullptr, "L", "colour scale: below the picture (default), over its corner, none",
     [](RenderOptions& o, std::string_view v) {
         const std::optional<LegendPlace> place = valueOfWord(kLegendPlaces, v);
         if (!place && v != "none")
             return std::string("must be below, over or none");
         o.legend = place;
         return kOk;
     }},
    {"yaw", nullptr, "DEG", "turn the view right by DEG degrees (left when negative)",
     setViewAngle<&CameraView::yawDeg>},
    {"pitch", nullptr, "DEG", "then raise it by DEG degrees, -90 to 90 (down when negative)",
     setViewAngle<&CameraView::pitchDeg>},
    {"zoom", nullptr, "Z", "magnify the view, 1 (default) to 8",
     [](RenderOptions& o, std::string_view v) {
         const std::optional<double> z = parseNumber<double>(v);
         if (!z || !(*z >= kMinZoom && *z <= kMaxZoom))
             return std::string("must be a number from 1 to 8");
         o.view.zoom = *z;
         return kOk;
     }},
    {"world", nullptr, "FILE",
     "fly a world of any size: OBJ, or six numbers a segment without the limit of 99",
     [](RenderOptions& o, std::string_view v) {
         o.scenePath = std::string(v);
         o.world = true;
         return v.empty() ? "needs a file name" : kOk;
     }},
    {"world-scale", nullptr, "K", "scale the world by K (above 0), before --world-move",
     [](RenderOptions& o, std::string_view v) {
         const std::optional<double> k = parseNumber<double>(v);
         if (!k || !(*k > 0.0 && std::isfinite(*k)))
             return std::string("must be a number above 0");
         o.placement.scale = *k;
         return kOk;
     }},
    {"world-move", nullptr, "X,Y,Z", "move the world by X,Y,Z scene units",
     [](RenderOptions& o, std::string_view v) {
         double xyz[3] = {};
         std::size_t start = 0;
         for (int i = 0; i < 3; ++i) {
             const std::size_t comma = i < 2 ? v.find(',', start) : v.size();
             const std::optional<double> n = comma == std::string_view::npos
                 ? std::nullopt
                 : parseNumber<double>(v.substr(start, comma - start));
             if (!n || !std::isfinite(*n))
                 return std::string("must be three numbers X,Y,Z");
             xyz[i] = *n;
             start = comma + 1;
         }
         o.placement.move = {xyz[0], xyz[1], xyz[2]};
         return kOk;
     }},
    {"world-ahead", nullptr, nullptr,
     "put the world ahead: centred on the axis, its near face as far as it is deep",
     [](RenderOptions& o, std::string_view) {
         o.placement.ahead = true;
         return kOk;
     }},
    {"probe", nullptr, "X,Y,Z",
     "print what is seen of that point at --beta; reads no scene",
     [](RenderOptions& o, std::string_view v) {
         o.probe = std::string(v);
         return v.empty() ? "needs a point X,Y,Z" : kOk;
     }},
    {"json", nullptr, nullptr, "with --probe: one JSON object instead of lines",
     [](RenderOptions& o, std::string_view) {
         o.json = true;
         return kOk;
     }},
};

const OptionRow* rowNamed(std::string_view name)
{
    for (const OptionRow& row : kOptionRows)
        if (name == row.name || (row.shortName && name == row.shortName))
            return &row;
    return nullptr;
}

bool wasGiven(const RenderOptions& o, std::string_view name)
{
    return std::find(o.given.begin(), o.given.end(), name) != o.given.end();
}

ParsedOptions fail(std::string message)
{
    return {std::nullopt, std::move(message)};
}

// The options and the positional arguments, each option's setter run on
// its value as it comes; the last of two values counts.
struct Scan {
    std::vector<std::string> positional;
    std::string error;
};

Scan scanArguments(const std::vector<std::string>& args, RenderOptions& o)
{
    Scan scan;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            scan.positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // "--name", "--name=value"; "-h", "-q" and "-name" alike.
        const std::size_t dashes = arg[1] == '-' ? 2 : 1;
        const std::size_t equals = arg.find('=');
        const std::string name = arg.substr(dashes, equals == std::string::npos ? std::string::npos
                                                                                : equals - dashes);
        const OptionRow* row = rowNamed(name);
        if (!row) {
            scan.error = "unknown option " + arg.substr(0, equals);
            return scan;
        }
        const std::string shown = std::string("--") + row->name;
        std::string value;
        if (!row->valueName) {
            if (equals != std::string::npos) {
                scan.error = shown + " takes no value";
                return scan;
            }
        } else if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
        } else {
            if (i + 1 < args.size() && args[i + 1] == "--") {
                optionsEnded = true;
                ++i;
            }
            if (i + 1 >= args.size()) {
                scan.error = shown + " needs a value " + row->valueName;
                return scan;
            }
            value = args[++i];
        }
        o.given.push_back(row->name);
        const std::string broken = row->set(o, value);
        if (!broken.empty()) {
            scan.error = shown + (row->valueName ? " " + value : std::string()) + ": " + broken;
            return scan;
        }
    }
    return scan;
}

std::string lowerCase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// What the name of --out says it is: an animation's extension, or nothing.
struct OutKind {
    std::optional<FrameFormat> format; // the animation its extension names
    bool svg = false;                  // ends in .svg, a frame file's extension
    bool folder = false;               // ends in a separator
};

OutKind outKind(const std::string& out)
{
    OutKind kind;
    if (out.empty())
        return kind;
    kind.folder = out.back() == '/' || out.back() == '\\';
    const std::size_t dot = out.find_last_of("./\\");
    if (kind.folder || dot == std::string::npos || out[dot] != '.')
        return kind;
    const std::string extension = lowerCase(out.substr(dot + 1));
    if (extension == "png" || extension == "apng")
        kind.format = FrameFormat::Apng; // one PNG file of the whole flight
    else if (extension != "svg")
        kind.format = valueOfWord(kFormatNames, extension);
    kind.svg = extension == "svg";
    if (kind.format && !IsAnimation(*kind.format))
        kind.format.reset();
    return kind;
}

const char* fileOf(FrameFormat format)
{
    switch (format) {
    case FrameFormat::Mp4:
        return "an MP4 file";
    case FrameFormat::Webm:
        return "a WebM file";
    case FrameFormat::Gif:
        return "a GIF file";
    default:
        return "an animated PNG file";
    }
}

// Sets the format from --out's extension where --format is not given, and
// refuses a contradiction between the two.
std::string settleFormat(RenderOptions& o)
{
    const OutKind kind = outKind(o.out);
    const bool formatGiven = wasGiven(o, "format");
    if (kind.svg)
        return "--out " + o.out + ": SVG frames are written into a folder: --format svg --out FOLDER";
    if (!kind.format) {
        if (formatGiven && IsAnimation(o.format) && kind.folder)
            return std::string("--format ") + FormatName(o.format) + " writes one file, and --out "
                + o.out + " names a folder";
        return {};
    }
    if (!formatGiven) {
        o.format = *kind.format;
        return {};
    }
    if (o.format == *kind.format)
        return {};
    if (!IsAnimation(o.format))
        return std::string("--format ") + FormatName(o.format)
            + " writes a folder of frame files, and --out " + o.out + " names "
            + fileOf(*kind.format);
    return std::string("--format ") + FormatName(o.format) + " contradicts --out " + o.out
        + ", which names " + fileOf(*kind.format);
}

// The frames of the flight: --frames, --seconds or the default length.
std::string settleFrames(RenderOptions& o)
{
    if (wasGiven(o, "frames") && wasGiven(o, "seconds"))
        return "--frames and --seconds both give the flight's length: give one";
    if (wasGiven(o, "frames"))
        return {};
    const double seconds = o.seconds.value_or(kDefaultSeconds);
    const long frames = std::lround(seconds * o.fps);
    char given[32];
    std::snprintf(given, sizeof given, "%g", seconds);
    const std::string length = std::string("--seconds ") + given + " at --fps " + std::to_string(o.fps);
    if (frames < 1)
        return length + " is less than one frame";
    if (frames > kMaxFrames)
        return length + " is more than " + std::to_string(kMaxFrames) + " frames";
    o.frames = static_cast<int>(frames);
    return {};
}

} // namespace

bool IsAnimation(FrameFormat format)
{
    return format != FrameFormat::Png && format != FrameFormat::Svg;
}

const char* FormatName(FrameFormat format)
{
    for (const Word<FrameFormat>& f : kFormatNames)
        if (f.value == format)
            return f.name;
    return "";
}

ParsedOptions ParseRenderOptions(const std::vector<std::string>& args)
{
    RenderOptions o;
    const Scan scan = scanArguments(args, o);
    if (!scan.error.empty())
        return fail(scan.error);
    if (o.help)
        return {o, {}};

    const std::vector<std::string>& scenes = scan.positional;
    if (!o.probe.empty()) {
        if (!scenes.empty())
            return fail("--probe reads no scene: " + scenes.front());
        return {o, {}};
    }
    if (o.json)
        return fail("--json goes with --probe");
    if (o.world && !scenes.empty())
        return fail("--world " + o.scenePath + " and the scene " + scenes.front() + ": give one");
    if (!o.world) {
        if (scenes.empty())
            return fail("no scene file given");
        if (scenes.size() > 1)
            return fail("more than one scene given: " + scenes[1]);
        o.scenePath = scenes.front();
        o.world = WorldFormatOf(o.scenePath) == WorldFormat::Obj;
    }
    if (!o.world)
        for (const char* name : {"world-scale", "world-move", "world-ahead"})
            if (wasGiven(o, name))
                return fail(std::string("--") + name + " places a world: give --world FILE or an .obj");

    if (std::string broken = settleFormat(o); !broken.empty())
        return fail(std::move(broken));
    if (std::string broken = settleFrames(o); !broken.empty())
        return fail(std::move(broken));
    if (IsAnimation(o.format)) {
        if (o.out.empty())
            return fail(std::string("--format ") + FormatName(o.format) + " needs --out FILE");
        if (o.every != 1)
            return fail("--every picks frame files; an animation holds every frame");
        // GIF counts time in hundredths of a second, and browsers slow down
        // frames shorter than two of them.
        if (o.format == FrameFormat::Gif && o.fps > kMaxGifFps)
            return fail("--fps " + std::to_string(o.fps) + ": a GIF plays at most "
                        + std::to_string(kMaxGifFps) + " frames a second");
    }
    if (o.every > o.frames)
        return fail("--every " + std::to_string(o.every) + " is more than the "
                    + std::to_string(o.frames) + " frames of the flight: no frame would be written");
    return {o, {}};
}

std::vector<std::string> UnusedOptionNotes(const RenderOptions& o, DisplayMode displayMode)
{
    std::vector<std::string> notes;
    const auto note = [&](const std::string& name, const std::string& why) {
        if (wasGiven(o, name))
            notes.push_back("--" + name + " changes nothing " + why);
    };
    if (!o.probe.empty()) {
        // The probe reads the speed and the temperature, and prints.
        for (const OptionRow& row : kOptionRows) {
            const std::string_view name = row.name;
            if (name != "probe" && name != "json" && name != "beta" && name != "temperature")
                note(row.name, "with --probe, which draws nothing");
        }
        return notes;
    }
    if (o.colour != ColourMode::Plain && displayMode == DisplayMode::Classical) {
        for (const char* name : {"colour", "temperature", "searchlight", "no-searchlight", "legend"})
            note(name, "in --mode " + modeText(DisplayMode::Classical)
                           + ": the classical image is not coloured");
        return notes;
    }
    if (o.colour == ColourMode::Plain)
        for (const char* name : {"searchlight", "no-searchlight", "legend"})
            note(name, "without --colour doppler or spectrum");
    if (o.colour != ColourMode::Spectrum)
        note("temperature", "without --colour spectrum");
    return notes;
}

std::string RenderUsageLine()
{
    return "usage: kestrun-render SCENE [options]\n"
           "       kestrun-render --probe X,Y,Z [--beta B] [--temperature T] [--json]\n";
}

std::string RenderUsage()
{
    constexpr std::size_t kColumn = 18;
    std::string text = RenderUsageLine();
    text += "Flies through SCENE as the Kestrun window does and writes the pictures.\n";
    for (const OptionRow& entry : kOptionRows) {
        std::string left(2, ' ');
        if (entry.shortName) {
            left += '-';
            left += entry.shortName;
            left += ", ";
        }
        left += "--";
        left += entry.name;
        if (entry.valueName) {
            left += ' ';
            left += entry.valueName;
        }
        left.append(left.size() < kColumn ? kColumn - left.size() : 1, ' ');
        text += left + entry.description + "\n";
    }
    text += "Without --beta, --step or --mode the value comes from " + std::string(kSettingsFileName)
        + " beside this\nprogram (the defaults " + FormatFileDouble(kDefaultBeta) + ", "
        + std::to_string(kDefaultStepDx) + " and " + modeText(kDefaultDisplayMode)
        + " when there is none); the file is only read.\n";
    return text;
}

LightOptions LightOf(const RenderOptions& options)
{
    return {options.colour, options.temperature,
            options.searchlight.value_or(DefaultSearchlight(options.colour))};
}

void ApplyRenderOptions(const RenderOptions& options, SimulationSettings& settings)
{
    // The same assignments as the settings dialog's OK and the start-up.
    if (options.betaPosition)
        settings.Beta = BetaOfPosition(*options.betaPosition);
    if (options.stepDx)
        settings.StepDx = static_cast<std::int16_t>(*options.stepDx);
    if (options.displayMode)
        settings.DisplayMode = *options.displayMode;
    settings.InvGamma = InvGammaOf(settings.Beta);
}

std::string FrameFileName(int frame, FrameFormat format, int lastFrame)
{
    const int digits = std::max(4, static_cast<int>(std::to_string(lastFrame).size()));
    char name[48];
    std::snprintf(name, sizeof name, "frame_%0*d.%s", digits, frame, FormatName(format));
    return name;
}
