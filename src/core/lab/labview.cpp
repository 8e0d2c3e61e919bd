/*
 * Reads the lab's view from the hash of an address, writes it back as one, and bounds the numbers
 * that the view and its picture may take. ParseLabView starts from the defaults, cuts the hash
 * into key=value pairs and hands each to readPair, which changes the view only where the value can
 * be used. Pairs apply in the order written, so a repeated key can override an earlier one, and
 * the traveller's other keys need a traveller to exist first. LabViewHash writes the keys in an
 * order that meets this need. Keys it leaves out are read back as whatever the defaults hold.
 */
#include "lab/labview.h"

#include "io/decimaltext.h"
#include "io/threenumbers.h"
#include "light/colourwords.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

std::optional<double> numberOf(std::string_view text)
{
    const Result<double> v = ParseDecimal(text);
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    return *v;
}

// A number outside the range goes to the nearer bound, while a text that is no finite number keeps
// the fallback: for yaw, "2e6" gives 1e6 and "abc" changes nothing.
double clamped(std::string_view text, double low, double high, double fallback)
{
    const std::optional<double> v = numberOf(text);
    return v ? std::clamp(*v, low, high) : fallback;
}

// A scene's name is a word: letters, digits, '-' and '_'.
bool isSceneName(std::string_view text)
{
    // The ranges are compared directly, so the locale has no say and a byte outside ASCII is
    // refused.
    return !text.empty() && text.size() <= 64
        && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                   || c == '-' || c == '_';
           });
}

// A value as written, or with its %XX escapes undone, as a link passed on
// by other programs may have them (a move's commas as %2C); a broken escape
// leaves the value as it was.
std::string unescaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    const auto digit = [](char c) {
        return c >= '0' && c <= '9' ? c - '0'
            : c >= 'a' && c <= 'f'  ? c - 'a' + 10
            : c >= 'A' && c <= 'F'  ? c - 'A' + 10
                                    : -1;
    };
    // One pass only: "%2C" gives 2 * 16 + 12 = 44, a comma, but "%252C" gives "%2C" and is not
    // undone again. A broken escape returns the whole text as it came, earlier escapes included.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%')
            out += text[i];
        else if (i + 2 < text.size() && digit(text[i + 1]) >= 0 && digit(text[i + 2]) >= 0) {
            out += static_cast<char>(digit(text[i + 1]) * 16 + digit(text[i + 2]));
            i += 2;
        } else
            return std::string(text);
    }
    return out;
}

// "WxH", each within the picture's range.
void readSize(std::string_view text, LabView& view)
{
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos)
        return;
    // Both numbers are read before either is stored, so "800x" leaves width and height as they
    // were.
    const std::optional<double> w = numberOf(text.substr(0, x));
    const std::optional<double> h = numberOf(text.substr(x + 1));
    if (!w || !h)
        return;
    // Clamped while still a double, so that the cast to int cannot overflow on a size such as
    // 1e300.
    view.width = static_cast<int>(std::clamp(std::round(*w), double(kLabMinPicture), double(kLabMaxPicture)));
    view.height = static_cast<int>(std::clamp(std::round(*h), double(kLabMinPicture), double(kLabMaxPicture)));
}

