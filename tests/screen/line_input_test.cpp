/*
 * Drives the one-line input field with scripted keys and checks the value it stores, the key that
 * ended it, the number of beeps and the cells it leaves on the screen; the last tests check where
 * a prompt, its frame and its field are placed. A test sets options in the global g_inputLine,
 * queues keys with Keys or as terminal bytes in display_.chunks, then calls InputLine, which edits
 * value and returns on an ending key. The keys must therefore be queued first and include one that
 * ends the input. Since the options are global, the table test resets them before each case.
 */
#include "screen/line_input.h"

#include "screen/screen_writer.h"
#include "services_support.h"

namespace services_test {
namespace {

using LineInputTest = ServicesTest;

// One case's options for g_inputLine. The defaults give overwrite mode, the cursor after the text
// and an ESC that ends the input.
struct Settings {
  bool insert = false;
  bool cursorAtStart = false;
  bool clearOnFirst = false;
  bool escEnds = true;
  // 0 means no extra key; other values are the index of the bit to set in terminatingKeys.
  int extraTerminator = 0;
};

struct Case {
  const char* name;
  FieldMode mode;
  int length;
  std::string initial;
  Settings settings;
  std::vector<KeyCode> keys;
  std::string expected;
  int lastKey;
  int bells;
};

std::vector<KeyCode> K(std::initializer_list<int> keys) {
  std::vector<KeyCode> out;
  for (int k : keys) out.push_back(static_cast<KeyCode>(k));
  return out;
}

TEST_F(LineInputTest, ModesAndKeys) {
  const Settings ins{.insert = true};
  const Settings atStart{.cursorAtStart = true};
  // Two rows traced. Clear on first key with Right: Right moves past the 1 and uses up the clear
  // step, so '4' is inserted to give 1423, where a 4 typed first would replace 123. Minus at
  // position 1: the cursor starts after 12, so the first '-' beeps; after Home the second is
  // inserted, giving -12 and one bell. A character the mode refuses beeps, but a full field in
  // insert mode ignores a character silently, hence 0 bells for abcde.
  const Case cases[] = {
      {"long value cut for editing, kept whole on ESC",
       kFieldText, 5, "abcdefghij", {}, K({kKeyEsc}), "abcdefghij", kKeyEsc, 0},
      {"long value cut for editing, Enter stores the cut",
       kFieldText, 5, "abcdefghij", {}, K({kKeyEnter}), "abcde", kKeyEnter, 0},
      {"full field in insert mode takes nothing, no beep",
       kFieldText, 5, "abcde", ins, K({kKeyHome, 'x', kKeyEnter}), "abcde", kKeyEnter, 0},
      {"overwrite at the last position replaces, cursor stays",
       kFieldText, 5, "abcde", {}, K({'x', 'y', kKeyEnter}), "abcdy", kKeyEnter, 0},
      {"Right stops one after the text", kFieldText, 5, "ab", atStart,
       K({kKeyRight, kKeyRight, kKeyRight, kKeyRight, 'x', kKeyEnter}), "abx", kKeyEnter, 0},
      {"Right never passes the field length", kFieldText, 5, "abcde", atStart,
       K({kKeyRight, kKeyRight, kKeyRight, kKeyRight, kKeyRight, kKeyRight, kKeyRight, 'x', kKeyEnter}), "abcdx",
       kKeyEnter, 0},
      {"mode 7 refuses a second point", kFieldDecimal, 8, "1.5", {}, K({'.', '2', kKeyEnter}), "1.52", kKeyEnter, 1},
      {"mode 7 takes one point", kFieldDecimal, 8, "15", {}, K({'.', '2', kKeyEnter}), "15.2", kKeyEnter, 0},
      {"minus only at position 1",
       kFieldDecimal, 8, "12", ins, K({'-', kKeyHome, '-', kKeyEnter}), "-12", kKeyEnter, 1},
      {"mode 5 plus at the start of an empty field",
       kFieldInteger, 8, "", {}, K({'+', '3', '+', kKeyEnter}), "+3", kKeyEnter, 1},
      {"mode 3 y becomes Y and ends at once", kFieldYesNo, 1, "", {}, K({'y'}), "Y", 'Y', 0},
      {"mode 3 refuses other keys", kFieldYesNo, 1, "", {}, K({'x', '1', 'n'}), "N", 'N', 2},
      {"mode 3 Ins does nothing", kFieldYesNo, 1, "N", atStart, K({kKeyIns, 'Y'}), "Y", 'Y', 0},
      {"clear on first key: a digit replaces the old value",
       kFieldDigits, 5, "123", {.clearOnFirst = true}, K({'4', kKeyEnter}), "4", kKeyEnter, 0},
      {"clear on first key: Right first keeps the old value", kFieldDigits, 5, "123",
       {.insert = true, .cursorAtStart = true, .clearOnFirst = true}, K({kKeyRight, '4', kKeyEnter}), "1423",
       kKeyEnter, 0},
      {"N and Y skip the clear step",
       kFieldText, 8, "abc", {.clearOnFirst = true}, K({'N', kKeyEnter}), "abcN", kKeyEnter, 0},
      {"ESC only beeps when it may not end",
       kFieldText, 8, "ab", {.escEnds = false}, K({kKeyEsc, 'c', kKeyEnter}), "abc", kKeyEnter, 1},
      {"mode 2 upper-cases letters only",
       kFieldUpperText, 8, "", {}, K({'a', 'b', '1', '!', kKeyEnter}), "AB1!", kKeyEnter, 0},
      {"mode 4 letters and space",
       kFieldLetters, 8, "", {}, K({'a', ' ', 'Z', '1', '.', kKeyEnter}), "a Z", kKeyEnter, 2},
      {"mode 8 digits only", kFieldDigits, 8, "", {}, K({'+', '1', '.', 'a', '2', kKeyEnter}), "12", kKeyEnter, 3},
      {"mode 0 takes no characters",
       kFieldNoChars, 8, "ab", {}, K({'x', '1', kKeyBackspace, kKeyEnter}), "a", kKeyEnter, 2},
      {"unknown mode as mode 0", static_cast<FieldMode>(9), 8, "", {}, K({'x', kKeyEnter}), "", kKeyEnter, 1},
      {"mode 11 edits like mode 1", kFieldMaskedText, 8, "", {}, K({'p', 'w', kKeyEnter}), "pw", kKeyEnter, 0},
      {"Backspace deletes before the cursor",
       kFieldText, 8, "abcd", {}, K({kKeyBackspace, kKeyEnter}), "abc", kKeyEnter, 0},
      {"Backspace at the start does nothing",
       kFieldText, 8, "abcd", atStart, K({kKeyBackspace, kKeyEnter}), "abcd", kKeyEnter, 0},
      {"Del deletes at the cursor", kFieldText, 8, "abcd", atStart, K({kKeyDel, kKeyEnter}), "bcd", kKeyEnter, 0},
      {"Del after the text does nothing", kFieldText, 8, "abcd", {}, K({kKeyDel, kKeyEnter}), "abcd", kKeyEnter, 0},
      {"Alt-D erases", kFieldText, 8, "abcd", {}, K({kKeyAltD, 'x', kKeyEnter}), "x", kKeyEnter, 0},
      {"End goes after the text", kFieldText, 8, "ab", atStart, K({kKeyEnd, 'c', kKeyEnter}), "abc", kKeyEnter, 0},
      {"Left then overwrite", kFieldText, 8, "abc", {}, K({kKeyLeft, kKeyLeft, 'x', kKeyEnter}), "axc", kKeyEnter, 0},
      {"Left stops at position 1", kFieldText, 8, "abc", atStart, K({kKeyLeft, 'x', kKeyEnter}), "xbc", kKeyEnter, 0},
      {"codes 130 and 131 move too", kFieldText, 8, "abc", atStart,
       K({kKeyRowRight, kKeyRowRight, kKeyRowLeft, 'x', kKeyEnter}), "axc", kKeyEnter, 0},
      {"Ins toggles to insert", kFieldText, 8, "abc", atStart, K({kKeyIns, 'x', kKeyEnter}), "xabc", kKeyEnter, 0},
      {"insert at the end of an unfilled field",
       kFieldText, 5, "abc", ins, K({'d', 'e', 'f', kKeyEnter}), "abcde", kKeyEnter, 0},
      {"wheel codes ignored, 132 beeps",
       kFieldText, 8, "a", {}, K({kKeyWheelUp, kKeyWheelDown, kKeyCancel, kKeyEnter}), "a", kKeyEnter, 1},
      {"control characters beep", kFieldText, 8, "a", {}, K({Ctrl('A'), kKeyRubout, kKeyEnter}), "a", kKeyEnter, 2},
      {"a terminating key stores",
       kFieldText, 8, "ab", {.extraTerminator = kKeyF10}, K({'c', kKeyF10}), "abc", kKeyF10, 0},
      {"ESC as terminating key does not store",
       kFieldText, 8, "ab", {.extraTerminator = kKeyEsc}, K({'c', kKeyEsc}), "ab", kKeyEsc, 0},
      {"terminating key tested after upper-casing",
       kFieldUpperText, 8, "", {.extraTerminator = 'Q'}, K({'a', 'q'}), "A", 'Q', 0},
  };
  for (const Case& c : cases) {
    // Needed for terminatingKeys too, which the loop only adds to: F10 from one case would
    // otherwise end the input in later ones.
    InitInputLine();
    g_inputLine.insertAtStart = c.settings.insert;
    g_inputLine.cursorAtStart = c.settings.cursorAtStart;
    g_inputLine.clearOnFirstKey = c.settings.clearOnFirst;
    g_inputLine.escEnds = c.settings.escEnds;
    if (c.settings.extraTerminator) g_inputLine.terminatingKeys.set(static_cast<size_t>(c.settings.extraTerminator));
    g_bells = 0;
    std::string value = c.initial;
    Keys(c.keys);
    InputLine(10, 5, c.length, 0, 7, c.mode, value);
    EXPECT_EQ(value, c.expected) << c.name;
    EXPECT_EQ(g_inputLine.lastEndingKey, c.lastKey) << c.name;
    EXPECT_EQ(g_bells, c.bells) << c.name;
    // The script must be used up exactly, which also catches an input that ends too early and
    // leaves the rest of its keys for the next case.
    EXPECT_FALSE(KeyPressed()) << c.name << ": keys left over";
  }
}

TEST_F(LineInputTest, BeepSettingOffIsSilent) {
  g_inputLine.beep = false;
  std::string value;
  Keys({'x', kKeyEnter});
  InputLine(1, 1, 5, 0, 7, kFieldDigits, value);
  EXPECT_EQ(g_bells, 0);
}

TEST_F(LineInputTest, FieldShowsTextFillAndMask) {
  EXPECT_EQ(FieldDisplayText("ab", 5, false), "ab\xFA\xFA\xFA");
  EXPECT_EQ(FieldDisplayText("ab", 5, true), "\x0F\x0F\xFA\xFA\xFA");
  EXPECT_EQ(FieldDisplayText("abcdefg", 5, false), "abcde");  // never wider than the field
  EXPECT_EQ(FieldDisplayText("", 0, false), "");

  std::string secret = "";
  Keys({'p', 'w', kKeyEnter});
  InputLine(10, 5, 6, 0, 7, kFieldMaskedText, secret);
  EXPECT_EQ(secret, "pw");
  // Two masks and four fill characters make up the field length of 6; the value itself keeps the
  // plain text.
  EXPECT_EQ(Row(5, 10, 15), "\x0F\x0F\xFA\xFA\xFA\xFA");
  // Colours 0 and 7 pack into one attribute byte: text colour in the low half, background in the
  // high half, so 7 * 16 + 0 = 0x70.
  EXPECT_EQ(ScreenCell(10, 5).attr, 0x70);
}

TEST_F(LineInputTest, LongValueAfterEscDoesNotSpillPastTheField) {
  std::string value(30, 'q');
  Keys({kKeyEsc});
  InputLine(10, 5, 5, 0, 7, kFieldText, value);
  EXPECT_EQ(value, std::string(30, 'q'));
  EXPECT_EQ(Row(5, 10, 14), "qqqqq");
  // The first column after the field, 10 + 5 = 15: it must stay untouched though ESC keeps all 30
  // characters in value.
  EXPECT_EQ(ScreenCell(15, 5).ch, ' ');
  EXPECT_EQ(ScreenCell(15, 5).attr, 0x07);
}

TEST_F(LineInputTest, RightJustifiedNumbers) {
  g_inputLine.rightJustifyNumbers = true;
  std::string value;
  Keys({'1', '2', kKeyEnter});
  InputLine(10, 5, 5, 0, 7, kFieldDigits, value);
  // The literal is split because a hex escape takes in every hex digit after it, so 1 and 2 would
  // be read as part of the last fill character.
  EXPECT_EQ(Row(5, 10, 14), "\xFA\xFA\xFA" "12");
  // Text modes are not justified.
  value.clear();
  Keys({'1', '2', kKeyEnter});
  InputLine(10, 6, 5, 0, 7, kFieldText, value);
  EXPECT_EQ(Row(6, 10, 14), "12\xFA\xFA\xFA");
}

TEST_F(LineInputTest, PositionIsCorrectedIntoTheScreen) {
  // A column outside 1 to 80 or a row outside 1 to 25 becomes 1. A field running off the right
  // edge moves left: length 10 at column 78 would end at 87, so it starts at 80 - 10 + 1 = 71.
  struct Case {
    int x, y, length, shownX, shownY;
  } cases[] = {{0, 5, 4, 1, 5}, {81, 5, 4, 1, 5}, {10, 0, 4, 10, 1}, {10, 26, 4, 10, 1}, {78, 5, 10, 71, 5}};
  for (const Case& c : cases) {
    // Blanked so that text from the case before cannot satisfy this one; the first two expect the
    // same place.
    for (int i = 0; i < 80 * 25; ++i) Screen()[i] = Cell{};
    std::string value = "abcd";
    Keys({kKeyEnter});
    InputLine(c.x, c.y, c.length, 0, 7, kFieldText, value);
    EXPECT_EQ(Row(c.shownY, c.shownX, c.shownX + 3), "abcd") << c.x << "," << c.y;
  }
}

TEST_F(LineInputTest, CursorFollowsEditingAndIsRestored) {
  // A position and a hidden state unlike those used while editing, so that the checks at the end
  // show both restored.
  PutCursor(3, 4);
  HideCursor();
  std::string value = "ab";
  display_.chunks = {"c", "\x1b[2~", "\r"};  // c, Ins, Enter: one frame before each
  g_inputLine.insertAtStart = false;
  InputLine(10, 5, 8, 0, 7, kFieldText, value);
  EXPECT_EQ(value, "abc");
  // The frame before Enter: cursor after "abc", insert shape after Ins.
  EXPECT_TRUE(display_.lastCursor.visible);
  EXPECT_TRUE(display_.lastCursor.insertShape);
  // Field column 10 plus the three characters of abc.
  EXPECT_EQ(display_.lastCursor.x, 13);
  EXPECT_EQ(display_.lastCursor.y, 5);
  EXPECT_EQ(Cursor().x, 3);
  EXPECT_EQ(Cursor().y, 4);
  EXPECT_FALSE(Cursor().visible);
}

// LayoutPrompt takes x and y in and out, and reports the field's column in fieldX. With style 1, x
// is the frame's left edge, and a prompt of '^' or '_' with text after it goes on the top or
// bottom edge without that mark. Otherwise the prompt stands before the field: 10 + 1 + 5 = 16 for
// Name: in a frame, 15 without one. For _Name the right edge is at 10 + 20 + 1 = 31, so the four
// letters start at 27. In the last Ab row the field fills 70 to 79, leaving 80 for the edge.
TEST_F(LineInputTest, LayoutPromptPlacements) {
  struct Case {
    const char* prompt;
    int style, x, y, length;
    int expX, expY, expFieldX;
    int promptX, promptY;  // where the prompt text starts (0: none)
    const char* shown;
  } cases[] = {
      {"^Name", 1, 10, 5, 20, 10, 5, 11, 11, 4, "Name"},
      {"_Name", 1, 10, 5, 20, 10, 5, 11, 27, 6, "Name"},
      {"Name:", 1, 10, 5, 10, 10, 5, 16, 11, 5, "Name:"},
      {"Name:", 0, 10, 5, 10, 10, 5, 15, 10, 5, "Name:"},
      {"^Name", 0, 10, 5, 10, 10, 5, 15, 10, 5, "^Name"},   // no frame: no edge placement
      {"^", 1, 10, 5, 10, 10, 5, 12, 11, 5, "^"},           // too short for an edge
      {"Name:", 1, 10, 1, 10, 10, 2, 16, 11, 2, "Name:"},   // frame above the screen
      {"Name:", 0, 10, 30, 10, 10, 2, 15, 10, 2, "Name:"},  // row below the screen
      {"Ab", 0, 0, 5, 10, 2, 5, 4, 2, 5, "Ab"},
      {"Ab", 0, 75, 5, 10, 68, 5, 70, 68, 5, "Ab"},
      {"Ab", 1, 75, 5, 10, 67, 5, 70, 68, 5, "Ab"},  // the right edge of the frame stays on screen
      {"", 1, 10, 5, 10, 10, 5, 11, 0, 0, ""},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 80 * 25; ++i) Screen()[i] = Cell{};
    int x = c.x, y = c.y, fieldX = 0;
    LayoutPrompt(x, y, c.style, c.prompt, c.length, fieldX);
    EXPECT_EQ(x, c.expX) << c.prompt << " style " << c.style << " at " << c.x << "," << c.y;
    EXPECT_EQ(y, c.expY) << c.prompt << " style " << c.style << " at " << c.x << "," << c.y;
    EXPECT_EQ(fieldX, c.expFieldX) << c.prompt << " style " << c.style << " at " << c.x << "," << c.y;
    if (c.promptX) {
      const std::string shown = c.shown;
      EXPECT_EQ(Row(c.promptY, c.promptX, c.promptX + static_cast<int>(shown.size()) - 1), shown) << c.prompt;
      EXPECT_EQ(ScreenCell(c.promptX, c.promptY).attr, 0x0F) << c.prompt;
    }
  }
}

TEST_F(LineInputTest, PromptOnTopEdgeOfAThreeRowFrame) {
  std::string value = "old";
  Keys({kKeyEnd, 'x', kKeyEnter});
  PromptAndInput(10, 5, 20, "^File name", 1, value);
  EXPECT_EQ(value, "OLDX");  // upper-cased, field mode 2
  // Width: the longer of prompt (9) and field (20), plus 1: frame 10..31.
  EXPECT_EQ(ScreenCell(10, 4).ch, 0xDA);
  EXPECT_EQ(ScreenCell(31, 4).ch, 0xBF);
  EXPECT_EQ(ScreenCell(10, 6).ch, 0xC0);
  EXPECT_EQ(ScreenCell(31, 6).ch, 0xD9);
  EXPECT_EQ(ScreenCell(10, 5).ch, 0xB3);
  EXPECT_EQ(ScreenCell(31, 5).ch, 0xB3);
  // The prompt starts just right of the corner, without the '^' that asked for the top edge.
  EXPECT_EQ(Row(4, 11, 19), "File name");
  EXPECT_EQ(Row(5, 11, 15), "OLDX\xFA");
  EXPECT_EQ(ScreenCell(11, 5).attr, 0x70);
  EXPECT_EQ(ScreenCell(10, 4).attr, 0x0F);
}

}  // namespace
}  // namespace services_test
