#pragma once
// Counts the program's heap allocations: the global operator new replaced by
// one that counts. Include it in one source file of a program only.

#include <atomic>
#include <cstdlib>
#include <new>

inline std::atomic<long> allocationCount{0};

// GCC cannot see that these replace the global pair together.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
