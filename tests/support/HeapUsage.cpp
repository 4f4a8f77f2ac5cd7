#include "support/HeapUsage.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's public allocator interface; g++ ships the runtime without its header.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace tw::test {

size_t LiveHeapBytes() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

} // namespace tw::test
