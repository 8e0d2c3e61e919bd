/*
 * Runs the parts of a file replacement that need no system calls of their own: naming the
 * temporary, recording it in a fixed table, and deciding when it is kept or removed. The
 * constructor creates the temporary and then records it; commit() flushes, renames and only then
 * gives the slot up. Any failure goes through discard(), which may run again from the destructor.
 * RemovePendingTemporaries() shares nothing with the replacers but the table, whose atomic states
 * tell it which paths are complete.
 */
#include "io/filereplacer.h"

#include "io/filereplacer_internal.h"
#include "io/paths.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace {

class OutputRefusalCategoryImpl : public std::error_category {
public:
    const char* name() const noexcept override { return "output"; }
    std::string message(int code) const override
    {
        switch (static_cast<OutputRefusal>(code)) {
        case OutputRefusal::Folder: return "it is a folder, not a file";
        case OutputRefusal::Device: return "it is a device, not a file";
        case OutputRefusal::Fifo: return "it is a FIFO (named pipe), not a file";
        case OutputRefusal::Socket: return "it is a socket, not a file";
        case OutputRefusal::NotAFile: break;
        }
        // Reached for NotAFile and also for a number outside the enum, so every code has a text.
        return "it is not an ordinary file";
    }
};

// A fixed table, so that a signal handler can walk it without locks or
// allocation. A path too long for a slot is simply not removed on interrupt.
struct PendingSlot {
    // Claimed keeps other writers out while the path is copied; only Live tells the interrupt walk
    // that the path is whole.
    enum : int { Free, Claimed, Live };
    std::atomic<int> state{Free};
    // Windows' long paths beyond this get no slot; Linux's PATH_MAX fits.
    fs::path::value_type path[sizeof(fs::path::value_type) == 1 ? 4096 : 1024];
};
// A signal handler may touch an atomic only if it takes no lock.
static_assert(std::atomic<int>::is_always_lock_free);

std::array<PendingSlot, 16> g_pending;

} // namespace

namespace replacerdetail {

void refuse(OutputRefusal why, const fs::path& shown)
{
    throw std::system_error(static_cast<int>(why), OutputRefusalCategory(),
                            "cannot replace " + PathToUtf8(shown));
}

// The target's name, hidden on Linux, a random part and a count.
fs::path temporaryName(const fs::path& target, unsigned attempt)
{
    static const std::uint64_t seed = std::random_device{}() ^ (std::uint64_t{std::random_device{}()} << 32);
    static std::atomic<std::uint64_t> counter{0};
    // The count moves on with each call, so a retry after a name clash gets different digits.
    const std::uint64_t mixed = (seed + ++counter * 0x9E3779B97F4A7C15ULL) ^ attempt;
    char random[9];
    for (int i = 0; i < 8; ++i)
        random[i] = "0123456789abcdef"[(mixed >> (4 * i + 8)) & 0xF];
    random[8] = 0;
    // Long names are cut, so that the temporary's stays within the system's
    // limit of 255 for one name.
    auto name = target.filename().native();
    // At most 200 + 14 units result: two dots, eight digits and ".tmp" are added.
    name.resize(std::min<std::size_t>(name.size(), 200));
    fs::path temporary = target.parent_path();
    temporary /= fs::path::string_type(1, '.') + name;
    temporary += std::string(".") + random + ".tmp";
    return temporary;
}

int addPending(const fs::path& temporary)
{
    const auto& native = temporary.native();
    // The >= leaves room for the terminating zero: 4096 units hold a path of 4095.
    if (native.size() >= std::size(g_pending[0].path))
        return -1;
    for (std::size_t i = 0; i < g_pending.size(); ++i) {
        // Set anew for each slot, because a failed exchange overwrites it with the state it found.
        int expected = PendingSlot::Free;
        if (!g_pending[i].state.compare_exchange_strong(expected, PendingSlot::Claimed))
            continue;
        std::copy(native.begin(), native.end(), g_pending[i].path);
        g_pending[i].path[native.size()] = 0;
        g_pending[i].state.store(PendingSlot::Live);
        return static_cast<int>(i);
    }
    return -1;
}

void dropPending(int& slot) noexcept
{
    if (slot >= 0)
        g_pending[static_cast<std::size_t>(slot)].state.store(PendingSlot::Free);
    slot = -1;
}

} // namespace replacerdetail

using namespace replacerdetail;

const std::error_category& OutputRefusalCategory()
{
    static const OutputRefusalCategoryImpl category;
    return category;
}

FileReplacer::FileReplacer(const fs::path& target)
    : m_shown(target)
{
    create();
    m_pending = addPending(m_temporary);
}

FileReplacer::~FileReplacer()
{
    discard();
}

void FileReplacer::commit()
{
    try {
        flushAndClose();
        moveOverTarget();
    } catch (...) {
        discard();
        throw;
    }
    // Given up only after the rename, so that an interrupt before it still finds the temporary.
    dropPending(m_pending);
    m_committed = true;
}

void FileReplacer::discard() noexcept
{
    closeFile();
    dropPending(m_pending);
    // The path is empty after the first discard(), so a second one removes nothing.
    if (!m_committed && !m_temporary.empty())
        removeFileNow(m_temporary.c_str());
    m_temporary.clear();
}

void RemovePendingTemporaries() noexcept
{
    for (PendingSlot& slot : g_pending)
        if (slot.state.load() == PendingSlot::Live)
            removeFileNow(slot.path);
}

void WriteFileReplacing(const fs::path& path, std::string_view content)
{
    FileReplacer file(path);
    file.write(content);
    file.commit();
}

void CheckReplaceable(const fs::path& path)
{
    // Never committed, so the destructor removes the temporary at the end of the scope.
    const FileReplacer probe(path);
}
