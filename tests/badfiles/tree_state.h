// The state of a BBS tree before a run, and the check that a run changed
// only what its commands may change, and left those changes consistent.
//
// What may change, by file:
//   QXLRP.Dat       the program's own last-read file: anything
//   QXD*            drafts in the system directory: may appear (a reply
//                   that could not be stored keeps its text)
//   MSGHnnn.BBS     (never beyond message 65535, nor text beyond 2 GiB)
//                   old records: the Received bit, RecvDate, and SeeAlso
//                   only to link a new reply that answers the record;
//                   new records: whole messages whose text lies in the new
//                   tail of the text file and ends in a zero byte
//   MSGTnnn.BBS     bytes appended only
//   MSGFAST.BBS     records appended only, each naming a stored message
//   MSGCOUNT.BBS    a folder's word only to that folder's header count
//   MSGEXPRT.BBS    a folder's byte only to 1
// Everything else stays byte for byte, and no temporary file is left.
#pragma once
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "msgbase/records.h"
#include "platform/ascii_case.h"
#include "support/files.h"

namespace badfiles {

namespace fs = std::filesystem;

// Files up to this size are kept whole; larger ones (the sparse giants) by
// their size and their first bytes, which is what a program that only
// appends to them could disturb.
constexpr uintmax_t kWholeLimit = 8u << 20;

struct FileState {
  bool directory = false;
  uintmax_t size = 0;
  std::string bytes;  // whole, or the first kWholeLimit bytes of a giant
};

using TreeState = std::map<std::string, FileState>;  // path relative to the tree

inline std::string Head(const fs::path& path, uintmax_t n) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes(static_cast<size_t>(n), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(n));
  bytes.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  return bytes;
}

inline TreeState Capture(const fs::path& tree) {
  TreeState state;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(tree, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    const std::string rel = fs::relative(it->path(), tree).string();
    FileState f;
    f.directory = it->is_directory(ec);
    if (!f.directory) {
      f.size = it->file_size(ec);
      f.bytes = Head(it->path(), std::min(f.size, kWholeLimit));
    }
    state[rel] = f;
  }
  return state;
}

inline std::string Base(const std::string& rel) { return UpperCaseAscii(fs::path(rel).filename().string()); }

inline bool IsHeaderFile(const std::string& base) { return base.size() == 11 && base.rfind("MSGH", 0) == 0; }
inline bool IsTextFile(const std::string& base) { return base.size() == 11 && base.rfind("MSGT", 0) == 0; }
inline int FolderOf(const std::string& base) { return std::atoi(base.substr(4, 3).c_str()); }

// The bytes an old header record may change: SeeAlso, MsgAttr, RecvDate.
inline bool HeaderByteMayChange(size_t at) { return at == 2 || at == 3 || at == 30 || (at >= 37 && at <= 40); }

class Checker {
 public:
  Checker(const fs::path& tree, const TreeState& before) : tree_(tree), before_(before), after_(Capture(tree)) {}

