// make_demo_bbs: writes a complete demo BBS tree into a directory, for the
// README's run command and as the fixture of the scenario tests.
//
//   make_demo_bbs DIR [--lower] [--dos-root ROOT]
//                 [--big-folder N] [--mail M --mail-folders F] [--big-index N]
//
// The tree holds CONFIG.BRX, CONSTANT.BRX, MESSAGES.BRX, USERS.BBS and the
// message base below MSG\: folders of every kind (local 0 and 5, netmail,
// echomail with and without an origin of its own, an empty folder, an
// undefined number, a kind the reader does not open, a name too long for the
// folder list), with quoted lines, control lines, soft line ends, reply
// chains, private, deleted and received messages, mail to the configured user
// in several folders, MSGFAST.BBS and MSGCOUNT.BBS entries, and one long text.
//
// --lower writes every file and directory name in lower case, to exercise the
// case-insensitive lookup. --dos-root sets the directory text stored in the
// configuration (default: DIR as an absolute host path); use it to store a
// drive form such as C:\BBS\ together with DOS_DRIVE_C.
//
// The big options add data for the benchmarks and leave the demo above as it
// is: --big-folder N adds folder 11, "Big Folder", with N messages;
// --mail M --mail-folders F adds F folders after it ("Mail Folder 1" ...)
// holding M unreceived messages to the user between them; --big-index N pads
// MSGFAST.BBS with records for other names up to N records in all. The
// user's mail sits in the index as a mail import tosses it: each folder's
// messages in one run, the runs spread evenly through the index.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "msgbase/records.h"

namespace {

namespace fs = std::filesystem;

constexpr int kDemoFolderCount = 10;
constexpr int kBigFolder = 11;
int g_folderCount = kDemoFolderCount;  // raised by the big options
const char* const kUserName = "Ann Reader";

bool g_lower = false;

std::string Named(const std::string& name) {
  if (!g_lower) return name;
  std::string out = name;
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "make_demo_bbs: cannot write %s\n", path.c_str());
    std::exit(2);
  }
}

void AppendFile(const fs::path& path, const uint8_t* bytes, size_t n) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(n));
  if (!out) {
    std::fprintf(stderr, "make_demo_bbs: cannot write %s\n", path.c_str());
    std::exit(2);
  }
}

uint32_t Packed(int year, int month, int day, int hour, int minute) {
  uint32_t date = static_cast<uint32_t>(((year - 1980) << 9) | (month << 5) | day);
  uint32_t time = static_cast<uint32_t>((hour << 11) | (minute << 5));
  return (date << 16) | time;
}

struct FolderDef {
  int number;
  std::string name;
  uint8_t kind;
  std::string origin;
  uint8_t aka;
};

const std::vector<FolderDef> kFolders = {
    {1, "Local Chat", 0, "", 0},
    {2, "Sysop Notes", 5, "", 0},
    {3, "Netmail", 1, "", 1},
    {4, "Fido Echo", 2, "Vantorra Demo Board, where the echo lives", 1},
    // 5 is left undefined
    {6, "Net Echo", 2, "", 2},
    {7, "Empty Folder", 0, "", 0},
    {8, "File Area", 3, "", 0},
    {9, "A Folder Whose Name Runs Past The List", 0, "", 0},
    {10, "Announcements", 0, "", 0},
};

struct Message {
  std::string from, to, subject;
  std::string text;  // lines separated by CR; the terminating zero is added
  uint8_t msgAttr = 1 << kAttrLocal;
  uint8_t netAttr = 0;
  uint16_t replyTo = 0;
  uint32_t posted = 0;
  uint32_t received = 0;
  NetAddress orig, dest;
};

class Tree {
 public:
  Tree(fs::path dir, std::string root) : dir_(std::move(dir)), root_(std::move(root)) {}

  fs::path MsgDir() const { return dir_ / Named("MSG"); }

  fs::path FolderFile(int folder, bool header) const {
    char name[16];
    std::snprintf(name, sizeof name, "%s%03d.BBS", header ? "MSGH" : "MSGT", folder);
    return MsgDir() / Named("AREA" + std::to_string((folder - 1) / 100 + 1)) / Named(name);
  }

