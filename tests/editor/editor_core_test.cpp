#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "editor/editor_core.h"
#include "editor/editor_keys.h"
#include "editor_test_util.h"
#include "msgbase/bbs_config.h"
#include "platform/environment.h"
#include "screen/backend.h"
#include "screen/keyboard.h"
#include "support/files.h"

using editor_test::FakeConsole;
using editor_test::RowText;

namespace {

struct ScriptEnded {};

// Raw terminal input, one chunk per read, as a terminal or a door delivers it.
class ScriptedTerminal final : public DisplayBackend {
 public:
  std::deque<std::string> chunks;
  void Present(const Cell*, int, const CursorState&) override {}
  size_t ReadInput(uint8_t* buffer, size_t capacity, int timeoutMs) override {
    if (chunks.empty()) {
      if (timeoutMs < 0) throw ScriptEnded();
      return 0;
    }
    std::string chunk = chunks.front();
    chunks.pop_front();
    size_t n = std::min(chunk.size(), capacity);
    for (size_t i = 0; i < n; ++i) buffer[i] = static_cast<uint8_t>(chunk[i]);
    return n;
  }
  void Bell() override {}
  void Restore() override {}
  bool LocalInput() const override { return true; }
};

class EditMessageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("editor_core_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    oldPath = g_config.systemPath;
    g_config.systemPath = dir.string() + "/";
    SetWrapWidth("30");
    for (int i = 0; i < kScreenColumns * 25; ++i) Screen()[i] = Cell{};
  }
  void TearDown() override {
    SetDisplayForTest(nullptr);
    FakeConsole::Uninstall();
    g_config.systemPath = oldPath;
    std::filesystem::remove_all(dir);
    static char name[] = "tobrind";
    static char* argv[] = {name, nullptr};
    SetCommandLine(1, argv);
  }
  void SetWrapWidth(const std::string& width) {
    static std::string arg;
    arg = width;
    static char name[] = "tobrind", node[] = "-N1";
    static char* argv[4];
    argv[0] = name;
    argv[1] = node;
    argv[2] = arg.data();
    argv[3] = nullptr;
    SetCommandLine(3, argv);
  }
  // The program's own temporary file, under the system directory set above.
  std::string TempPath() const { return (dir / TempFileName().substr(g_config.systemPath.size())).string(); }
  std::string ReadTemp() const { return test_support::ReadFile(TempPath()); }
  void WriteTemp(const std::string& bytes) { std::ofstream(TempPath(), std::ios::binary) << bytes; }
  uint16_t RunScripted(std::deque<std::string> chunks) {
    terminal.chunks = std::move(chunks);
    SetDisplayForTest(&terminal);
    InitKeyboard();
    SetConsoleSource(nullptr);
    InitConsoleInput();
    uint16_t result = 99;
    EditMessage(result, mode);
    EXPECT_TRUE(terminal.chunks.empty()) << "the editor left before the script ended";
    return result;
  }
  uint16_t RunFake(const std::string& bytes) {
    FakeConsole::Install();
    FakeConsole::Type(bytes);
    uint16_t result = 99;
    EditMessage(result, mode);
    return result;
  }

  std::filesystem::path dir;
  std::string oldPath;
  ScriptedTerminal terminal;
  uint8_t mode = 0;
};

const std::string kCtrlHome = "\x1b[1;5H", kCtrlEnd = "\x1b[1;5F", kDown = "\x1b[B", kCtrlRight = "\x1b[1;5C";

TEST_F(EditMessageTest, WriteWrapDeleteMoveSearchAndSave) {
  std::deque<std::string> script = {
      // two paragraphs typed past the wrap width of 30
      "the quick brown fox jumps over the lazy dog again", "\r", "\r",
      "second paragraph has words that wrap onto more lines than one",
      // delete a word so that the next line is pulled up
      kCtrlHome, kDown, kDown, kDown, kCtrlRight, "\x18",
      // two empty lines at the end, then move the first paragraph and its blank line there
      kCtrlEnd, "\r", "\r", kCtrlHome, "\x0b", "b", kDown, kDown, "\x0b", "k", kCtrlEnd, "\x0b", "v",
      // find "LAZY" from the top and type in front of it
      kCtrlHome, "\x11", "f", "LAZY\r", "very ",
      // save and leave
      "\x1bs",
  };
  EXPECT_EQ(RunScripted(script), 1);
  EXPECT_EQ(ReadTemp(),
            "second has words that wrap\r\n"
            "onto more lines than one\r\n"
            "\r\n"
            "the quick brown fox jumps over\r\n"
            "the very lazy dog again\r\n");
}

