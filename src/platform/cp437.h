// Code page 437 to Unicode, for everything that reaches a terminal or stdout.
#pragma once
#include <cstdint>
#include <string>

// The Unicode code point shown for a CP437 byte (0x00 shows as a blank,
// 0x01-0x1F as the PC glyphs, 0x7F as the house).
char32_t Cp437ToUnicode(uint8_t b);
// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t cp);
// The byte string converted for a UTF-8 terminal, or, when utf8 is false, to
// ASCII with line drawing as + - | and other non-ASCII glyphs as ?.
std::string Cp437ToTerminal(const std::string& bytes, bool utf8);
// Line-end bytes (CR, LF) pass through unchanged in Cp437ToStdout so stop
// messages keep their line structure.
std::string Cp437ToStdout(const std::string& bytes);
// True when the locale's character set is UTF-8.
bool LocaleIsUtf8();