  void CreateFolderFiles(int folder) {
    fs::create_directories(FolderFile(folder, true).parent_path());
    WriteFile(FolderFile(folder, true), {});
    WriteFile(FolderFile(folder, false), {});
  }

  // Stores one message the way the BBS's own tools leave it: text appended,
  // header appended, chain linked, the fast index and count updated.
  // Without `indexed` the index record is handed back in `record` instead.
  uint16_t Add(int folder, const Message& m, bool indexed = true, FastIndexRecord* record = nullptr) {
    std::vector<uint8_t> text(m.text.begin(), m.text.end());
    text.push_back(0);
    const fs::path textPath = FolderFile(folder, false);
    const fs::path headerPath = FolderFile(folder, true);
    const uint32_t start = static_cast<uint32_t>(fs::file_size(textPath));
    AppendFile(textPath, text.data(), text.size());

    const uint16_t number = static_cast<uint16_t>(fs::file_size(headerPath) / kMsgHeaderSize + 1);
    MsgHeader h;
    h.ReplyTo = m.replyTo;
    h.TextStart = static_cast<int32_t>(start);
    h.TextLength = static_cast<int32_t>(text.size());
    h.DestAddress = m.dest;
    h.OrigAddress = m.orig;
    h.MsgAttr = m.msgAttr;
    h.NetAttr = m.netAttr;
    h.PostDate = m.posted;
    h.RecvDate = m.received;
    h.ToName = m.to;
    h.FromName = m.from;
    h.Subject = m.subject;
    uint8_t raw[kMsgHeaderSize] = {};
    EncodeMsgHeader(h, raw);
    AppendFile(headerPath, raw, sizeof raw);

    if (m.replyTo != 0) LinkReply(headerPath, m.replyTo, number);

    const FastIndexRecord rec{NameKey(m.to), static_cast<uint16_t>(folder), number};
    if (indexed) {
      uint8_t fast[kFastIndexRecordSize];
      EncodeFastIndex(rec, fast);
      AppendFile(MsgDir() / Named("MSGFAST.BBS"), fast, sizeof fast);
    } else if (record != nullptr) {
      *record = rec;
    }
    counts_[folder] = number;
    return number;
  }

  void WriteCounts() {
    std::vector<uint8_t> bytes(2 * static_cast<size_t>(g_folderCount), 0);
    for (int f = 1; f <= g_folderCount; ++f) PutWord(&bytes[2 * static_cast<size_t>(f - 1)], counts_[static_cast<size_t>(f)]);
    WriteFile(MsgDir() / Named("MSGCOUNT.BBS"), bytes);
  }

 private:
  // The previous message of the chain gets SeeAlso = the new one.
  void LinkReply(const fs::path& headerPath, uint16_t previous, uint16_t number) {
    std::fstream f(headerPath, std::ios::binary | std::ios::in | std::ios::out);
    uint8_t raw[kMsgHeaderSize];
    f.seekg(static_cast<std::streamoff>((previous - 1) * kMsgHeaderSize));
    f.read(reinterpret_cast<char*>(raw), sizeof raw);
    MsgHeader h = DecodeMsgHeader(raw);
    h.SeeAlso = number;
    EncodeMsgHeader(h, raw);
    f.seekp(static_cast<std::streamoff>((previous - 1) * kMsgHeaderSize));
    f.write(reinterpret_cast<const char*>(raw), sizeof raw);
  }

  fs::path dir_;
  std::string root_;
  std::vector<uint16_t> counts_ = std::vector<uint16_t>(static_cast<size_t>(g_folderCount) + 1, 0);
};

std::string Lines(std::initializer_list<std::string> lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r";
  return out;
}

std::string LongText() {
  std::string out = Lines({"This is the long text of the demo board: a log of every night's",
                           "maintenance run, kept so that the sysop can look back at it.", ""});
  for (int i = 1; i <= 320; ++i) {
    char line[96];
    std::snprintf(line, sizeof line, "Line %03d: nightly maintenance finished, %d messages packed, %d bytes freed.",
                  i, (i * 37) % 500, (i * 7919) % 100000);
    out += line;
    out += "\r";
  }
  out += "\rEnd of the log.\r";
  return out;
}

