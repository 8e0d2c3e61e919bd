#pragma once

#include <cstdint>
#include <string_view>

// Asks the shell to open the document (UTF-8 path) with its associated
// program, in a normal window. Returns the shell's result: above 32 when the
// document was handed over.
std::intptr_t OpenDocument(std::string_view path);
