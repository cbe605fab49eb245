// Fuzz target: storing a message in a folder of any kind (local, netmail,
// echomail, and kinds no BBS writes) under arbitrary configuration: the
// folder record (kind, origin, address number), the addresses and domains of
// CONSTANT.BRX and the default origin of CONFIG.BRX. The identification
// line, tear line and origin must fit the room the caller leaves after the
// text, and the stored message must read back as it was written. The
// scratch tree is made once; each input rewrites its few small files.
#include <fuzzer/FuzzedDataProvider.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "msgbase/bbs_config.h"
#include "msgbase/folder_files.h"
#include "msgbase/message_base.h"
#include "msgbase/records.h"
#include "fuzz_support.h"

using fuzz::Check;

namespace {

std::string g_root;

void PutString(uint8_t* p, const std::string& s) {
  p[0] = static_cast<uint8_t>(s.size());
  std::memcpy(p + 1, s.data(), s.size());
}

// One message already in the folder, so that a reply has something to
// follow.
void ResetFolder() {
  const std::string area = g_root + "/MSG/AREA1/";
  MsgHeader first;
  ClearMsgHeader(first);
  first.ToName = "All";
  first.FromName = "Sysop";
  first.Subject = "Welcome";
  first.TextLength = 6;
  uint8_t record[kMsgHeaderSize];
  EncodeMsgHeader(first, record);
  fuzz::WriteFile(area + "MSGH001.BBS", std::string(reinterpret_cast<char*>(record), sizeof record));
  fuzz::WriteFile(area + "MSGT001.BBS", std::string("Hello\0", 6));
  fuzz::WriteFile(g_root + "/MSG/MSGFAST.BBS", "");
  fuzz::WriteFile(g_root + "/MSG/MSGCOUNT.BBS", std::string("\1\0", 2));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (g_root.empty()) {
    g_root = fuzz::MakeScratchDirectory("append");
    mkdir((g_root + "/MSG").c_str(), 0755);
    mkdir((g_root + "/MSG/AREA1").c_str(), 0755);
    g_config.systemPath = g_root + "/";
  }
  FuzzedDataProvider in(data, size);
  std::string folder = in.ConsumeBytesAsString(kFolderRecordSize);
  folder.resize(kFolderRecordSize, '\0');
  if (folder[0] == 0) folder.replace(0, 2, "\1F");  // a folder without a name is no folder
  // CONSTANT.BRX: the record, then the domains of the addresses.
  std::string constant = in.ConsumeBytesAsString(DomainOffset(256));
  constant.resize(kConstantRecordSize, '\0');
  std::string system = in.ConsumeBytesAsString(kSystemConfigSize);
  system.resize(kSystemConfigSize, '\0');
  const uint16_t replyTo = in.ConsumeIntegral<uint8_t>() % 3;
  std::string body = in.ConsumeRemainingBytesAsString();
  body.resize(std::min(body.size(), static_cast<size_t>(4000)));
  for (char& c : body) c = c == 0 ? ' ' : c;  // a zero would end the text early
  if (body.empty()) body = "x";              // an empty text is never stored

  std::memcpy(g_config.constant.raw.data(), constant.data(), kConstantRecordSize);
  PutWord(g_config.constant.raw.data() + 159, 1);
  std::memcpy(g_config.system.raw.data(), system.data(), kSystemConfigSize);
  PutString(g_config.system.raw.data() + 452, g_root + "/MSG/");
  fuzz::WriteFile(g_root + "/CONSTANT.BRX", constant);
  fuzz::WriteFile(g_root + "/MESSAGES.BRX", folder);
  ResetFolder();
  const std::string textFile = g_root + "/MSG/AREA1/MSGT001.BBS";
  const size_t textBefore = fuzz::FileSize(textFile);

  FolderFiles files;
  // A folder record the base refuses to open is the caller's stop.
  if (!OpenFolder(1, files)) return 0;
  // Exactly the room the writing commands leave: ASan sees any byte beyond.
  std::vector<uint8_t> text(body.size() + kAppendRoom);
  std::memcpy(text.data(), body.data(), body.size());
  MsgHeader h;
  ClearMsgHeader(h);
  h.ToName = "Fuzz";
  h.FromName = "Sysop";
  h.TextLength = static_cast<int32_t>(body.size());
  h.ReplyTo = replyTo;
  const uint16_t number = AppendMessage(files, h, text.data(), "Tobrind V1.00");
  Check(number == 2, "stored as the second message");
  Check(fuzz::FileSize(g_root + "/MSG/AREA1/MSGH001.BBS") == 2 * kMsgHeaderSize, "header file aligned");
  Check(h.TextStart == static_cast<int32_t>(textBefore), "text starts at the old end");
  Check(fuzz::FileSize(textFile) == textBefore + static_cast<size_t>(h.TextLength), "text file grew by the text");
  Check(fuzz::FileSize(g_root + "/MSG/MSGFAST.BBS") % kFastIndexRecordSize == 0, "index aligned");

  MsgHeader back;
  std::vector<uint8_t> read(static_cast<size_t>(h.TextLength) + 1);
  uint32_t got = 0;
  Check(ReadMessage(files, 2, back, read.data(), static_cast<uint32_t>(read.size()), got), "read back");
  CloseFolder(files);
  Check(back.TextStart == h.TextStart && back.TextLength == h.TextLength, "header read back");
  const std::string stored(reinterpret_cast<const char*>(read.data()), got);
  Check(stored.find(body) != std::string::npos, "the text stored whole");
  const std::string file = fuzz::ReadFile(textFile);
  Check(file.size() > textBefore && file.back() == '\0', "the stored text ends in a zero");
  return 0;
}
