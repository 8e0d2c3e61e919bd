#pragma once

#include "io/result.h"

#include <cstdio>
#include <cstdlib>
#include <string>

// A broken property stops the run like a crash, so the fuzzer keeps the input.
inline void FuzzCheck(bool holds, const char* property)
{
    if (holds)
        return;
    std::fprintf(stderr, "property broken: %s\n", property);
    std::abort();
}

// Whether a refusal is said in Japanese too: its text holds kana or kanji
// (UTF-8 lead bytes from 0xE3), whatever the input put into it.
inline bool FuzzSaidInJapanese(const Refusal& refusal)
{
    return refusal.text(Language::Japanese).find_first_of("\xE3\xE4\xE5\xE6\xE7\xE8\xE9\xEF") != std::string::npos;
}
