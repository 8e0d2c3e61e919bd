#pragma once

#include "renderoptions.h"

#include "io/filereplacer.h"

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// Every file the tool writes goes through the core's replacer; these give
// its failures as the tool reports them: the system's own words.

// The core's replacer with its temporary locked (flock) for as long as it
// lives. The lock ends with the process however it ends, so that a later
// run tells the temporary a killed run left from one a live run is writing.
// Throws std::system_error as FileReplacer does.
class LockedOutput {
public:
    explicit LockedOutput(const std::filesystem::path& target);
    ~LockedOutput();
    LockedOutput(const LockedOutput&) = delete;
    LockedOutput& operator=(const LockedOutput&) = delete;

    FileReplacer& file() { return *m_file; }
    const FileReplacer& file() const { return *m_file; }

private:
    std::optional<FileReplacer> m_file;
    int m_lock = -1;
};

// False, with the reason in `error`, when the file cannot be written.
bool WriteOutputFile(const std::filesystem::path& path, std::string_view bytes, std::string& error);

// Whether the file could be replaced now (a temporary is made beside it and
// removed), so that an output is refused before any drawing starts.
bool CanWriteOutputFile(const std::filesystem::path& path, std::string& error);

// The temporaries beside `target` (past any link, where the replacer makes
// them) that a run of this tool left when it was killed: named as the
// replacer names them for this target, ordinary files of this user, locked
// by no process. Removes them and returns their paths.
std::vector<std::filesystem::path> RemoveStaleTemporaries(const std::filesystem::path& target);

// The same for the frame files of the format in the folder.
std::vector<std::filesystem::path> RemoveStaleFrameTemporaries(const std::filesystem::path& folder,
                                                               FrameFormat format);

// The files in the folder named as this tool names frames of the format
// (frame_, digits, the format's extension) that are not among `written`:
// what an earlier, longer run left. Sorted by name.
std::vector<std::string> FramesOfEarlierRuns(const std::filesystem::path& folder, FrameFormat format,
                                             const std::set<std::string>& written);
