/*
 * Turns the command line into a RenderOptions value or one message of refusal, and answers later
 * questions about that value. A single table of rows gives the named options their help text and
 * the function that sets them; the parser, the help and the notes on options without effect are
 * built from it. ParseRenderOptions rewrites the arguments, lets CLI11 split them, runs the
 * setters in the order written, and then checks how the options go together. Those checks read the
 * list `given`, which tells an option that was written from one left at its default.
 * ApplyRenderOptions later lays the parsed speed, step and mode over the settings.
 */
#include "renderoptions.h"

#include "world/worldreader.h"

#include "flightclock.h"

#include "app/startup.h"
#include "io/decimaltext.h"
#include "io/numbertext.h"
#include "io/threenumbers.h"
#include "light/colourwords.h"
#include "solid/solidmode.h"
#include "settings/optionscale.h"
#include "settings/settingsfile.h"
#include "shared/picturesize.h"
#include "shared/sharedstate.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cctype>
#include <cstdio>
#include <map>
#include <string_view>
#include <system_error>

namespace {

// A number as an option's value: the whole value, nothing before or after;
// one beyond the type's range is told apart, so that it is refused as such.
template <typename T>
struct Number {
    // Empty both for text that is no number and for a number beyond the type; outOfRange tells the
    // two apart.
    std::optional<T> value;
    bool outOfRange = false;
};

template <typename T>
Number<T> numberOf(std::string_view text)
{
    // std::from_chars takes no leading space and no plus sign and ignores the locale, so " 5" and
    // "+5" are refused. For a double it does read "inf" and "nan", which is why the setters still
    // have to turn those down.
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be used up: "12x" stops at the x and is no number. This stands before
    // the range check, so "99999999999x" counts as malformed and not as too large.
    if (text.empty() || ptr != end)
        return {};
    if (ec == std::errc::result_out_of_range)
        return {std::nullopt, true};
    if (ec != std::errc())
        return {};
    return {value};
}

// What a refused number broke: its range, and first that it is beyond any.
std::string refusal(bool outOfRange, const std::string& rule)
{
    return outOfRange ? "out of range (" + rule + ")" : rule;
}

std::string numberText(double v)
{
    return ShortestDecimal(v);
}

// Sets what one option names. Returns the rule the value broke, or nothing.
using Setter = std::string (*)(RenderOptions& o, std::string_view value);

// The description is a std::string because many rows join it from limits held elsewhere. The table
// is therefore filled at start-up and not at compile time.
struct OptionRow {
    const char* name;      // long name, without the dashes
    const char* shortName; // or nullptr
    const char* valueName; // nullptr: a switch that takes no value
    std::string description;
    // A plain function pointer, so a row takes a lambda without captures or an instance of one of
    // the setter templates. An empty return means the value was stored.
    Setter set;
};

// The empty answer of a setter that found nothing wrong. As it is a std::string, a conditional
// with a literal on its other side becomes one too.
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

// These two must stay above kOptionRows: the table's descriptions join them at start-up, and
// objects of one source file are initialised in the order they are written.
const std::string kLargestStepText = std::to_string(kLargestStepDx);
const std::string kStepText = std::to_string(kStepPerPosition);

// Only exact grid values: 0.35 is taken, 0.33 is refused rather than moved.
std::optional<int> betaPosition(const std::optional<double>& v)
{
    // lround gives no usable result for an infinity or a nan, so both leave here first. A huge
    // finite number is caught below, since no position in range divides back to it.
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    const long position = std::lround(*v * kBetaPositionsPerUnit);
    // The exact comparison works because one division of whole numbers rounds just as reading the
    // decimal does. With, say, 20 positions a unit, 0.35 gives position 7, and 7/20 is the very
    // double read from "0.35"; 0.33 gives 6.6, rounds to 7, and 7/20 differs from it, so it is
    // refused.
    if (position < kBetaBarMinimum || position > kBetaBarMaximum
        || static_cast<double>(position) / kBetaPositionsPerUnit != *v)
        return std::nullopt;
    return static_cast<int>(position);
}

// A whole number from 1 to High for one member; every such option says the
// same about a value it refuses.
template <int RenderOptions::*Member, int High>
std::string setWholeNumber(RenderOptions& o, std::string_view v)
{
    // "2.5" is refused here as well: reading an int stops at the point, which leaves text over.
    // The member keeps its old value when the number is refused.
    const Number<int> n = numberOf<int>(v);
    if (!n.value || *n.value < 1 || *n.value > High)
        return refusal(n.outOfRange, "must be a whole number from 1 to " + std::to_string(High));
    o.*Member = *n.value;
    return kOk;
}

// A switch that takes no value and turns one member on or off.
template <bool RenderOptions::*Member, bool Value>
std::string setSwitch(RenderOptions& o, std::string_view)
{
    // Two rows may share one member with opposite values, as solid-edges and no-solid-edges do;
    // the one written last then wins.
    o.*Member = Value;
    return kOk;
}

// The words an option takes for the values of an enumeration.
template <typename T>
struct Word {
    T value;
    std::string_view name;
};

// The comparison minds case, so "--format PNG" is refused. outKind lowers an extension before it
// asks here, so a file name may be written either way.
template <typename T, std::size_t N>
std::optional<T> valueOfWord(const Word<T> (&words)[N], std::string_view text)
{
    for (const Word<T>& w : words)
        if (text == w.name)
            return w.value;
    return std::nullopt;
}

// "a, b or c", in the table's order.
template <typename Words>
std::string wordList(const Words& words, const char* lastJoin = " or ")
{
    std::string out;
    for (std::size_t i = 0; i < std::size(words); ++i) {
        // The last join goes only before the final word. For three words, i = 1 adds ", " and i =
        // 2 adds lastJoin, which gives "a, b or c"; a single word gets no join at all.
        if (i > 0)
            out += i + 1 == std::size(words) ? lastJoin : ", ";
        out += words[i];
    }
    return out;
}

// The order here is the order in the help and in refusals. The names must stay string literals:
// FormatName hands out their data() as a C string, which needs the closing zero.
constexpr Word<FrameFormat> kFormatNames[] = {
    {FrameFormat::Png, "png"}, {FrameFormat::Svg, "svg"},  {FrameFormat::Mp4, "mp4"},
    {FrameFormat::Webm, "webm"}, {FrameFormat::Gif, "gif"}, {FrameFormat::Apng, "apng"},
};

// The formats' names, those of frame files or those of animations, or all.
std::vector<std::string_view> formatNames(std::optional<bool> animations = std::nullopt)
{
    // Without an argument every format is listed. IsAnimation makes the split, so a format added
    // to the table falls into the right half of the help by itself.
    std::vector<std::string_view> names;
    for (const Word<FrameFormat>& f : kFormatNames)
        if (!animations || IsAnimation(f.value) == *animations)
            names.push_back(f.name);
    return names;
}

std::vector<std::string_view> colourWords()
{
    std::vector<std::string_view> words;
    for (const ColourWord& w : kColourWords)
        words.push_back(w.word);
    return words;
}

// What each colour mode shows, for the help.
std::string colourHelp()
{
    std::string out;
    for (const ColourWord& w : kColourWords) {
        out += out.empty() ? "" : ", ";
        out += std::string(w.word);
        // A mode without a case here is still listed, by its word alone.
        switch (w.mode) {
        case ColourMode::Plain:
            out += " (default)";
            break;
        case ColourMode::Doppler:
            out += ": false colour of D";
            break;
        case ColourMode::Spectrum:
            out += ": black body";
            break;
        }
    }
    return out;
}

std::string setSearchlight(RenderOptions& o, bool on)
{
    // An empty optional equals neither true nor false, so the first of the two switches passes and
    // so does the same one repeated. After --searchlight the member holds true; --no-searchlight
    // then compares it with !false and is refused.
    if (o.searchlight == !on)
        return on ? "cannot be given with --no-searchlight" : "cannot be given with --searchlight";
    o.searchlight = on;
    return kOk;
}

constexpr Word<LegendPlace> kLegendPlaces[] = {{LegendPlace::Below, "below"}, {LegendPlace::Over, "over"}};
// Kept out of the table because LegendPlace has no value for it: no legend is an empty optional in
// the options. legendWords therefore adds the word by hand.
constexpr std::string_view kNoLegend = "none";

std::string legendWords()
{
    std::vector<std::string_view> words;
    for (const Word<LegendPlace>& w : kLegendPlaces)
        words.push_back(w.name);
    words.push_back(kNoLegend);
    return wordList(words);
}

// Degrees of a turned view: any finite number, yaw wrapped round the circle;
// pitch must lie within straight up and straight down.
template <double CameraView::*Member>
std::string setViewAngle(RenderOptions& o, std::string_view v)
{
    const Number<double> deg = numberOf<double>(v);
    // The member is a template argument, so one body serves both angles and this tells which one
    // it is. Only pitch has limits; yaw may be any finite number.
    const bool pitch = Member == &CameraView::pitchDeg;
    if (!deg.value || !std::isfinite(*deg.value) || (pitch && std::abs(*deg.value) > kMaxPitchDeg))
        return refusal(deg.outOfRange,
                       pitch ? "must be degrees from " + numberText(-kMaxPitchDeg) + " to "
                               + numberText(kMaxPitchDeg)
                             : std::string("must be a number of degrees"));
    o.view.*Member = *deg.value;
    // Run after each angle and after the pitch check, so a pitch beyond the limit is refused with
    // a message before NormalisedView sees it.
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
         const Number<double> beta = numberOf<double>(v);
         // Stored even when empty, which does no harm: a refusal makes ParseRenderOptions drop the
         // whole set of options.
         o.betaPosition = betaPosition(beta.value);
         return o.betaPosition ? kOk
                               : refusal(beta.outOfRange,
                                         "must be one of " + betaText(kBetaBarMinimum) + ", "
                                             + betaText(kBetaBarMinimum + 1) + ", ... "
                                             + betaText(kBetaBarMaximum));
     }},
    {"step", nullptr, "DX",
     "scene units per tick: 0 to " + kLargestStepText + " in steps of " + kStepText,
     [](RenderOptions& o, std::string_view v) {
         const Number<int> step = numberOf<int>(v);
         // Zero is a legal step, unlike the counts that go through setWholeNumber, so this option
         // has a check of its own. A value between two steps is refused and not rounded.
         if (!step.value || *step.value < 0 || *step.value > kLargestStepDx
             || *step.value % kStepPerPosition != 0)
             return refusal(step.outOfRange,
                            "must be a multiple of " + kStepText + " from 0 to " + kLargestStepText);
         o.stepDx = step.value;
         return kOk;
     }},
    {"mode", nullptr, "M",
     modeText(DisplayMode::Relativistic) + " relativistic (white), "
         + modeText(DisplayMode::Classical) + " classical (yellow), "
         + modeText(DisplayMode::Both) + " both",
     [](RenderOptions& o, std::string_view v) {
         const std::optional<int> mode = numberOf<int>(v).value;
         // A number too large for an int is simply not a mode and gets the same words. The cast
         // below needs DisplayModeIndex to be the enumerator's own value and the modes from first
         // to last to have no gaps.
         if (!mode || *mode < DisplayModeIndex(kFirstDisplayMode)
             || *mode > DisplayModeIndex(kLastDisplayMode))
             return "must be " + modeText(DisplayMode::Relativistic) + ", "
                 + modeText(DisplayMode::Classical) + " or " + modeText(DisplayMode::Both);
         o.displayMode = static_cast<DisplayMode>(*mode);
         return kOk;
     }},
    {"direction", nullptr, "D", "1 flies forwards (default), -1 backwards",
     [](RenderOptions& o, std::string_view v) {
         const std::optional<int> d = numberOf<int>(v).value;
         // The refusal is spelled out as a std::string because a lambda with no stated return type
         // must return one type throughout, and kOk already is a std::string.
         if (!d || (*d != 1 && *d != -1))
             return std::string("must be 1 or -1");
         o.direction = *d;
         return kOk;
     }},
    {"frames", nullptr, "N", "frames to make, 1 to " + std::to_string(kMaxFrames)
         + " (default: " + std::to_string(kDefaultSeconds) + " seconds of them)",
     setWholeNumber<&RenderOptions::frames, kMaxFrames>},
    {"seconds", nullptr, "S", "or the flight's length in seconds, frames = S x fps",
     [](RenderOptions& o, std::string_view v) {
         const Number<double> s = numberOf<double>(v);
         // The negated form also refuses nan, since every comparison with nan is false. The upper
         // limit loses nothing: at one frame a second or more, a longer flight would have more
         // than kMaxFrames frames. It also keeps the product in settleFrames small enough for
         // lround.
         if (!s.value || !(*s.value > 0.0 && *s.value <= kMaxFrames))
             return refusal(s.outOfRange, "must be a number of seconds above 0");
         o.seconds = *s.value;
         return kOk;
     }},
    {"every", nullptr, "K", "write frames K, 2K, 3K ... (default 1: every frame)",
     setWholeNumber<&RenderOptions::every, kMaxFrames>},
    {"format", nullptr, "F",
     wordList(formatNames(false), ", ") + ": frames; " + wordList(formatNames(true), ", ")
         + ": one file (default: by --out)",
     [](RenderOptions& o, std::string_view v) {
         const std::optional<FrameFormat> format = valueOfWord(kFormatNames, v);
         // On an unknown word the member is assigned its own value, and the refusal in the next
         // line ends the parse.
         o.format = format.value_or(o.format);
         return format ? kOk : "must be " + wordList(formatNames());
     }},
    {"out", nullptr, "PATH",
     "a folder for frames (default .), or an .mp4 .webm .gif .png file",
     [](RenderOptions& o, std::string_view v) {
         o.out = std::string(v);
         // The empty name is refused here because ParseRenderOptions later reads an empty o.out as
         // --out not given.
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
    {"jobs", nullptr, "N",
     "frames made at once, 1 to " + std::to_string(kMaxJobs) + " (default: one per core)",
     setWholeNumber<&RenderOptions::jobs, kMaxJobs>},
    {"quiet", "q", nullptr, "print nothing but errors",
     setSwitch<&RenderOptions::quiet, true>},
    {"colour", nullptr, "C", colourHelp(),
     [](RenderOptions& o, std::string_view v) {
         const std::optional<ColourMode> colour = ColourModeOfWord(v);
         o.colour = colour.value_or(o.colour);
         return colour ? kOk : "must be " + wordList(colourWords());
     }},
    {"temperature", nullptr, "T",
     "the lines' glow at rest, " + numberText(kLowestTemperature) + " to "
         + numberText(kHighestTemperature) + " K (default " + numberText(kDefaultTemperature) + ")",
     [](RenderOptions& o, std::string_view v) {
         const Number<double> t = numberOf<double>(v);
         // Written as a negated range so that nan falls out as well; the upper bound takes care of
         // infinity.
         if (!t.value || !(*t.value >= kLowestTemperature && *t.value <= kHighestTemperature))
             return refusal(t.outOfRange, "must be a temperature from " + numberText(kLowestTemperature)
                                              + " to " + numberText(kHighestTemperature) + " kelvin");
         o.temperature = *t.value;
         return kOk;
     }},
    {"searchlight", nullptr, nullptr, "brightness follows D^4 (the default with spectrum)",
     [](RenderOptions& o, std::string_view) { return setSearchlight(o, true); }},
    {"no-searchlight", nullptr, nullptr, "the same brightness everywhere",
     [](RenderOptions& o, std::string_view) { return setSearchlight(o, false); }},
    {"legend", nullptr, "L", "colour scale: below the picture (default), over its corner, none",
     [](RenderOptions& o, std::string_view v) {
         const std::optional<LegendPlace> place = valueOfWord(kLegendPlaces, v);
         // "none" finds no place in the table and so leaves the optional empty, which is just what
         // the line below stores. Only a word that is neither a place nor "none" is refused.
         if (!place && v != kNoLegend)
             return "must be " + legendWords();
         o.legend = place;
         return kOk;
     }},
    {"no-legend", nullptr, nullptr, "the old spelling of --legend none",
     [](RenderOptions& o, std::string_view) {
         // Empties the same optional that --legend fills, so the later of --legend and --no-legend
         // decides.
         o.legend.reset();
         return kOk;
     }},
    {"yaw", nullptr, "DEG", "turn the view right by DEG degrees (left when negative)",
     setViewAngle<&CameraView::yawDeg>},
    {"pitch", nullptr, "DEG",
     "then raise it by DEG degrees, " + numberText(-kMaxPitchDeg) + " to " + numberText(kMaxPitchDeg)
         + " (down when negative)",
     setViewAngle<&CameraView::pitchDeg>},
    {"zoom", nullptr, "Z",
     "magnify the view, " + numberText(kMinZoom) + " (default) to " + numberText(kMaxZoom),
     [](RenderOptions& o, std::string_view v) {
         const Number<double> z = numberOf<double>(v);
         if (!z.value || !(*z.value >= kMinZoom && *z.value <= kMaxZoom))
             return refusal(z.outOfRange, "must be a number from " + numberText(kMinZoom) + " to "
                                              + numberText(kMaxZoom));
         o.view.zoom = *z.value;
         return kOk;
     }},
    {"world", nullptr, "FILE",
     "fly a world of any size: OBJ, PLY, STL, glTF (.gltf, .glb), or six numbers a segment "
     "without the limit of " + std::to_string(SceneModel::kSegmentsRead),
     [](RenderOptions& o, std::string_view v) {
         o.scenePath = std::string(v);
         // Set whatever the file's kind, so that a text scene named with --world is flown as a
         // world. A scene given without --world becomes one only when its format is not SceneText;
         // ParseRenderOptions settles that.
         o.world = true;
         return v.empty() ? "needs a file name" : kOk;
     }},
    {"world-scale", nullptr, "K",
     "scale the world by K (above 0) about its origin, after --world-turn, before --world-move",
     [](RenderOptions& o, std::string_view v) {
         const Number<double> k = numberOf<double>(v);
         // There is no upper limit here, so infinity has to be refused by name; nan already fails
         // the comparison.
         if (!k.value || !(*k.value > 0.0 && std::isfinite(*k.value)))
             return refusal(k.outOfRange, "must be a number above 0");
         o.placement.scale = *k.value;
         return kOk;
     }},
    {"world-move", nullptr, "X,Y,Z", "move the world by X,Y,Z scene units",
     [](RenderOptions& o, std::string_view v) {
         const Result<std::array<double, 3>> read = ReadThreeNumbers(v);
         // Only the wrong shape gets this option's own words, since they name its three parts. For
         // other refusals the reader's own reason is passed on.
         if (!read)
             return read.refusal().kind() == Refused::NotThreeNumbers ? std::string("must be three numbers X,Y,Z")
                                                      : read.reason();
         const std::array<double, 3>& xyz = *read;
         o.placement.move = {xyz[0], xyz[1], xyz[2]};
         return kOk;
     }},
    {"world-ahead", nullptr, nullptr,
     "put the world ahead: centred on the axis, its near face as far as it is deep "
     "(at least half its largest side)",
     [](RenderOptions& o, std::string_view) {
         o.placement.ahead = true;
         return kOk;
     }},
    {"solid", nullptr, "S",
     "a world's faces: none (default: every edge), lines (each edge only where no face "
     "hides it), shaded (lit faces, a lamp at the traveller); with --mode 2 shaded draws "
     "the two images side by side, the middle half of each, each with its own legend",
     [](RenderOptions& o, std::string_view v) {
         const std::optional<SolidMode> mode = SolidModeOfWord(v);
         o.solid = mode.value_or(o.solid);
         return mode ? kOk : std::string("must be none, lines or shaded");
     }},
    {"solid-edges", nullptr, nullptr, "with --solid shaded: the visible edges over the faces (default)",
     setSwitch<&RenderOptions::solidEdges, true>},
    {"no-solid-edges", nullptr, nullptr, "with --solid shaded: the faces alone",
     setSwitch<&RenderOptions::solidEdges, false>},
    {"samples", nullptr, "N",
     "with --solid shaded: rays a pixel, 1 to " + std::to_string(kMaxSolidSamples) + " (default "
         + std::to_string(kDefaultSolidSamples) + ")",
     setWholeNumber<&RenderOptions::samples, kMaxSolidSamples>},
    {"path", nullptr, "FILE",
     "fly a world freely by the timed commands in FILE (thrust, turn, coast, brake), "
     "starting at --beta along the flight; --step is the start's distance a tick",
     [](RenderOptions& o, std::string_view v) {
         o.pathFile = std::string(v);
         return v.empty() ? "needs a file name" : kOk;
     }},
    {"world-fit", nullptr, nullptr,
     "fit the world: its largest side " + numberText(kFitSize)
         + " units (times --world-scale), centred, its near face " + numberText(kFitAhead)
         + " ahead",
     [](RenderOptions& o, std::string_view) {
         o.placement.fit = true;
         return kOk;
     }},
    {"world-up", nullptr, "AXIS", "the model's up as its file has it: y (default) or z",
     [](RenderOptions& o, std::string_view v) {
         const std::optional<WorldUp> up = WorldUpOfWord(v);
         if (!up)
             return std::string("must be y or z");
         o.placement.up = *up;
         return kOk;
     }},
    {"world-turn", nullptr, "YAW,PITCH,ROLL",
     "turn the world about its centre by degrees before placing it: yaw its front "
     "to the right, pitch it up, roll it clockwise",
     [](RenderOptions& o, std::string_view v) {
         const Result<std::array<double, 3>> read = ReadThreeNumbers(v);
         // As for --world-move, the wording for the wrong shape is the option's own, and the
         // reader's reason serves for the rest.
         if (!read)
             return read.refusal().kind() == Refused::NotThreeNumbers ? std::string("must be three numbers YAW,PITCH,ROLL")
                                                      : read.reason();
         const std::array<double, 3>& ypr = *read;
         o.placement.turn = {ypr[0], ypr[1], ypr[2]};
         return kOk;
     }},
    {"world-edges", nullptr, "all|creases",
     "draw every edge of a model's faces (all, the default), or only its creases: the edges "
     "that bound one face and those whose faces meet at more than --world-crease",
     [](RenderOptions& o, std::string_view v) {
         if (v != "all" && v != "creases")
             return std::string("must be all or creases");
         // A later "all" turns creases off again. ParseRenderOptions looks at the final value when
         // it judges --world-crease.
         o.edges.creasesOnly = v == "creases";
         return kOk;
     }},
    {"world-crease", nullptr, "DEG",
     "with --world-edges creases: the angle between two faces' normals beyond which their edge "
     "is drawn, " + numberText(WorldEdges::kMinCreaseDegrees) + " to " + numberText(WorldEdges::kMaxCreaseDegrees)
         + " (default " + numberText(WorldEdges{}.creaseDegrees) + ")",
     [](RenderOptions& o, std::string_view v) {
         const Number<double> deg = numberOf<double>(v);
         if (!deg.value || !(*deg.value >= WorldEdges::kMinCreaseDegrees && *deg.value <= WorldEdges::kMaxCreaseDegrees))
             return refusal(deg.outOfRange, "must be a number from " + numberText(WorldEdges::kMinCreaseDegrees)
                                                + " to " + numberText(WorldEdges::kMaxCreaseDegrees));
         // Stored whether or not creases are chosen yet, so the two options may come in either
         // order. The check that they belong together waits until every setter has run.
         o.edges.creaseDegrees = *deg.value;
         return kOk;
     }},
    {"probe", nullptr, "X,Y,Z",
     "print what is seen of that point at --beta; reads no scene, but with --world FILE "
     "--solid shaded also names the world's face seen that way",
     [](RenderOptions& o, std::string_view v) {
         // Only the text is kept here; RunProbe refuses a malformed point. An empty text has to be
         // refused at once, because an empty o.probe means that no probe was asked for.
         o.probe = std::string(v);
         return v.empty() ? "needs a point X,Y,Z" : kOk;
     }},
    {"json", nullptr, nullptr, "with --probe: one JSON object instead of lines",
     [](RenderOptions& o, std::string_view) {
         o.json = true;
         return kOk;
     }},
};

// Knows long names only, without dashes and matched exactly, and returns nullptr for anything
// else, including "h" and "q".
const OptionRow* rowNamed(std::string_view name)
{
    for (const OptionRow& row : kOptionRows)
        if (name == row.name)
            return &row;
    return nullptr;
}

// Looks at what was written and not at values, so "--fps" with its default value still counts as
// given. ParseRenderOptions fills the list, which makes this meaningless on options before their
// setters have run.
bool wasGiven(const RenderOptions& o, std::string_view name)
{
    return std::find(o.given.begin(), o.given.end(), name) != o.given.end();
}

ParsedOptions fail(std::string message)
{
    return {std::nullopt, std::move(message)};
}

// The help's layout: the usage first, each option's names as "-q, --quiet",
// the descriptions in one column just right of the longest.
class HelpLayout : public CLI::Formatter {
public:
    std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const override
    {
        // Trailing line ends of the groups are cut and two put back, so exactly one blank line
        // parts the options from the footer.
        std::string options = make_groups(app, mode);
        while (!options.empty() && options.back() == '\n')
            options.pop_back();
        return make_usage(app, name) + options + "\n\n" + make_footer(app);
    }

    std::string make_usage(const CLI::App*, std::string) const override
    {
        // The application and its name are ignored: the usage has several forms that CLI11 could
        // not derive from the options. RenderUsageLine ends with a line break, so the sentence
        // begins a new line.
        return RenderUsageLine() + "Flies through SCENE as the Kestrun window does and writes the pictures.\n";
    }

    std::string make_option_name(const CLI::Option* option, bool) const override
    {
        // Every row has exactly one long name, so nothing is needed between long names: help gives
        // "-h, --help" and beta gives "--beta".
        std::string names;
        for (const std::string& s : option->get_snames())
            names += "-" + s + ", ";
        for (const std::string& l : option->get_lnames())
            names += "--" + l;
        return names;
    }
};

// The table as the option library's options; the scene files are its positionals.
struct OptionParser {
    // The app keeps a reference to `scenes`, and `rows` points at options the app owns. The parser
    // must therefore stay where it was built for as long as it is used.
    CLI::App app;
    std::vector<std::pair<const CLI::Option*, const OptionRow*>> rows;
    std::vector<std::string> scenes;

    OptionParser() : app("", "kestrun-render")
    {
        app.set_help_flag(); // --help is a row of the table
        app.allow_extras();  // unknown options are named below, in this program's words
        auto layout = std::make_shared<HelpLayout>();
        std::size_t widest = 0;
        for (const OptionRow& row : kOptionRows) {
            std::string names = std::string("--") + row.name;
            // CLI11 takes the names as one list parted by commas, such as "-h,--help".
            if (row.shortName)
                names = std::string("-") + row.shortName + "," + names;
            // TakeAll keeps every value of an option given more than once, where CLI11 would
            // otherwise raise an error. ParseRenderOptions relies on this to pair each use with
            // its own value. A switch with disable_flag_override refuses "--quiet=no" as an
            // ArgumentMismatch, which shapeError then puts into words.
            CLI::Option* option = row.valueName
                ? app.add_option(names, row.description)
                      ->option_text(row.valueName)
                      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
                : app.add_flag(names, row.description)->disable_flag_override();
            rows.emplace_back(option, &row);
            // Measured with the same layout that prints the help, so the width includes the
            // value's name and cannot differ from what is shown.
            widest = std::max(widest, layout->make_option_name(option, false).size()
                                          + layout->make_option_opts(option).size());
        }
        // Bound to a list so that a second scene is still collected; ParseRenderOptions then
        // refuses it and can name it. The empty group hides it from the list of options.
        app.add_option("scene", scenes)->group(""); // said in the usage line
        // Two columns of indent before the names and two of space after the longest: a widest
        // entry of 20 characters starts the descriptions at column 24.
        layout->column_width(2 + widest + 2);
        app.formatter(layout);
        app.footer("Without --beta, --step or --mode the value comes from " + std::string(kSettingsFileName)
                   + " beside this\nprogram (the defaults " + FormatFileDouble(kDefaultBeta) + ", "
                   + std::to_string(kDefaultStepDx) + " and " + modeText(kDefaultDisplayMode)
                   + " when there is none); the file is only read.");
    }

    // Nothing for the scene files' positional.
    const OptionRow* rowOf(const CLI::Option* option) const
    {
        const auto found =
            std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.first == option; });
        return found == rows.end() ? nullptr : found->second;
    }
};