std::vector<uint8_t> SystemConfigBytes(const std::string& root) {
  SystemConfig c;
  PutString(&c.raw[452], 250, root + "MSG\\");
  PutString(&c.raw[757], 250, root);
  c.raw[1632] = 0;
  PutString(&c.raw[4784], 60, "Vantorra Demo Board - Somewhere Quiet");
  return {c.raw.begin(), c.raw.end()};
}

std::vector<uint8_t> ConstantBytes() {
  std::vector<uint8_t> bytes(2048, 0);
  PutString(&bytes[50], 35, kUserName);
  PutWord(&bytes[159], static_cast<uint16_t>(g_folderCount));
  const NetAddress addresses[] = {{3, 712, 404, 0}, {2, 280, 1, 5}, {1, 1, 0, 0}};
  const char* const domains[] = {"fidonet", "fido net", ""};
  for (int a = 1; a <= 3; ++a) {
    PutAddress(&bytes[192 + 8 * a], addresses[a - 1]);
    PutString(&bytes[DomainOffset(a)], 20, domains[a - 1]);
  }
  return bytes;
}

std::vector<uint8_t> FolderBytes(const std::vector<FolderDef>& folders) {
  std::vector<uint8_t> bytes(kFolderRecordSize * static_cast<size_t>(g_folderCount), 0);
  for (const auto& f : folders) {
    FolderRecord r;
    r.name = f.name;
    r.kind = f.kind;
    r.origin = f.origin;
    r.aka = f.aka;
    EncodeFolderRecord(r, &bytes[kFolderRecordSize * static_cast<size_t>(f.number - 1)]);
  }
  return bytes;
}

std::vector<uint8_t> UserBytes() {
  const char* const users[] = {"Sysop", "Bob Smith", "ANN READER", "Carol Jones"};
  std::vector<uint8_t> bytes(kUserRecordSize * 4, 0);
  for (int i = 0; i < 4; ++i) PutString(&bytes[kUserRecordSize * i], 35, users[i]);
  return bytes;
}

