// One-line input field with field modes, editing keys and terminating keys.
#pragma once
#include <bitset>
#include <cstdint>
#include <string>

#include "screen/keyboard.h"

struct InputLineSettings {
  uint8_t fill = 0xFA;
  bool escEnds = true;
  bool beep = true;
  bool insertAtStart = false;
  bool cursorAtStart = false;
  bool rightJustifyNumbers = false;
  bool clearOnFirstKey = false;
  std::bitset<256> terminatingKeys;  // {13} by default
  KeyCode lastEndingKey = 0;
  int inputFg = 0, inputBg = 7;
  int promptFg = 15, promptBg = 0;
  int frameFg = 15, frameBg = 0;
};
extern InputLineSettings g_inputLine;

// The class of characters a field accepts. Upper-casing (the two upper-case
// modes) changes only a..z, before any other test.
enum FieldMode : uint8_t {
  kFieldNoChars = 0,     // editing keys only (also every number not below)
  kFieldText = 1,        // printable characters 32..126
  kFieldUpperText = 2,   // as kFieldText, typed letters upper-cased
  kFieldYesNo = 3,       // Y or N (upper-cased), which ends the input at once; Ins does nothing
  kFieldLetters = 4,     // A..Z, a..z and space
  kFieldInteger = 5,     // digits, + or - only at the first position
  kFieldLongInteger = 6, // as kFieldInteger
  kFieldDecimal = 7,     // as kFieldInteger, and one decimal point
  kFieldDigits = 8,      // digits only
  kFieldMaskedText = 11, // as kFieldText, each character shown as 0Fh
};

void InitInputLine();
void InputLine(int x, int y, int length, int fg, int bg, FieldMode mode, std::string& value);
void InputBeep();
std::string FieldDisplayText(const std::string& text, int length, bool masked);
void LayoutPrompt(int& x, int& y, int frameStyle, std::string prompt, int fieldLength, int& fieldX);
void PromptAndInput(int x, int y, int length, const std::string& prompt, int frameStyle, std::string& value);