void readPair(std::string_view key, std::string_view value, LabView& view)
{
    if (key == "scene" || key == "world") {
        if (isSceneName(value)) {
            view.scene = std::string(value);
            view.world = key == "world";
        }
    } else if (key == "scale") {
        // Zero and negative scales are ignored, not clamped.
        const std::optional<double> k = numberOf(value);
        if (k && *k > 0.0)
            view.placement.scale = *k;
    } else if (key == "move") {
        view.placement.move = ParseLabMove(value).value_or(view.placement.move);
    } else if (key == "ahead") {
        if (value == "0" || value == "1")
            view.placement.ahead = value == "1";
    } else if (key == "fit") {
        if (value == "0" || value == "1")
            view.placement.fit = value == "1";
    } else if (key == "up") {
        if (const std::optional<WorldUp> up = WorldUpOfWord(value))
            view.placement.up = *up;
    } else if (key == "turn") {
        view.placement.turn = ParseLabMove(value).value_or(view.placement.turn);
    } else if (key == "edges") {
        if (value == "all" || value == "creases")
            view.edges.creasesOnly = value == "creases";
    } else if (key == "crease") {
        view.edges.creaseDegrees = clamped(value, WorldEdges::kMinCreaseDegrees, WorldEdges::kMaxCreaseDegrees,
                                            view.edges.creaseDegrees);
    } else if (key == "beta") {
        view.beta = LabBeta(clamped(value, 0.0, kLabMaxBeta, view.beta));
    } else if (key == "at") {
        view.at = clamped(value, -kLabMaxFlown, kLabMaxFlown, view.at);
    } else if (key == "mode") {
        // Clamped first, then rounded to a whole index.
        view.mode = static_cast<int>(std::round(clamped(value, DisplayModeIndex(kFirstDisplayMode),
                                                        DisplayModeIndex(kLastDisplayMode),
                                                        view.mode)));
    } else if (key == "colour") {
        view.light.mode = ColourModeOfWord(value).value_or(view.light.mode);
    } else if (key == "temperature") {
        view.light.temperature =
            clamped(value, kLowestTemperature, kHighestTemperature, view.light.temperature);
    } else if (key == "searchlight") {
        if (value == "0" || value == "1")
            view.light.searchlight = value == "1";
    } else if (key == "yaw") {
        view.camera.yawDeg = clamped(value, -1e6, 1e6, view.camera.yawDeg);
    } else if (key == "pitch") {
        view.camera.pitchDeg = clamped(value, -kMaxPitchDeg, kMaxPitchDeg, view.camera.pitchDeg);
    } else if (key == "zoom") {
        view.camera.zoom = clamped(value, kMinZoom, kMaxZoom, view.camera.zoom);
    } else if (key == "solid") {
        view.solid = SolidModeOfWord(value).value_or(view.solid);
    } else if (key == "play") {
        if (value == "0" || value == "1")
            view.play = value == "1";
    } else if (key == "size") {
        readSize(value, view);
    } else if (key == "thrust") {
        view.thrust = clamped(value, kLabMinThrust, kLabMaxThrust, view.thrust);
    } else if (key == "fly") {
        // A position too far out is ignored, not pulled in. A new traveller starts from
        // Traveller's own defaults; one already there keeps its heading, speed and clocks, and
        // only its position changes.
        if (const Result<Vec3> at = ParseLabMove(value); at && norm(*at) <= kLabMaxFlown) {
            Traveller t = view.traveller.value_or(Traveller{});
            t.position = *at;
            view.traveller = t;
        }
    } else if (view.traveller && key == "velocity") {
        // γβ: its size is sinh of the rapidity, its direction the heading.
        if (const Result<Vec3> w = ParseLabMove(value); w) {
            // The size can overflow to infinity even when all three parts are finite; such a
            // velocity is ignored.
            const double size = norm(*w);
            if (size > 0.0 && std::isfinite(size)) {
                view.traveller->heading = (1.0 / size) * *w;
                // A size of 0.75 gives asinh(0.75) = ln 2, about 0.693, which is a speed of
                // tanh(0.693) = 0.6 of light's.
                view.traveller->rapidity = std::min(std::asinh(size), kMaxRapidity);
            } else if (size == 0.0) {
                // A zero vector has no direction, so the traveller stops but keeps its heading.
                view.traveller->rapidity = 0.0;
            }
        }
    } else if (view.traveller && key == "t") {
        // This key and the others that need a traveller fall through without effect when there is
        // none, so "t=5&fly=0,0,0" loses its time unless the defaults already hold a traveller.
        view.traveller->sceneTime = clamped(value, 0.0, 1e12, view.traveller->sceneTime);
    } else if (view.traveller && key == "tau") {
        view.traveller->ownTime = clamped(value, 0.0, 1e12, view.traveller->ownTime);
    } else if (view.traveller && key == "path") {
        view.traveller->distance = clamped(value, 0.0, 1e15, view.traveller->distance);
    }
}

} // namespace