void WriteMessages(Tree& t) {
  const NetAddress self{3, 712, 404, 0};
  const uint8_t local = 1 << kAttrLocal;
  const uint8_t received = 1 << kAttrReceived;
  auto msg = [](std::string from, std::string to, std::string subject, std::string text, uint32_t posted) {
    Message m;
    m.from = std::move(from);
    m.to = std::move(to);
    m.subject = std::move(subject);
    m.text = std::move(text);
    m.posted = posted;
    return m;
  };

  // 1 Local Chat: a reply chain, quotes, private, deleted and received mail.
  t.Add(1, msg("Sysop", "All", "Welcome to the demo board",
               Lines({"Hello everyone,", "", "this folder is for local chat. Be kind, quote little,",
                      "and sign your messages.", "", "-- Sysop"}),
               Packed(2026, 11, 2, 9, 15)));
  Message r1 = msg("Bob Smith", "Sysop", "Re: Welcome to the demo board",
                   Lines({"Sysop wrote:", "> this folder is for local chat. Be kind, quote little,",
                          "> and sign your messages.", "", "Will do. Thanks for setting it up!", "Bob"}),
                   Packed(2026, 11, 2, 11, 40));
  r1.replyTo = 1;
  t.Add(1, r1);
  Message r2 = msg("Ann Reader", "Bob Smith", "Re: Welcome to the demo board",
                   Lines({" BS> Will do. Thanks for setting it up!", "", "Same here - nice to see the board up again.",
                          "Ann"}),
                   Packed(2026, 11, 3, 8, 5));
  r2.replyTo = 2;
  t.Add(1, r2);
  Message p = msg("Carol Jones", "Ann Reader", "Lunch on Friday?",
                  Lines({"Hi Ann,", "", "are we still on for lunch on Friday? The usual place at noon.", "",
                         "Carol"}),
                  Packed(2026, 11, 10, 16, 20));
  p.msgAttr = local | (1 << kAttrPrivate);
  t.Add(1, p);
  Message seen = msg("Bob Smith", "Ann Reader", "Your modem settings",
                     Lines({"Ann,", "", "the init string that works here is ATZ followed by AT&F1.", "Bob"}),
                     Packed(2026, 11, 4, 19, 2));
  seen.msgAttr = local | received;
  seen.received = Packed(2026, 11, 5, 7, 30);
  t.Add(1, seen);
  Message del = msg("Dave Gray", "All", "FOR SALE: 2400 baud modem",
                    Lines({"Barely used. Make me an offer.", "Dave"}), Packed(2026, 11, 12, 13, 0));
  del.msgAttr = local | (1 << kAttrDeleted);
  t.Add(1, del);
  Message delToUser = msg("Dave Gray", "ann reader", "Modem still for sale",
                          Lines({"Ann, the modem is still for sale if you want it.", "Dave"}),
                          Packed(2026, 11, 13, 9, 45));
  delToUser.msgAttr = local | (1 << kAttrDeleted);
  t.Add(1, delToUser);
  t.Add(1, msg("Carol Jones", "All", "A line without any blank in it at all",
               Lines({"Here comes a very long run of characters without a single blank:",
                      std::string(120, '=') + "end",
                      "and a line with a > in the middle: abc def> ghi", "back to white."}),
               Packed(2026, 11, 14, 10, 10)));

  // 2 Sysop Notes (kind 5): the long text, and mail to the user.
  t.Add(2, msg("Sysop", "Sysop", "Maintenance log", LongText(), Packed(2026, 11, 20, 3, 0)));
  t.Add(2, msg("Sysop", "Ann Reader", "Your access level",
               Lines({"Ann,", "", "your access level has been raised to 50. Enjoy the file areas.", "", "Sysop"}),
               Packed(2026, 11, 21, 12, 0)));

  // 3 Netmail: control lines, addresses, pending and received.
  Message n1 = msg("Ann Reader", "Zed Point", "Point setup",
                   "\x01MSGID: 3:712/404 6b1a2c00\r\x01PID: Demo\rHello Zed,\r\rhow is the point setup going?\rAnn\r",
                   Packed(2026, 11, 6, 21, 0));
  n1.msgAttr = local | (1 << kAttrNetPending);
  n1.netAttr = (1 << kNetKillSent) | (1 << kNetCrash);
  n1.orig = self;
  n1.dest = {3, 712, 1, 7};
  t.Add(3, n1);
  Message n2 = msg("Zed Point", "Ann Reader", "Re: Point setup",
                   "\x01MSGID: 3:712/1.7 6b1a3f10\r\x01REPLY: 3:712/404 6b1a2c00\rHi Ann,\r\r> how is the point setup going?\r\rAll good now, thanks for asking.\rZed\r",
                   Packed(2026, 11, 7, 8, 0));
  n2.msgAttr = 0;
  n2.orig = {3, 712, 1, 7};
  n2.dest = self;
  t.Add(3, n2);

  // 4 Fido Echo: its own origin, tear and origin lines, soft line ends.
  const std::string tear = "--- Tobrind V1.00 \r * Origin: Vantorra Demo Board, where the echo lives (3:712/404)\r";
  Message e1 = msg("Eve Adams", "All", "Soft line ends",
                   "\x01MSGID: 3:712/404@fidonet 6b1b0000\rThis paragraph was written by an editor that\x8dmarks soft line"
                   " ends\x8dwith the byte 8Dh instead of a CR.\r\rThe reader ends lines there as well.\r\r" +
                       tear,
                   Packed(2026, 11, 8, 14, 0));
  e1.msgAttr = 0;
  e1.orig = self;
  t.Add(4, e1);
  Message e2 = msg("Frank Moor", "Ann Reader", "Echo question for you",
                   "\x01MSGID: 2:280/1.5 6b1b1111\rAnn, you asked about the echo rules:\r\r"
                   " EA> Soft line ends\r\rThey are fine here.\r\r--- SomeReader 2.0\r * Origin: Far Away (2:280/1.5)\r",
                   Packed(2026, 11, 9, 9, 30));
  e2.msgAttr = 0;
  e2.orig = {2, 280, 1, 5};
  t.Add(4, e2);
  Message e3 = msg("Ann Reader", "Frank Moor", "Re: Echo question for you",
                   "\x01MSGID: 3:712/404@fidonet 6b1b2222\r FM> They are fine here.\r\rGood to know, thanks.\r\r" + tear,
                   Packed(2026, 11, 9, 18, 0));
  e3.msgAttr = local;
  e3.replyTo = 2;
  e3.orig = self;
  t.Add(4, e3);

  // 6 Net Echo: a domain with a blank, the default origin.
  Message f1 = msg("Gina Hall", "All", "First post in the net echo",
                   "\x01MSGID: \"2:280/1.5@fido net\" 6b1c0000\rFirst!\r\r--- Tobrind V1.00 \r"
                   " * Origin: Vantorra Demo Board - Somewhere Quiet (2:280/1.5)\r",
                   Packed(2026, 11, 15, 20, 0));
  f1.msgAttr = 0;
  f1.orig = {2, 280, 1, 5};
  t.Add(6, f1);

  // 9 Long folder name; 10 Announcements with mail to the user.
  t.Add(9, msg("Sysop", "All", "Why this folder has a long name",
               Lines({"Its name is longer than the folder list shows."}), Packed(2026, 11, 16, 9, 0)));
  t.Add(10, msg("Sysop", "All", "New hours", Lines({"The board is now up around the clock."}),
                Packed(2026, 11, 17, 9, 0)));
  t.Add(10, msg("Sysop", "Ann Reader", "Thanks for the help",
                Lines({"Ann, thanks for testing the new reader.", "", "Sysop"}), Packed(2026, 11, 18, 9, 0)));
}

