/*
 * Reads a BBS tree's configuration, folder files, count file and index into memory and compares
 * them with each other and with the messages that writers recorded. ListFolders turns the
 * configuration into folder numbers and host paths. CheckBase loads those folders into a map in
 * which the later count, index and token passes look messages up, so the folder pass has to come
 * first. Checker puts the breaches into one Report, and nothing on disk is changed. OwnTokens
 * joins the two sides: it finds in the stored texts the tokens that WriteStoredLine writes out and
 * ReadStoredList reads back.
 */
#include "stress/base_check.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include "msgbase/records.h"
#include "platform/dos_path.h"

namespace base_check {
namespace {

// An empty file gives an empty string with ok true; only a failed open clears ok. The empty path
// Found returns for a missing file fails to open, so the two calls can be nested.
std::string ReadAll(const std::string& hostPath, bool& ok) {
  std::ifstream in(hostPath, std::ios::binary);
  ok = static_cast<bool>(in);
  return ok ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string();
}

// A file of the tree, found without regard to case; empty when missing.
std::string Found(const std::string& dosPath) {
  std::string host;
  return ResolveExisting(dosPath, host) == 0 ? host : std::string();
}

std::string WithSlash(const std::string& path) {
  return path.empty() || path.back() == '\\' || path.back() == '/' ? path : path + "\\";
}

std::string FolderFile(const std::string& msgBase, int folder, bool header) {
  char name[32];
  // A directory holds a hundred folders: folder 100 gives AREA1\MSGH100.BBS and folder 101 gives
  // AREA2\MSGH101.BBS.
  std::snprintf(name, sizeof name, "AREA%d\\%s%03d.BBS", (folder - 1) / 100 + 1, header ? "MSGH" : "MSGT", folder);
  return msgBase + name;
}

struct Folder {
  int number = 0;
  std::vector<MsgHeader> headers;  // message n at n - 1
  std::string text;
};

// Keeps references to the report and the allowances, so both must outlive it.
class Checker {
 public:
  Checker(Report& report, const Allowances& allow) : r_(report), allow_(allow) {}

  // Corrupt, Mixed and Lost each raise one counter and add one line, so the number of findings
  // equals the sum of the three counters.
  void Corrupt(const std::string& what) {
    ++r_.corrupt;
    r_.findings.push_back("corrupt: " + what);
  }
  void Mixed(const std::string& what) {
    ++r_.mixed;
    r_.findings.push_back("mixed: " + what);
  }
  void Lost(const std::string& what) {
    ++r_.lost;
    r_.findings.push_back("lost: " + what);
  }

  // Each text inside the file, terminated, and no two sharing a byte.
  void CheckTexts(const Folder& f) {
    std::vector<std::pair<uint64_t, std::pair<uint64_t, int>>> ranges;  // start, (end, message)
    for (size_t i = 0; i < f.headers.size(); ++i) {
      const MsgHeader& h = f.headers[i];
      const int n = static_cast<int>(i + 1);
      // The sign tests come first, because a negative value cast to uint64_t would turn huge. The
      // sum is made in 64 bits so that it cannot wrap. The length includes the terminator, hence
      // at least 1.
      if (h.TextStart < 0 || h.TextLength < 1 ||
          static_cast<uint64_t>(h.TextStart) + static_cast<uint64_t>(h.TextLength) > f.text.size()) {
        Corrupt(Where(f, n) + " text " + std::to_string(h.TextStart) + "+" + std::to_string(h.TextLength) +
                " outside the text file of " + std::to_string(f.text.size()) + " bytes");
        // A range outside the file stays out of the sweep below, which would otherwise compare
        // good texts with it.
        continue;
      }
      const uint64_t start = static_cast<uint64_t>(h.TextStart), end = start + static_cast<uint64_t>(h.TextLength);
      if (f.text[end - 1] != '\0') Corrupt(Where(f, n) + " text does not end in its terminator");
      ranges.push_back({start, {end, n}});
    }
    // Pairs sort by start, then end, then message number, so one pass can find both overlaps and
    // gaps.
    std::sort(ranges.begin(), ranges.end());
    // Everything before covered has been accounted for, and coveredBy is the message that reaches
    // furthest so far.
    uint64_t covered = 0;
    int coveredBy = 0;
    for (const auto& [start, rest] : ranges) {
      if (start < covered) {
        Corrupt(Where(f, rest.second) + " text overlaps the text of message " + std::to_string(coveredBy));
      } else if (start > covered && !allow_.unreferencedText) {
        Corrupt(Where(f, 0) + " bytes " + std::to_string(covered) + ".." + std::to_string(start) +
                " belong to no message");
      }
      // A text lying inside an earlier one must not pull covered back. With texts 0..50, 10..20
      // and 30..40, covered stays 50 and the third is still seen to overlap.
      if (rest.first > covered) {
        covered = rest.first;
        coveredBy = rest.second;
      }
    }
    if (covered < f.text.size() && !allow_.unreferencedText) {
      Corrupt(Where(f, 0) + " text tail " + std::to_string(covered) + ".." + std::to_string(f.text.size()) +
              " belongs to no message");
    }
  }

