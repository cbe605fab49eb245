/*
 * Checks key scripts at two levels: the parser alone, its steps flattened to one line of text, and
 * a headless backend that plays a script from a file. In the backend tests a frame is presented
 * first, then blocking reads pull keys, and a snapshot step writes the last presented frame to
 * disk, where the test reads it back. The fixture shares a scratch directory and environment
 * variables with the backend, so both must be set up before a backend is made.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "screen/backend_impl.h"
#include "screen/headless_script.h"
#include "screen/screen_memory.h"
#include "support/files.h"

namespace {

// Brackets hold the bytes of one key step, so grouping shows as well as content: a click is one
// step holding both press and release. Bytes outside printable ASCII appear as a backslash and
// their decimal value, so ESC [ A reads [\27[A].
std::string Steps(const std::string& script) {
  std::vector<ScriptStep> steps;
  std::string error;
  if (!ParseKeyScript(script, steps, error)) return "error: " + error;
  std::string out;
  for (const ScriptStep& s : steps) {
    if (!out.empty()) out += ' ';
    if (s.kind == ScriptStep::kSnapshot) {
      out += "@" + s.name;
      continue;
    }
    if (s.kind == ScriptStep::kTimeout) {
      out += "@timeout";
      continue;
    }
    out += '[';
    for (char c : s.bytes) {
      // Without the cast a byte such as 0xFE could be negative where char is signed, and would not
      // print as 254.
      const auto b = static_cast<unsigned char>(c);
      out += b < 0x20 || b >= 0x7F ? "\\" + std::to_string(b) : std::string(1, c);
    }
    out += ']';
  }
  return out;
}

TEST(HeadlessScript, Tokens) {
  struct Case { const char* script; const char* want; } cases[] = {
      {"<Alt-B>", "[\\27b]"},
      {"<esc> <Esc>", "[\\27] [\\27]"},
      {"<Enter><Tab><Backspace><Space>", "[\\13] [\\9] [\\127] [ ]"},
      {"<Up> <PgDn> <Del> <F1> <F5> <F12>", "[\\27[A] [\\27[6~] [\\27[3~] [\\27OP] [\\27[15~] [\\27[24~]"},
      {"<Ctrl-Home> <Ctrl-PgUp> <Ctrl-A> <Ctrl-z>", "[\\27[1;5H] [\\27[5;5~] [\\1] [\\26]"},
      {"<Hex-FE> <hex-0a>", "[\\254] [\\10]"},
      {"\"ab c\"", "[a] [b] [ ] [c]"},
      {"\"q\\\"\\\\\"", "[q] [\"] [\\]"},
      {"# comment <Bogus>\n\"x\" @snap first\n@snap second # trailing", "[x] @first @second"},
      {"<Esc> @timeout \"C\"", "[\\27] @timeout [C]"},
      {"<WheelUp> <wheeldown>", "[\\27[<64;1;1M] [\\27[<65;1;1M]"},
      {"<Click:7,3> <click:80,25>", "[\\27[<0;7;3M\\27[<0;7;3m] [\\27[<0;80;25M\\27[<0;80;25m]"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Steps(c.script), c.want) << c.script;
}

TEST(HeadlessScript, Errors) {
  const char* bad[] = {"<Bogus>", "<Alt-1>", "<Hex-G0>", "<Up", "\"open", "word", "@snap", "@snap ../x",
                       "@wait 5", "<Click:0,5>", "<Click:81,1>", "<Click:5,26>", "<Click:5>", "<Click:5,5x>",
                       "<Click:x,y>", "<Wheel>"};
  // rfind at position 0 is a prefix test; what the message says after "error: " is left open.
  for (const char* script : bad) EXPECT_EQ(Steps(script).rfind("error: ", 0), 0u) << script;
}

class HeadlessBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("tobrind_headless_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // Neither level of this path is created here, so the snapshot reads below also depend on the
    // backend making nested directories.
    setenv("TOBRIND_SNAPSHOT_DIR", (dir / "snaps" / "deeper").c_str(), 1);
    // Drops a value inherited from the shell, or left behind by a test that stopped early.
    unsetenv("TOBRIND_HEADLESS_LOCAL");
  }
  void TearDown() override {
    unsetenv("TOBRIND_SNAPSHOT_DIR");
    std::filesystem::remove_all(dir);
  }
  std::unique_ptr<DisplayBackend> Make(const std::string& script) {
    // The temporary stream closes at the end of this statement, so the script is on disk before
    // the backend opens it.
    std::ofstream(dir / "keys.txt") << script;
    std::string error;
    auto backend = MakeHeadlessBackend((dir / "keys.txt").string(), error);
    // An ASSERT cannot be used in a function that returns a value, so callers assert on the
    // pointer themselves before using it.
    EXPECT_TRUE(backend) << error;
    return backend;
  }
  std::filesystem::path dir;
};

TEST_F(HeadlessBackendTest, KeysOnlyToWaitingReadsAndSnapshotsOfTheLastFrame) {
  auto backend = Make("<Up> @snap one \"x\"");
  ASSERT_TRUE(backend);
  EXPECT_TRUE(backend->LocalInput());
  std::vector<Cell> frame(80 * 25, Cell{' ', 0x07});
  frame[0] = Cell{'A', 0x1F};
  // The last cell, index 1999: its glyph must end the final text line and its attribute the final
  // 9E.
  frame[80 * 24 + 79] = Cell{0xC4, 0x9E};
  CursorState cursor;
  backend->Present(frame.data(), 25, cursor);

  uint8_t buf[16];
  EXPECT_EQ(backend->ReadInput(buf, sizeof buf, 25), 0u) << "a timed read never takes a script key";
  ASSERT_EQ(backend->ReadInput(buf, sizeof buf, -1), 3u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 3), "\x1b[A");
  // Changed after <Up> was delivered but before the next blocking read; "AB" in the snapshot
  // proves it was not taken along with the first key.
  frame[1] = Cell{'B', 0x07};
  backend->Present(frame.data(), 25, cursor);
  ASSERT_EQ(backend->ReadInput(buf, sizeof buf, -1), 1u);
  EXPECT_EQ(buf[0], 'x');

  const auto snaps = dir / "snaps" / "deeper";
  const std::string text = test_support::ReadFile(snaps / "one.txt");
  const std::string attr = test_support::ReadFile(snaps / "one.attr");
  ASSERT_EQ(text.rfind("AB", 0), 0u) << "snapshot taken when the next key was asked for";
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25);
  EXPECT_NE(text.find(" \xE2\x94\x80\n"), std::string::npos) << "UTF-8 glyphs";
  EXPECT_EQ(attr.substr(0, 6), "1F0707");
  // Each row is 80 cells of two hex digits plus a newline: 161 bytes.
  EXPECT_EQ(attr.size(), 25u * 161u);
  EXPECT_EQ(attr.substr(attr.size() - 3), "9E\n");
}

TEST_F(HeadlessBackendTest, EndOfScriptWritesFinalAndExits99) {
  auto backend = Make("\"k\"");
  ASSERT_TRUE(backend);
  std::vector<Cell> frame(80 * 25, Cell{'z', 0x07});
  backend->Present(frame.data(), 25, CursorState{});
  uint8_t buf[4];
  ASSERT_EQ(backend->ReadInput(buf, sizeof buf, -1), 1u);
  // The exit happens in a child process, so the test goes on; the file the child wrote is still
  // there to read.
  EXPECT_EXIT(backend->ReadInput(buf, sizeof buf, -1), ::testing::ExitedWithCode(99), "");
  EXPECT_EQ(test_support::ReadFile(dir / "snaps" / "deeper" / "final.txt").substr(0, 3), "zzz");
}

TEST_F(HeadlessBackendTest, PipeInputAndBadScripts) {
  setenv("TOBRIND_HEADLESS_LOCAL", "0", 1);
  auto backend = Make("");
  ASSERT_TRUE(backend);
  EXPECT_FALSE(backend->LocalInput());
  // TearDown does not clear this variable.
  unsetenv("TOBRIND_HEADLESS_LOCAL");
  std::string error;
  EXPECT_FALSE(MakeHeadlessBackend((dir / "missing.txt").string(), error));
  std::ofstream(dir / "bad.txt") << "<Nope>";
  EXPECT_FALSE(MakeHeadlessBackend((dir / "bad.txt").string(), error));
  EXPECT_NE(error.find("Nope"), std::string::npos);
}

}  // namespace
