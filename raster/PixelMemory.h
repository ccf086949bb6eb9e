#pragma once
// Advice on large pixel blocks. A 4K screen is 25 MB of pixels and a 24-megapixel photo 72 MB:
// faulted in 4 KiB at a time, that is thousands of page faults, which on some virtual machines
// cost more than decoding the pixels. raster/ makes no OS call itself: the OS side installs the
// advice (transparent huge pages on Linux), and every block of kLargeBlockBytes or more is
// handed to it right after it is allocated, before any pixel is written.
#include <cstddef>

namespace morvale {

using LargeBlockAdvice = void (*)(void* block, std::size_t bytes);

inline constexpr std::size_t kLargeBlockBytes = std::size_t(4) << 20;

// Installs the advice (null removes it); safe to call from any thread.
void SetLargeBlockAdvice(LargeBlockAdvice advice);
// Hands a freshly allocated block to the advice when it is large enough and one is installed.
void AdviseLargeBlock(void* block, std::size_t bytes);

}  // namespace morvale
