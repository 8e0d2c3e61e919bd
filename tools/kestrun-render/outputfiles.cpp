#include "outputfiles.h"

#include "io/filereplacer.h"
#include "io/paths.h"

#include <algorithm>
#include <system_error>

bool WriteOutputFile(const std::filesystem::path& path, std::string_view bytes, std::string& error)
{
    try {
        WriteFileReplacing(path, bytes);
    } catch (const std::system_error& failure) {
        error = failure.code().message();
        return false;
    }
    return true;
}

bool CanWriteOutputFile(const std::filesystem::path& path, std::string& error)
{
    try {
        CheckReplaceable(path);
    } catch (const std::system_error& failure) {
        error = failure.code().message();
        return false;
    }
    return true;
}

std::vector<std::string> FramesOfEarlierRuns(const std::filesystem::path& folder, FrameFormat format,
                                             const std::set<std::string>& written)
{
    const std::string prefix = "frame_";
    const std::string suffix = std::string(".") + FormatName(format);
    std::vector<std::string> left;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = PathToUtf8(it->path().filename());
        if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix)
            || !name.ends_with(suffix) || written.count(name) != 0)
            continue;
        const std::string_view digits =
            std::string_view(name).substr(prefix.size(), name.size() - prefix.size() - suffix.size());
        if (std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            left.push_back(name);
    }
    std::sort(left.begin(), left.end());
    return left;
}
