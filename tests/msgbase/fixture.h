// A small BBS tree in a temporary directory for the message base tests, and
// g_config set up to point at it.
#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "msgbase/bbs_config.h"
#include "msgbase/message_base.h"
#include "msgbase/folder_files.h"
#include "msgbase/records.h"
#include "platform/dos_time.h"
#include "support/files.h"

namespace msgbase_test {

using Bytes = std::vector<uint8_t>;

using test_support::ReadBytes;

// Replaces the whole file; an empty Bytes leaves a file of zero length, which is how the tree gets
// its empty folders.
inline void WriteAll(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void AppendAll(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Stores a length byte and then the characters, with no terminator. The caller provides s.size() +
// 1 bytes and keeps s within 255 characters; bytes behind the text keep their old values.
inline void PutStr(uint8_t* p, const std::string& s) {
  p[0] = static_cast<uint8_t>(s.size());
  for (size_t i = 0; i < s.size(); ++i) p[1 + i] = static_cast<uint8_t>(s[i]);
}

// The part of a folder record that differs between folders. WriteFiles puts kind at byte 75,
// origin at 104 and aka at 155; the folder number is the position in the list, counted from 1.
struct FolderDef {
  uint8_t kind;
  std::string origin;
  uint8_t aka;
};

// Folders: 1 local, 2 netmail (aka 1, no domain), 3 echomail (aka 2, domain
// "fidonet", own origin), 4 kind 3, 5 local kind 5, 6 echomail (aka 3, domain
// "fido net", default origin), 7 netmail (aka 2), 8 local, 9 echomail (aka 1),
// 10 local without files.
inline const std::vector<FolderDef>& DefaultFolders() {
  static const std::vector<FolderDef> f = {
      {0, "", 0}, {1, "", 1}, {2, "Echo Origin", 2}, {3, "", 0}, {5, "", 0},
      {2, "", 3}, {1, "", 2}, {0, "", 0}, {2, "Nine", 1}, {0, "", 0},
  };
  return f;
}

// Configure stores these in eight-byte steps from offset 192, so aka n lies at 192 + 8 * n.
inline const NetAddress kAka1{3, 712, 404, 0};
inline const NetAddress kAka2{2, 280, 1, 5};
inline const NetAddress kAka3{1, 2, 3, 4};

// Owns the directory and removes it when destroyed. g_config is global and each constructor
// overwrites it, so with two trees alive the program's code follows the later one.
class BbsTree {
 public:
  explicit BbsTree(const std::vector<FolderDef>& folders = DefaultFolders()) : folders_(folders) {
    // mkdtemp writes the final name over the X characters, so this must be a writable array.
    char tmpl[] = "/tmp/tobrind_msgbase_XXXXXX";
    root_ = mkdtemp(tmpl);
    sys_ = root_ + "/BBS/";
    msg_ = sys_ + "MSG/";
    // Only AREA1 exists, which covers folders 1 to 100.
    std::filesystem::create_directories(msg_ + "AREA1");
    // Configure goes first because WriteFiles copies g_config.constant into CONSTANT.BRX.
    Configure();
    WriteFiles();
  }
  ~BbsTree() {
    // Setting KEEP_TREE in the environment, to any value, leaves the tree on disk for inspection.
    if (getenv("KEEP_TREE") == nullptr) std::filesystem::remove_all(root_);
  }

  void Configure() {
    g_config = BbsConfig{};
    g_config.systemPath = sys_;
    PutStr(g_config.system.raw.data() + 452, msg_);
    PutStr(g_config.system.raw.data() + 757, sys_);
    PutStr(g_config.system.raw.data() + 4784, "Default Origin");
    PutStr(g_config.constant.raw.data() + 50, "Sysop Smith");
    PutWord(g_config.constant.raw.data() + 159, static_cast<uint16_t>(folders_.size()));
    PutAddress(g_config.constant.raw.data() + 192 + 8, kAka1);
    PutAddress(g_config.constant.raw.data() + 192 + 16, kAka2);
    PutAddress(g_config.constant.raw.data() + 192 + 24, kAka3);
    // This global lies outside g_config, so the reset above does not clear it.
    g_folderDefinitionName.clear();
  }

  void WriteFiles() {
    Bytes constant(4096, 0);
    std::copy(g_config.constant.raw.begin(), g_config.constant.raw.end(), constant.begin());
    // The domains go into the file's copy only; g_config.constant does not receive them.
    PutStr(constant.data() + DomainOffset(2), "fidonet");
    PutStr(constant.data() + DomainOffset(3), "fido net");
    WriteAll(sys_ + "CONSTANT.BRX", constant);

    Bytes messages;
    for (size_t i = 0; i < folders_.size(); ++i) {
      uint8_t rec[kFolderRecordSize] = {};
      // The filler runs from A0h to A6h, so a field read at a wrong offset gives a visibly odd
      // value instead of a plausible zero.
      for (size_t k = 0; k < sizeof rec; ++k) rec[k] = static_cast<uint8_t>(0xA0 + k % 7);  // unused bytes
      PutStr(rec, "Folder " + std::to_string(i + 1));
      rec[75] = folders_[i].kind;
      PutStr(rec + 104, folders_[i].origin);
      rec[155] = folders_[i].aka;
      messages.insert(messages.end(), rec, rec + sizeof rec);
    }
    WriteAll(sys_ + "MESSAGES.BRX", messages);
    // Stops at folder 9, so the default folder 10 is defined but has no header or text file.
    for (size_t i = 1; i <= folders_.size() && i < 10; ++i) {
      WriteAll(Header(static_cast<uint16_t>(i)), {});
      WriteAll(Text(static_cast<uint16_t>(i)), {});
    }
    WriteAll(msg_ + "MSGFAST.BBS", {});
    // Two bytes per folder here, one per folder in MSGEXPRT.BBS.
    WriteAll(msg_ + "MSGCOUNT.BBS", Bytes(2 * folders_.size(), 0));
    WriteAll(msg_ + "MSGEXPRT.BBS", Bytes(folders_.size(), 0));
    Bytes users(3 * kUserRecordSize, 0);
    PutStr(users.data(), "Guest");
    // Record 2 holds in capitals the name that Configure stores as "Sysop Smith", so finding it
    // takes a comparison that ignores case.
    PutStr(users.data() + kUserRecordSize, "SYSOP SMITH");
    PutStr(users.data() + 2 * kUserRecordSize, "Other");
    WriteAll(sys_ + "USERS.BBS", users);
  }

  // Host paths of the folder files (the tree uses the names as the BBS writes them).
  std::string Header(uint16_t folder) const { return Area(folder) + "MSGH" + Num(folder) + ".BBS"; }
  std::string Text(uint16_t folder) const { return Area(folder) + "MSGT" + Num(folder) + ".BBS"; }
  std::string Msg(const std::string& name) const { return msg_ + name; }
  const std::string& Sys() const { return sys_; }
  const std::string& Root() const { return root_; }

  // Adds a message directly to the files (as another BBS program would).
  void AddRaw(uint16_t folder, const std::string& body, uint16_t replyTo = 0, uint16_t seeAlso = 0,
              const std::string& to = "Someone") {
    Bytes text(body.begin(), body.end());
    // The closing zero counts in the stored length: a body of 3 characters is recorded as 4.
    text.push_back(0);
    uint8_t rec[kMsgHeaderSize] = {};
    PutWord(rec, replyTo);
    PutWord(rec + 2, seeAlso);
    // The text starts at the present end of the text file, so the size must be taken before the
    // append below. file_size throws when the file does not exist, as for the default folder 10.
    PutLong(rec + 4, static_cast<uint32_t>(std::filesystem::file_size(Text(folder))));
    PutLong(rec + 8, static_cast<uint32_t>(text.size()));
    rec[32] = 0x5A;
    PutStr(rec + 41, to);
    PutStr(rec + 77, "Writer");
    PutStr(rec + 113, "Subject");
    AppendAll(Text(folder), text);
    // MSGFAST.BBS and MSGCOUNT.BBS are left as they were, so they do not know of this message.
    AppendAll(Header(folder), Bytes(rec, rec + sizeof rec));
  }

 private:
  // Folder 100 gives 99 / 100 + 1 = 1 and folder 101 gives 2.
  std::string Area(uint16_t folder) const { return msg_ + "AREA" + std::to_string((folder - 1) / 100 + 1) + "/"; }
  static std::string Num(uint16_t n) {
    char b[8];
    std::snprintf(b, sizeof b, "%03u", n);
    return b;
  }
  std::vector<FolderDef> folders_;
  std::string root_, sys_, msg_;
};

// 2024-03-15 14:30:45.67: packed 586F73D6h, identification serial 61bdcf5bh.
inline void FixClock() {
  // Static, so the pointer handed over stays valid after the return.
  static const DosDateTime t{2024, 3, 15, 14, 30, 45, 67};
  SetFakeNow(&t);
}
// The high word is the date, 44 years after 1980, month 3, day 15: 586Fh. The low word is 14:30
// with the seconds halved, 45 / 2 = 22: 73D6h. The odd second and the hundredths are lost.
constexpr uint32_t kFixedPacked = 0x586F73D6u;
inline const char kFixedSerial[] = "61bdcf5b";

inline MsgHeader NewHeader(const std::string& to, const std::string& subject, size_t length) {
  MsgHeader h;
  ClearMsgHeader(h);
  h.ToName = to;
  h.FromName = "Sysop Smith";
  h.Subject = subject;
  SetBit(kAttrLocal, true, h.MsgAttr);
  h.TextLength = static_cast<int32_t>(length);
  return h;
}

// Appends text to a folder through the program's own operations.
inline uint16_t Append(uint16_t folder, const std::string& to, const std::string& body, uint16_t replyTo = 0,
                       MsgHeader* out = nullptr) {
  FolderFiles files;
  // A result of 0 can mean that the folder did not open; out is then left untouched.
  if (!OpenFolder(folder, files)) return 0;
  // AppendMessage gets kAppendRoom bytes beyond the body to work in. They start as EEh, not zero,
  // so a missing terminator is not hidden by a cleared buffer.
  std::vector<uint8_t> buffer(body.size() + kAppendRoom, 0xEE);
  std::copy(body.begin(), body.end(), buffer.begin());
  MsgHeader h = NewHeader(to, "Test", body.size());
  h.ReplyTo = replyTo;
  uint16_t n = AppendMessage(files, h, buffer.data(), "Tobrind V1.00");
  CloseFolder(files);
  // Copied after the append, so the caller sees the header with whatever AppendMessage filled in.
  if (out) *out = h;
  return n;
}

}  // namespace msgbase_test