  // Reply chains: every link has its partner, and runs forward.
  void CheckChains(const Folder& f) {
    const int count = static_cast<int>(f.headers.size());
    for (int n = 1; n <= count; ++n) {
      const MsgHeader& h = f.headers[static_cast<size_t>(n - 1)];
      if (h.SeeAlso != 0) {
        // A link must point to a later message, which also rules out a message linked to itself
        // and any loop. The range is tested before the number is used as an index.
        if (h.SeeAlso <= n || h.SeeAlso > count) {
          Corrupt(Where(f, n) + " SeeAlso " + std::to_string(h.SeeAlso) + " leads nowhere");
        } else if (f.headers[h.SeeAlso - 1u].ReplyTo != n) {
          Corrupt(Where(f, n) + " SeeAlso " + std::to_string(h.SeeAlso) + " whose ReplyTo is " +
                  std::to_string(f.headers[h.SeeAlso - 1u].ReplyTo));
        }
      }
      if (h.ReplyTo != 0) {
        // No test against count is needed here: a ReplyTo below n is already within the folder.
        if (h.ReplyTo >= n) {
          Corrupt(Where(f, n) + " ReplyTo " + std::to_string(h.ReplyTo) + " leads nowhere");
        } else if (f.headers[h.ReplyTo - 1u].SeeAlso != n) {
          Corrupt(Where(f, n) + " ReplyTo " + std::to_string(h.ReplyTo) + " whose SeeAlso is " +
                  std::to_string(f.headers[h.ReplyTo - 1u].SeeAlso));
        }
      }
    }
  }

  // Message numbers count from 1, so n = 0 stands for the folder as a whole.
  static std::string Where(const Folder& f, int n) {
    return "folder " + std::to_string(f.number) + (n > 0 ? " message " + std::to_string(n) : std::string());
  }

 private:
  Report& r_;
  const Allowances& allow_;
};

std::string TextOf(const Folder& f, const MsgHeader& h) {
  // CheckTexts reports a bad range but leaves its header in the folder, so the range is tested
  // again before the cut. The empty result holds no token, and a message recorded for it comes out
  // as lost.
  if (h.TextStart < 0 || h.TextLength < 1 ||
      static_cast<uint64_t>(h.TextStart) + static_cast<uint64_t>(h.TextLength) > f.text.size())
    return std::string();
  return f.text.substr(static_cast<size_t>(h.TextStart), static_cast<size_t>(h.TextLength));
}

}  // namespace

std::vector<std::string> OwnTokens(const std::string& text) {
  std::vector<std::string> tokens;
  size_t lineStart = 0;
  // The loop runs one step past the last character so that a last line without a line end is
  // examined too.
  for (size_t i = 0; i <= text.size(); ++i) {
    const bool end = i == text.size() || text[i] == '\r' || text[i] == '\0' || text[i] == '\x8d';
    if (!end) continue;
    // At least one character must follow the prefix. The token ends at the first space or, without
    // one, at the line end: "TOK:N01 new" gives N01.
    if (text.compare(lineStart, 4, "TOK:") == 0 && i > lineStart + 4) {
      const std::string rest = text.substr(lineStart + 4, i - lineStart - 4);
      tokens.push_back(rest.substr(0, rest.find(' ')));
    }
    // The text ends at its first zero byte; whatever follows is not searched.
    if (i < text.size() && text[i] == '\0') break;
    lineStart = i + 1;
  }
  return tokens;
}

// The subject comes last because ReadStoredList splits at the first two tabs only, so a tab in the
// subject survives. A token must hold no tab, and neither field a newline.
void WriteStoredLine(std::string& out, const StoredMessage& m) {
  out += std::to_string(m.folder) + "\t" + m.token + "\t" + m.subject + "\n";
}

// Appends to out, so several lists can be gathered by repeated calls. When a line is bad, the
// lines before it have already been added.
bool ReadStoredList(const std::filesystem::path& file, std::vector<StoredMessage>& out, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read " + file.string();
    return false;
  }
  int lineNumber = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNumber;
    if (line.empty()) continue;
    const size_t a = line.find('\t'), b = a == std::string::npos ? a : line.find('\t', a + 1);
    StoredMessage m;
    // A missing tab or an unreadable number leaves the folder at 0, so the one test below rejects
    // both.
    if (b != std::string::npos) {
      try {
        m.folder = std::stoi(line.substr(0, a));
      } catch (...) {
        m.folder = 0;
      }
    }
    // b == a + 1 means an empty token. For "5<TAB>N01<TAB>Hi", a is 1 and b is 5, and the token is
    // the three characters from 2. An empty subject is accepted.
    if (m.folder < 1 || b == a + 1) {
      error = file.string() + ":" + std::to_string(lineNumber) + ": not folder<TAB>token<TAB>subject";
      return false;
    }
    m.token = line.substr(a + 1, b - a - 1);
    m.subject = line.substr(b + 1);
    out.push_back(std::move(m));
  }
  return true;
}

