#pragma once

#include <cstdio>

// Writes one of the tool's messages, formatted as printf formats it, with
// each byte that is not UTF-8 shown as \xHH: a path named in it is the user's
// bytes, and the message stays valid UTF-8 for a terminal or a log.
void Say(std::FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));
