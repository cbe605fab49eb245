#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/frame_encoder.h"

namespace {

std::string Visible(const std::string& bytes) {
  std::string out;
  for (char c : bytes) {
    if (c == '\x1b') {
      out += "\\e";
    } else {
      out.push_back(c);
    }
  }
  return out;
}

struct Grid {
  std::vector<Cell> cells = std::vector<Cell>(80 * 25, Cell{' ', 0x07});
  Cell& at(int x, int y) { return cells[static_cast<size_t>((y - 1) * 80 + (x - 1))]; }
  void put(int x, int y, const std::string& text, uint8_t attr) {
    for (char c : text) at(x++, y) = Cell{static_cast<uint8_t>(c), attr};
  }
};

TEST(FrameEncoder, DosColoursSwapRedAndBlue) {
  struct Case { int dos, ansi; } cases[] = {{0, 0}, {1, 4}, {2, 2}, {3, 6}, {4, 1}, {5, 5}, {6, 3}, {7, 7},
                                           {8, 8}, {9, 12}, {12, 9}, {14, 11}, {15, 15}};
  for (const Case& c : cases) EXPECT_EQ(DosToAnsiColour(c.dos), c.ansi) << c.dos;
}

TEST(FrameEncoder, SgrForAttribute) {
  struct Case { uint8_t attr; bool colour; const char* want; } cases[] = {
      {0x07, true, "\x1b[0;37;40m"},   {0x1F, true, "\x1b[0;97;44m"},  {0x4E, true, "\x1b[0;93;41m"},
      {0x9E, true, "\x1b[0;93;44;5m"}, {0x08, true, "\x1b[0;90;40m"},  {0x31, true, "\x1b[0;34;46m"},
      {0x07, false, "\x1b[0m"},        {0x0F, false, "\x1b[0;1m"},     {0x70, false, "\x1b[0;7m"},
      {0x01, false, "\x1b[0;4m"},      {0x09, false, "\x1b[0;1;4m"},   {0x87, false, "\x1b[0;5m"},
      {0x78, false, "\x1b[0;1;7m"},    {0x40, false, "\x1b[0;7m"},     {0x4E, false, "\x1b[0;1m"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SgrForAttribute(c.attr, c.colour), c.want)
        << std::hex << int(c.attr) << (c.colour ? " colour" : " mono");
  }
}

TEST(FrameEncoder, FirstFrameIsFullThenOnlyChanges) {
  FrameEncoder enc({true, true});
  Grid g;
  CursorState hidden;
  const std::string first = enc.Encode(g.cells.data(), 25, hidden);
  EXPECT_EQ(first.rfind("\x1b[0m\x1b[2J", 0), 0u) << Visible(first);
  EXPECT_EQ(enc.Encode(g.cells.data(), 25, hidden), "") << "nothing changed, nothing sent";

  g.put(10, 5, "Hi", 0x1F);
  EXPECT_EQ(Visible(enc.Encode(g.cells.data(), 25, hidden)), "\\e[5;10H\\e[0;97;44mHi");

  // Same attribute, next to the last cell written: no motion, no SGR.
  g.put(12, 5, "!", 0x1F);
  EXPECT_EQ(Visible(enc.Encode(g.cells.data(), 25, hidden)), "!");

  // A short gap of unchanged cells in the current attribute is rewritten
  // rather than jumped over.
  g.put(13, 5, "    ", 0x1F);
  EXPECT_EQ(enc.Encode(g.cells.data(), 25, hidden), "    ");
  g.put(13, 5, "x", 0x1F);
  g.put(16, 5, "y", 0x1F);
  EXPECT_EQ(Visible(enc.Encode(g.cells.data(), 25, hidden)), "\\e[5;13Hx  y");
}

TEST(FrameEncoder, MotionAndAttributeChanges) {
  FrameEncoder enc({true, true});
  Grid g;
  CursorState hidden;
  enc.Encode(g.cells.data(), 25, hidden);

  g.put(1, 1, "a", 0x07);  // changed char, same attribute as the terminal
  g.put(40, 1, "b", 0x07);  // far on the same row: a forward step
  g.put(1, 2, "c", 0x4E);   // next row: absolute position and new SGR
  g.put(2, 2, "d", 0x4E);
  g.put(80, 3, "e", 0x07);
  g.put(1, 4, "f", 0x07);  // after column 80 the position is unsure: absolute
  EXPECT_EQ(Visible(enc.Encode(g.cells.data(), 25, hidden)),
            "\\e[1;1Ha\\e[38Cb\\e[2;1H\\e[0;93;41mcd\\e[3;80H\\e[0;37;40me\\e[4;1Hf");
}

TEST(FrameEncoder, CursorShownHiddenAndShaped) {
  FrameEncoder enc({true, true});
  Grid g;
  CursorState cursor;
  cursor.visible = true;
  cursor.x = 5;
  cursor.y = 7;
  cursor.insertShape = true;
  std::string out = enc.Encode(g.cells.data(), 25, cursor);
  EXPECT_NE(out.find("\x1b[3 q\x1b[7;5H\x1b[?25h"), std::string::npos) << Visible(out);
  EXPECT_EQ(enc.Encode(g.cells.data(), 25, cursor), "");
  cursor.insertShape = false;
  cursor.x = 6;
  EXPECT_EQ(Visible(enc.Encode(g.cells.data(), 25, cursor)), "\\e[1 q\\e[7;6H");
  // A change while the cursor shows: hidden while drawing, shown again.
  g.put(1, 1, "x", 0x07);
  EXPECT_EQ(Visible(enc.Encode(g.cells.data(), 25, cursor)), "\\e[?25l\\e[1;1Hx\\e[7;6H\\e[?25h");
  cursor.visible = false;
  EXPECT_EQ(Visible(enc.Encode(g.cells.data(), 25, cursor)), "\\e[?25l");
}

TEST(FrameEncoder, GlyphsNeverControlBytes) {
  FrameEncoder utf8({true, true});
  FrameEncoder ascii({true, false});
  Grid g;
  CursorState hidden;
  utf8.Encode(g.cells.data(), 25, hidden);
  ascii.Encode(g.cells.data(), 25, hidden);
  g.put(1, 1, std::string("\x1b[2J\x01\x00\xC4\x7F\x9B", 9), 0x07);
  const std::string u = utf8.Encode(g.cells.data(), 25, hidden);
  const std::string a = ascii.Encode(g.cells.data(), 25, hidden);
  EXPECT_EQ(u, "\x1b[1;1H\xE2\x86\x90[2J\xE2\x98\xBA \xE2\x94\x80\xE2\x8C\x82\xC2\xA2") << Visible(u);
  const std::string aBody = a.substr(std::string("\x1b[1;1H").size());
  EXPECT_EQ(aBody.size(), 9u) << Visible(a);
  for (char c : aBody) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << Visible(a);
  EXPECT_EQ(aBody[6], '-');
}

TEST(FrameEncoder, InvalidateRepaintsEverything) {
  FrameEncoder enc({false, true});
  Grid g;
  CursorState hidden;
  enc.Encode(g.cells.data(), 25, hidden);
  enc.Invalidate();
  const std::string out = enc.Encode(g.cells.data(), 25, hidden);
  EXPECT_EQ(out.rfind("\x1b[0m\x1b[2J", 0), 0u);
  EXPECT_GE(out.size(), 2000u);
}

}  // namespace