bool ListFolders(const std::filesystem::path& bbs, std::vector<FolderInfo>& out, std::string& msgBase) {
  bool ok = false;
  const std::string sys = bbs.string() + "/";
  const std::string config = ReadAll(Found(sys + "CONFIG.BRX"), ok);
  if (!ok || config.size() < 453) return false;
  const auto* raw = reinterpret_cast<const uint8_t*>(config.data());
  // The limit is the number of bytes after offset 452 that both the file and the record have: a
  // file of 500 bytes, if the record is no shorter, leaves 47.
  msgBase = WithSlash(GetString(raw + 452, std::min<size_t>(config.size(), kSystemConfigSize) - 453));
  const std::string constant = ReadAll(Found(sys + "CONSTANT.BRX"), ok);
  if (!ok || constant.size() < 161) return false;
  const std::string definitions = ReadAll(Found(sys + "MESSAGES.BRX"), ok);
  if (!ok) return false;
  // The word takes bytes 159 and 160, which is why at least 161 are demanded above.
  const int folderCount = GetWord(reinterpret_cast<const uint8_t*>(constant.data()) + 159);
  int position = 0;
  for (int number = 1; number <= folderCount; ++number) {
    const size_t at = static_cast<size_t>(number - 1) * kFolderRecordSize;
    // The count may promise more folders than the file defines; the list then ends at the last
    // whole record.
    if (definitions.size() < at + kFolderRecordSize) break;
    const FolderRecord def = DecodeFolderRecord(reinterpret_cast<const uint8_t*>(definitions.data()) + at);
    if (def.name.empty()) continue;
    ++position;  // the folder list shows every named folder
    // These folders are left out only after position has moved on. If folder 1 is listed, 2 has no
    // name, 3 is of another kind and 4 is local, folder 4 gets position 3, the place key scripts
    // must step to.
    if (def.kind != kFolderLocal && def.kind != kFolderNetmail && def.kind != kFolderEchomail &&
        def.kind != kFolderLocal5)
      continue;
    FolderInfo info;
    info.number = number;
    info.position = position;
    info.kind = def.kind;
    info.headerPath = Found(FolderFile(msgBase, number, true));
    info.textPath = Found(FolderFile(msgBase, number, false));
    out.push_back(info);
  }
  return true;
}

