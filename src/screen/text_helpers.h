// Small pure functions on byte strings: fitting into columns, case, trimming,
// searching and number conversion. ASCII case: platform/ascii_case.h.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

std::string FitLeft(const std::string& text, int width, char pad);
std::string FitRight(const std::string& text, int width, char pad);
std::string FitCentre(const std::string& text, int width, char pad);
// The text cut to at most `capacity` characters, as a record field holds it.
std::string Cut(const std::string& text, size_t capacity);
// Eight hexadecimal digits, zero-padded: lower case for MSGID serials,
// upper case for file names.
std::string HexDigits8(uint32_t value, bool upperCase);
std::string ToTitleCase(const std::string& text);
std::string RemoveChar(char kind, char ch, const std::string& text);
int LastIndexOf(char ch, const std::string& text);
std::string LongToDecimal(int32_t value);
int16_t DecimalToInt(const std::string& text);  // low 16 bits
int32_t DecimalToLong(const std::string& text);
double DecimalToReal(const std::string& text);
std::string RealToDecimal(double value, int decimals);
uint16_t LeadingNumber(const std::string& text);
std::string UpperNoTrail(const std::string& text);
void DropTrailingSpaces(std::string& text);
int PrevWordStart(const std::string& text, int position);
int NextWordStart(const std::string& text, int position);
int ShownWidth(const std::string& text);
// Parses a `number text`; false when invalid or out of 32 bits.
bool ParseNumberText(const std::string& text, int64_t& value);