// Two ways of giving a value the library reads otherwise, made plain for it:
// an option that takes a value and is followed by "--" takes the argument
// after it, whatever it looks like ("--probe -- -1,2,3"), and the options go
// on ("--" anywhere else ends them); and "--out=" gives an empty value, which
// the library would take for no value at all.
std::vector<std::string> withValuesMadePlain(const std::vector<std::string>& args)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // A "--" met here follows no option that wants a value, so it ends the options. It and all
        // that follows are copied untouched.
        if (args[i] == "--") {
            out.insert(out.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
            break;
        }
        // The first "=" must also be the last character: "--out=" has an empty value, while
        // "--out=a=" has the value "a=" and passes as it is.
        const bool emptyValue = args[i].size() > 3 && args[i].back() == '='
            && args[i].find('=') + 1 == args[i].size();
        const std::string name = emptyValue ? args[i].substr(0, args[i].size() - 1) : args[i];
        const OptionRow* row = name.rfind("--", 0) == 0 ? rowNamed(name.substr(2)) : nullptr;
        // Sent on as two arguments, the name and an empty string, so that the setter sees the
        // empty value and can refuse it in its own words. A switch written "--quiet=" is left for
        // the library to judge.
        if (emptyValue && row && row->valueName) {
            out.push_back(name);
            out.emplace_back();
            continue;
        }
        out.push_back(args[i]);
        if (emptyValue)
            continue;
        // For "--probe -- -1,2,3 --json" this drops the "--", copies "-1,2,3" unread and goes on
        // with "--json" as an option. If nothing follows the "--", the name is left last in the
        // list, which is where shapeError looks for a missing value.
        if (row && row->valueName && i + 1 < args.size() && args[i + 1] == "--") {
            ++i;
            if (i + 1 < args.size())
                out.push_back(args[++i]);
        }
    }
    return out;
}

