// Runs the real program on a fresh demo BBS through the headless back end,
// for the reading scenarios: keys from a script, screen snapshots as text and
// attributes, and the BBS files as bytes.
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "msgbase/records.h"
#include "support/scenario.h"

namespace reading {

namespace fs = std::filesystem;

// The fixed clock of every run, and its DOS packed value.
constexpr const char* kFakeTime = "2026-12-16T10:30:00.00";
constexpr uint32_t kFakeTimePacked = 0x5D9053C0;
const std::string kUser = "Ann Reader";

using RunResult = scenario::RunResult;

using test_support::ReadBytes;

inline void WriteBytes(const fs::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void AppendBytes(const fs::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::app);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// UTF-8 to one character per column: ASCII as itself, anything else as '?'.
inline std::string Columns(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if ((c & 0xC0) == 0x80) continue;
    out += c < 0x80 ? static_cast<char>(c) : '?';
  }
  return out;
}

class ReadingScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(scenario_.Demo().exitCode, 0) << scenario_.Demo().err;
    root_ = scenario_.Root();
    bbs_ = scenario_.Bbs();
  }

  fs::path Bbs() const { return bbs_; }
  fs::path HeaderFile(int folder) const { return bbs_ / "MSG" / AreaDir(folder) / Name("MSGH", folder); }
  fs::path TextFile(int folder) const { return bbs_ / "MSG" / AreaDir(folder) / Name("MSGT", folder); }
  fs::path LastReadFile() const { return bbs_ / "QXLRP.Dat"; }
  fs::path SessionStateFile() const { return scenario_.SessionStateFile(); }
  void KeepSessionState() { scenario_.KeepSessionState(); }

  // Runs the program with the key script; every run starts a new snapshot
  // directory, so names may repeat between runs.
  // Extra variables (the printer LPT1, DOS_DRIVE_X) are set for this run.
  // Command-line arguments go to the program as given.
  RunResult Run(const std::string& script, const std::vector<std::pair<std::string, std::string>>& extraEnv = {},
                const std::vector<std::string>& args = {}) {
    ++runs_;
    snaps_ = root_ / ("snaps" + std::to_string(runs_));
    fs::create_directories(snaps_);
    std::vector<std::pair<std::string, std::string>> env = {
        {"TOBRIND_SNAPSHOT_DIR", snaps_.string()}, {"TASK", "1"}, {"LC_ALL", "C.UTF-8"}};
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    return scenario_.Run(script, args, env);
  }

  // Row y (1-based) of a snapshot of the last run, one character per column.
  std::string Row(const std::string& snap, int y) const { return Columns(Line(snap + ".txt", y)); }
  // The attribute byte at (x, y) of a snapshot.
  int Attr(const std::string& snap, int x, int y) const {
    const std::string line = Line(snap + ".attr", y);
    if (line.size() < static_cast<size_t>(2 * x)) return -1;
    return std::stoi(line.substr(static_cast<size_t>(2 * (x - 1)), 2), nullptr, 16);
  }
  // The text of `width` columns from (x, y).
  std::string At(const std::string& snap, int x, int y, int width) const {
    const std::string row = Row(snap, y);
    if (row.size() < static_cast<size_t>(x - 1)) return std::string();
    return row.substr(static_cast<size_t>(x - 1), static_cast<size_t>(width));
  }
  bool HasSnapshot(const std::string& snap) const { return fs::exists(snaps_ / (snap + ".txt")); }
  // The beeps the program gave up to the snapshot (-1 when not written).
  int Bells(const std::string& snap) const {
    return scenario::ReadSnapshot(snaps_, snap).bells;
  }
  // Row y of a snapshot as the UTF-8 the cells show.
  std::string Utf8Row(const std::string& snap, int y) const { return Line(snap + ".txt", y); }

  MsgHeader Header(int folder, int n) const {
    const auto bytes = ReadBytes(HeaderFile(folder));
    const size_t at = static_cast<size_t>(n - 1) * kMsgHeaderSize;
    if (bytes.size() < at + kMsgHeaderSize) return MsgHeader{};
    return DecodeMsgHeader(&bytes[at]);
  }
  void PutHeader(int folder, int n, const MsgHeader& h) {
    auto bytes = ReadBytes(HeaderFile(folder));
    EncodeMsgHeader(h, &bytes[static_cast<size_t>(n - 1) * kMsgHeaderSize]);
    WriteBytes(HeaderFile(folder), bytes);
  }
  int HeaderCountOf(int folder) const {
    return static_cast<int>(fs::file_size(HeaderFile(folder)) / kMsgHeaderSize);
  }
  // The stored text of message n, as its header places it.
  std::string StoredText(int folder, int n) const {
    const MsgHeader h = Header(folder, n);
    const auto bytes = ReadBytes(TextFile(folder));
    if (h.TextStart < 0 || bytes.size() < static_cast<size_t>(h.TextStart) + static_cast<size_t>(h.TextLength))
      return "<text outside the file>";
    return std::string(bytes.begin() + h.TextStart, bytes.begin() + h.TextStart + h.TextLength);
  }

  // Stores a message the way the BBS does, with its fast-index record.
  int AddMessage(int folder, const std::string& from, const std::string& to, const std::string& subject,
                 const std::string& text, uint8_t msgAttr = 0x40) {
    const uint32_t start = static_cast<uint32_t>(fs::file_size(TextFile(folder)));
    std::vector<uint8_t> body(text.begin(), text.end());
    body.push_back(0);
    AppendBytes(TextFile(folder), body);
    MsgHeader h;
    h.TextStart = static_cast<int32_t>(start);
    h.TextLength = static_cast<int32_t>(body.size());
    h.MsgAttr = msgAttr;
    h.PostDate = 0x5D800000;
    h.FromName = from;
    h.ToName = to;
    h.Subject = subject;
    std::vector<uint8_t> raw(kMsgHeaderSize, 0);
    EncodeMsgHeader(h, raw.data());
    AppendBytes(HeaderFile(folder), raw);
    const int number = HeaderCountOf(folder);
    AddIndexRecord(to, folder, number);
    return number;
  }
  void AddIndexRecord(const std::string& to, int folder, int number) {
    std::vector<uint8_t> fast(kFastIndexRecordSize, 0);
    EncodeFastIndex({NameKey(to), static_cast<uint16_t>(folder), static_cast<uint16_t>(number)}, fast.data());
    AppendBytes(bbs_ / "MSG" / "MSGFAST.BBS", fast);
  }

  // Keys that pick entry k (1-based) of a list that starts on its first line.
  static std::string Pick(int k) {
    std::string keys;
    for (int i = 1; i < k; ++i) keys += "<Down> ";
    return keys + "<Enter>";
  }
  // Folder list positions of the demo BBS (number 5 is undefined).
  static int Position(int folder) { return folder < 5 ? folder : folder - 1; }
  static std::string ChooseFolder(int folder) { return "<Alt-F> " + Pick(Position(folder)) + " "; }

 private:
  static std::string AreaDir(int folder) { return "AREA" + std::to_string((folder - 1) / 100 + 1); }
  static std::string Name(const char* prefix, int folder) {
    char name[16];
    std::snprintf(name, sizeof name, "%s%03d.BBS", prefix, folder);
    return name;
  }
  std::string Line(const std::string& file, int y) const {
    std::ifstream in(snaps_ / file);
    std::string line;
    for (int i = 1; i <= y && std::getline(in, line); ++i) {
      if (i == y) return line;
    }
    return std::string();
  }

  scenario::Scenario scenario_;
  fs::path root_, bbs_, snaps_;
  int runs_ = 0;
};

}  // namespace reading
