#include "renderoptions.h"

#include "flightclock.h"

#include "settings/optionscale.h"
#include "shared/sharedstate.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>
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
    const char* description;
    Setter set;
};

const std::string kOk;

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

constexpr Word<ColourMode> kColourNames[] = {
    {ColourMode::Plain, "plain"}, {ColourMode::Doppler, "doppler"}, {ColourMode::Spectrum, "spectrum"}};

// Every option of the tool, in the order --help lists them. A new option is
// one more row: the parser, the checks and the help all read this table.
const OptionRow kOptions[] = {
    {"help", "h", nullptr, "print this help and exit",
     setSwitch<&RenderOptions::help, true>},
    {"beta", nullptr, "B", "speed as a fraction of c: 0.05 to 0.95 in steps of 0.05",
     [](RenderOptions& o, std::string_view v) {
         o.betaPosition = betaPosition(v);
         return o.betaPosition ? kOk : "must be one of 0.05, 0.1, ... 0.95";
     }},
    {"step", nullptr, "DX", "scene units per tick: 0 to 100 in steps of 5",
     [](RenderOptions& o, std::string_view v) {
         o.stepDx = intIn(v, 0, 100);
         return o.stepDx && *o.stepDx % 5 == 0 ? kOk : "must be a multiple of 5 from 0 to 100";
     }},
    {"mode", nullptr, "M", "0 relativistic (white), 1 classical (yellow), 2 both",
     [](RenderOptions& o, std::string_view v) {
         o.displayMode = intIn(v, 0, 2);
         return o.displayMode ? kOk : "must be 0, 1 or 2";
     }},
    {"direction", nullptr, "D", "1 flies forwards (default), -1 backwards",
     [](RenderOptions& o, std::string_view v) {
         const std::optional<int> d = intIn(v, -1, 1);
         if (!d || *d == 0)
             return std::string("must be 1 or -1");
         o.direction = *d;
         return kOk;
     }},
    {"frames", nullptr, "N", "ticks to fly, 1 to 9999 (default 50)",
     setWholeNumber<&RenderOptions::frames, kMaxFrames>},
    {"every", nullptr, "K", "write frames K, 2K, 3K ... (default 1: every frame)",
     setWholeNumber<&RenderOptions::every, kMaxFrames>},
    {"format", nullptr, "F",
     "png (default), svg: frames; mp4, webm, gif, apng: one animation",
     [](RenderOptions& o, std::string_view v) {
         const std::optional<FrameFormat> format = valueOfWord(kFormatNames, v);
         o.format = format.value_or(o.format);
         return format ? kOk : "must be png, svg, mp4, webm, gif or apng";
     }},
    {"out", nullptr, "PATH",
     "folder for the frames (default .), file for an animation",
     [](RenderOptions& o, std::string_view v) {
         o.out = std::string(v);
         return v.empty() ? "needs a file or folder name" : kOk;
     }},
    {"sheet", nullptr, "FILE", "also write a contact sheet of the written frames (PNG)",
     [](RenderOptions& o, std::string_view v) {
         o.sheetPath = std::string(v);
         return v.empty() ? "needs a file name" : kOk;
     }},
    {"fps", nullptr, "F", "frames per second, 1 to 60 (default 5: one frame per tick)",
     setWholeNumber<&RenderOptions::fps, kMaxFps>},
    {"scale", nullptr, "K", "K times the window's pixel density, K*600 x K*360, 1 to 8",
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
    {"no-legend", nullptr, nullptr, "leave the colour scale out of coloured pictures",
     setSwitch<&RenderOptions::legend, false>},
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

QString qtString(const char* text)
{
    return QString::fromUtf8(text);
}

QStringList namesOf(const OptionRow& entry)
{
    QStringList names;
    if (entry.shortName)
        names << qtString(entry.shortName);
    names << qtString(entry.name);
    return names;
}

std::string dashed(const QString& name)
{
    std::string text(name.size() == 1 ? 1 : 2, '-');
    text += name.toStdString();
    return text;
}

ParsedOptions fail(std::string message)
{
    return {std::nullopt, std::move(message)};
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
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const OptionRow& entry : kOptions) {
        QCommandLineOption option(namesOf(entry), qtString(entry.description));
        if (entry.valueName)
            option.setValueName(qtString(entry.valueName));
        parser.addOption(option);
    }
    QStringList list{QStringLiteral("kestrun-render")}; // the parser skips the first
    for (const std::string& a : args)
        list << QString::fromStdString(a);

    if (!parser.parse(list)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            return fail("unknown option " + dashed(unknown.first()));
        return fail(parser.errorText().toStdString());
    }

    RenderOptions o;
    for (const OptionRow& entry : kOptions) {
        const QString name = qtString(entry.name);
        if (!parser.isSet(name))
            continue;
        // A value given twice is checked twice; the last one counts.
        const QStringList values = entry.valueName ? parser.values(name) : QStringList{QString()};
        for (const QString& value : values) {
            const std::string text = value.toStdString();
            const std::string broken = entry.set(o, text);
            if (!broken.empty()) {
                std::string message(2, '-');
                message += entry.name;
                if (entry.valueName)
                    message += ' ' + text;
                return fail(message + ": " + broken);
            }
        }
    }
    if (o.help)
        return {o, {}};

    const QStringList scenes = parser.positionalArguments();
    if (!o.probe.empty()) {
        if (!scenes.isEmpty())
            return fail("--probe reads no scene: " + scenes.first().toStdString());
        return {o, {}};
    }
    if (o.json)
        return fail("--json goes with --probe");
    if (scenes.isEmpty())
        return fail("no scene file given");
    if (scenes.size() > 1)
        return fail("more than one scene given: " + scenes[1].toStdString());
    o.scenePath = scenes.first().toStdString();

    const int count = FrameCount(o.frames, o.fps);
    if (count == 0)
        return fail("--frames " + std::to_string(o.frames) + " at --fps " + std::to_string(o.fps)
                    + " is too short for one frame");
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
    if (o.every > count)
        return fail("--every " + std::to_string(o.every) + " is more than the "
                    + std::to_string(count) + " frames of the flight: no frame would be written");
    return {o, {}};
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
    for (const OptionRow& entry : kOptions) {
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
    text += "Without --beta, --step or --mode the value comes from Kestrun.ini beside this\n"
            "program (the defaults 0.5, 20 and 0 when there is none); the file is only read.\n";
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
        settings.Beta = *options.betaPosition / static_cast<double>(kBetaPositionsPerUnit);
    if (options.stepDx)
        settings.StepDx = static_cast<std::int16_t>(*options.stepDx);
    if (options.displayMode)
        settings.DisplayMode = static_cast<std::int16_t>(*options.displayMode);
    DeriveInvGamma(settings);
}

std::string FrameFileName(int frame, FrameFormat format, int lastFrame)
{
    const int digits = std::max(4, static_cast<int>(std::to_string(lastFrame).size()));
    char name[48];
    std::snprintf(name, sizeof name, "frame_%0*d.%s", digits, frame, FormatName(format));
    return name;
}