TEST_F(EditMessageTest, ScreenLayoutLeavesTheHeaderRows) {
  for (int x = 1; x <= 80; ++x) ScreenCell(x, 2) = Cell{'H', 0x4E};
  FakeConsole::Install();
  FakeConsole::Type("abc");
  uint16_t result = 99;
  EXPECT_THROW(EditMessage(result, 0), editor_test::ScriptEnded);
  EXPECT_EQ(RowText(2), std::string(80, 'H'));
  EXPECT_EQ(static_cast<uint8_t>(RowText(5)[0]), 0xC3);
  EXPECT_EQ(RowText(6).substr(0, 4), "abc ");
  EXPECT_EQ(RowText(25).substr(0, 11), "Max Lines :");
  FreeEditorBuffer();
}

TEST_F(EditMessageTest, ModeZeroNeverReadsTheTemporaryFile) {
  WriteTemp("old text\r\n");
  mode = 0;
  EXPECT_EQ(RunFake("new\x1bS"), 1);
  EXPECT_EQ(ReadTemp(), "new\r\n");
}

TEST_F(EditMessageTest, ModeOneLoadsAndWrapsLongLinesWithoutLosingText) {
  std::string longLine = "one two three four five six seven eight nine ten eleven";
  WriteTemp(" >> quoted\r\n" + longLine + "\r\n\r\nlast\r\n\x1a" "junk");
  mode = 1;
  EXPECT_EQ(RunFake(std::string("\0\x1f", 2)), 1);
  EXPECT_EQ(ReadTemp(),
            " >> quoted\r\n"
            "one two three four five six\r\n"
            "seven eight nine ten eleven\r\n"
            "\r\n"
            "last\r\n");
}

TEST_F(EditMessageTest, AbortAsksAndLeavesTheFileAlone) {
  WriteTemp("keep\r\n");
  mode = 1;
  EXPECT_EQ(RunFake(std::string("x\0\x1e", 3) + "n" + std::string("\0\x1e", 2) + "y"), 0);
  EXPECT_EQ(ReadTemp(), "keep\r\n");
}

TEST_F(EditMessageTest, EscapeAsksSaveAbortOrContinue) {
  struct Case { std::string after; uint16_t result; std::string file; } cases[] = {
      {"s", 1, "hi\r\n"},
      {"A", 0, "untouched"},
      {"cX\x1bS", 1, "hiX\r\n"},
      {"q\x1b" "a", 0, "untouched"},  // other keys are not answers; ESC continues
  };
  for (const auto& c : cases) {
    WriteTemp("untouched");
    mode = 0;
    FakeConsole::Install();
    FakeConsole::Type("hi\x1b");
    FakeConsole::Pause();
    FakeConsole::Type(c.after);
    if (c.after == "q\x1b" "a") {
      FakeConsole::input.clear();
      FakeConsole::Type("hi\x1b");
      FakeConsole::Pause();
      FakeConsole::Type("q\x1b");
      FakeConsole::Pause();
      FakeConsole::Type("\x1b");
      FakeConsole::Pause();
      FakeConsole::Type("a");
    }
    uint16_t result = 99;
    EditMessage(result, mode);
    EXPECT_EQ(result, c.result) << "answer " << c.after;
    EXPECT_EQ(ReadTemp(), c.file) << "answer " << c.after;
  }
}

