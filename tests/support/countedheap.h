#pragma once

// Every allocation of the program counted, so that a test or a benchmark can
// say how much memory a piece of work held at its peak. This header replaces
// the operators new and delete: include it in one file of a program only.
// It counts through glibc's malloc_usable_size, so it counts only there
// (ORVANE_COUNTED_HEAP says whether it does).

#include <cstddef> // the C library's own macros, __GLIBC__ among them

#ifdef __GLIBC__
#define ORVANE_COUNTED_HEAP 1

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace countedheap {

inline std::atomic<long long> g_current{0};
inline std::atomic<long long> g_peak{0};

inline void* allocate(std::size_t size)
{
    void* p = std::malloc(size == 0 ? 1 : size);
    if (!p)
        throw std::bad_alloc();
    const long long now = g_current += static_cast<long long>(malloc_usable_size(p));
    long long peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
    return p;
}

inline void release(void* p) noexcept
{
    if (!p)
        return;
    g_current -= static_cast<long long>(malloc_usable_size(p));
    std::free(p);
}

// The bytes held now.
inline long long InUse() { return g_current.load(); }

// The peak from now on starts at what is held now; Peak() gives it.
inline void StartPeak() { g_peak = g_current.load(); }
inline long long Peak() { return g_peak.load(); }

} // namespace countedheap

void* operator new(std::size_t size) { return countedheap::allocate(size); }
void* operator new[](std::size_t size) { return countedheap::allocate(size); }
void operator delete(void* p) noexcept { countedheap::release(p); }
void operator delete[](void* p) noexcept { countedheap::release(p); }
void operator delete(void* p, std::size_t) noexcept { countedheap::release(p); }
void operator delete[](void* p, std::size_t) noexcept { countedheap::release(p); }

#endif
