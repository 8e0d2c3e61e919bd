#pragma once

// Loops over every sample of a frame are built again for AVX-512 and AVX2
// and the best is chosen at load time, so that one binary runs everywhere
// and still uses the wide registers of the machine it runs on.
#if defined(__GNUC__) && defined(__x86_64__) && defined(__linux__)
#define ORVANE_VECTOR_CLONES \
    __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
#define ORVANE_VECTOR_CLONES
#endif