// What the option library found wrong with the arguments' shape, in this
// program's words: a value missing at the end, or one given to a switch.
std::string shapeError(const std::vector<std::string>& args, const std::string& libraryWords)
{
    // The arguments here are the rewritten ones, so "--probe --" also ends in "--probe". Testing
    // for two dashes is enough, since the short names in the table belong to switches.
    if (!args.empty() && args.back().rfind("--", 0) == 0)
        if (const OptionRow* row = rowNamed(args.back().substr(2)); row && row->valueName)
            return args.back() + " needs a value " + row->valueName;
    for (const std::string& arg : args) {
        // Whatever follows a bare "--" is a scene file, even when it has an "=" in it.
        if (arg == "--")
            break;
        // For "--quiet=no" the sign is at 7, so the name is the 5 characters from 2 on, "quiet".
        // After the two dashes the position is at least 2, so the subtraction cannot go below
        // zero.
        const std::size_t equals = arg.find('=');
        if (arg.rfind("--", 0) == 0 && equals != std::string::npos)
            if (const OptionRow* row = rowNamed(arg.substr(2, equals - 2)); row && !row->valueName)
                return arg.substr(0, equals) + " takes no value";
    }
    return libraryWords;
}

// An argument the library matched to no option.
std::string unknownOption(const std::string& arg)
{
    // Cuts off a value, so "--foo=3" is reported as "--foo". Without an "=", find returns npos and
    // substr keeps the whole argument.
    const std::string shown = arg.substr(0, arg.find('='));
    // "-beta": the long names take two dashes; one starts short switches.
    if (shown.size() > 2 && shown[1] != '-' && rowNamed(shown.substr(1)))
        return "unknown option " + shown + " (long options take two dashes: -" + shown + ")";
    return "unknown option " + shown;
}

