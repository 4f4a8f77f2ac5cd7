// The bytes the program holds on the heap right now: the sanitizer allocator's count under AddressSanitizer,
// glibc's in-use total otherwise. For memory bounds in tests; freed memory does not count.
#pragma once

#include <cstddef>

namespace tw::test {

size_t LiveHeapBytes();

} // namespace tw::test
