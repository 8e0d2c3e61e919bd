#pragma once

#include "io/result.h"

#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>

// Paths travel through the program as UTF-8 strings, on Windows too: the
// conversions below are the only places where they meet the system's form.
// On Linux a path is the system's bytes, UTF-8 or not, and passes unchanged
// (EscapeNonUtf8 shows it in a message); on Windows it becomes UTF-16.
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

// Opens an ordinary file for reading in binary, or says why not in a few
// words for a message ("no such file", "a directory, not a file", "not an
// ordinary file", "cannot open file: ..."). A FIFO or a device is never
// opened, so this never blocks.
Status OpenOrdinaryFile(const std::filesystem::path& path, std::ifstream& in);

// An ordinary file that a directory listing shows: on Windows a file marked
// hidden or system does not count.
bool IsListedOrdinaryFile(const std::filesystem::path& path);

// The platform's own separator, used wherever paths are put together.
char NativeSeparator();

// The folder with exactly one trailing separator: a root already ends with
// one, others get it appended.
std::string WithTrailingSeparator(std::string folder, char separator);

// The folder of a file's full path, without a trailing separator except at a
// root: "C:\" for C:\Kestrun.exe, "\\server\share\" for a file at the root of
// a share, "\\?\D:\" for \\?\D:\Kestrun.exe, "/" for /Kestrun. Empty for a
// bare name.
std::string FolderOfFile(std::string_view utf8Path, char separator);

// The folder of the running program in UTF-8, as FolderOfFile gives it.
// Empty when the system cannot tell.
std::string ExecutableDirectory();
