#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Paths travel through the program as UTF-8 strings, on Windows too: the
// conversions below are the only places where they meet the system's form.
std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string PathToUtf8(const std::filesystem::path& path);

// The path as the system's file calls take it. On Windows a path too long for
// the classic limit of 260 characters gets the \\?\ prefix, made absolute and
// tidied first (that prefix turns off the system's own tidying), so that it
// opens whole instead of failing or being cut; any other path is unchanged.
std::filesystem::path SystemFilePath(const std::filesystem::path& path);

// True when Windows would open a device instead of a file for this path: its
// last part is CON, PRN, AUX, NUL, COM0-9, LPT0-9, CONIN$ or CONOUT$, with or
// without an extension (case does not matter), or the path starts with the
// device prefix \\.\ . Both separators count, so it can be asked anywhere.
bool NamesWindowsDevice(std::string_view utf8Path);

// True only for an ordinary file: a directory, a FIFO or a device is not one,
// nor on Windows a device name. Never blocks and never opens the file.
bool IsOrdinaryFile(const std::filesystem::path& path);

// An ordinary file that a directory listing shows: on Windows a file marked
// hidden or system does not count.
bool IsListedOrdinaryFile(const std::filesystem::path& path);

// Replaces the file's whole content, or leaves the old file untouched: the text
// goes to a temporary file beside it, reaches the disk, and only then is
// renamed over the target (on Linux the folder is synced after the rename).
// Throws std::system_error when it cannot; what() names the file and ends
// with the system's own description of the failure, in UTF-8.
void WriteFileReplacing(const std::filesystem::path& path, std::string_view content);
