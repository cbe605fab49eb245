// The screen writer: text, colours, frames and rules stored straight into the
// current write target (the screen or a view). Coordinates are 1-based.
// Nothing is clipped beyond what each operation states; a store that would
// fall outside the target is dropped rather than written out of bounds.
#pragma once
#include <cstdint>
#include <string>

struct ScreenWriterState {
  bool colourScreen = true;
  bool snowCheck = false;
};
extern ScreenWriterState g_screenWriter;

void InitScreenWriter();
bool IsColourScreen();
bool DetectEgaVga();
int CurrentVideoMode();

uint8_t MakeAttribute(int fg, int bg);
void PutAttrText(int x, int y, uint8_t attr, const std::string& text);
void PutCharsOnly(int x, int y, const std::string& text);
void PutAttrOnly(int x, int y, uint8_t attr, int count);
void PutText(int x, int y, int fg, int bg, const std::string& text);
void PutTextCentred(int y, int fg, int bg, const std::string& text);
void PutTextCentredIn(int x1, int x2, int y, int fg, int bg, const std::string& text);
std::string RepeatChar(int count, uint8_t ch);
void BlankArea(int x1, int y1, int x2, int y2, int fg, int bg);
void RecolourArea(int x1, int y1, int x2, int y2, int fg, int bg);
void DrawFrame(int x1, int y1, int x2, int y2, int fg, int bg, int style);
void DrawFilledFrame(int x1, int y1, int x2, int y2, int fg, int bg, int style);
void DrawHorizontalRule(int x1, int x2, int y, int fg, int bg, int style);
void DrawVerticalRule(int x, int y1, int y2, int fg, int bg, int style);