  // Every fault found, one per line; empty when the run changed only what
  // it may.
  std::string Faults() {
    for (const auto& [rel, old] : before_) {
      auto it = after_.find(rel);
      if (it == after_.end()) {
        Fault(rel + " is gone");
        continue;
      }
      if (old.directory != it->second.directory) Fault(rel + " changed between file and directory");
    }
    for (const auto& [rel, now] : after_) {
      const std::string base = Base(rel);
      auto it = before_.find(rel);
      if (it == before_.end()) {
        if (base.rfind("QXD", 0) == 0 || base == "QXLRP.DAT") continue;
        Fault(rel + " appeared");
        continue;
      }
      const FileState& old = it->second;
      if (now.directory || (old.size == now.size && old.bytes == now.bytes)) continue;
      // The program's own files: the last-read file and the session state
      // (a mail scan's Enter chooses a folder as the folder list does).
      if (base == "QXLRP.DAT" || base == "QXSTATE.DAT") continue;
      if (IsHeaderFile(base)) {
        CheckHeaders(rel, old, now);
      } else if (IsTextFile(base)) {
        if (!Appended(old, now)) Fault(rel + ": bytes changed that are not appended");
      } else if (base == "MSGFAST.BBS") {
        // Records follow the last whole one, as in the header files.
        FileState whole = old;
        whole.size -= old.size % kFastIndexRecordSize;
        whole.bytes.resize(std::min<size_t>(whole.bytes.size(), static_cast<size_t>(whole.size)));
        if (!Appended(whole, now)) Fault(rel + ": bytes changed that are not appended");
        CheckNewIndex(whole, now);
      } else if (base == "MSGCOUNT.BBS") {
        CheckWords(rel, old, now);
      } else if (base == "MSGEXPRT.BBS") {
        for (size_t i = 0; i < now.bytes.size(); ++i) {
          const bool same = i < old.bytes.size() && old.bytes[i] == now.bytes[i];
          if (!same && now.bytes[i] != 1) Fault(rel + ": byte " + std::to_string(i) + " set to other than 1");
        }
      } else {
        Fault(rel + " changed");
      }
    }
    return faults_;
  }

 private:
  void Fault(const std::string& text) { faults_ += text + "\n"; }

  static bool Appended(const FileState& old, const FileState& now) {
    return now.size >= old.size && now.bytes.compare(0, old.bytes.size(), old.bytes) == 0;
  }

  const FileState* After(const std::string& rel) const {
    auto it = after_.find(rel);
    return it == after_.end() ? nullptr : &it->second;
  }

  // The new records of a header file, and the old ones' few changes. A
  // partial record at the end is no message: a new record may take its place.
  void CheckHeaders(const std::string& rel, const FileState& old, const FileState& now) {
    const size_t oldCount = static_cast<size_t>(old.size / kMsgHeaderSize);
    const size_t newCount = static_cast<size_t>(now.size / kMsgHeaderSize);
    if (newCount < oldCount) {
      Fault(rel + " lost records");
      return;
    }
    // Message numbers are words: no message may be stored beyond 65535.
    if (newCount > oldCount && newCount > 65535) Fault(rel + ": a message was stored as number " + std::to_string(newCount));
    // Records are compared as far as both captures hold them (a giant's start).
    const size_t held = std::min(old.bytes.size(), now.bytes.size()) / kMsgHeaderSize;
    auto rec = [](const std::string& b, size_t k) {
      return reinterpret_cast<const uint8_t*>(b.data()) + k * kMsgHeaderSize;
    };
    for (size_t k = 0; k < std::min(oldCount, held); ++k) {
      for (size_t i = 0; i < kMsgHeaderSize; ++i) {
        const uint8_t a = rec(old.bytes, k)[i], b = rec(now.bytes, k)[i];
        if (a == b) continue;
        if (!HeaderByteMayChange(i) || (i == 30 && ((a ^ b) & ~(1u << kAttrReceived)) != 0)) {
          Fault(rel + ": record " + std::to_string(k + 1) + " byte " + std::to_string(i) + " changed");
        }
      }
      const MsgHeader h = DecodeMsgHeader(rec(now.bytes, k));
      const MsgHeader was = DecodeMsgHeader(rec(old.bytes, k));
      if (h.SeeAlso != was.SeeAlso) {
        const bool linksNew = h.SeeAlso > oldCount && h.SeeAlso <= newCount &&
                              h.SeeAlso * kMsgHeaderSize <= now.bytes.size() &&
                              DecodeMsgHeader(rec(now.bytes, h.SeeAlso - 1u)).ReplyTo == k + 1;
        if (!linksNew) Fault(rel + ": record " + std::to_string(k + 1) + " links to a message that does not answer it");
      }
    }
    // The new messages' texts lie whole in what was appended to the text file.
    std::string textRel = rel;
    textRel[textRel.size() - 8] = (textRel[textRel.size() - 8] == 'h' ? 't' : 'T');
    const auto oldText = before_.find(textRel);
    const FileState* newText = After(textRel);
    for (size_t k = oldCount; k < newCount && (k + 1) * kMsgHeaderSize <= now.bytes.size(); ++k) {
      const MsgHeader h = DecodeMsgHeader(rec(now.bytes, k));
      const std::string which = rel + ": new record " + std::to_string(k + 1);
      if (oldText == before_.end() || newText == nullptr) {
        Fault(which + " has no text file");
        continue;
      }
      const uint64_t start = static_cast<uint32_t>(h.TextStart), length = static_cast<uint32_t>(h.TextLength);
      if (start + length > 0x7FFFFFFFu) {
        Fault(which + "'s text lies beyond what its signed TextStart can place");
      } else if (start < oldText->second.size || length == 0 || start + length > newText->size) {
        Fault(which + "'s text is not in the appended part of the text file");
      } else if (start + length <= newText->bytes.size() && newText->bytes[start + length - 1] != 0) {
        Fault(which + "'s text does not end in a zero byte");
      }
    }
  }

