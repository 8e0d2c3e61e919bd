#include "renderoptions.h"

#include "settings/optionscale.h"
#include "shared/sharedstate.h"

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

class Parser {
public:
    explicit Parser(const std::vector<std::string>& args) : m_args(args) {}

    ParsedOptions run()
    {
        RenderOptions o;
        bool haveScene = false;
        for (m_index = 0; m_index < m_args.size(); ++m_index) {
            std::string_view arg = m_args[m_index];
            if (arg == "--help" || arg == "-h") {
                o.help = true;
                return {o, {}};
            }
            if (arg.size() < 2 || arg.substr(0, 2) != "--") {
                if (haveScene)
                    return fail("more than one scene given: " + std::string(arg));
                o.scenePath = std::string(arg);
                haveScene = true;
                continue;
            }
            std::string_view name = arg;
            std::optional<std::string_view> inlineValue;
            if (const auto eq = arg.find('='); eq != std::string_view::npos) {
                name = arg.substr(0, eq);
                inlineValue = arg.substr(eq + 1);
            }
            const std::optional<std::string_view> value = takeValue(name, inlineValue);
            if (!value)
                return fail(m_error);
            if (!apply(o, name, *value))
                return fail(m_error);
        }
        if (!haveScene)
            return fail("no scene file given");
        if (o.every > o.frames)
            return fail("--every " + std::to_string(o.every) + " is more than --frames "
                        + std::to_string(o.frames) + ": no frame would be written");
        return {o, {}};
    }

private:
    static constexpr std::string_view kValued[] = {"--beta", "--step", "--mode", "--direction",
                                                   "--frames", "--every", "--out", "--format",
                                                   "--sheet"};

    std::optional<std::string_view> takeValue(std::string_view name,
                                              std::optional<std::string_view> inlineValue)
    {
        bool known = false;
        for (std::string_view k : kValued)
            known = known || k == name;
        if (!known) {
            m_error = "unknown option " + std::string(name);
            return std::nullopt;
        }
        if (inlineValue)
            return inlineValue;
        if (m_index + 1 >= m_args.size()) {
            m_error = std::string(name) + " needs a value";
            return std::nullopt;
        }
        return std::string_view(m_args[++m_index]);
    }

    bool bad(std::string_view name, std::string_view value, std::string_view rule)
    {
        m_error = std::string(name) + " " + std::string(value) + ": " + std::string(rule);
        return false;
    }

    bool apply(RenderOptions& o, std::string_view name, std::string_view value)
    {
        if (name == "--beta") {
            o.betaPosition = betaPosition(value);
            return o.betaPosition || bad(name, value, "must be one of 0.05, 0.1, ... 0.95");
        }
        if (name == "--step") {
            o.stepDx = intIn(value, 0, 100);
            return (o.stepDx && *o.stepDx % 5 == 0)
                || bad(name, value, "must be a multiple of 5 from 0 to 100");
        }
        if (name == "--mode") {
            o.displayMode = intIn(value, 0, 2);
            return o.displayMode || bad(name, value, "must be 0, 1 or 2");
        }
        if (name == "--direction") {
            const std::optional<int> d = intIn(value, -1, 1);
            if (!d || *d == 0)
                return bad(name, value, "must be 1 or -1");
            o.direction = *d;
            return true;
        }
        if (name == "--frames" || name == "--every") {
            const std::optional<int> n = intIn(value, 1, kMaxFrames);
            if (!n)
                return bad(name, value, "must be a whole number from 1 to 9999");
            (name == "--frames" ? o.frames : o.every) = *n;
            return true;
        }
        if (name == "--format") {
            if (value == "png")
                o.format = FrameFormat::Png;
            else if (value == "svg")
                o.format = FrameFormat::Svg;
            else
                return bad(name, value, "must be png or svg");
            return true;
        }
        if (value.empty())
            return bad(name, value, "needs a file or folder name");
        (name == "--out" ? o.outDir : o.sheetPath) = std::string(value);
        return true;
    }

    ParsedOptions fail(std::string message) { return {std::nullopt, std::move(message)}; }

    const std::vector<std::string>& m_args;
    std::size_t m_index = 0;
    std::string m_error;
};

} // namespace

ParsedOptions ParseRenderOptions(const std::vector<std::string>& args)
{
    return Parser(args).run();
}

std::string RenderUsage()
{
    return "usage: kestrun-render SCENE [--beta B] [--step DX] [--mode 0|1|2] [--direction 1|-1]\n"
           "                      [--frames N] [--every K] [--out DIR] [--format png|svg]\n"
           "                      [--sheet FILE]\n"
           "Flies through SCENE as the Kestrun window does and writes the pictures.\n"
           "  --beta B         speed as a fraction of c: 0.05 to 0.95 in steps of 0.05\n"
           "  --step DX        scene units per tick: 0 to 100 in steps of 5\n"
           "  --mode M         0 relativistic (white), 1 classical (yellow), 2 both\n"
           "  --direction D    1 flies forwards (default), -1 backwards\n"
           "  --frames N       ticks to fly, 1 to 9999 (default 50)\n"
           "  --every K        write frames K, 2K, 3K ... (default 1: every frame)\n"
           "  --out DIR        folder for frame_0001.png ... (default: the current folder)\n"
           "  --format F       png: 600 x 360 pixels as in the window; svg: vector lines\n"
           "  --sheet FILE     also write a contact sheet of the written frames (PNG)\n"
           "Without --beta, --step or --mode the value comes from Kestrun.ini beside this\n"
           "program (the defaults 0.5, 20 and 0 when there is none); the file is only read.\n";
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

std::string FrameFileName(int frame, FrameFormat format)
{
    char name[32];
    std::snprintf(name, sizeof name, "frame_%04d.%s", frame,
                  format == FrameFormat::Png ? "png" : "svg");
    return name;
}
