// Fuzz target: the mail scan over an arbitrary MSGFAST.BBS around a small
// fixed message base (two folders with a few messages, a third named in
// MESSAGES.BRX but without files, as after a pack). Whatever the index
// holds (records cut short, folders and messages that do not exist, keys of
// other names), the scan finds exactly the whole records with the key, in
// any block size, every header it reads is the one in the folder, and the
// list's pages hold each row once.
#include <fuzzer/FuzzedDataProvider.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "browse/mail_scan.h"
#include "msgbase/bbs_config.h"
#include "msgbase/message_base.h"
#include "msgbase/records.h"
#include "fuzz_support.h"

using fuzz::Check;

namespace {

std::string g_root;
std::vector<std::vector<MsgHeader>> g_folders;  // the headers as written

void PutString(uint8_t* p, const std::string& s) {
  p[0] = static_cast<uint8_t>(s.size());
  std::memcpy(p + 1, s.data(), s.size());
}

void MakeBase() {
  g_root = fuzz::MakeScratchDirectory("mail_scan");
  mkdir((g_root + "/MSG").c_str(), 0755);
  g_config.systemPath = g_root + "/";
  PutString(g_config.system.raw.data() + 452, g_root + "/MSG/");
  PutWord(g_config.constant.raw.data() + 159, 3);
  std::string definitions;
  const char* names[] = {"Local", "Echo", "Packed"};
  for (const char* name : names) {
    uint8_t record[kFolderRecordSize] = {};
    PutString(record, name);
    definitions.append(reinterpret_cast<char*>(record), sizeof record);
  }
  fuzz::WriteFile(g_root + "/MESSAGES.BRX", definitions);
  const char* to[] = {"Sysop", "SYSOP", "All", "sysop", "Guest"};
  for (int f = 1; f <= 2; ++f) {
    const std::string area = g_root + "/MSG/AREA" + std::to_string(f);
    mkdir(area.c_str(), 0755);
    std::string headers, texts;
    g_folders.emplace_back();
    for (int m = 0; m < 5 + f; ++m) {
      MsgHeader h;
      ClearMsgHeader(h);
      h.ToName = to[m % 5];
      h.FromName = "Node " + std::to_string(m);
      h.Subject = "Subject " + std::to_string(m);
      h.MsgAttr = m == 3 ? 1 << kAttrReceived : 0;
      h.TextStart = static_cast<int32_t>(texts.size());
      h.TextLength = 3;
      texts.append("hi\0", 3);
      uint8_t record[kMsgHeaderSize];
      EncodeMsgHeader(h, record);
      headers.append(reinterpret_cast<char*>(record), sizeof record);
      g_folders.back().push_back(DecodeMsgHeader(record));
    }
    fuzz::WriteFile(area + "/MSGH00" + std::to_string(f) + ".BBS", headers);
    fuzz::WriteFile(area + "/MSGT00" + std::to_string(f) + ".BBS", texts);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (g_root.empty()) MakeBase();
  FuzzedDataProvider in(data, size);
  const uint8_t choice = in.ConsumeIntegral<uint8_t>();
  const size_t block = in.ConsumeIntegralInRange<size_t>(1, 64);
  const int rowsPerPage = in.ConsumeIntegralInRange<int>(2, 24);
  const std::string index = in.ConsumeRemainingBytesAsString();
  // The user's key mostly, sometimes a key taken from the index itself.
  uint32_t key = NameKey("Sysop");
  if ((choice & 3) == 0 && index.size() >= 4) std::memcpy(&key, index.data() + choice % (index.size() - 3), 4);
  const std::string indexFile = g_root + "/MSG/MSGFAST.BBS";
  fuzz::WriteFile(indexFile, index);

  std::vector<FastIndexRecord> expected;
  for (size_t p = 0; p + kFastIndexRecordSize <= index.size(); p += kFastIndexRecordSize) {
    const FastIndexRecord r = DecodeFastIndex(reinterpret_cast<const uint8_t*>(index.data()) + p);
    if (r.nameKey == key) expected.push_back(r);
  }
  std::vector<ScanLine> lines;
  for (size_t blockBytes : {block, static_cast<size_t>(256 * 1024)}) {
    DosFile file;
    Check(DosOpen(file, indexFile, kOpenReadDenyNone) == kDosOk, "open the index");
    std::vector<FastIndexRecord> found;
    CandidateFolder folder;
    const int e = ForEachIndexMatch(file, key, blockBytes, [&](const FastIndexRecord& r) {
      found.push_back(r);
      MsgHeader h;
      if (folder.Read(r.folder, r.message, h)) {
        Check(r.folder >= 1 && r.folder <= 2 && r.message >= 1 && r.message <= g_folders[r.folder - 1u].size(),
              "a header only for a message that exists");
        const MsgHeader& want = g_folders[r.folder - 1u][r.message - 1u];
        Check(h.ToName == want.ToName && h.Subject == want.Subject && h.MsgAttr == want.MsgAttr, "the right header");
        if (blockBytes == block) {
          ScanLine folderLine;
          folderLine.folderLine = true;
          folderLine.folderName = r.folder == 1 ? "Local" : "Echo";
          if (lines.empty() || lines.back().folderName != folderLine.folderName) lines.push_back(folderLine);
          ScanLine line;
          line.folderName = folderLine.folderName;
          line.message = r.message;
          line.to = h.ToName;
          lines.push_back(line);
        }
      }
      // A record naming no folder leaves the one held open as it is.
      Check(folder.OpenNumber() <= 2, "only a folder with files held open");
    });
    DosClose(file);
    Check(e == kDosOk, "the index reads to its end");
    Check(found.size() == expected.size(), "every whole record with the key, once");
    for (size_t i = 0; i < found.size(); ++i) {
      Check(found[i].folder == expected[i].folder && found[i].message == expected[i].message, "in index order");
    }
  }

  size_t messageRows = 0;
  for (const ScanLine& l : lines) messageRows += !l.folderLine;
  size_t shown = 0;
  const auto pages = ScanPageRows(lines, rowsPerPage);
  for (const auto& page : pages) {
    Check((!page.empty() || lines.empty()) && page.size() <= static_cast<size_t>(rowsPerPage), "a page fits its rows");
    for (size_t row : page) {
      Check(row < lines.size(), "a row of the list");
      shown += !lines[row].folderLine;
    }
  }
  Check(shown == messageRows, "each message row on one page");
  Check(PaginateScanLines(lines, rowsPerPage).size() == pages.size(), "both paginations agree");
  return 0;
}