double LabBeta(double beta)
{
    // std::clamp would let a NaN through, so it is caught before.
    if (!std::isfinite(beta))
        return 0.0;
    // Clamped after rounding, so that rounding up to a step cannot pass kLabMaxBeta.
    return std::clamp(std::round(beta / kLabBetaStep) * kLabBetaStep, 0.0, kLabMaxBeta);
}

LabView ParseLabView(std::string_view hash, const LabView& defaults)
{
    LabView view = defaults;
    if (!hash.empty() && hash.front() == '#')
        hash.remove_prefix(1);
    while (!hash.empty()) {
        // Without a further '&' this is npos: the pair is then the whole rest, and the hash is
        // emptied below to end the loop.
        const std::size_t amp = hash.find('&');
        const std::string_view pair = hash.substr(0, amp);
        const std::size_t eq = pair.find('=');
        // Escapes are undone only after the cuts at '&' and '=', so an escaped %26 in a value does
        // not split the pair. Keys are matched as written. A pair without '=' is skipped, as is
        // the empty one in "&&".
        if (eq != std::string_view::npos)
            readPair(pair.substr(0, eq), unescaped(pair.substr(eq + 1)), view);
        hash = amp == std::string_view::npos ? std::string_view() : hash.substr(amp + 1);
    }
    // Done once after the last pair, so it covers a camera taken from the defaults too.
    view.camera = NormalisedView(view.camera);
    return view;
}

LabRange LabFlownRange(double sceneDepth)
{
    const double depth = std::isfinite(sceneDepth) ? std::clamp(sceneDepth, 0.0, kLabMaxFlown) : 0.0;
    // The far end is the depth rounded up to a whole hundred, plus 1000: a depth of 250 gives
    // 1300, unless kLabMaxFlown is lower.
    return {-1000.0, std::min(kLabMaxFlown, std::ceil(depth / 100.0) * 100.0 + 1000.0)};
}

LabDevicePicture LabDevicePictureOf(double cssWidth, double cssHeight, double ratio)
{
    const auto finite = [](double v, double fallback) {
        return std::isfinite(v) && v > 0.0 ? v : fallback;
    };
    ratio = finite(ratio, 1.0);
    // A missing or unusable size counts as 1. The upper bound also catches a product that
    // overflowed, so w * h below stays finite.
    const double w = std::clamp(std::round(finite(cssWidth, 1.0) * ratio), 1.0, 1e9);
    const double h = std::clamp(std::round(finite(cssHeight, 1.0) * ratio), 1.0, 1e9);
    const double side = kLabMaxDeviceSide;
    // One factor for both sides keeps the proportions. The pixel count shrinks with its square,
    // hence the root: a picture with four times the pixels allowed gets 0.5.
    const double shrink = std::min({1.0, side / w, side / h, std::sqrt(kLabMaxDevicePixels / (w * h))});
    if (shrink >= 1.0)
        return {static_cast<int>(w), static_cast<int>(h), false};
    // Rounded down, so that the bound holds after rounding too.
    return {static_cast<int>(std::max(1.0, std::floor(w * shrink))),
            static_cast<int>(std::max(1.0, std::floor(h * shrink))), true};
}

WorldEdges LabEdges(bool creasesOnly, double creaseDegrees)
{
    // An infinite angle gets the default, not the nearer bound.
    const double degrees =
        std::isfinite(creaseDegrees)
        ? std::clamp(creaseDegrees, WorldEdges::kMinCreaseDegrees, WorldEdges::kMaxCreaseDegrees)
        : WorldEdges{}.creaseDegrees;
    return {creasesOnly, degrees};
}