TEST_F(EditMessageTest, EditingKeys) {
  struct Case { std::string keys, file; } cases[] = {
      {"abc\x08\x08x", "ax"},
      {"abc\x07\x07\x7f", "ac"},                                   // ^G left, DEL
      {"one\rtwo\x1b[H\x08", "onetwo"},                            // backspace at line start joins
      {"one\rtwo\x15\x1b[K\x7f", "onetwo"},                        // Del at line end joins
      {"abc\x1b[H\x16xy", "xyc"},                                  // ^V overwrite
      {"one\rtwo\rthree\x15\x19", "one\r\nthree"},                 // ^Y deletes the line
      {"hello world\x1b[H\x18", "world"},                          // ^X deletes the word
      {"hello world\x1b[H\x05\x11y", "hello "},                     // ^E word right, ^Q Y to end
      {"ab\x1b[D\x0e", "a\r\nb"},                                  // ^N breaks, cursor stays
      {"\x11\x03\x11" "27", "\x03\xDA"},                           // ^Q control char, line drawing
      {"a\tb", "a    b"},                                          // tab to the next stop
      {"x\x0bk\x0b" "c", "x"},                                // ^K K ^K C with no begin mark copies nothing
      {std::string("l1\rl2\rl3\x0b" "b\x0bk\0w\x0b" "c", 16), "l3\r\nl1\r\nl2\r\nl3"},  // copy a block
      {"l1\rl2\rl3\x0b" "b\x0bk\x0by", "l1\r\nl2"},                // delete a block
  };
  for (const auto& c : cases) {
    mode = 0;
    RunFake(c.keys + std::string("\0\x1f", 2));
    std::string file = ReadTemp();
    if (file.size() >= 2) file.resize(file.size() - 2);
    EXPECT_EQ(file, c.file) << "keys " << c.keys;
  }
}

TEST_F(EditMessageTest, RefusesToInsertBeyondTheCapacity) {
  // Fill the text to the last line, then try to add one more.
  std::string text;
  for (int i = 1; i <= 3299; ++i) text += "x\r\n";
  WriteTemp(text);
  mode = 1;
  FakeConsole::Install();
  FakeConsole::Type("\r");
  uint16_t result = 99;
  EXPECT_THROW(EditMessage(result, mode), editor_test::ScriptEnded);
  EXPECT_EQ(RowText(25).substr(0, 12), "Text is full");
  FreeEditorBuffer();
}

TEST_F(EditMessageTest, ReflowCommandJoinsAParagraph) {
  WriteTemp("aa\r\nbb\r\ncc\r\n\r\ndd\r\n");
  mode = 1;
  EXPECT_EQ(RunFake("\x12" + std::string("\0\x1f", 2)), 1);
  EXPECT_EQ(ReadTemp(), "aa bb cc\r\n\r\ndd\r\n");
}

TEST_F(EditMessageTest, WriteAndInsertFiles) {
  mode = 0;
  std::string other = (dir / "OUT.TXT").string();
  EXPECT_EQ(RunFake("saved text" + std::string("\0\x11", 2) + other + "\r" + std::string("\0\x1e", 2) + "y"),
            0);
  EXPECT_EQ(test_support::ReadFile(other), "saved text\r\n");

  EXPECT_EQ(RunFake("top\r" + std::string("\0\x17", 2) + other + "\r" + std::string("\0\x1f", 2)), 1);
  EXPECT_EQ(ReadTemp(), "top\r\nsaved text\r\n");

  EXPECT_EQ(RunFake(std::string("\0\x17", 2) + "NOSUCH.TXT\r" + std::string("\0\x1f", 2)), 1);
}

TEST_F(EditMessageTest, HelpScreenRestoresTheText) {
  mode = 0;
  FakeConsole::Install();
  FakeConsole::Type(std::string("abc\0;", 5));
  FakeConsole::Type("z");
  uint16_t result = 99;
  EXPECT_THROW(EditMessage(result, mode), editor_test::ScriptEnded);
  EXPECT_EQ(RowText(6).substr(0, 4), "abc ");
  FreeEditorBuffer();
}

