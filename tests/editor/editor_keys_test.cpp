/*
 * Feeds scripted bytes through a fake console and checks which command number GetEditorCommand
 * makes of them, which character it puts in key, and what stays unread. Bytes come from the
 * console script or from the ring of keys typed ahead, and a pause in the script decides whether a
 * prefix stands alone. For macros, the scan code selects a name in KEYNAMES.LCL, the name selects
 * a block in MACROS.LCL, and the converted lines go into the ring, to be read as if typed.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "editor/editor_keys.h"
#include "editor_test_util.h"

using editor_test::EditorFixture;
using editor_test::FakeConsole;
using editor_test::RowText;

namespace {

class EditorKeysTest : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    // The prompt tests rely on this delay: a scripted Pause counts as longer, a key that follows
    // at once as shorter.
    g_prefixPromptDelay = 500;
  }
};

std::string Printable(const std::string& bytes) {
  std::string out;
  char buf[8];
  // Taking each byte as unsigned keeps 0xE9 from being sign-extended, so it prints as <E9> and not
  // as <FFFFFFE9>.
  for (unsigned char c : bytes) {
    if (c >= 32 && c < 127) {
      out.push_back(static_cast<char>(c));
    } else {
      std::snprintf(buf, sizeof buf, "<%02X>", c);
      out += buf;
    }
  }
  return out;
}

// Command 27 means a character to insert, passed back in key; 0 means nothing to do. Ctrl-Q
// followed by two digits builds a graphics character: the bytes 11 32 37 give command 27 with key
// 0xDA. When the second is no digit, as in 2x, the result is 0 and both are used up.
TEST_F(EditorKeysTest, CommandTable) {
  struct Case {
    // A std::string with an explicit length is needed because extended keys begin with a zero
    // byte, which would end a C string at once.
    std::string input;
    int command;
    int key;  // -1: not checked
  } cases[] = {
      // characters
      {"a", 27, 'a'}, {"~", 27, '~'}, {"\xE9", 27, 0xE9}, {"\x7F", 8, -1},
      // extended keys: 0 and the scan code
      {std::string("\0H", 2), 1, 72}, {std::string("\0P", 2), 2, 80}, {std::string("\0K", 2), 3, 75},
      {std::string("\0M", 2), 4, 77}, {std::string("\0s", 2), 5, -1}, {std::string("\0t", 2), 6, -1},
      {std::string("\0S", 2), 8, -1}, {std::string("\0G", 2), 11, -1}, {std::string("\0O", 2), 12, -1},
      {std::string("\0w", 2), 13, -1}, {std::string("\0\x84", 2), 13, -1}, {std::string("\0u", 2), 14, -1},
      {std::string("\0v", 2), 14, -1}, {std::string("\0R", 2), 16, -1}, {std::string("\0I", 2), 17, -1},
      {std::string("\0Q", 2), 18, -1}, {std::string("\0;", 2), 23, -1}, {std::string("\0\x1E", 2), 24, -1},
      {std::string("\0\x1F", 2), 25, -1}, {std::string("\0\x17", 2), 28, -1}, {std::string("\0\x11", 2), 40, -1},
      {std::string("\0D", 2), 0, 68},  // F10
      // control keys
      {"\x02", 18, -1}, {"\x03", 22, -1}, {"\x05", 6, -1}, {"\x07", 3, -1}, {"\x08", 7, -1}, {"\x09", 10, -1},
      {"\x0A", 2, -1}, {"\x0C", 43, -1}, {"\x0D", 19, -1}, {"\x0E", 30, -1}, {"\x0F", 23, -1}, {"\x10", 0, -1},
      {"\x12", 44, -1}, {"\x13", 5, -1}, {"\x14", 17, -1}, {"\x15", 1, -1}, {"\x16", 16, -1}, {"\x17", 31, -1},
      {"\x18", 42, -1}, {"\x19", 9, -1}, {"\x1A", 4, -1}, {"\x1C", 0, -1}, {"\x1D", 0, -1},
      {"\x1E", kEdRedo, -1}, {"\x1F", kEdUndo, -1},
      // ^K and ^Q, letters in either case
      {"\x0Bu", 1, -1}, {"\x0B" "D", 2, -1}, {"\x0Bl", 3, -1}, {"\x0BR", 4, -1}, {"\x0B" "b", 32, -1},
      {"\x0Bk", 33, -1}, {"\x0B" "E", 33, -1}, {"\x0By", 34, -1}, {"\x0Bv", 35, -1}, {"\x0Bm", 35, -1},
      {"\x0B" "c", 36, -1}, {"\x0Bs", 37, -1}, {"\x0Bz", 0, -1},
      {"\x11" "f", 39, -1}, {"\x11L", 43, -1}, {"\x11y", 47, -1}, {"\x11j", 38, -1}, {"\x11g", 38, -1},
      {"\x11u", kEdUndo, -1}, {"\x11R", kEdRedo, -1}, {"\x11q", 0, -1}, {"\x11\x03", 27, 3}, {"\x11\x1B", 27, 27}, {"\x11\x7F", 27, 127},
      {"\x11" "27", 27, 0xDA}, {"\x11" "35", 27, 0x20}, {"\x11" "10", 27, 0x09}, {"\x11" "19", 27, 0xB0},
      {"\x11" "45", 27, 0xC5}, {"\x11" "2x", 0, -1},
      // ANSI sequences from a remote terminal, [ or O
      {"\x1B[A", 1, -1}, {"\x1B[B", 2, -1}, {"\x1BOD", 3, -1}, {"\x1B[C", 4, -1}, {"\x1B[n", 8, -1},
      {"\x1B[H", 11, -1}, {"\x1B[K", 12, -1}, {"\x1B[r", 16, -1}, {"\x1BOP", 23, -1}, {"\x1B[Z", 0, -1},
      {"\x1BS", 25, -1}, {"\x1Bs", 25, -1}, {"\x1Bx", 26, -1},
      // E0 keys
      {"\xE0H", 1, -1}, {"\xE0P", 2, -1}, {"\xE0K", 3, -1}, {"\xE0M", 4, -1}, {"\xE0S", 8, -1},
      {"\xE0G", 11, -1}, {"\xE0O", 12, -1}, {"\xE0R", 16, -1}, {"\xE0I", 17, -1}, {"\xE0Q", 18, -1},
      {"\xE0\x1C", 19, -1},
  };
  for (const auto& c : cases) {
    FakeConsole::Install();
    FakeConsole::Type(c.input);
    uint8_t key = 0;
    uint8_t command = GetEditorCommand(key);
    EXPECT_EQ(command, c.command) << "input " << Printable(c.input);
    if (c.key >= 0) {
      EXPECT_EQ(key, c.key) << "input " << Printable(c.input);
    }
    // Even an unknown sequence must be consumed whole. A byte left behind by \x1B[Z, for instance,
    // would be taken for the next key.
    EXPECT_TRUE(FakeConsole::input.empty() && KeyRingEmpty()) << "input left over for " << Printable(c.input);
  }
}

TEST_F(EditorKeysTest, EscapeAloneAndE0Alone) {
  FakeConsole::Type("\x1B");
  // Only the pause tells a lone Escape from the start of a sequence; with [A following at once the
  // same byte gives command 1.
  FakeConsole::Pause();
  uint8_t key = 0;
  EXPECT_EQ(GetEditorCommand(key), 26);

  FakeConsole::Type("\xE0");
  FakeConsole::Pause();
  EXPECT_EQ(GetEditorCommand(key), 27);
  EXPECT_EQ(key, 0xE0);
}

TEST_F(EditorKeysTest, E0WithOtherCharacterInsertsBothInOrder) {
  // The x has to be read to see whether it completes an E0 key. Since it does not, it must be
  // handed back ahead of y.
  FakeConsole::Type("\xE0xy");
  uint8_t key = 0;
  EXPECT_EQ(GetEditorCommand(key), 27);
  EXPECT_EQ(key, 0xE0);
  EXPECT_EQ(GetEditorCommand(key), 27);
  EXPECT_EQ(key, 'x');
  EXPECT_EQ(GetEditorCommand(key), 27);
  EXPECT_EQ(key, 'y');
}

TEST_F(EditorKeysTest, SequenceTypedAheadIntoTheRingIsStillASequence) {
  // The following bytes must be looked for in the ring as well as at the console, or the Escape
  // would count as alone and give 26.
  PushKeys("\x1B[A");
  uint8_t key = 0;
  EXPECT_EQ(GetEditorCommand(key), 1);
}

TEST_F(EditorKeysTest, PrefixPromptOnlyAfterAPauseAndClearedAfterTheKey) {
  struct Case {
    std::string prefix;
    bool pause;
    std::string second;
    int command;
    std::string statusAtSecondKey;
  } cases[] = {
      {"\x0B", false, "b", 32, "    "},
      {"\x0B", true, "b", 32, "^K  "},
      {"\x11", true, "f", 39, "^Q  "},
      {"\x11", false, "f", 39, "    "},
  };
  for (const auto& c : cases) {
    FakeConsole::Install();
    FakeConsole::recordStatus = true;
    FakeConsole::Type(c.prefix);
    if (c.pause) FakeConsole::Pause();
    FakeConsole::Type(c.second);
    uint8_t key = 0;
    EXPECT_EQ(GetEditorCommand(key), c.command);
    // An assertion that stops the test, because the next check indexes the second entry.
    ASSERT_EQ(FakeConsole::statusAtRead.size(), 2u);
    EXPECT_EQ(FakeConsole::statusAtRead[1], c.statusAtSecondKey) << "pause " << c.pause;
    EXPECT_EQ(RowText(25).substr(0, 4), "    ") << "status cleared afterwards, pause " << c.pause;
  }
}

TEST_F(EditorKeysTest, PrefixPromptEchoesTheSecondKey) {
  FakeConsole::Type("\x11");
  FakeConsole::Pause();
  FakeConsole::Type("2");
  uint8_t key = 0;
  // The script runs out while the command still waits for its second digit. The exception breaks
  // off that wait, so the prompt can be seen before it is cleared.
  EXPECT_THROW(GetEditorCommand(key), editor_test::ScriptEnded);  // waits for the keypad digit
  EXPECT_EQ(RowText(25).substr(0, 4), "^Q2 ");
}

TEST_F(EditorKeysTest, GraphicsCharTable) {
  // The first digit picks a set and the second a character in it; 0 gives 0x09 in set 1 and set 4
  // alike.
  EXPECT_EQ(GraphicsCharFor('2', '7'), 0xDA);
  EXPECT_EQ(GraphicsCharFor('3', '5'), 0x20);
  EXPECT_EQ(GraphicsCharFor('1', '0'), 0x09);
  EXPECT_EQ(GraphicsCharFor('4', '0'), 0x09);
  EXPECT_EQ(GraphicsCharFor('3', '9'), 0xBB);
  EXPECT_EQ(GraphicsCharFor('1', '8'), 0xDF);
}

TEST_F(EditorKeysTest, ReadKeyWithTimeoutReturnsAKeyArrivingDuringTheWait) {
  FakeConsole::Pause();
  // 255 is the answer when no key came in time.
  EXPECT_EQ(ReadKeyWithTimeout(8), 255);
  FakeConsole::Type("k");
  EXPECT_EQ(ReadKeyWithTimeout(8), 'k');
}

TEST_F(EditorKeysTest, ReadKeyFromSetUpperCasesAndSkipsOthers) {
  FakeConsole::Type("xqy");
  std::bitset<256> set;
  // The set needs capitals only: the typed y is converted before the lookup, while x and q are
  // dropped.
  set.set('Y').set('N');
  EXPECT_EQ(ReadKeyFromSet(set), 'Y');
}

TEST_F(EditorKeysTest, PollEditorKeyGivesZeroWithoutKeyAndRunsHooks) {
  static int afterCalls = 0;
  // The counter is static so that the lambda needs no capture, and it is reset because a static
  // keeps its value when the test is repeated in one process.
  afterCalls = 0;
  g_editor.afterKeyHook = [] { ++afterCalls; };
  EXPECT_EQ(PollEditorKey(), 0);
  FakeConsole::Type("m");
  EXPECT_EQ(PollEditorKey(), 'm');
  PushKeys("n");
  EXPECT_EQ(PollEditorKey(), 'n') << "keys typed ahead into the ring are not held back";
  // Three calls for two keys: the hook also runs after the poll that found nothing.
  EXPECT_EQ(afterCalls, 3);
}

TEST(MacroLineTest, Conversion) {
  // A line ends in Return unless its last character is a tilde. A leading tilde is dropped and
  // protects what follows, so ~:x gives :x and is not read as a closing line. A tilde alone counts
  // as leading, hence still a Return.
  struct Case { std::string line, keys; } cases[] = {
      {"Hello~", "Hello"},
      {"~:x", ":x\r"},
      {"\x03" "1", "\x10" "1\r"},
      {"a\x08" "b", "a\x0E" "b\r"},
      {"\x02" "dir", "/C:dir\r"},
      {"", "\r"},
      {"~", "\r"},
  };
  for (const auto& c : cases) EXPECT_EQ(MacroLineKeys(c.line), c.keys) << "line " << Printable(c.line);
}

class MacroFileTest : public EditorKeysTest {
 protected:
  void SetUp() override {
    EditorKeysTest::SetUp();
    // The process id keeps test processes running side by side out of each other's directory.
    dir = std::filesystem::temp_directory_path() / ("editor_macros_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    old = std::filesystem::current_path();
    // The macro and key-name files are opened by bare name, so the process has to stand in the
    // directory that holds them.
    std::filesystem::current_path(dir);
  }
  void TearDown() override {
    DosClose(g_editor.keyNameFile);
    // Leave the directory before deleting it, or the process would be left without a valid current
    // directory.
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
    EditorKeysTest::TearDown();
  }
  void WriteFile(const std::string& name, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the editor opens it. Binary mode keeps line ends and 0x1A as given.
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }
  // Key-name records: scan code 59 + k named by the given names.
  void WriteKeyNames(int scan, const std::string& name) {
    // Records are three bytes each, found by scan code: 104 starts at offset 312. Names longer
    // than three characters are cut, shorter ones padded with zeros.
    std::string records(3 * 120, '\0');
    for (size_t i = 0; i < name.size() && i < 3; ++i) records[3 * scan + i] = name[i];
    WriteFile("KEYNAMES.LCL", records);
  }
  void OpenKeyNames() {
    // The file stays open for later key presses, until TearDown or the test closes it.
    g_editor.keyNamesAvailable = DosOpen(g_editor.keyNameFile, kKeyNameFileName, kOpenReadDenyNone) == kDosOk;
  }
  std::filesystem::path dir, old;
};

TEST_F(MacroFileTest, BlockOfNamedKeyIsTyped) {
  WriteFile("MACROS.LCL", "other:\r\nnope\r\n:other\r\nSIG:\r\nBest~\r\n~:regards\r\n:SIG\r\nafter\r\n");
  WriteKeyNames(104, "SIG");  // Alt-F1
  OpenKeyNames();
  EXPECT_EQ(MacroBlockKeys("SIG"), "Best:regards\r");
  // The letter h is scan code 104, the record named above. The command itself is 0, as the macro
  // only fills the ring.
  FakeConsole::Type(std::string("\0h", 2));
  uint8_t key = 0;
  EXPECT_EQ(GetEditorCommand(key), 0);
  std::string typed;
  while (!KeyRingEmpty()) typed.push_back(static_cast<char>(ReadEditorKey()));
  EXPECT_EQ(typed, "Best:regards\r");
}

TEST_F(MacroFileTest, NamesCompareExactly) {
  WriteFile("MACROS.LCL", "sig:\r\nlower\r\n:sig\r\n");
  EXPECT_EQ(MacroBlockKeys("SIG"), "");
  EXPECT_EQ(MacroBlockKeys("sig"), "lower\r");
}

TEST_F(MacroFileTest, BlockWithoutClosingLineEndsAtEndOfFile) {
  // 0x1A ends the text as the end of the file would, so the garbage is not played. The tilde
  // before it suppresses the last Return.
  WriteFile("MACROS.LCL", "A:\nline one\nline two~\x1A" "garbage\n");
  EXPECT_EQ(MacroBlockKeys("A"), "line one\rline two");
}

TEST_F(MacroFileTest, MissingFilesPlayNothing) {
  EXPECT_EQ(MacroBlockKeys("SIG"), "");  // no MACROS.LCL
  FakeConsole::Type(std::string("\0h", 2));
  uint8_t key = 0;
  EXPECT_EQ(GetEditorCommand(key), 0);  // no key-name file open
  EXPECT_TRUE(KeyRingEmpty());
}

TEST_F(MacroFileTest, NoMacrosFromARedirectedConsoleOrF10) {
  WriteFile("MACROS.LCL", "SIG:\nhi\n:SIG\n");
  // D is scan code 68. Giving it a valid name and block shows that F10 itself is excluded, not
  // merely unnamed.
  WriteKeyNames(68, "SIG");
  OpenKeyNames();
  uint8_t key = 0;
  FakeConsole::Type(std::string("\0D", 2));
  EXPECT_EQ(GetEditorCommand(key), 0);
  EXPECT_TRUE(KeyRingEmpty()) << "F10 never plays a macro";

  WriteKeyNames(104, "SIG");
  DosClose(g_editor.keyNameFile);
  OpenKeyNames();
  FakeConsole::Install();
  FakeConsole::local = false;
  FakeConsole::Type(std::string("\0h", 2));
  EXPECT_EQ(GetEditorCommand(key), 0);
  EXPECT_TRUE(KeyRingEmpty()) << "input from a pipe never plays macros";
}

TEST_F(MacroFileTest, KeyBeyondTheKeyNameFileHasNoMacro) {
  WriteFile("MACROS.LCL", "SIG:\nhi\n:SIG\n");
  // Thirty bytes hold records 0 to 9, so the record for scan code 104 lies past the end and cannot
  // be read.
  WriteFile("KEYNAMES.LCL", std::string(30, '\0'));
  OpenKeyNames();
  FakeConsole::Type(std::string("\0h", 2));
  uint8_t key = 0;
  EXPECT_EQ(GetEditorCommand(key), 0);
  EXPECT_TRUE(KeyRingEmpty());
}

}  // namespace