  // Each new fast-index record names a message that exists, with its key.
  void CheckNewIndex(const FileState& old, const FileState& now) {
    for (size_t at = old.bytes.size(); at + kFastIndexRecordSize <= now.bytes.size(); at += kFastIndexRecordSize) {
      const FastIndexRecord r = DecodeFastIndex(reinterpret_cast<const uint8_t*>(now.bytes.data()) + at);
      const MsgHeader* h = NewHeader(r.folder, r.message);
      if (h == nullptr) {
        Fault("MSGFAST.BBS: a new record names folder " + std::to_string(r.folder) + " message " +
              std::to_string(r.message) + ", which is not a message stored by the run");
      } else if (NameKey(h->ToName) != r.nameKey) {
        Fault("MSGFAST.BBS: a new record's key is not its message's");
      }
    }
  }

  // A folder's count word changes only to that folder's header count.
  void CheckWords(const std::string& rel, const FileState& old, const FileState& now) {
    for (size_t i = 0; i + 2 <= now.bytes.size(); i += 2) {
      const auto* p = reinterpret_cast<const uint8_t*>(now.bytes.data()) + i;
      if (i + 2 <= old.bytes.size() && old.bytes.compare(i, 2, now.bytes, i, 2) == 0) continue;
      const int folder = static_cast<int>(i / 2) + 1;
      if (GetWord(p) != HeaderCount(folder)) {
        Fault(rel + ": folder " + std::to_string(folder) + "'s word is not its header count");
      }
    }
  }

  std::string HeaderRel(int folder) const {
    for (const auto& [rel, f] : after_) {
      const std::string base = Base(rel);
      if (!f.directory && IsHeaderFile(base) && FolderOf(base) == folder) return rel;
    }
    return std::string();
  }
  long HeaderCount(int folder) const {
    const FileState* f = After(HeaderRel(folder));
    return f == nullptr ? -1 : static_cast<long>(f->size / kMsgHeaderSize);
  }
  // A header record that the run added; null otherwise.
  const MsgHeader* NewHeader(int folder, int number) {
    const std::string rel = HeaderRel(folder);
    const FileState* now = After(rel);
    auto old = before_.find(rel);
    if (now == nullptr || old == before_.end() || number < 1) return nullptr;
    const size_t k = static_cast<size_t>(number - 1);
    if (k < old->second.size / kMsgHeaderSize || (k + 1) * kMsgHeaderSize > now->bytes.size()) return nullptr;
    scratch_ = DecodeMsgHeader(reinterpret_cast<const uint8_t*>(now->bytes.data()) + k * kMsgHeaderSize);
    return &scratch_;
  }

  fs::path tree_;
  const TreeState& before_;
  TreeState after_;
  std::string faults_;
  MsgHeader scratch_;
};

}  // namespace badfiles
