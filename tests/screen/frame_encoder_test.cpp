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
      {0x07, true, "\x1b[;37;40m"},   {0x1F, true, "\x1b[;97;44m"},  {0x4E, true, "\x1b[;93;41m"},
      {0x9E, true, "\x1b[;93;44;5m"}, {0x08, true, "\x1b[;90;40m"},  {0x31, true, "\x1b[;34;46m"},
      {0x07, false, "\x1b[m"},        {0x0F, false, "\x1b[;1m"},     {0x70, false, "\x1b[;7m"},
      {0x01, false, "\x1b[;4m"},      {0x09, false, "\x1b[;1;4m"},   {0x87, false, "\x1b[;5m"},
      {0x78, false, "\x1b[;1;7m"},    {0x40, false, "\x1b[;7m"},     {0x4E, false, "\x1b[;1m"},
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
  EXPECT_EQ(first.rfind("\x1b[m\x1b[2J", 0), 0u) << Visible(first);
  EXPECT_EQ(enc.Encode(g.cells.data(), 25, hidden), "") << "nothing changed, nothing sent";

  g.put(10, 5, "Hi", 0x1F);
  EXPECT_EQ(Visible(enc.Encode(g.cells.data(), 25, hidden)), "\\e[5;10H\\e[97;44mHi");

  // Same attribute, next to the last cell written: no motion, no SGR.
  g.put(12, 5, "!", 0x1F);
  EXPECT_EQ(Visible(enc.Encode(g.cells.data(), 25, hidden)), "!");

  // A short gap of unchanged cells in the current attribute is rewritten
  // rather than jumped over.
  g.put(13, 5, "    ", 0x1F);
  EXPECT_EQ(enc.Encode(g.cells.data(), 25, hidden), "    ");
  g.put(13, 5, "x", 0x1F);
  g.put(16, 5, "y", 0x1F);
  EXPECT_EQ(Visible(enc.Encode(g.cells.data(), 25, hidden)), "\\e[4Dx  y");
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
            "\\e[H\\e[37ma\\e[40Gb\r\n\\e[93;41mcd\\e[3;80H\\e[37;40me\\e[4Hf");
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
  EXPECT_EQ(Visible(enc.Encode(g.cells.data(), 25, cursor)), "\\e[1 q\\e[C");
  // A change off the cursor's row: hidden while drawing, shown again.
  g.put(1, 1, "x", 0x07);
  EXPECT_EQ(Visible(enc.Encode(g.cells.data(), 25, cursor)), "\\e[?25l\\e[H\\e[37mx\\e[7;6H\\e[?25h");
  // Typing on the cursor's row: the cursor stays shown.
  g.put(6, 7, "y", 0x07);
  cursor.x = 7;
  EXPECT_EQ(Visible(enc.Encode(g.cells.data(), 25, cursor)), "y");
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
  EXPECT_EQ(u, "\x1b[H\x1b[37m\xE2\x86\x90[2J\xE2\x98\xBA \xE2\x94\x80\xE2\x8C\x82\xC2\xA2") << Visible(u);
  const std::string aBody = a.substr(std::string("\x1b[H\x1b[37m").size());
  EXPECT_EQ(aBody.size(), 9u) << Visible(a);
  for (char c : aBody) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << Visible(a);
  EXPECT_EQ(aBody[6], '-');
}

// A BBS caller's terminal: every cell one CP437 byte, the upper half as it
// stands, the PC glyphs of the control range as printable look-alikes.
TEST(FrameEncoder, Cp437OutputSendsOneByteACell) {
  FrameEncoder door({true, false, false, true, true});
  Grid g;
  CursorState hidden;
  door.Encode(g.cells.data(), 25, hidden);
  g.put(1, 1, std::string("\x81\xDA\xC4\xBF\x1b[2J\x10\x11\x1E\x1F\x07\x00\x7F\x0D\xFF", 17), 0x07);
  const std::string d = door.Encode(g.cells.data(), 25, hidden);
  EXPECT_EQ(d, std::string("\x1b[H\x1b[0;37;40m\x81\xDA\xC4\xBF<[2J><^v\xF9 ??\xFF")) << Visible(d);
}