std::string lowerCase(std::string text)
{
    // tolower is undefined for a negative char, which bytes beyond ASCII can be in a path; the
    // cast to unsigned char prevents that.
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
    // back() on an empty string is undefined, so a missing --out leaves here with nothing set.
    if (out.empty())
        return kind;
    kind.folder = out.back() == '/' || out.back() == '\\';
    // Searching for the dot and both separators at once finds whichever comes last. In
    // "run.1/frames" that is the slash, so the dot in the folder's name is not taken for an
    // extension. For "." and ".." the extension is empty and matches no format.
    const std::size_t dot = out.find_last_of("./\\");
    if (kind.folder || dot == std::string::npos || out[dot] != '.')
        return kind;
    const std::string extension = lowerCase(out.substr(dot + 1));
    // Single frames go into a folder, so a .png named by --out can only be one file of the whole
    // flight.
    if (extension == "png" || extension == "apng")
        kind.format = FrameFormat::Apng; // one PNG file of the whole flight
    else if (extension != "svg")
        kind.format = valueOfWord(kFormatNames, extension);
    kind.svg = extension == "svg";
    // settleFormat takes a set format to be an animation, so a word that stands for frame files
    // must not get through.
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
    // Stands for Apng: settleFormat passes only formats from outKind, and those are animations.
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
    // Refused whatever --format says, since a single SVG file is never written.
    if (kind.svg)
        return "--out " + o.out + ": SVG frames are written into a folder: --format svg --out FOLDER";
    if (!kind.format) {
        // "--format gif --out clips/" is refused for its separator, while "--out clips" passes as
        // a file without an extension. An --out left empty also gets through and is refused later
        // by ParseRenderOptions.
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
    // "--format png --out a.png" ends here too, because outKind reads .png as an animated file.
    // The two messages differ because frame files need a folder, while two animation formats
    // merely disagree.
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
    // Has to wait until all setters have run, because --fps may be written after --seconds.
    if (wasGiven(o, "frames") && wasGiven(o, "seconds"))
        return "--frames and --seconds both give the flight's length: give one";
    if (wasGiven(o, "frames"))
        return {};
    const double seconds = o.seconds.value_or(kDefaultSeconds);
    // Rounded to the nearest frame: 2.5 seconds at 30 a second make 75 frames, while 0.01 seconds
    // make 0.3, which rounds to 0 and is refused below.
    const long frames = std::lround(seconds * o.fps);
    char given[32];
    std::snprintf(given, sizeof given, "%g", seconds);
    const std::string length = std::string("--seconds ") + given + " at --fps " + std::to_string(o.fps);
    if (frames < 1)
        return length + " is less than one frame";
    if (frames > kMaxFrames)
        return length + " is more than " + std::to_string(kMaxFrames) + " frames";
    // The two checks above leave a number from 1 to kMaxFrames, so the cast loses nothing.
    o.frames = static_cast<int>(frames);
    return {};
}

} // namespace

