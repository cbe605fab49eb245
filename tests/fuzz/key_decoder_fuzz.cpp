// Random input bytes through the key decoder, cut into reads at random
// places: it must never crash, never hold bytes after the ESC delay, and
// never produce more keys than it was given bytes. Mouse reports (seeds in
// the corpus) give clicks only on a real cell, 1-based.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "screen/input_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const bool utf8 = (data[0] & 1) != 0;
  const size_t stride = 1 + data[1] % 16;
  data += 2;
  size -= 2;
  KeyDecoder decoder(utf8);
  std::vector<KeyEvent> events;
  for (size_t pos = 0; pos < size; pos += stride) {
    const size_t n = size - pos < stride ? size - pos : stride;
    decoder.Feed(data + pos, n, events);
    // A pause after some reads lets the ESC delay run out mid-stream.
    if ((data[pos] & 0x80) != 0) decoder.Flush(events);
  }
  decoder.Flush(events);
  if (decoder.Pending() || events.size() > size) std::abort();
  for (const KeyEvent& e : events) {
    if (e.click && (e.column < 1 || e.row < 1 || e.extended)) std::abort();
  }
  return 0;
}
