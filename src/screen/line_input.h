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

void InitInputLine();
void InputLine(int x, int y, int length, int fg, int bg, int mode, std::string& value);
void InputBeep();
std::string FieldDisplayText(const std::string& text, int length, bool masked);
void LayoutPrompt(int& x, int& y, int frameStyle, std::string prompt, int fieldLength, int& fieldX);
void PromptAndInput(int x, int y, int length, const std::string& prompt, int frameStyle, std::string& value);
