/*
 * Keeps one advice callback in an atomic, stored with release and read with acquire, and passes it
 * only non-null blocks of at least kLargeBlockBytes.
 */
#include "raster/PixelMemory.h"

#include <atomic>

namespace morvale {
namespace {

std::atomic<LargeBlockAdvice> installedAdvice{nullptr};

}  // namespace

void SetLargeBlockAdvice(LargeBlockAdvice advice) { installedAdvice.store(advice, std::memory_order_release); }

void AdviseLargeBlock(void* block, std::size_t bytes) {
  if (bytes < kLargeBlockBytes || block == nullptr) return;
  if (const LargeBlockAdvice advice = installedAdvice.load(std::memory_order_acquire)) advice(block, bytes);
}

}  // namespace morvale
