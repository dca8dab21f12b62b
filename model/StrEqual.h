#pragma once

// 1 if the first n characters of a and b are equal, else 0. Compares exactly
// n characters, terminators included, so with n of 0 or less it returns 1.
// Inline, since the reader classifies every line of a file with it.
inline int strEqual(const char* a, const char* b, int n) {
    for (int i = 0; i < n; ++i) {
        if (a[i] != b[i]) {
            return 0;
        }
    }
    return 1;
}