// A letter beyond CP437 goes out as itself on a UTF-8 terminal and as the
// stand-in elsewhere; another such letter in its place is another look,
// though both hold the same stand-in character.
TEST(FrameEncoder, LettersBeyondCp437) {
  struct Case {
    FrameOptions options;
    std::string zhe, ya;
  } cases[] = {
      {{true, true, true}, "\xD0\x96", "\xD0\xAF"},
      {{true, false, false}, "?", "?"},
      {{true, false, false, true, true}, "?", "?"},
  };
  for (const Case& c : cases) {
    FrameEncoder enc(c.options);
    Grid g;
    CursorState hidden;
    enc.Encode(g.cells.data(), 25, hidden);
    g.at(1, 1) = Cell{'?', 0x07, 0x0416};  // Cyrillic Zhe
    const std::string first = enc.Encode(g.cells.data(), 25, hidden);
    EXPECT_NE(first.find(c.zhe), std::string::npos) << Visible(first);
    g.at(1, 1).wide = 0x042F;  // Cyrillic Ya
    const std::string second = enc.Encode(g.cells.data(), 25, hidden);
    if (c.options.utf8) {
      EXPECT_NE(second.find(c.ya), std::string::npos) << Visible(second);
    } else {
      EXPECT_EQ(second, "") << "the stand-in is shown already";
    }
    g.at(1, 1) = Cell{'?', 0x07};  // a plain question mark
    const std::string third = enc.Encode(g.cells.data(), 25, hidden);
    EXPECT_EQ(third.empty(), !c.options.utf8) << Visible(third);
  }
}

TEST(FrameEncoder, InvalidateRepaintsEverything) {
  FrameEncoder enc({false, true});
  Grid g;
  for (Cell& c : g.cells) c.ch = 'x';
  CursorState hidden;
  enc.Encode(g.cells.data(), 25, hidden);
  enc.Invalidate();
  const std::string out = enc.Encode(g.cells.data(), 25, hidden);
  EXPECT_EQ(out.rfind("\x1b[m\x1b[2J", 0), 0u);
  EXPECT_GE(out.size(), 2000u);
}

// A colour change sends only what changes, or the reset form where that is
// shorter.
TEST(FrameEncoder, OnlyTheChangedPartOfAColour) {
  struct Case { bool colour; uint8_t from, to; const char* want; } cases[] = {
      {true, 0x1F, 0x1E, "\\e[93m"},   {true, 0x1F, 0x4F, "\\e[41m"},     {true, 0x9E, 0x1E, "\\e[25m"},
      {true, 0x1E, 0x9E, "\\e[5m"},    {true, 0x07, 0x70, "\\e[30;47m"},  {false, 0x0F, 0x07, "\\e[m"},
      {false, 0xF8, 0x78, "\\e[25m"},  {false, 0x07, 0x01, "\\e[4m"},     {false, 0x09, 0x70, "\\e[;7m"},
      {false, 0x89, 0x09, "\\e[25m"},   {false, 0x89, 0x81, "\\e[22m"},
  };
  for (const Case& c : cases) {
    FrameEncoder enc({c.colour, true});
    Grid g;
    CursorState hidden;
    enc.Encode(g.cells.data(), 25, hidden);
    g.put(1, 1, "x", c.from);
    enc.Encode(g.cells.data(), 25, hidden);
    g.put(2, 1, "y", c.to);
    EXPECT_EQ(Visible(enc.Encode(g.cells.data(), 25, hidden)), std::string(c.want) + "y")
        << std::hex << int(c.from) << " to " << int(c.to) << (c.colour ? " colour" : " mono");
  }
}

// Of a space only what shows counts: its foreground (and, in monochrome,
// bold) is invisible unless the space is reversed.
TEST(FrameEncoder, BlanksComparedByHowTheyLook) {
  struct Case { bool colour; uint8_t from, to; bool sent; } cases[] = {
      {true, 0x17, 0x1E, false}, {true, 0x07, 0x0F, false}, {true, 0x07, 0x70, true}, {true, 0x07, 0x87, true},
      {false, 0x07, 0x0F, false}, {false, 0x07, 0x01, true}, {false, 0x70, 0x78, true}, {false, 0x07, 0x04, false},
  };
  for (const Case& c : cases) {
    FrameEncoder enc({c.colour, true});
    Grid g;
    CursorState hidden;
    g.put(5, 5, " ", c.from);
    enc.Encode(g.cells.data(), 25, hidden);
    g.put(5, 5, " ", c.to);
    EXPECT_EQ(enc.Encode(g.cells.data(), 25, hidden).empty(), !c.sent)
        << std::hex << int(c.from) << " to " << int(c.to) << (c.colour ? " colour" : " mono");
  }
}

