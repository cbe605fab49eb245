#include "platform/scrub.h"

#include <malloc.h>
#include <string.h>

#include <cstdlib>
#include <vector>

namespace {

// Upper bound on the free heap overwritten in one scrub, so a heap that is
// mostly free space in small fragments cannot make the scrub grow the heap
// without end.
constexpr size_t kScrubLimit = 64u << 20;
constexpr size_t kScrubBlock = 64u << 10;  // below the mmap threshold: served from the heap

}  // namespace

void WipeBytes(void* p, size_t n) {
  if (p != nullptr && n > 0) explicit_bzero(p, n);
}

void WipeString(std::string& s) {
  // Wipe the whole capacity: the string may once have held longer text.
  s.resize(s.capacity());
  WipeBytes(s.data(), s.size());
  s.clear();
}

void ScrubFreeMemory() {
  // As the DOS heap scrub did: take the free space as blocks, zero them and
  // give them back, then return what the allocator can spare to the system.
  // The allocator's own bookkeeping and the smallest cached chunks stay as
  // they are; that is as far as it is safe to go from outside.
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
  struct mallinfo2 info = mallinfo2();
  size_t freeBytes = info.fordblks;
  if (freeBytes > kScrubLimit) freeBytes = kScrubLimit;
  std::vector<void*> blocks;
  blocks.reserve(freeBytes / kScrubBlock + 1);
  size_t taken = 0;
  while (taken + kScrubBlock / 2 < freeBytes) {
    void* b = std::malloc(kScrubBlock);
    if (b == nullptr) break;
    explicit_bzero(b, kScrubBlock);
    blocks.push_back(b);
    taken += kScrubBlock;
  }
  for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) std::free(*it);
#endif
  malloc_trim(0);
}

__attribute__((noinline)) void ScrubFreeStack() {
  // The region just below this frame is where the callers' deeper calls left
  // their locals (message lines, header fields).
  unsigned char region[16384];
  explicit_bzero(region, sizeof region);
  __asm__ __volatile__("" : : "r"(region) : "memory");
}
