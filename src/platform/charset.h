// Character sets at the program's edges: what the terminal is sent, and
// letters beyond code page 437.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// How cells reach the terminal: UTF-8, one CP437 byte a cell (what a BBS
// caller's terminal expects of a door), or ASCII stand-ins.
enum class Charset : uint8_t { kUtf8, kCp437, kAscii };

// The TOBRIND_CHARSET setting: "UTF-8" (or "UTF8"), "CP437" (or "IBMPC",
// "437") or "ASCII", any case. False when unset or not one of them.
bool CharsetSetting(Charset& charset);

// The set the lines written to standard output (stop messages, the farewell)
// go in once the terminal back end has chosen one; before that, and with no
// terminal back end, the locale decides.
void SetStdoutCharset(Charset charset);
bool StdoutCharset(Charset& charset);

// The one byte a door sends for a cell's CP437 character: the character
// itself, except that no control byte ever goes out raw (the caller's
// terminal would act on it): 00h is a blank, the PC glyphs of the control
// range and 7Fh become the nearest printable look (arrows as < > ^ v) or ?.
uint8_t Cp437DoorByte(uint8_t b);

// The CP437 byte shown where a letter has no place in CP437 (and on a
// terminal that cannot show the letter itself).
constexpr uint8_t kStandIn = '?';

// The CP437 byte of a Unicode character; 0 when CP437 has none (U+0000
// itself is 0 as well). The control range maps only to itself.
uint8_t UnicodeToCp437(char32_t cp);

// True for a character a cell can show on its own beside CP437's: in the
// Basic Multilingual Plane, printable, one column wide, not combining.
bool SingleCellLetter(char32_t cp);

// Messages in other character sets. A message names its set in a control
// line "\x01CHRS: <name> <level>" (or "\x01CHARSET: <name>"); without one,
// or naming CP437 ("IBMPC", "CP437"), its text is CP437 bytes.

// The text (up to its first zero byte or size) as code points, when it
// names a set other than CP437 that iconv knows ("UTF-8", "CP866", "CP850",
// "CP852", "CP125x", "KOI8-R", "KOI8-U", "ISO-8859-x", in their usual
// spellings); a byte that is no character of the set becomes U+FFFD. False
// (the text is CP437 bytes) otherwise.
bool MessageLetters(const uint8_t* text, size_t size, std::u32string& letters);
// A character as a cell holds it: its CP437 byte (wide 0), or the stand-in
// with the code point in wide when it fills one cell on its own, or the
// stand-in alone (U+FFFD, double-width and combining characters, controls).
void LetterToCell(char32_t cp, uint8_t& ch, uint16_t& wide);
// A message's text in CP437 bytes, each character its CP437 byte or the
// stand-in: false (out untouched) when the text is CP437 already.
bool MessageTextToCp437(const uint8_t* text, size_t size, std::string& out);