// The cursor takes the shortest way: a carriage return, a line feed where
// it only moves down, a backspace, a reverse index, a relative step.
TEST(FrameEncoder, ShortestCursorMoves) {
  struct Case { int fromX, fromY, toX, toY; bool bareLineFeed; const char* want; } cases[] = {
      {10, 5, 1, 5, false, "\r"},         {10, 5, 8, 5, false, "\b\b"},     {10, 5, 10, 4, false, "\\eM"},
      {10, 5, 10, 6, true, "\n"},         {10, 5, 10, 6, false, "\\e[B"},  {10, 5, 1, 6, false, "\r\n"},
      {10, 5, 15, 5, false, "\\e[5C"},  {10, 5, 30, 20, false, "\\e[20;30H"},
      {10, 5, 12, 7, true, "\n\n\\e[2C"}, {10, 5, 3, 1, false, "\\e[;3H"}, {10, 5, 1, 1, false, "\\e[H"},
  };
  for (const Case& c : cases) {
    FrameEncoder enc({true, true, c.bareLineFeed});
    Grid g;
    CursorState cursor;
    cursor.visible = true;
    cursor.x = c.fromX;
    cursor.y = c.fromY;
    enc.Encode(g.cells.data(), 25, cursor);
    cursor.x = c.toX;
    cursor.y = c.toY;
    EXPECT_EQ(Visible(enc.Encode(g.cells.data(), 25, cursor)), c.want)
        << c.fromX << "," << c.fromY << " to " << c.toX << "," << c.toY;
  }
}

// A list scrolled by a line: the terminal shifts the band of rows, and only
// the row coming in is drawn.
TEST(FrameEncoder, ShiftedRowsScrollTheTerminal) {
  FrameEncoder enc({true, true});
  Grid g;
  CursorState hidden;
  const auto line = [](int n) { return std::string(20, static_cast<char>('a' + n % 26)) + std::string(60, ' '); };
  for (int y = 3; y <= 20; ++y) g.put(1, y, line(y), 0x1F);
  enc.Encode(g.cells.data(), 25, hidden);
  for (int y = 3; y <= 20; ++y) g.put(1, y, line(y + 1), 0x1F);
  EXPECT_EQ(Visible(enc.Encode(g.cells.data(), 25, hidden)), "\\e[44m\\e[3;20r\\e[S\\e[r\\e[20Hvvvvvvvvvvvvvvvvvvvv");
  for (int y = 3; y <= 20; ++y) g.put(1, y, line(y), 0x1F);
  EXPECT_EQ(Visible(enc.Encode(g.cells.data(), 25, hidden)), "\\e[M\\e[3H\\e[L\rdddddddddddddddddddd");
}

// A character typed or deleted at the start of a line of text: the terminal
// moves the rest of the row.
TEST(FrameEncoder, ShiftedRowRestInsertedOrDeleted) {
  FrameEncoder enc({true, true});
  Grid g;
  CursorState cursor;
  cursor.visible = true;
  cursor.x = 1;
  cursor.y = 6;
  g.put(1, 6, std::string(80, ' '), 0x1F);
  g.put(1, 6, "> this folder is for local chat. Be kind, quote little,", 0x1F);
  enc.Encode(g.cells.data(), 25, cursor);
  g.put(1, 6, "x> this folder is for local chat. Be kind, quote little,", 0x1F);
  cursor.x = 2;
  EXPECT_EQ(Visible(enc.Encode(g.cells.data(), 25, cursor)), "\\e[@\\e[44mx");
  g.put(1, 6, "> this folder is for local chat. Be kind, quote little, ", 0x1F);
  cursor.x = 1;
  EXPECT_EQ(Visible(enc.Encode(g.cells.data(), 25, cursor)), "\r\\e[P\\e[80G \\e[6H");
}

// The rest of a row turned blank in one background is erased, not written.
TEST(FrameEncoder, BlankRestOfRowErased) {
  FrameEncoder enc({true, true});
  Grid g;
  CursorState hidden;
  g.put(1, 4, std::string(80, ' '), 0x1F);
  g.put(1, 4, "A line of message text", 0x1F);
  enc.Encode(g.cells.data(), 25, hidden);
  g.put(1, 4, std::string(80, ' '), 0x1F);
  g.put(1, 4, "A", 0x1F);
  EXPECT_EQ(Visible(enc.Encode(g.cells.data(), 25, hidden)), "\\e[4;3H\\e[44m\\e[K");
}

}  // namespace