TEST_F(EditMessageTest, HelpScreenShowsEveryLineAboveTheStatusLine) {
  mode = 0;
  FakeConsole::Install();
  FakeConsole::Type(std::string("abc\0;", 5));
  uint16_t result = 99;
  EXPECT_THROW(EditMessage(result, mode), editor_test::ScriptEnded);  // waiting in the help
  std::string shown;
  for (int y = 5; y <= 24; ++y) shown += RowText(y) + "\n";
  for (const char* entry : {"F1 or ^O", "^_, ^Q U      undo the last change", "^^, ^Q R      redo what was undone",
                            "^K S   save and go on", "Alt-A         abort this message"})
    EXPECT_NE(shown.find(entry), std::string::npos) << entry << " in\n" << shown;
  EXPECT_EQ(RowText(24).substr(40), "ESC           save, abort or continue   ");
  EXPECT_EQ(RowText(25).substr(0, 36), " Press any key to return to the text");
  FreeEditorBuffer();
}

// The words of a saved text in order, whatever lines they stand on.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ' || c == '\r' || c == '\n') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

int LongestLine(const std::string& text) {
  int longest = 0, current = 0;
  for (char c : text) {
    if (c == '\r' || c == '\n') {
      current = 0;
    } else {
      longest = std::max(longest, ++current);
    }
  }
  return longest;
}

TEST_F(EditMessageTest, TypingInsideTheLastWordAtTheMarginMovesTheWholeWord) {
  // 29 characters at a wrap width of 30; then letters typed inside "ffff".
  mode = 0;
  EXPECT_EQ(RunFake("aaaa bbbb cccc dddd eeee ffff\x1b[D\x1b[DXYZ" + std::string("\0\x1f", 2)), 1);
  EXPECT_EQ(ReadTemp(), "aaaa bbbb cccc dddd eeee\r\nffXYZff\r\n");
}

TEST_F(EditMessageTest, AWordLongerThanTheWidthIsNeverJoinedWithASpace) {
  // Cut hard at the width of 10; shortening the first piece pulls the rest
  // of the word up behind it, not as a word of its own.
  SetWrapWidth("10");
  mode = 0;
  EXPECT_EQ(RunFake("abcdefghijklmnop" + std::string("\0\x77\0\x4f", 4) + "\x08\x08\x08\x08\x08\x08\x08\x08" +
                    std::string("\0\x1f", 2)),
            1);
  EXPECT_EQ(ReadTemp(), "abklmnop\r\n");
  // The same for a long word loaded with the text, and typing inside it.
  WriteTemp("x abcdefghijklmnopqrst y\r\n");
  mode = 1;
  EXPECT_EQ(RunFake("\x1a\x1a\x1a\x1a\x1a\x1a" "12" + std::string("\0\x1f", 2)), 1);
  EXPECT_EQ(ReadTemp(), "x\r\nabcd12efgh\r\nijklmnopqr\r\nst y\r\n");
  EXPECT_EQ(RunFake("\x12" + std::string("\0\x1f", 2)), 1);  // a reflow of it all leaves it so
  EXPECT_EQ(ReadTemp(), "x\r\nabcd12efgh\r\nijklmnopqr\r\nst y\r\n");
}

TEST_F(EditMessageTest, WordsTypedAtTheStartOfAParagraphNeverTearTheWordsBehind) {
  std::string paragraph;
  std::vector<std::string> expected = {"alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta"};
  for (int i = 1; i <= 30; ++i) {
    char word[16];
    std::snprintf(word, sizeof word, "v%03d", i);
    paragraph += std::string(word) + " ";
    expected.push_back(word);
  }
  WriteTemp(paragraph + "\r\n");
  mode = 1;
  EXPECT_EQ(RunFake("alpha beta gamma delta epsilon zeta eta theta " + std::string("\0\x1f", 2)), 1);
  const std::string saved = ReadTemp();
  EXPECT_EQ(Words(saved), expected) << saved;
  EXPECT_LE(LongestLine(saved), 30) << saved;
  // A reflow of the whole paragraph afterwards keeps every word as it is.
  mode = 1;
  EXPECT_EQ(RunFake("\x12" + std::string("\0\x1f", 2)), 1);
  EXPECT_EQ(Words(ReadTemp()), expected) << ReadTemp();
}

