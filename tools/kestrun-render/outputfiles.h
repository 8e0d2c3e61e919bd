#pragma once

#include "renderoptions.h"

#include "io/filereplacer.h"

#include <cstdint>
#include <filesystem>
#include <memory>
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

// A frames folder taken by one run at a time: an flock on kFramesLockName
// in the folder, held for as long as this lives and ended with the process
// however it ends, so that a lock a killed run left stops nobody. The file
// holds the process id of the run that has it, and goes when that run ends.
inline constexpr const char* kFramesLockName = ".kestrun-render.lock";

class FramesFolderLock {
public:
    explicit FramesFolderLock(const std::filesystem::path& folder);
    ~FramesFolderLock();
    FramesFolderLock(const FramesFolderLock&) = delete;
    FramesFolderLock& operator=(const FramesFolderLock&) = delete;

    bool held() const { return m_lock >= 0; }
    // Not held, because another run holds it.
    bool busy() const { return m_busy; }
    // When busy: that run's process id, or 0 when it has not written it yet.
    long holder() const { return m_holder; }
    // Not held and not busy: the system's reason.
    const std::string& error() const { return m_error; }

private:
    std::filesystem::path m_path;
    int m_lock = -1;
    bool m_busy = false;
    long m_holder = 0;
    std::string m_error;
};

// False, with the reason in `error`, when the file cannot be written.
bool WriteOutputFile(const std::filesystem::path& path, std::string_view bytes, std::string& error);

// Whether the file could be replaced now (a temporary is made beside it and
// removed), so that an output is refused before any drawing starts.
bool CanWriteOutputFile(const std::filesystem::path& path, std::string& error);

// An output made before drawing and held until its content is known: its
// temporary is created and `room` bytes reserved for it now, so that a full
// disk ends the run before the work. Nothing, with the reason in `error`,
// when the file cannot be written.
std::unique_ptr<LockedOutput> OpenOutputFile(const std::filesystem::path& path, std::uintmax_t room,
                                             std::string& error);

// Writes the whole content into an output OpenOutputFile gave and puts it in
// place; false, with the reason in `error`, and nothing left, when it fails.
bool CommitOutputFile(LockedOutput& output, std::string_view bytes, std::string& error);

// At most how many bytes Qt's PNG writer takes for a picture of this size,
// deflate's worst case on incompressible pixels included.
std::uintmax_t PngSizeBound(int width, int height);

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
