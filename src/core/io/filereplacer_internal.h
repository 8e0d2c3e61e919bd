#pragma once

#include "io/filereplacer.h"

#include <filesystem>
#include <string>

// What the replacer's files for each system share: filereplacer.cpp holds the
// logic common to both, filereplacer_posix.cpp and filereplacer_win32.cpp
// the system's own calls.
namespace replacerdetail {

[[noreturn]] void refuse(OutputRefusal why, const std::filesystem::path& shown);

// A name beside the target no other writer picks; creation still refuses a
// name that exists, and then asks again with the next attempt.
std::filesystem::path temporaryName(const std::filesystem::path& target, unsigned attempt);

// Remembers a temporary for RemovePendingTemporaries(); the slot, or -1 when
// the table is full or the name too long for it.
int addPending(const std::filesystem::path& temporary);
// Gives the slot up and sets it to -1, so that it is given up only once:
// a slot given up twice could be another replacer's by then.
void dropPending(int& slot) noexcept;

// Removes a file by its system name. Async-signal-safe on Linux.
void removeFileNow(const std::filesystem::path::value_type* path) noexcept;

} // namespace replacerdetail
