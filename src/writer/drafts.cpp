#include "writer/drafts.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include "editor/editor_core.h"
#include "msgbase/bbs_config.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/termination.h"
#include "screen/text_helpers.h"

namespace {

const std::string kMagic = "TOBRIND DRAFT 1\r\n";
constexpr size_t kMaxDraftText = 1u << 20;  // far above any message text

void PutWordAt(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

uint32_t WordAt(const std::string& in, size_t at, int bytes) {
  uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(in[at + static_cast<size_t>(i)]);
  return value;
}

// Drafts and the temporary file hold a user's text: read only as what they
// are, never through a symbolic link put in their place.
bool ReadPrivateFile(const std::string& dosPath, std::string& bytes) {
  bytes.clear();
  DosFile f;
  f.privateText = true;
  if (DosOpen(f, dosPath, kOpenReadDenyNone) != kDosOk) return false;
  char chunk[4096];
  for (;;) {
    size_t got = 0;
    if (DosRead(f, chunk, sizeof chunk, got) != kDosOk) return false;
    if (got == 0) break;
    bytes.append(chunk, got);
    if (bytes.size() > kMaxDraftText + 1024) return false;
  }
  return true;
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

Draft WithText(const Draft& base, std::string text) {
  Draft d = base;
  d.text = std::move(text);
  return d;
}

}  // namespace

std::string DraftFileName(const std::string& userName, uint16_t folder) {
  return g_config.systemPath + "QXD" + HexDigits8(NameKey(userName), true) + "." + ZeroPadNumber(folder, 3);
}

std::string EncodeDraft(const std::string& userName, const Draft& draft) {
  const std::string user = userName.substr(0, 255);
  std::string out = kMagic;
  out += static_cast<char>(user.size());
  out += user;
  out += static_cast<char>(draft.kind);
  PutWordAt(out, draft.folder, 2);
  PutWordAt(out, draft.answered, 2);
  uint8_t rec[kMsgHeaderSize];
  EncodeMsgHeader(draft.header, rec);
  out.append(reinterpret_cast<const char*>(rec), sizeof rec);
  PutWordAt(out, static_cast<uint32_t>(draft.text.size()), 4);
  out += draft.text;
  return out;
}

bool DecodeDraft(const std::string& bytes, std::string& userName, Draft& draft) {
  if (bytes.compare(0, kMagic.size(), kMagic) != 0) return false;
  size_t at = kMagic.size();
  if (bytes.size() < at + 1) return false;
  const size_t userLength = static_cast<uint8_t>(bytes[at++]);
  if (bytes.size() < at + userLength + 5 + kMsgHeaderSize + 4) return false;
  userName = bytes.substr(at, userLength);
  at += userLength;
  const uint8_t kind = static_cast<uint8_t>(bytes[at++]);
  if (kind > static_cast<uint8_t>(DraftKind::kTextEdit)) return false;
  draft.kind = static_cast<DraftKind>(kind);
  draft.folder = static_cast<uint16_t>(WordAt(bytes, at, 2));
  draft.answered = static_cast<uint16_t>(WordAt(bytes, at + 2, 2));
  at += 4;
  draft.header = DecodeMsgHeader(reinterpret_cast<const uint8_t*>(bytes.data() + at));
  at += kMsgHeaderSize;
  const uint32_t length = WordAt(bytes, at, 4);
  at += 4;
  if (length > kMaxDraftText || bytes.size() != at + length) return false;
  draft.text = bytes.substr(at);
  return true;
}

bool SaveDraft(const std::string& userName, const Draft& draft) {
  std::string host;
  if (ResolveForCreate(DraftFileName(userName, draft.folder), host) != kDosOk) return false;
  // Written beside its place under a name of this process, then renamed over
  // it: a reader finds the old draft or the new one, never a part.
  const std::string part = host + "." + std::to_string(getpid()) + ".NEW";
  // A name left by a dead run of the same process id is removed first, so
  // the new file is always made afresh: exclusive, this user's only, and
  // never a link that another user put there.
  unlink(part.c_str());
  const int fd = open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, EncodeDraft(userName, draft)) && fsync(fd) == 0;
  if (close(fd) != 0 || !written || rename(part.c_str(), host.c_str()) != 0) {
    unlink(part.c_str());
    return false;
  }
  return true;
}

bool LoadDraft(const std::string& userName, uint16_t folder, Draft& draft) {
  std::string bytes, owner;
  if (!ReadPrivateFile(DraftFileName(userName, folder), bytes)) return false;
  Draft d;
  if (!DecodeDraft(bytes, owner, d) || owner != userName || d.folder != folder) return false;
  draft = d;
  return true;
}

void DeleteDraft(const std::string& userName, uint16_t folder) {
  Draft d;
  // A file of another user under the same key is left alone.
  if (LoadDraft(userName, folder, d)) DosDelete(DraftFileName(userName, folder));
}

void KeepDraftWhileEditing(const std::string& userName, const Draft& base) {
  SetEndingHook([userName, base] {
    const std::string text = ExportEditorText();
    if (!text.empty()) SaveDraft(userName, WithText(base, text));
    RemoveTempFile();
  });
}

void KeepDraftFromTempFile(const std::string& userName, const Draft& base) {
  SetEndingHook([userName, base] {
    KeepDraftNow(userName, base);
    RemoveTempFile();
  });
}

void StopKeepingDraft() { ClearEndingHook(); }

bool KeepDraftNow(const std::string& userName, const Draft& base) {
  std::string text;
  if (!ReadPrivateFile(TempFileName(), text)) return false;
  if (text.empty()) return true;  // nothing written, nothing to keep
  return SaveDraft(userName, WithText(base, std::move(text)));
}
