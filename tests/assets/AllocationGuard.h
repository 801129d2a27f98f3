// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Watches the sizes asked of operator new while a reader runs: a stream that merely claims a
// huge count or size must be refused before anything of that size is requested.
#include <cstddef>

namespace allocation_guard {
// False in sanitizer builds, where the sanitizer owns operator new; the checks then rest on
// the error text alone.
bool Active();
// Starts a new watch: the largest request seen drops back to 0.
void Reset();
std::size_t LargestRequest();
// Requests above this fail with std::bad_alloc instead of reaching the system.
inline constexpr std::size_t Limit = std::size_t{256} << 20;
} // namespace allocation_guard