struct BigOptions {
  size_t folderMessages = 0;
  size_t mail = 0;
  size_t mailFolders = 0;
  size_t indexRecords = 0;
};

const char kUsage[] =
    "usage: make_demo_bbs DIR [--lower] [--dos-root ROOT] [--big-folder N] [--mail M --mail-folders F]"
    " [--big-index N]\n";

void WriteBigData(Tree& t, const BigOptions& big) {
  auto message = [](size_t k, const std::string& to) {
    Message m;
    m.from = "Writer " + std::to_string(k % 97);
    m.to = to;
    m.subject = "Subject of message number " + std::to_string(k);
    m.text = "Text of message " + std::to_string(k) + "\r";
    m.posted = Packed(2026, 11, 1 + static_cast<int>(k % 28), static_cast<int>(k % 24), static_cast<int>(k % 60));
    return m;
  };
  for (size_t k = 1; k <= big.folderMessages; ++k) t.Add(kBigFolder, message(k, k % 3 == 0 ? "All" : "Sysop"));

  // The mail runs, one per folder, and the index they are spread through.
  std::vector<std::vector<uint8_t>> runs;
  for (size_t f = 1; f <= big.mailFolders; ++f) {
    const size_t count = big.mail / big.mailFolders + (f <= big.mail % big.mailFolders ? 1 : 0);
    std::vector<uint8_t> run;
    for (size_t k = 0; k < count; ++k) {
      FastIndexRecord rec;
      t.Add(kBigFolder + static_cast<int>(f), message(k, kUserName), false, &rec);
      uint8_t raw[kFastIndexRecordSize];
      EncodeFastIndex(rec, raw);
      run.insert(run.end(), raw, raw + sizeof raw);
    }
    runs.push_back(std::move(run));
  }
  if (runs.empty() && big.indexRecords == 0) return;

  const fs::path indexPath = t.MsgDir() / Named("MSGFAST.BBS");
  std::vector<uint8_t> index(fs::file_size(indexPath));
  {
    std::ifstream in(indexPath, std::ios::binary);
    in.read(reinterpret_cast<char*>(index.data()), static_cast<std::streamsize>(index.size()));
  }
  size_t mailRecords = 0;
  for (const auto& run : runs) mailRecords += run.size() / kFastIndexRecordSize;
  const size_t have = index.size() / kFastIndexRecordSize + mailRecords;
  const size_t filler = big.indexRecords > have ? big.indexRecords - have : 0;
  // Other names' mail, pointing at the demo folders.
  const size_t gap = filler / (runs.size() + 1);
  size_t written = 0;
  auto addFiller = [&](size_t n) {
    for (size_t k = 0; k < n; ++k, ++written) {
      uint8_t raw[kFastIndexRecordSize];
      EncodeFastIndex({NameKey("Reader " + std::to_string(written % 5000)), static_cast<uint16_t>(1 + written % 4),
                       static_cast<uint16_t>(1 + written % 2)},
                      raw);
      index.insert(index.end(), raw, raw + sizeof raw);
    }
  };
  for (const auto& run : runs) {
    addFiller(gap);
    index.insert(index.end(), run.begin(), run.end());
  }
  addFiller(filler - written);
  WriteFile(indexPath, index);
}

}  // namespace

