// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Library signatures are compared with the letters a-z taken as A-Z.
#include <cstddef>

inline bool SignatureMatches(const char *actual, const char *expected) {
    for (size_t i = 0; i < 4; ++i) {
        char c = actual[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != expected[i])
            return false;
    }
    return true;
}
