// The key decoder: raw terminal input bytes to key events (a character, or
// an extended key with its BIOS scan code). Pure: it keeps only the bytes of
// a sequence not yet complete; the caller supplies the ESC timeout by calling
// Flush when no byte followed within the delay.
//
// Byte conventions:
//  - a lone 127 (what terminals send for Backspace) is character 8, the code
//    the PC Backspace key gave; CR is Enter (13); an LF or NUL directly
//    after CR is dropped so that a CR LF / CR NUL line end from a door
//    connection is one Enter, not two; any other LF is ^J (10) and NUL is 0
//    (the key reader and the console form decide what these mean);
//  - ESC + letter is Alt+letter (the letter's scan code);
//  - a sequence the decoder does not know is passed on as its raw bytes;
//  - a mouse report (SGR: CSI < b ; x ; y M/m; X10: CSI M and three bytes)
//    never becomes keys: a wheel notch is the extended key kScanWheelUp or
//    kScanWheelDown, a left press a click event at its cell; anything else
//    in it (releases, other buttons, motion, a broken, cut off or overlong
//    report) is dropped whole.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "screen/keyboard.h"

class KeyDecoder {
 public:
  explicit KeyDecoder(bool utf8 = false) : utf8_(utf8) {}
  // UTF-8 input: multi-byte characters become their CP437 byte; one CP437
  // has no letter for, and bytes that are no UTF-8, come as a refused event.
  // Otherwise every byte of the upper half is the CP437 letter it names.
  void SetUtf8(bool utf8) { utf8_ = utf8; }
  void Feed(uint8_t byte, std::vector<KeyEvent>& out);
  void Feed(const uint8_t* data, size_t count, std::vector<KeyEvent>& out);
  // True while bytes of an unfinished sequence are held.
  bool Pending() const { return !held_.empty() || skipReport_; }
  // No further byte came within the ESC delay: the held bytes become keys.
  void Flush(std::vector<KeyEvent>& out);

 private:
  void FeedFresh(uint8_t byte, std::vector<KeyEvent>& out);
  void FinishCsi(std::vector<KeyEvent>& out);
  void FinishSs3(std::vector<KeyEvent>& out);
  void EmitHeldRaw(std::vector<KeyEvent>& out);
  bool HoldingReport() const;
  void FinishX10(std::vector<KeyEvent>& out);

  bool utf8_;
  bool afterCr_ = false;
  size_t utf8Need_ = 0;
  // The rest of an overlong mouse report is being swallowed.
  bool skipReport_ = false;
  std::string held_;
};

// The ESC delay in milliseconds: 25, or ESCDELAY from the environment.
int EscapeDelayMs();