TEST_F(EditMessageTest, APasteOfTwentyThousandCharactersArrivesWholeAndInOrder) {
  // Everything is there at once, as a terminal delivers a paste, into the
  // middle of a paragraph: each character makes the editor reflow, and each
  // reflow takes in all waiting input.
  SetWrapWidth("79");
  std::string after;
  for (int i = 0; i < 40; ++i) after += " after" + std::to_string(i);
  WriteTemp("start" + after + "\r\n");  // one paragraph of several lines
  mode = 1;
  std::string paste;
  std::vector<std::string> expected = {"start"};
  for (int i = 0; paste.size() < 20000; ++i) {
    char word[16];
    std::snprintf(word, sizeof word, "p%05d", i);
    paste += std::string(word) + " ";
    expected.push_back(word);
  }
  for (int i = 0; i < 40; ++i) expected.push_back("after" + std::to_string(i));
  EXPECT_EQ(RunFake("\x1a\x1a\x1a\x1a\x1a\x1a" + paste + std::string("\0\x1f", 2)), 1);
  const std::string saved = ReadTemp();
  EXPECT_EQ(Words(saved), expected);
}

TEST_F(EditMessageTest, BytesThatWouldEndTheStoredTextAreRefusedWithANote) {
  // ^Q ^Z: 1Ah ends the saved file for the import. Nothing is inserted and
  // everything typed after it is kept.
  mode = 0;
  FakeConsole::Install();
  FakeConsole::Type("ab\x11\x1a");
  uint16_t result = 99;
  EXPECT_THROW(EditMessage(result, mode), editor_test::ScriptEnded);
  EXPECT_EQ(RowText(25).substr(0, 46), "^Z cannot be stored in a message: not inserted");
  FreeEditorBuffer();
  EXPECT_EQ(RunFake("ab\x11\x1a" "cd\rmore" + std::string("\0\x1f", 2)), 1);
  EXPECT_EQ(ReadTemp(), "abcd\r\nmore\r\n");

  // 00h in a file read in with Alt-I: a zero ends a stored message text.
  std::string other = (dir / "NUL.TXT").string();
  std::ofstream(other, std::ios::binary) << std::string("one\0two\r\nthree\0\r\n", 17);
  FakeConsole::Install();
  FakeConsole::Type(std::string("\0\x17", 2) + other + "\r");
  EXPECT_THROW(EditMessage(result, mode), editor_test::ScriptEnded);
  EXPECT_EQ(RowText(25).substr(0, 48), "2 NUL bytes left out: a message cannot hold them");
  FreeEditorBuffer();
  EXPECT_EQ(RunFake(std::string("\0\x17", 2) + other + "\rafter" + std::string("\0\x1f", 2)), 1);
  EXPECT_EQ(ReadTemp(), "afteronetwo\r\nthree\r\n");
}

TEST_F(EditMessageTest, LineFeedAndNulFromTheTerminal) {
  // ^J alone moves down; an LF right after a CR is the second half of a
  // door's line end. Ctrl-Space (NUL) inserts nothing and takes no key with it.
  struct Case {
    const char* what;
    std::deque<std::string> chunks;
    std::string file;
  } cases[] = {
      {"^J moves down", {"one\rtwo", kCtrlHome, "\n", "X"}, "one\r\nXtwo\r\n"},
      {"^J in one read with the keys", {"one\rtwo" + kCtrlHome + "\nX"}, "one\r\nXtwo\r\n"},
      {"CR LF is one line end", {"a\r\nb"}, "a\r\nb\r\n"},
      {"CR LF in two reads", {"a\r", "\nb"}, "a\r\nb\r\n"},
      {"NUL", {"a", std::string(1, '\0'), "b"}, "ab\r\n"},
      {"NUL in one read with the keys", {std::string("a\0b", 3)}, "ab\r\n"},
  };
  for (auto& c : cases) {
    mode = 0;
    c.chunks.push_back("\x1bs");
    EXPECT_EQ(RunScripted(c.chunks), 1) << c.what;
    EXPECT_EQ(ReadTemp(), c.file) << c.what;
  }
}

