#pragma once

#ifdef __linux__
#include <fstream>
#include <unistd.h>
#endif

// AddressSanitizer keeps freed memory in quarantine, so that the resident
// memory of a sanitized process says nothing of what the program holds.
#if defined(__SANITIZE_ADDRESS__)
#define ORVANE_MEMORY_QUARANTINED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVANE_MEMORY_QUARANTINED 1
#endif
#endif

// The process's resident memory in bytes, or -1 where it cannot be measured.
inline long ResidentBytes()
{
#if defined(__linux__) && !defined(ORVANE_MEMORY_QUARANTINED)
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    if (statm >> pages >> resident)
        return resident * sysconf(_SC_PAGESIZE);
#endif
    return -1;
}
