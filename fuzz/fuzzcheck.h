#pragma once

#include <cstdio>
#include <cstdlib>

// A broken property stops the run like a crash, so the fuzzer keeps the input.
inline void FuzzCheck(bool holds, const char* property)
{
    if (holds)
        return;
    std::fprintf(stderr, "property broken: %s\n", property);
    std::abort();
}