bool IsAnimation(FrameFormat format)
{
    // Anything but the two frame-file formats counts as an animation, so a new kind of frame file
    // has to be added here.
    return format != FrameFormat::Png && format != FrameFormat::Svg;
}

const char* FormatName(FrameFormat format)
{
    // The pointer stays good for the whole run because the names are literals. A format missing
    // from the table would give an empty text.
    for (const Word<FrameFormat>& f : kFormatNames)
        if (f.value == format)
            return f.name.data();
    return "";
}

// Returns at the first thing wrong, so there is at most one message. Unknown options and bad
// values are found before --help is looked at, so "--help --beta 0.33" is still refused.
ParsedOptions ParseRenderOptions(const std::vector<std::string>& given)
{
    RenderOptions o;
    OptionParser parser;
    const std::vector<std::string> args = withValuesMadePlain(given);
    try {
        // A copy, because CLI11 takes arguments off this list as it parses, and shapeError needs
        // them whole and in the order written.
        std::vector<std::string> reversed(args.rbegin(), args.rend()); // as the library takes them
        parser.app.parse(reversed);
    } catch (const CLI::ArgumentMismatch& e) {
        // This handler has to come before the one for ParseError, its base class, which would
        // otherwise catch these too.
        return fail(shapeError(args, e.what()));
    } catch (const CLI::ParseError& e) {
        return fail(e.what());
    }
    // The library keeps the "--" it read among what it did not match.
    for (const std::string& extra : parser.app.remaining())
        if (extra != "--")
            return fail(unknownOption(extra));

    // Each value set in the order given, so that the last of two counts and
    // a refusal names the value as it was written.
    std::map<const CLI::Option*, std::size_t> seen;
    for (const CLI::Option* option : parser.app.parse_order()) {
        const OptionRow* found = parser.rowOf(option);
        // The scene files come up in the parse order as well; they have no row and are read from
        // parser.scenes below.
        if (!found)
            continue;
        const OptionRow& row = *found;
        // Counts the uses of each option so far. For "--every 2 --every 5" the first pass takes
        // result 0, "2", and the second takes result 1, "5", which replaces it.
        const std::size_t index = seen[option]++;
        const std::string value = row.valueName ? option->results().at(index) : std::string();
        o.given.push_back(row.name);
        const std::string broken = row.set(o, value);
        if (!broken.empty())
            return fail(std::string("--") + row.name + (row.valueName ? " " + value : std::string())
                        + ": " + broken);
    }
    // Leaves before the checks on combinations, so --help works without a scene.
    if (o.help)
        return {o, {}};

    const std::vector<std::string>& scenes = parser.scenes;
    // A non-empty text means that --probe was given. Every path in this branch returns, so a probe
    // never needs a scene file, and its format and frame count stay unsettled.
    if (!o.probe.empty()) {
        // A world is read only for the face it shows, which only its shaded
        // picture names.
        if (!scenes.empty())
            return fail("--probe reads no scene: " + scenes.front());
        if (o.world && WorldFormatOf(o.scenePath) == WorldFormat::SceneText)
            return fail("--probe names a model's faces: " + o.scenePath + " has none");
        if (o.world && o.solid != SolidMode::Shaded)
            return fail("--probe reads a world for the face it shows: give --solid shaded");
        // The opposite case to the one above: faces were asked for, but there is no world to take
        // them from.
        if (!o.world && o.solid != SolidMode::None)
            return fail("--probe --solid " + std::string(o.solid == SolidMode::Shaded ? "shaded" : "lines")
                        + " names the face a world shows: give --world FILE");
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
        // A model file given as the plain scene is flown as if --world had named it. The checks
        // below depend on this value, so they must come after it.
        o.world = WorldFormatOf(o.scenePath) != WorldFormat::SceneText;
    }
    // May stand before settleFormat, which only ever changes the format to an animation and so
    // cannot bring in SVG.
    if (o.solid == SolidMode::Shaded && o.format == FrameFormat::Svg)
        return fail("--solid shaded draws pixels: give another --format than svg");
    if (!o.pathFile.empty() && !o.world)
        return fail("--path flies a world: give --world FILE or an .obj");
    if (!o.pathFile.empty() && o.colour != ColourMode::Plain)
        return fail("--path flies in plain light: its speed, and so its colours, change frame by frame");
    if (!o.pathFile.empty() && o.solid != SolidMode::None)
        return fail("--path draws a world's lines: give it without --solid");
    // Asks whether the option was written, because an angle equal to the default would otherwise
    // go unnoticed.
    if (wasGiven(o, "world-crease") && !o.edges.creasesOnly)
        return fail("--world-crease goes with --world-edges creases");
    if (!o.world)
        for (const char* name : {"world-scale", "world-move", "world-ahead", "world-fit", "world-up",
                                 "world-turn"})
            if (wasGiven(o, name))
                return fail(std::string("--") + name + " places a world: give --world FILE or an .obj");
    // --world-crease without a world ends here too: it passed the check above only if
    // --world-edges creases was also given.
    if (!o.world && wasGiven(o, "world-edges"))
        return fail("--world-edges chooses a model's edges: give --world FILE or a model "
                    "(.obj, .ply, .stl, .gltf, .glb)");

    // Both settle steps come before the checks below, because --out may still turn the format into
    // an animation, and --every is compared with the final number of frames.
    if (std::string broken = settleFormat(o); !broken.empty())
        return fail(std::move(broken));
    if (std::string broken = settleFrames(o); !broken.empty())
        return fail(std::move(broken));
    if (IsAnimation(o.format)) {
        if (o.out.empty())
            return fail(std::string("--format ") + FormatName(o.format) + " needs --out FILE");
        // Tests the value and not whether it was written, so a harmless "--every 1" is accepted
        // with an animation.
        if (o.every != 1)
            return fail("--every picks frame files; an animation holds every frame");
        // GIF counts time in hundredths of a second, and browsers slow down
        // frames shorter than two of them.
        if (o.format == FrameFormat::Gif && o.fps > kMaxGifFps)
            return fail("--fps " + std::to_string(o.fps) + ": a GIF plays at most "
                        + std::to_string(kMaxGifFps) + " frames a second");
    }
    // Frames K, 2K and so on are written, so --every 10 in a flight of 9 frames would write none.
    // When the two are equal, only the last frame is written.
    if (o.every > o.frames)
        return fail("--every " + std::to_string(o.every) + " is more than the "
                    + std::to_string(o.frames) + " frames of the flight: no frame would be written");
    return {o, {}};
}

