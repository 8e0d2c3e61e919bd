/*
 * Turns the bytes of a model or scene text into a World, or gives the reason they are refused. The
 * public readers all end in one internal function, which checks the size, brings UTF-16 text to
 * UTF-8, hands the bytes to the reader of their format and replaces the caller's world only once
 * that reader has succeeded. Reading from a path adds a stage before this, which opens, measures
 * and loads the file, and one after it, which names the parts still without a name. Running out of
 * memory while reading comes back as a refusal too, not as an exception.
 */
#include "world/worldreader.h"

#include "io/paths.h"
#include "world/worldformats.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <new>
#include <optional>
#include <string>
#include <system_error>

namespace {

std::string lowerCase(std::string_view text)
{
    std::string lower(text);
    // The characters pass as unsigned char because tolower is undefined for the negative values a
    // plain char can hold, as the bytes of a UTF-8 path may be.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// The shift rounds down to whole MiB: 1,572,864 bytes give "1 MiB".
std::string megabytes(std::uint64_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

// Expects a code point that is no surrogate, since it checks nothing itself. The lead byte tells
// the length and each later byte carries six bits: U+20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// A text that starts with a UTF-16 byte-order mark, in UTF-8, as a browser
// decodes it: a lone surrogate or an odd last byte becomes U+FFFD. Nothing
// for any other text.
std::optional<std::string> utf8OfUtf16(std::string_view text)
{
    const bool little = text.substr(0, 2) == "\xFF\xFE";
    if (!little && text.substr(0, 2) != "\xFE\xFF")
        return std::nullopt;
    constexpr char32_t kReplacement = 0xFFFD;
    // Reads two bytes, so the caller must make sure that i + 1 is within the text. Going through
    // unsigned char keeps a byte of 0x80 or more from extending its sign into the other half.
    const auto unit = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(text[i]);
        const auto b = static_cast<unsigned char>(text[i + 1]);
        return static_cast<char32_t>(little ? a | (b << 8) : (a << 8) | b);
    };
    std::string out;
    out.reserve(text.size() / 2);
    std::size_t i = 2;
    for (; i + 1 < text.size(); i += 2) {
        const char32_t c = unit(i);
        // A high surrogate counts only with a whole unit after it; the test of i + 3 keeps that
        // read inside the text.
        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < text.size()) {
            const char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Ten bits come from each half: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
                // U+1F600. The extra step of two below, with the loop's own, passes both units.
                appendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        // After a high surrogate without its partner only that one unit is replaced, so the unit
        // following it is still decoded in its own right.
        appendUtf8(out, c >= 0xD800 && c <= 0xDFFF ? kReplacement : c);
    }
    if (i < text.size())
        appendUtf8(out, kReplacement);
    return out;
}

// Where a glTF's buffers come from: a folder (none when empty), or the files given.
Status readWorld(std::string_view text, WorldFormat format, World& world, const WorldLimits& limits,
                 const std::string& folder, const GivenFiles* given, const WorldEdges& edges)
{
    if (text.size() > limits.maxFileBytes)
        return Refusal(Refused::FileLargerThan, {megabytes(limits.maxFileBytes)});
    try {
        // A UTF-16 text (as some Windows programs write) is read as the same
        // text in UTF-8; the binary formats' bytes are never taken for one.
        std::optional<std::string> utf8;
        if (format == WorldFormat::Obj || format == WorldFormat::SceneText) {
            // The converted string lives outside this block because text becomes a view of it,
            // which the readers below still use.
            utf8 = utf8OfUtf16(text);
            if (utf8)
                text = *utf8;
        }
        if (format == WorldFormat::SceneText) {
            Result<std::vector<WorldSegment>> segments = ReadSceneTextWorld(text, limits);
            if (!segments)
                return segments.refusal();
            if (segments->empty() && !edges.creasesOnly)
                return Refusal(Refused::NothingToDrawNoSegment);
            // Starting from an empty world keeps parts or faces of the one held before from
            // staying beside the new segments.
            world = World{};
            world.segments = std::move(segments).value();
            return {};
        }
        // Called on the spot, so that each format can return its own result. OBJ leaves the switch
        // for the call after it; scene text has already returned above.
        Result<World> read = [&]() -> Result<World> {
            switch (format) {
            case WorldFormat::Ply: return ReadPlyWorld(text, limits, edges);
            case WorldFormat::Stl: return ReadStlWorld(text, limits, edges);
            case WorldFormat::Gltf:
                // Given files take precedence over a folder, and then no folder is consulted for
                // the buffers.
                if (given)
                    return ReadGltfWorld(text, *given, limits, edges);
                return ReadGltfWorld(text, folder.empty() ? nullptr : &folder, limits, edges);
            case WorldFormat::Obj:
            case WorldFormat::SceneText: break;
            }
            return ReadObjWorld(text, limits, folder, edges);
        }();
        if (!read)
            return read.refusal();
        // Creases alone may leave none of a model's edges: that is the
        // angle the user asked for, not a file with nothing in it. (The OBJ
        // reader says itself when a file has nothing to draw.)
        if (read->segments.empty() && !edges.creasesOnly && format != WorldFormat::Obj)
            return Refusal(Refused::NothingToDrawNoEdge);
        // Every refusal has returned by now, which is what leaves the caller's world untouched on
        // failure.
        world = std::move(read).value();
        return {};
    } catch (const std::bad_alloc&) {
        return Refusal(Refused::OutOfMemory);
    }
}

} // namespace

WorldFormat WorldFormatOf(std::string_view path)
{
    const std::string lower = lowerCase(path);
    const auto endsWith = [&](std::string_view extension) {
        // The length is compared first, as the subtraction would wrap round for a name shorter
        // than the extension.
        return lower.size() >= extension.size()
            && lower.compare(lower.size() - extension.size(), extension.size(), extension) == 0;
    };
    if (endsWith(".obj"))
        return WorldFormat::Obj;
    if (endsWith(".ply"))
        return WorldFormat::Ply;
    if (endsWith(".stl"))
        return WorldFormat::Stl;
    if (endsWith(".gltf") || endsWith(".glb"))
        return WorldFormat::Gltf;
    return WorldFormat::SceneText;
}

Status ReadWorld(std::string_view text, WorldFormat format, World& world, const WorldLimits& limits,
                 const WorldEdges& edges)
{
    return ReadWorldFrom(text, format, world, limits, {}, edges);
}

Status ReadWorldFrom(std::string_view text, WorldFormat format, World& world,
                     const WorldLimits& limits, const std::string& folder, const WorldEdges& edges)
{
    return readWorld(text, format, world, limits, folder, nullptr, edges);
}

Status ReadWorldGiven(std::string_view text, WorldFormat format, World& world,
                      const WorldLimits& limits, const GivenFiles& given, const WorldEdges& edges)
{
    return readWorld(text, format, world, limits, {}, &given, edges);
}

Status ReadWorldFile(const std::string& path, World& world, const WorldLimits& limits,
                     const WorldEdges& edges)
{
    const auto file = PathFromUtf8(path);
    std::ifstream in;
    if (const Status opened = OpenOrdinaryFile(file, in); !opened)
        return opened;
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec)
        return Refusal(Refused::CannotReadFileBecause, {}, ec);
    // Tested before the string is allocated, so an oversized file costs no memory.
    if (size > limits.maxFileBytes)
        return Refusal(Refused::FileLargerThan, {megabytes(limits.maxFileBytes)});
    try {
        // A file that grew since it was measured is read only as far as the limit.
        std::string text(static_cast<std::size_t>(size), '\0');
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        // A file that shrank after it was measured yields fewer bytes; without this cut the rest
        // would stay as zeros and be parsed.
        text.resize(static_cast<std::size_t>(in.gcount()));
        if (in.bad())
            return Refusal(Refused::CannotReadFile);
        // Exactly the measured size was asked for, so a further byte means the file has grown and
        // the text is incomplete.
        if (in.peek() != std::char_traits<char>::eof())
            return Refusal(Refused::FileGrewWhileRead);
        const std::size_t slash = path.find_last_of("/\\");
        // "models/car.gltf" gives "models", and a bare "car.gltf" gives ".", the current folder,
        // since an empty name would mean no folder at all.
        const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
        // Parts are named only on success: after a refusal the world still holds what the caller
        // had, which must not take this file's name.
        const Status read = ReadWorldFrom(text, WorldFormatOf(path), world, limits, folder, edges);
        if (read)
            NameModelParts(world, path);
        return read;
    } catch (const std::bad_alloc&) {
        return Refusal(Refused::OutOfMemory);
    }
}

void NameModelParts(World& world, std::string_view path)
{
    // Both separators count on every platform: "models\car.stl" and "models/car.stl" each give
    // "car.stl". Names already set are kept.
    const std::size_t slash = path.find_last_of("/\\");
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    for (WorldPart& part : world.parts)
        if (part.object.empty())
            part.object = name;
}
