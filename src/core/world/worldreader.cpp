#include "world/worldreader.h"

#include "io/paths.h"
#include "world/worldformats.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <new>
#include <system_error>

namespace {

std::string lowerCase(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::string megabytes(std::uint64_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

} // namespace

WorldFormat WorldFormatOf(std::string_view path)
{
    const std::string lower = lowerCase(path);
    const bool obj = lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".obj") == 0;
    return obj ? WorldFormat::Obj : WorldFormat::SceneText;
}

Status ReadWorld(std::string_view text, WorldFormat format, World& world, const WorldLimits& limits)
{
    return ReadWorldFrom(text, format, world, limits, {});
}

Status ReadWorldFrom(std::string_view text, WorldFormat format, World& world,
                     const WorldLimits& limits, const std::string& folder)
{
    if (text.size() > limits.maxFileBytes)
        return Refusal("the file is larger than " + megabytes(limits.maxFileBytes));
    if (format == WorldFormat::Obj) {
        Result<World> read = ReadObjWorld(text, limits, folder);
        if (!read)
            return Refusal(read.reason());
        world = std::move(read).value();
        return {};
    }
    Result<std::vector<WorldSegment>> segments = ReadSceneTextWorld(text, limits);
    if (!segments)
        return Refusal(segments.reason());
    world = World{};
    world.segments = std::move(segments).value();
    return {};
}

Status ReadWorldFile(const std::string& path, World& world, const WorldLimits& limits)
{
    const auto file = PathFromUtf8(path);
    std::ifstream in;
    if (const Status opened = OpenOrdinaryFile(file, in); !opened)
        return opened;
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec)
        return Refusal("cannot read the file: " + ec.message());
    if (size > limits.maxFileBytes)
        return Refusal("the file is larger than " + megabytes(limits.maxFileBytes));
    try {
        // A file that grew since it was measured is read only as far as the limit.
        std::string text(static_cast<std::size_t>(size), '\0');
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<std::size_t>(in.gcount()));
        if (in.bad())
            return Refusal("cannot read the file");
        if (in.peek() != std::char_traits<char>::eof())
            return Refusal("the file grew while it was read");
        const std::size_t slash = path.find_last_of("/\\");
        const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
        return ReadWorldFrom(text, WorldFormatOf(path), world, limits, folder);
    } catch (const std::bad_alloc&) {
        return Refusal("out of memory");
    }
}