// The mode comes as a parameter because, without --mode, it is taken from the settings file and
// the options do not hold it. These are remarks and not refusals; the options still stand.
std::vector<std::string> UnusedOptionNotes(const RenderOptions& o, DisplayMode displayMode)
{
    std::vector<std::string> notes;
    // Speaks only of options that were written, and once for each call however often the option
    // was repeated.
    const auto note = [&](const std::string& name, const std::string& why) {
        if (wasGiven(o, name))
            notes.push_back("--" + name + " changes nothing " + why);
    };
    if (!o.probe.empty()) {
        // The probe reads the speed and the temperature, and prints; with a
        // world shaded, the world and its placement too.
        for (const OptionRow& row : kOptionRows) {
            const std::string_view name = row.name;
            // With a world, --world, --solid and every name that starts with "world-" still matter
            // to a probe. Going through the whole table means a new option is reported as without
            // effect unless it is excepted here.
            const bool placesTheWorld =
                o.world && (name == "world" || name == "solid" || name.rfind("world-", 0) == 0);
            if (name != "probe" && name != "json" && name != "beta" && name != "temperature" && !placesTheWorld)
                note(row.name, "with --probe, which draws nothing");
        }
        return notes;
    }
    if (o.colour != ColourMode::Plain && displayMode == DisplayMode::Classical) {
        for (const char* name :
             {"colour", "temperature", "searchlight", "no-searchlight", "legend", "no-legend"})
            note(name, "in --mode " + modeText(DisplayMode::Classical)
                           + ": the classical image is not coloured");
        // Leaves before the colour notes below, which would name the same options a second time
        // for another reason.
        return notes;
    }
    if (o.solid != SolidMode::Shaded)
        for (const char* name : {"solid-edges", "no-solid-edges", "samples"})
            note(name, "without --solid shaded");
    if (o.colour == ColourMode::Plain)
        for (const char* name : {"searchlight", "no-searchlight", "legend", "no-legend"})
            note(name, "without --colour doppler or spectrum");
    if (o.colour != ColourMode::Spectrum)
        note("temperature", "without --colour spectrum");
    return notes;
}

