#include "reader/folder_tally.h"

#include <algorithm>
#include <map>

#include "msgbase/bbs_config.h"
#include "msgbase/last_read.h"
#include "msgbase/message_base.h"
#include "msgbase/records.h"
#include "platform/ascii_case.h"
#include "platform/dos_file.h"
#include "reader/reader_state.h"

namespace {

bool ReadableKind(uint8_t kind) {
  return kind == kFolderLocal || kind == kFolderNetmail || kind == kFolderEchomail || kind == kFolderLocal5;
}

// Opened read-only without a deny mode, the header file never waits for
// another node.
bool OpenHeaders(uint16_t folder, DosFile& f) {
  return DosOpen(f, FolderFileName(folder, true), kOpenReadDenyNone, kMsgHeaderSize) == kDosOk;
}

uint16_t RecordCount(DosFile& f) {
  uint32_t records = 0;
  if (DosRecordCount(f, records) != kDosOk) return 0;
  return static_cast<uint16_t>(std::min<uint32_t>(records, 0xFFFF));
}

// Message numbers beyond each folder's pointer that MSGFAST.BBS names as
// addressed to the user.
std::map<uint16_t, std::vector<uint16_t>> IndexedMailToUser(const std::map<uint16_t, uint16_t>& firstUnread) {
  std::map<uint16_t, std::vector<uint16_t>> hits;
  DosFile f;
  if (DosOpen(f, MsgBasePath() + "MSGFAST.BBS", kOpenReadDenyNone, 1) != kDosOk) return hits;
  const uint32_t key = NameKey(g_reader.userName);
  std::vector<uint8_t> chunk(kFastIndexRecordSize * 4096);
  size_t got = 0;
  while (DosRead(f, chunk.data(), chunk.size(), got) == kDosOk && got >= kFastIndexRecordSize) {
    for (size_t at = 0; at + kFastIndexRecordSize <= got; at += kFastIndexRecordSize) {
      const FastIndexRecord r = DecodeFastIndex(&chunk[at]);
      if (r.nameKey != key) continue;
      const auto it = firstUnread.find(r.folder);
      if (it != firstUnread.end() && r.message >= it->second) hits[r.folder].push_back(r.message);
    }
    if (got < chunk.size()) break;
  }
  DosClose(f);
  return hits;
}

}  // namespace

uint16_t UnreadBeyond(uint16_t messages, uint16_t pointer) {
  return static_cast<uint16_t>(messages - std::min(messages, pointer));
}

std::vector<FolderTally> TallyFolders(const std::vector<uint16_t>& numbers, const std::vector<uint8_t>& kinds,
                                      bool toYou) {
  const std::vector<uint16_t> pointers = StoredLastReadPointers();
  std::vector<FolderTally> tallies(numbers.size());
  std::map<uint16_t, uint16_t> firstUnread;  // folder -> first unread number
  std::map<uint16_t, size_t> position;
  for (size_t i = 0; i < numbers.size(); ++i) {
    const uint16_t folder = numbers[i];
    FolderTally& t = tallies[i];
    if (i >= kinds.size() || !ReadableKind(kinds[i]) || !FileExists(FolderFileName(folder, false))) continue;
    DosFile f;
    if (!OpenHeaders(folder, f)) continue;
    t.readable = true;
    t.messages = RecordCount(f);
    DosClose(f);
    const uint16_t pointer = folder < pointers.size() ? pointers[folder] : 0;
    t.unread = UnreadBeyond(t.messages, pointer);
    if (t.unread > 0) {
      firstUnread[folder] = static_cast<uint16_t>(t.messages - t.unread + 1);
      position[folder] = i;
    }
  }
  if (!toYou || firstUnread.empty()) return tallies;

  // The index may name a message that is gone or was renumbered, and two
  // names may share a key: each hit counts only when its header agrees.
  const std::string user = UpperCaseAscii(g_reader.userName);
  for (auto& [folder, messages] : IndexedMailToUser(firstUnread)) {
    FolderTally& t = tallies[position[folder]];
    std::sort(messages.begin(), messages.end());
    messages.erase(std::unique(messages.begin(), messages.end()), messages.end());
    DosFile f;
    if (!OpenHeaders(folder, f)) continue;
    for (uint16_t n : messages) {
      if (n > t.messages) break;
      MsgHeader h;
      uint32_t count = 0;
      if (ReadHeader(f, n, h, count) && UpperCaseAscii(h.ToName) == user) ++t.toYou;
    }
    DosClose(f);
  }
  return tallies;
}
