#pragma once

#ifdef __linux__
#include <fstream>
#include <unistd.h>
#endif

// The process's resident memory in bytes, or -1 where it cannot be measured.
inline long ResidentBytes()
{
#ifdef __linux__
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    if (statm >> pages >> resident)
        return resident * sysconf(_SC_PAGESIZE);
#endif
    return -1;
}
