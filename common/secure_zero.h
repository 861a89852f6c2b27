// Overwriting secrets (passwords, key bytes) with zeros in a way the compiler
// may not drop as a dead store, even when the memory is about to be freed.
#pragma once

#include <cstddef>

namespace wyn {

inline void SecureZero(void* data, size_t size) {
    volatile unsigned char* p = static_cast<volatile unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) p[i] = 0;
}

}  // namespace wyn