Report CheckBase(const std::filesystem::path& bbs, const std::vector<StoredMessage>& stored, const Allowances& allow) {
  Report report;
  Checker c(report, allow);
  report.stored = stored.size();
  std::vector<FolderInfo> infos;
  std::string msgBase;
  if (!ListFolders(bbs, infos, msgBase)) {
    c.Corrupt("no CONFIG.BRX, CONSTANT.BRX or MESSAGES.BRX in " + bbs.string());
    return report;
  }
  bool ok = false;
  std::map<int, Folder> folders;
  for (const FolderInfo& info : infos) {
    if (info.headerPath.empty() || info.textPath.empty()) continue;  // a folder never written to
    Folder f;
    f.number = info.number;
    bool headerOk = false, textOk = false;
    const std::string headers = ReadAll(info.headerPath, headerOk);
    f.text = ReadAll(info.textPath, textOk);
    if (!headerOk || !textOk) {
      c.Corrupt(Checker::Where(f, 0) + " files cannot be read");
      continue;
    }
    // The part record is reported, and the whole records before it are still checked.
    if (headers.size() % kMsgHeaderSize != 0)
      c.Corrupt(Checker::Where(f, 0) + " header file ends in a part record (" + std::to_string(headers.size()) +
                " bytes)");
    for (size_t i = 0; i + kMsgHeaderSize <= headers.size(); i += kMsgHeaderSize)
      f.headers.push_back(DecodeMsgHeader(reinterpret_cast<const uint8_t*>(headers.data()) + i));
    c.CheckTexts(f);
    c.CheckChains(f);
    ++report.folders;
    report.messages += f.headers.size();
    // Only folders that could be read get into the map, so an index record for any other folder is
    // later reported as naming no message. The move comes last because it empties f.
    folders[info.number] = std::move(f);
  }

  // MSGCOUNT.BBS: the word of each folder equals its header count.
  const std::string counts = ReadAll(Found(msgBase + "MSGCOUNT.BBS"), ok);
  for (const auto& [number, f] : folders) {
    const size_t at = static_cast<size_t>(number - 1) * 2;
    // Folder 3 has its word at byte 4. A missing or short count file reads as 0, which is right
    // only for a folder without messages.
    const int word = counts.size() >= at + 2 ? GetWord(reinterpret_cast<const uint8_t*>(counts.data()) + at) : 0;
    const int have = static_cast<int>(f.headers.size());
    // The allowance forgives only a count that lags: 11 for 12 messages passes, 13 for 12 never
    // does.
    if (word != have && !(allow.staleCount && word < have))
      c.Corrupt(Checker::Where(f, 0) + " MSGCOUNT.BBS says " + std::to_string(word) + ", the header file holds " +
                std::to_string(have));
  }

  // MSGFAST.BBS: exactly one record per message, with the recipient's key.
  const std::string fast = ReadAll(Found(msgBase + "MSGFAST.BBS"), ok);
  if (fast.size() % kFastIndexRecordSize != 0)
    c.Corrupt("MSGFAST.BBS ends in a part record (" + std::to_string(fast.size()) + " bytes)");
  std::map<std::pair<int, int>, int> indexed;
  for (size_t i = 0; i + kFastIndexRecordSize <= fast.size(); i += kFastIndexRecordSize) {
    const FastIndexRecord rec = DecodeFastIndex(reinterpret_cast<const uint8_t*>(fast.data()) + i);
    const std::string at = "MSGFAST.BBS record " + std::to_string(i / kFastIndexRecordSize + 1) + " (folder " +
                           std::to_string(rec.folder) + " message " + std::to_string(rec.message) + ")";
    const auto f = folders.find(rec.folder);
    if (f == folders.end() || rec.message < 1 || rec.message > f->second.headers.size()) {
      c.Corrupt(at + " names no message");
      continue;
    }
    // Comparing with exactly 2 reports a repeated record once, however many more copies follow.
    if (++indexed[{rec.folder, rec.message}] == 2) c.Corrupt(at + " repeats an earlier record");
    if (rec.nameKey != NameKey(f->second.headers[rec.message - 1u].ToName))
      c.Corrupt(at + " has a key that is not the recipient's");
  }
  if (!allow.missingFastRecord) {
    for (const auto& [number, f] : folders) {
      for (size_t n = 1; n <= f.headers.size(); ++n) {
        if (indexed.count({number, static_cast<int>(n)}) == 0)
          c.Corrupt(Checker::Where(f, static_cast<int>(n)) + " has no MSGFAST.BBS record");
      }
    }
  }

  // Every recorded message: one header owns its text, under its subject.
  std::map<std::string, std::vector<std::pair<int, int>>> owners;  // token -> (folder, message)
  for (const auto& [number, f] : folders) {
    for (size_t i = 0; i < f.headers.size(); ++i) {
      const auto tokens = OwnTokens(TextOf(f, f.headers[i]));
      if (tokens.size() > 1)
        c.Mixed(Checker::Where(f, static_cast<int>(i + 1)) + " holds the texts of " + tokens[0] + " and " + tokens[1]);
      // Tokens of a mixed text are entered too, so its messages are not also reported as lost.
      for (const auto& t : tokens) owners[t].push_back({number, static_cast<int>(i + 1)});
    }
  }
  for (const StoredMessage& m : stored) {
    const auto o = owners.find(m.token);
    if (o == owners.end()) {
      c.Lost(m.token + " (folder " + std::to_string(m.folder) + ", \"" + m.subject + "\") is in no message");
      continue;
    }
    if (o->second.size() > 1) c.Corrupt(m.token + " is stored " + std::to_string(o->second.size()) + " times");
    // Folders and messages were walked in ascending order, so the first owner is the one with the
    // lowest folder and message number.
    const auto [folder, n] = o->second.front();
    const MsgHeader& h = folders[folder].headers[static_cast<size_t>(n - 1)];
    if (folder != m.folder || h.Subject != m.subject) {
      c.Mixed(m.token + " is the text of folder " + std::to_string(folder) + " message " + std::to_string(n) +
              " under \"" + h.Subject + "\", recorded in folder " + std::to_string(m.folder) + " under \"" +
              m.subject + "\"");
    }
  }
  return report;
}

}  // namespace base_check