int main(int argc, char** argv) {
  std::string dirArg;
  std::string root;
  BigOptions big;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--lower") {
      g_lower = true;
    } else if (a == "--dos-root" && i + 1 < argc) {
      root = argv[++i];
    } else if ((a == "--big-folder" || a == "--mail" || a == "--mail-folders" || a == "--big-index") && i + 1 < argc) {
      const long n = std::strtol(argv[++i], nullptr, 10);
      if (n < 0 || (a != "--big-index" && n > 65535)) {
        std::fprintf(stderr, "make_demo_bbs: %s out of range\n", a.c_str());
        return 2;
      }
      (a == "--big-folder" ? big.folderMessages : a == "--mail" ? big.mail : a == "--mail-folders" ? big.mailFolders
                                                                                                 : big.indexRecords) =
          static_cast<size_t>(n);
    } else if (a == "--help" || a == "-h") {
      std::printf("%s", kUsage);
      return 0;
    } else if (dirArg.empty()) {
      dirArg = a;
    } else {
      std::fprintf(stderr, "make_demo_bbs: unexpected argument %s\n", a.c_str());
      return 2;
    }
  }
  if (dirArg.empty()) {
    std::fprintf(stderr, "%s", kUsage);
    return 2;
  }
  if (big.mail > 0 && big.mailFolders == 0) big.mailFolders = 1;
  std::vector<FolderDef> folders = kFolders;
  if (big.folderMessages > 0 || big.mailFolders > 0) {
    folders.push_back({kBigFolder, "Big Folder", 0, "", 0});
    for (size_t k = 1; k <= big.mailFolders; ++k) {
      folders.push_back({kBigFolder + static_cast<int>(k), "Mail Folder " + std::to_string(k), 0, "", 0});
    }
    g_folderCount = kBigFolder + static_cast<int>(big.mailFolders);
  }
  fs::path dir = fs::absolute(dirArg).lexically_normal();
  fs::create_directories(dir);
  if (root.empty()) root = dir.string();
  if (root.back() != '/' && root.back() != '\\') root += (root.find('\\') != std::string::npos ? "\\" : "/");

  Tree tree(dir, root);
  WriteFile(dir / Named("CONFIG.BRX"), SystemConfigBytes(root));
  WriteFile(dir / Named("CONSTANT.BRX"), ConstantBytes());
  WriteFile(dir / Named("MESSAGES.BRX"), FolderBytes(folders));
  WriteFile(dir / Named("USERS.BBS"), UserBytes());
  fs::create_directories(tree.MsgDir());
  WriteFile(tree.MsgDir() / Named("MSGFAST.BBS"), {});
  WriteFile(tree.MsgDir() / Named("MSGEXPRT.BBS"), std::vector<uint8_t>(static_cast<size_t>(g_folderCount), 0));
  for (const auto& f : folders) {
    if (f.kind != 3) tree.CreateFolderFiles(f.number);
  }
  WriteMessages(tree);
  WriteBigData(tree, big);
  tree.WriteCounts();
  std::printf("Demo BBS written to %s (user \"%s\")\n", dir.c_str(), kUserName);
  return 0;
}
