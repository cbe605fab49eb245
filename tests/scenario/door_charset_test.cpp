// The program as a door (keys from a file, the screen into a pipe, no
// terminal): the bytes it sends are CP437, one a cell, as the callers' BBS
// terminals read them, unless TOBRIND_CHARSET chooses another set.
#include "scenario/reading_scenario.h"

namespace reading {
namespace {

class DoorCharsetScenario : public ReadingScenario {
 protected:
  // Reads message 1 of folder 1 as a door; the input ends after the keys,
  // which hangs up once the reader's screen has been sent.
  RunResult RunDoor(const std::string& charset) {
    const fs::path keys = Bbs().parent_path() / "door-keys";
    std::ofstream(keys, std::ios::binary) << "\x1b" "f\r\x1b" "b";
    std::map<std::string, std::string> env = scenario::InheritedEnvironment();
    env["BRX"] = Bbs().string();
    env["TASK"] = "1";
    env["LC_ALL"] = "C.UTF-8";
    env["TOBRIND_FAKE_TIME"] = kFakeTime;
    env.erase("TERM");
    if (!charset.empty()) env["TOBRIND_CHARSET"] = charset;
    const std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$0\" < '" + keys.string() + "'", TOBRIND_BINARY};
    return scenario::RunProgram(argv, env, Bbs().parent_path(), 60);
  }
};

TEST_F(DoorCharsetScenario, ScreenBytesFollowTheCharset) {
  MsgHeader h = Header(1, 1);
  h.FromName = "J\x81rgen M\x81ller";  // u diaeresis
  PutHeader(1, 1, h);
  struct Case {
    const char* charset;
    std::string letter, corner;  // how u diaeresis and the frame corner C9h go out
  } cases[] = {
      {"", "\x81", "\xC9"},  // a door: CP437
      {"CP437", "\x81", "\xC9"},
      {"UTF-8", "\xC3\xBC", "\xE2\x95\x94"},
      {"ascii", "?", "+"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("TOBRIND_CHARSET=") + c.charset);
    const RunResult r = RunDoor(c.charset);
    EXPECT_NE(r.exitCode, -1) << "the door ends when its input ends";
    const std::string& out = r.out;
    EXPECT_NE(out.find("J" + c.letter + "rgen M" + c.letter + "ller"), std::string::npos);
    EXPECT_NE(out.find(c.corner), std::string::npos);
    // Only ESC sequences, CR, LF and BS of the control range go out.
    for (size_t i = 0; i < out.size(); ++i) {
      const auto b = static_cast<uint8_t>(out[i]);
      if (b < 0x20 && b != 0x1B && b != '\r' && b != '\n' && b != '\b') {
        ADD_FAILURE() << "control byte " << int(b) << " at " << i;
        break;
      }
    }
    const bool utf8 = std::string(c.charset) == "UTF-8";
    EXPECT_EQ(out.find("\xE2\x95") != std::string::npos, utf8) << "UTF-8 only when asked for";
  }
}

}  // namespace
}  // namespace reading
