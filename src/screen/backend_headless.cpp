// The headless back end: keys from a script, snapshots of screen memory.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/charset.h"
#include "platform/cp437.h"
#include "platform/runtime_stop.h"
#include "platform/termination.h"
#include "screen/backend_impl.h"
#include "screen/headless_script.h"
#include "screen/screen_memory.h"

namespace {

bool Utf8Setting() {
  Charset charset = Charset::kCp437;
  return CharsetSetting(charset) && charset == Charset::kUtf8;
}

class HeadlessBackend final : public DisplayBackend {
 public:
  HeadlessBackend(std::vector<ScriptStep> steps, std::string snapshotDir, bool local)
      : steps_(std::move(steps)), snapshotDir_(std::move(snapshotDir)), local_(local), utf8Input_(Utf8Setting()) {
    // Endings behave as on a terminal, so tests can send them.
    CatchEndings(-1);
  }

  void Present(const Cell* cells, int rows, const CursorState&) override {
    frame_.assign(cells, cells + static_cast<size_t>(rows) * kScreenColumns);
    rows_ = rows;
  }

  // Script keys go only to reads that wait: a timed read (a poll, the ESC
  // delay, a Delay) always finds nothing, which keeps every run the same
  // whatever the machine's speed, and makes an ESC token an ESC alone.
  // Timed waits for the next key come through WaitInput instead.
  size_t ReadInput(uint8_t* buffer, size_t capacity, int timeoutMs) override {
    EndIfPending();
    if (timeoutMs >= 0 || capacity == 0) return 0;
    return NextKey(buffer, capacity, false);
  }

  // A timed wait for a key takes the next key token, unless the script says
  // the wait runs out (@timeout).
  size_t WaitInput(uint8_t* buffer, size_t capacity, int) override {
    EndIfPending();
    if (capacity == 0) return 0;
    return NextKey(buffer, capacity, true);
  }

  // Counted, so a test can tell a refused key from one taken silently.
  void Bell() override { ++bells_; }
  void Restore() override {}
  bool LocalInput() const override { return local_; }
  // Script texts are UTF-8; they reach the program as a UTF-8 terminal's
  // keys when the charset setting says UTF-8, else as raw CP437 bytes.
  bool Utf8Input() const override { return utf8Input_; }

 private:
  size_t NextKey(uint8_t* buffer, size_t capacity, bool timedWait) {
    while (next_ < steps_.size() && steps_[next_].kind != ScriptStep::kKey) {
      if (steps_[next_].kind == ScriptStep::kTimeout) {
        ++next_;
        if (timedWait) return 0;
        continue;  // a blocking read has no timeout to run out
      }
      WriteSnapshot(steps_[next_].name);
      ++next_;
      // A test may hold the run inside a snapshot and send a signal meanwhile;
      // the program is still waiting for its key, so the ending comes first.
      EndIfPending();
    }
    if (next_ >= steps_.size()) {
      WriteSnapshot("final");
      RestoreTerminalNow();
      std::fflush(nullptr);
      std::exit(99);
    }
    const std::string& bytes = steps_[next_].bytes;
    const size_t count = std::min(capacity, bytes.size() - offset_);
    for (size_t i = 0; i < count; ++i) buffer[i] = static_cast<uint8_t>(bytes[offset_ + i]);
    offset_ += count;
    if (offset_ >= bytes.size()) {
      offset_ = 0;
      ++next_;
    }
    return count;
  }

  void WriteSnapshot(const std::string& name) {
    if (frame_.empty()) Present(Screen(), ScreenRows, Cursor());
    std::error_code ec;
    std::filesystem::create_directories(snapshotDir_, ec);
    std::string text;
    std::string attrs;
    static const char kHex[] = "0123456789ABCDEF";
    for (int row = 0; row < rows_; ++row) {
      for (int col = 0; col < kScreenColumns; ++col) {
        const Cell& cell = frame_[static_cast<size_t>(row) * kScreenColumns + col];
        AppendUtf8(text, cell.wide != 0 ? char32_t{cell.wide} : Cp437ToUnicode(cell.ch));
        attrs.push_back(kHex[cell.attr >> 4]);
        attrs.push_back(kHex[cell.attr & 15]);
      }
      text.push_back('\n');
      attrs.push_back('\n');
    }
    const std::filesystem::path dir(snapshotDir_);
    if (!WriteFile(dir / (name + ".txt"), text) || !WriteFile(dir / (name + ".attr"), attrs) ||
        !WriteFile(dir / (name + ".bells"), std::to_string(bells_) + "\n")) {
      std::fprintf(stderr, "tobrind: cannot write snapshot %s in %s\n", name.c_str(), snapshotDir_.c_str());
    }
  }

  static bool WriteFile(const std::filesystem::path& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    out.close();
    return static_cast<bool>(out);
  }

  std::vector<ScriptStep> steps_;
  size_t next_ = 0;
  size_t offset_ = 0;
  std::string snapshotDir_;
  bool local_;
  bool utf8Input_;
  std::vector<Cell> frame_;
  int rows_ = 0;
  int bells_ = 0;
};

}  // namespace

std::unique_ptr<DisplayBackend> MakeHeadlessBackend(const std::string& scriptPath, std::string& error) {
  std::ifstream in(scriptPath, std::ios::binary);
  if (!in) {
    error = "cannot be read";
    return nullptr;
  }
  std::ostringstream content;
  content << in.rdbuf();
  std::vector<ScriptStep> steps;
  if (!ParseKeyScript(content.str(), steps, error)) return nullptr;
  const char* dir = std::getenv("TOBRIND_SNAPSHOT_DIR");
  const char* local = std::getenv("TOBRIND_HEADLESS_LOCAL");
  return std::make_unique<HeadlessBackend>(std::move(steps), dir != nullptr && *dir != 0 ? dir : ".",
                                           !(local != nullptr && std::string(local) == "0"));
}
