// SPDX-License-Identifier: GPL-2.0-or-later
#include "AllocationGuard.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
namespace allocation_guard {
bool Active() {
    return false;
}
void Reset() {}
// The operators are not replaced in this build, so 0 means nothing was measured; callers check
// Active() first.
std::size_t LargestRequest() {
    return 0;
}
} // namespace allocation_guard
#else
namespace {
std::atomic<std::size_t> largest{0};
}

namespace allocation_guard {
bool Active() {
    return true;
}
void Reset() {
    largest = 0;
}
std::size_t LargestRequest() {
    return largest;
}
} // namespace allocation_guard

// libstdc++'s array and nothrow forms all come through these two.
void *operator new(std::size_t size) {
    std::size_t seen = largest.load();
    // A failed exchange reloads seen, so the loop ends once another thread has stored a size at
    // least as large.
    while (size > seen && !largest.compare_exchange_weak(seen, size)) {
    }
    // Refused after recording, so LargestRequest() still shows it.
    if (size > allocation_guard::Limit)
        throw std::bad_alloc();
    // malloc(0) may return null, which would pass for exhausted memory.
    if (void *p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete(void *p) noexcept {
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept {
    std::free(p);
}
#endif
