// Memory scrub: message text and headers do not linger in freed memory.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// Returns free heap to the system and clears the unused region below the caller.
void ScrubFreeMemory();
void ScrubFreeStack();
// Overwrites the bytes before they are released (not optimised away).
void WipeBytes(void* p, size_t n);
void WipeString(std::string& s);

// A zero-filled byte buffer that is wiped when released.
class WipedBuffer {
 public:
  explicit WipedBuffer(size_t n) : bytes_(n, 0) {}
  ~WipedBuffer() { WipeBytes(bytes_.data(), bytes_.size()); }
  WipedBuffer(const WipedBuffer&) = delete;
  WipedBuffer& operator=(const WipedBuffer&) = delete;
  unsigned char* data() { return bytes_.data(); }
  const unsigned char* data() const { return bytes_.data(); }
  size_t size() const { return bytes_.size(); }
  unsigned char& operator[](size_t i) { return bytes_[i]; }

 private:
  std::vector<unsigned char> bytes_;
};