Result<Vec3> ParseLabMove(std::string_view text)
{
    const Result<std::array<double, 3>> xyz = ReadThreeNumbers(text);
    // The refusal passes on unchanged, so callers can still tell text that is not three numbers
    // from a number out of range.
    if (!xyz)
        return xyz.refusal();
    return Vec3{(*xyz)[0], (*xyz)[1], (*xyz)[2]};
}

std::string LabMoveText(const Vec3& move)
{
    return ShortestDecimal(move.x) + "," + ShortestDecimal(move.y) + "," + ShortestDecimal(move.z);
}

std::string LabViewHash(const LabView& view)
{
    // The key itself carries the flag: readPair sets view.world from which of the two words it
    // met.
    std::string out = (view.world ? "world=" : "scene=") + view.scene;
    // Exactly as placed, so that an address places a world as the tool does.
    if (view.world || view.placement != WorldPlacement{}) {
        out += "&scale=" + ShortestDecimal(view.placement.scale);
        out += "&move=" + LabMoveText(view.placement.move);
        out += std::string("&ahead=") + (view.placement.ahead ? "1" : "0");
        out += std::string("&fit=") + (view.placement.fit ? "1" : "0");
        out += std::string("&up=") + WorldUpWord(view.placement.up);
        out += "&turn=" + LabMoveText(view.placement.turn);
    }
    if (view.edges.creasesOnly)
        out += "&edges=creases";
    if (view.edges.creaseDegrees != WorldEdges{}.creaseDegrees)
        out += "&crease=" + ShortestDecimal(view.edges.creaseDegrees);
    out += "&beta=" + GeneralDecimal(view.beta, 3);
    // Rounded to a tenth before it is written, so 12.34 goes out as 12.3 and reading the hash back
    // gives the rounded place.
    out += "&at=" + GeneralDecimal(std::round(view.at * 10.0) / 10.0, 9);
    out += "&mode=" + std::to_string(view.mode);
    out += "&colour=" + std::string(ColourModeWord(view.light.mode));
    out += "&temperature=" + GeneralDecimal(std::round(view.light.temperature), 6);
    out += std::string("&searchlight=") + (view.light.searchlight ? "1" : "0");
    out += "&yaw=" + GeneralDecimal(std::round(view.camera.yawDeg * 10.0) / 10.0, 5);
    out += "&pitch=" + GeneralDecimal(std::round(view.camera.pitchDeg * 10.0) / 10.0, 4);
    out += "&zoom=" + GeneralDecimal(std::round(view.camera.zoom * 100.0) / 100.0, 3);
    // None is written by leaving the key out; any other mode is looked up by its word.
    if (view.solid != SolidMode::None)
        for (const SolidWord& w : kSolidWords)
            if (w.mode == view.solid)
                out += "&solid=" + std::string(w.word);
    out += std::string("&play=") + (view.play ? "1" : "0");
    if (view.thrust != LabView{}.thrust)
        out += "&thrust=" + GeneralDecimal(view.thrust, 3);
    // Free flight exactly, so that a link flies on from the same place and speed.
    if (const std::optional<Traveller>& t = view.traveller) {
        // "fly" must stay ahead of the four keys after it, because readPair creates the traveller
        // there. The velocity is written as a single vector, so at rest it is zero and the heading
        // is not carried.
        out += "&fly=" + LabMoveText(t->position);
        out += "&velocity=" + LabMoveText(t->properVelocity());
        out += "&t=" + ShortestDecimal(t->sceneTime);
        out += "&tau=" + ShortestDecimal(t->ownTime);
        out += "&path=" + ShortestDecimal(t->distance);
    }
    // Written only when both sides are set, as readSize takes them only together.
    if (view.width && view.height)
        out += "&size=" + std::to_string(*view.width) + "x" + std::to_string(*view.height);
    return out;
}