TEST_F(EditMessageTest, InsertFileSaysAtOnceWhatCannotBeRead) {
  const std::string altI("\0\x17", 2), altS("\0\x1f", 2);
  struct Case {
    std::string name, note;
  } cases[] = {
      {dir.string(), " is a directory"},
      {(dir / "NOSUCH.TXT").string(), "File not found: "},
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
  if (geteuid() != 0) {  // root reads every file
    std::string locked = (dir / "LOCKED.TXT").string();
    std::ofstream(locked) << "secret\r\n";
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    all.push_back({locked, "Cannot read "});
  }
  for (const Case& c : all) {
    mode = 0;
    FakeConsole::Install();
    FakeConsole::Type(altI + c.name + "\r");
    uint16_t result = 99;
    EXPECT_THROW(EditMessage(result, mode), editor_test::ScriptEnded) << c.name;
    EXPECT_NE(RowText(25).find(c.note), std::string::npos) << RowText(25);
    FreeEditorBuffer();
    // The editor goes on with the next key.
    EXPECT_EQ(RunFake(altI + c.name + "\rgoes on" + altS), 1) << c.name;
    EXPECT_EQ(ReadTemp(), "goes on\r\n") << c.name;
  }
}

TEST_F(EditMessageTest, WriteFileAsksBeforeOverwriting) {
  const std::string altW("\0\x11", 2), altS("\0\x1f", 2);
  const std::string other = (dir / "OUT.TXT").string();
  auto content = [&] { return test_support::ReadFile(other); };
  struct Case {
    std::string answer, file;
  } cases[] = {
      {"n", "old"},
      {"\r", "old"},  // Enter takes the answer in capitals: no
      {"x\x1b", "old"},
      {"Y", "new\r\n"},
  };
  for (const Case& c : cases) {
    std::ofstream(other, std::ios::binary) << "old";
    mode = 0;
    FakeConsole::Install();
    FakeConsole::Type("new" + altW + other + "\r");
    uint16_t result = 99;
    EXPECT_THROW(EditMessage(result, mode), editor_test::ScriptEnded);
    EXPECT_NE(RowText(25).find(" exists: overwrite it? (y/N)"), std::string::npos) << RowText(25);
    FreeEditorBuffer();
    EXPECT_EQ(RunFake("new" + altW + other + "\r" + c.answer + altS), 1);
    EXPECT_EQ(content(), c.file) << "answer " << c.answer;
    EXPECT_EQ(ReadTemp(), "new\r\n") << "answer " << c.answer;
  }
  // A new file is written without a question.
  std::filesystem::remove(other);
  EXPECT_EQ(RunFake("new" + altW + other + "\r" + altS), 1);
  EXPECT_EQ(content(), "new\r\n");
}

const std::string kUndo = "\x1f", kRedo = "\x1e";

TEST_F(EditMessageTest, UndoAndRedoEveryKindOfChange) {
  // Each change undone gives the text back with the cursor where it stood
  // before the change (a # typed there shows it); redone, the text and the
  // cursor are as right after the change.
  const std::string file = (dir / "IN.TXT").string();
  std::ofstream(file, std::ios::binary) << "ins1\r\nins2\r\n";
  const std::string altI("\0\x17", 2);
  struct Case {
    const char* what;
    std::string start, keys, undone;
  } cases[] = {
      {"typing: a word and its space are one step", "one two\r\n", "xy z", "xy #one two"},
      {"overwrite typing", "abcdef\r\n", "\x16XY\x16", "#abcdef"},
      {"typing that wraps the line", "aaaa bbbb cccc dddd eeee fff\r\n", "\x1b[Kgggg",
       "aaaa bbbb cccc dddd eeee fff#"},
      {"a run of Backspaces", "one two\r\n", "\x1b[K\x08\x08\x08", "one two#"},
      {"a run of Deletes", "one two\r\n", "\x7f\x7f", "#one two"},
      {"line split", "one two\r\n", "\x1a\x1a\x1a\r", "one# two"},
      {"line break, cursor stays", "ab\r\n", "\x1a\x0e", "a#b"},
      {"join by Backspace", "one\r\ntwo\r\n", "\x0a\x08", "one\r\n#two"},
      {"join by Del", "one\r\ntwo\r\n", "\x1b[K\x7f", "one#\r\ntwo"},
      {"^Y deletes the line", "a\r\nb\r\nc\r\n", "\x0a\x19", "a\r\n#b\r\nc"},
      {"^X deletes the word", "one two\r\n", "\x18", "#one two"},
      {"^Q Y deletes to the end", "one two\r\n", "\x1a\x1a\x11y", "on#e two"},
      {"Tab", "ab\r\n", "\x1a\t", "a#b"},
      {"line-drawing character", "ab\r\n", "\x11" "27", "#ab"},
      {"block copy", "l1\r\nl2\r\nl3\r\n", "\x0b" "b\x0bk\x0a\x0a\x0b" "c", "l1\r\nl2\r\n#l3"},
      {"block move", "l1\r\nl2\r\nl3\r\n", "\x0b" "b\x0bk\x0a\x0a\x0bv", "l1\r\nl2\r\n#l3"},
      {"block delete", "l1\r\nl2\r\nl3\r\n", "\x0b" "b\x0a\x0bk\x0by", "l1\r\n#l2\r\nl3"},
      {"file read in", "top\r\n", altI + file + "\r", "#top"},
      {"reflow", "aa\r\nbb\r\ncc\r\n", "\x12", "#aa\r\nbb\r\ncc"},
  };
  const std::string altS("\0\x1f", 2);
  auto saved = [&](const std::string& start, const std::string& keys) {
    WriteTemp(start);
    mode = 1;
    EXPECT_EQ(RunFake(keys + altS), 1);
    std::string text = ReadTemp();
    if (text.size() >= 2) text.resize(text.size() - 2);
    return text;
  };
  for (const Case& c : cases) {
    const std::string changed = saved(c.start, c.keys + "#");
    EXPECT_NE(changed, saved(c.start, "")) << c.what;
    EXPECT_EQ(saved(c.start, c.keys + kUndo + "#"), c.undone) << c.what;
    EXPECT_EQ(saved(c.start, c.keys + kUndo + kRedo + "#"), changed) << c.what;
    EXPECT_EQ(saved(c.start, c.keys + "\x11u\x11r#"), changed) << c.what;
  }
}

TEST_F(EditMessageTest, UndoGoesBackAHundredStepsAndRedoForwardAgain) {
  // 105 words, each a step of its own: the first five are older than the
  // last hundred steps and stay.
  std::string typed;
  std::vector<std::string> words;
  for (int i = 1; i <= 105; ++i) {
    words.push_back("w" + std::to_string(i));
    typed += words.back() + " ";
  }
  std::string undo, redo;
  for (int i = 0; i < 110; ++i) {
    undo += kUndo;
    redo += kRedo;
  }
  mode = 0;
  FakeConsole::Install();
  FakeConsole::Type(typed + undo);
  uint16_t result = 99;
  EXPECT_THROW(EditMessage(result, mode), editor_test::ScriptEnded);
  EXPECT_EQ(RowText(25).substr(0, 15), "Nothing to undo");
  EXPECT_EQ(RowText(6).substr(0, 16), "w1 w2 w3 w4 w5  ");
  FreeEditorBuffer();

  const std::string altS("\0\x1f", 2);
  EXPECT_EQ(RunFake(typed + undo + altS), 1);
  EXPECT_EQ(Words(ReadTemp()), std::vector<std::string>(words.begin(), words.begin() + 5));
  EXPECT_EQ(RunFake(typed + undo + redo + altS), 1);
  EXPECT_EQ(Words(ReadTemp()), words);
}

TEST_F(EditMessageTest, ANewChangeAfterUndoDropsTheRedo) {
  const std::string altS("\0\x1f", 2);
  mode = 0;
  EXPECT_EQ(RunFake("one two three" + kUndo + kUndo + kRedo + "X" + kRedo + altS), 1);
  EXPECT_EQ(ReadTemp(), "one two X\r\n");
  FakeConsole::Install();
  FakeConsole::Type("one" + kUndo + "X" + kRedo);
  uint16_t result = 99;
  EXPECT_THROW(EditMessage(result, mode), editor_test::ScriptEnded);
  EXPECT_EQ(RowText(25).substr(0, 15), "Nothing to redo");
  EXPECT_EQ(RowText(6).substr(0, 2), "X ");
  FreeEditorBuffer();
}

}  // namespace
