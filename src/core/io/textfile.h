#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Paths travel through the program as UTF-8 strings.
std::filesystem::path PathFromUtf8(std::string_view utf8);

// True only for an ordinary file: a directory, a FIFO or a device is not one.
// Never blocks and never opens the file.
bool IsOrdinaryFile(const std::filesystem::path& path);

// An ordinary file that a directory listing shows: on Windows a file marked
// hidden or system does not count.
bool IsListedOrdinaryFile(const std::filesystem::path& path);

// Replaces the file's whole content, or leaves the old file untouched: the text
// goes to a temporary file beside it, which is then renamed over the target.
// Throws std::system_error with the system's description when it cannot.
void WriteFileReplacing(const std::filesystem::path& path, std::string_view content);