std::string RenderUsageLine()
{
    return "usage: kestrun-render SCENE [options]\n"
           "       kestrun-render --probe X,Y,Z [--beta B] [--temperature T] [--json]\n"
           "                      [--world FILE --solid shaded [--world-fit ...]]\n";
}

std::string RenderUsage()
{
    // Builds the same parser that reads the arguments but parses nothing, so the help cannot name
    // options the tool does not take.
    const OptionParser parser;
    return parser.app.help();
}

LightOptions LightOf(const RenderOptions& options)
{
    // A searchlight that neither switch has set follows the colour mode.
    return {options.colour, options.temperature,
            options.searchlight.value_or(DefaultSearchlight(options.colour))};
}

void ApplyRenderOptions(const RenderOptions& options, SimulationSettings& settings)
{
    // The same assignments as the settings dialog's OK and the start-up.
    if (options.betaPosition)
        settings.Beta = BetaOfPosition(*options.betaPosition);
    // The setter has already limited the step to kLargestStepDx, which must stay within 16 bits
    // for this cast to keep the value.
    if (options.stepDx)
        settings.StepDx = static_cast<std::int16_t>(*options.stepDx);
    if (options.displayMode)
        settings.DisplayMode = *options.displayMode;
    // Runs even without --beta, with the speed the settings already hold.
    SetBeta(settings, settings.Beta);
}

std::string FrameFileName(int frame, FrameFormat format, int lastFrame)
{
    // At least four digits, and more when the last frame needs them, so that names of one flight
    // sort in frame order. With a last frame of 250, frame 7 is "frame_0007.png"; with 12000 it is
    // "frame_00007.png".
    const int digits = std::max(4, static_cast<int>(std::to_string(lastFrame).size()));
    char name[48];
    std::snprintf(name, sizeof name, "frame_%0*d.%s", digits, frame, FormatName(format));
    return name;
}
