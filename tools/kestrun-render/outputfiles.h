#pragma once

#include "renderoptions.h"

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// Every file the tool writes goes through the core's replacer; these give
// its failures as the tool reports them: the system's own words.

// False, with the reason in `error`, when the file cannot be written.
bool WriteOutputFile(const std::filesystem::path& path, std::string_view bytes, std::string& error);

// Whether the file could be replaced now (a temporary is made beside it and
// removed), so that an output is refused before any drawing starts.
bool CanWriteOutputFile(const std::filesystem::path& path, std::string& error);

// The files in the folder named as this tool names frames of the format
// (frame_, digits, the format's extension) that are not among `written`:
// what an earlier, longer run left. Sorted by name.
std::vector<std::string> FramesOfEarlierRuns(const std::filesystem::path& folder, FrameFormat format,
                                             const std::set<std::string>& written);
