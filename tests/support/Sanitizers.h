// What a test must know about the sanitizers the suite may be built with.
#pragma once

// AddressSanitizer holds freed memory back for a while to catch late uses of it, so under it
// resident memory grows by design and says nothing about what a program keeps.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool HeapHoldsFreedMemory = true;
#else
constexpr bool HeapHoldsFreedMemory = false;
#endif
