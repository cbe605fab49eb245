// Several nodes (processes) appending to the same message base at once, with
// readers reading meanwhile; afterwards every invariant of the files holds.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <map>
#include <random>
#include <set>

#include "fixture.h"

namespace {

using namespace msgbase_test;

constexpr int kWriters = 4;
constexpr int kAppendsEach = 16;
constexpr int kReaders = 2;
constexpr uint16_t kFolders[] = {1, 2, 3, 5};  // local, netmail, echomail, local kind 5
constexpr int kInitialMessages = 4;

std::string Marker(int writer, int append) {
  return "[W" + std::to_string(writer) + "A" + std::to_string(append) + "]";
}

void QuietStdin() {
  int fd = open("/dev/null", O_RDONLY);
  if (fd >= 0) {
    dup2(fd, 0);
    close(fd);
  }
}

// A writer node: appends to the shared folders (mostly the first), some
// messages as replies. Exit code 0 when every append stored its message.
int RunWriter(int writer, int startFd) {
  QuietStdin();
  char c;
  while (read(startFd, &c, 1) < 0) {  // all writers start together
  }
  std::mt19937 rng(static_cast<unsigned>(writer) * 7919u + 17u);
  for (int a = 0; a < kAppendsEach; ++a) {
    const uint16_t folder = kFolders[(writer + a) % 2 == 0 ? 0 : 1 + rng() % 3];
    const uint16_t replyTo = rng() % 3 == 0 ? static_cast<uint16_t>(1 + rng() % kInitialMessages) : 0;
    std::string body = Marker(writer, a) + "\r" + std::string(10 + rng() % 3000, static_cast<char>('a' + a));
    if (Append(folder, "User " + std::to_string(writer), body, replyTo) == 0) return 10 + a;
  }
  return 0;
}

// A reader node: reads every message of every folder again and again until
// told to stop; every text it sees must be whole (a marker or an initial
// text at the start, its zero at the end). Exit code 0 when all were.
int RunReader(int stopFd) {
  QuietStdin();
  std::vector<uint8_t> buffer(65000);
  int rounds = 0;
  for (;;) {
    char c;
    bool stop = read(stopFd, &c, 1) == 0;
    for (uint16_t folder : kFolders) {
      FolderFiles files;
      if (!OpenFolder(folder, files)) return 2;
      const uint16_t count = HeaderCount(files);
      for (uint16_t n = 1; n <= count; ++n) {
        MsgHeader h;
        uint32_t got = 0;
        if (!ReadMessage(files, n, h, buffer.data(), static_cast<uint32_t>(buffer.size()), got)) return 3;
        if (h.TextLength <= 0 || got < static_cast<uint32_t>(h.TextLength)) return 4;
        if (buffer[h.TextLength - 1] != 0) return 5;
        std::string start(reinterpret_cast<char*>(buffer.data()), std::min<uint32_t>(got, 80));
        if (start.find("[W") == std::string::npos && start.rfind("initial", 0) != 0) return 6;
      }
      CloseFolder(files);
    }
    ++rounds;
    if (stop) return rounds > 0 ? 0 : 7;
  }
}

struct Folder {
  std::vector<MsgHeader> headers;  // index 0 is message 1
  Bytes text;
};

Folder Load(const BbsTree& tree, uint16_t folder) {
  Folder f;
  Bytes raw = ReadBytes(tree.Header(folder));
  EXPECT_EQ(raw.size() % kMsgHeaderSize, 0u) << "folder " << folder;
  for (size_t off = 0; off + kMsgHeaderSize <= raw.size(); off += kMsgHeaderSize) {
    f.headers.push_back(DecodeMsgHeader(raw.data() + off));
  }
  f.text = ReadBytes(tree.Text(folder));
  return f;
}

void CheckInvariants(const BbsTree& tree) {
  std::map<uint16_t, Folder> folders;
  for (uint16_t folder : kFolders) folders[folder] = Load(tree, folder);

  // Every header points at its own whole text; the texts tile the file.
  std::set<std::string> markers;
  for (auto& [number, f] : folders) {
    std::vector<std::pair<int32_t, int32_t>> spans;
    for (size_t i = 0; i < f.headers.size(); ++i) {
      const MsgHeader& h = f.headers[i];
      SCOPED_TRACE("folder " + std::to_string(number) + " message " + std::to_string(i + 1));
      ASSERT_GT(h.TextLength, 0);
      ASSERT_LE(static_cast<size_t>(h.TextStart) + static_cast<size_t>(h.TextLength), f.text.size());
      std::string text(f.text.begin() + h.TextStart, f.text.begin() + h.TextStart + h.TextLength);
      EXPECT_EQ(text.back(), '\0');
      EXPECT_EQ(text.find('\0'), text.size() - 1);
      if (i >= kInitialMessages) {
        size_t at = text.find("[W");
        ASSERT_NE(at, std::string::npos);
        std::string marker = text.substr(at, text.find(']', at) - at + 1);
        EXPECT_TRUE(markers.insert(marker).second) << "stored twice: " << marker;
        // The recipient is the writer named in the marker.
        EXPECT_EQ(h.ToName, "User " + marker.substr(2, marker.find('A') - 2));
      }
      spans.emplace_back(h.TextStart, h.TextLength);
    }
    std::sort(spans.begin(), spans.end());
    int64_t end = 0;
    for (auto [start, length] : spans) {
      EXPECT_EQ(start, end) << "folder " << number << ": texts overlap or leave a gap";
      end = static_cast<int64_t>(start) + length;
    }
    EXPECT_EQ(end, static_cast<int64_t>(f.text.size())) << "folder " << number;
  }
  EXPECT_EQ(markers.size(), static_cast<size_t>(kWriters * kAppendsEach));

  // MSGFAST.BBS: one record per append, naming the message's recipient.
  Bytes fast = ReadBytes(tree.Msg("MSGFAST.BBS"));
  ASSERT_EQ(fast.size(), 8u * kWriters * kAppendsEach);
  std::set<std::pair<uint16_t, uint16_t>> indexed;
  for (size_t off = 0; off < fast.size(); off += 8) {
    FastIndexRecord r = DecodeFastIndex(fast.data() + off);
    ASSERT_TRUE(folders.count(r.folder)) << "record " << off / 8;
    const Folder& f = folders[r.folder];
    ASSERT_GT(r.message, kInitialMessages);
    ASSERT_LE(r.message, f.headers.size());
    EXPECT_EQ(r.nameKey, NameKey(f.headers[r.message - 1].ToName));
    EXPECT_TRUE(indexed.insert({r.folder, r.message}).second);
  }

  // MSGCOUNT.BBS: each folder's word is its header count.
  Bytes count = ReadBytes(tree.Msg("MSGCOUNT.BBS"));
  for (auto& [number, f] : folders) {
    EXPECT_EQ(GetWord(count.data() + 2 * (number - 1)), f.headers.size()) << "folder " << number;
  }

  // Reply chains: forward and backward links agree and never loop.
  for (auto& [number, f] : folders) {
    const size_t n = f.headers.size();
    for (size_t i = 1; i <= n; ++i) {
      const MsgHeader& h = f.headers[i - 1];
      SCOPED_TRACE("folder " + std::to_string(number) + " message " + std::to_string(i));
      if (h.SeeAlso != 0) {
        ASSERT_LE(h.SeeAlso, n);
        EXPECT_GT(h.SeeAlso, i);
        EXPECT_EQ(f.headers[h.SeeAlso - 1].ReplyTo, i);
      }
      if (h.ReplyTo != 0) {
        ASSERT_LE(h.ReplyTo, n);
        EXPECT_EQ(f.headers[h.ReplyTo - 1].SeeAlso, i);
      }
    }
  }
}

TEST(MultiProcess, NodesAppendingAndReadingAtOnceLoseAndCorruptNothing) {
  BbsTree tree;
  for (uint16_t folder : kFolders) {
    for (int i = 0; i < kInitialMessages; ++i) tree.AddRaw(folder, "initial " + std::to_string(i));
  }
  // MSGCOUNT.BBS as the BBS left it for the initial messages.
  Bytes count = ReadBytes(tree.Msg("MSGCOUNT.BBS"));
  for (uint16_t folder : kFolders) PutWord(count.data() + 2 * (folder - 1), kInitialMessages);
  WriteAll(tree.Msg("MSGCOUNT.BBS"), count);

  int stop[2];
  ASSERT_EQ(pipe(stop), 0);
  fcntl(stop[0], F_SETFL, O_NONBLOCK);  // readers poll it between rounds
  std::vector<pid_t> readers, writers;
  for (int r = 0; r < kReaders; ++r) {
    pid_t pid = fork();
    if (pid == 0) {
      close(stop[1]);
      _exit(RunReader(stop[0]));
    }
    readers.push_back(pid);
  }
  close(stop[0]);
  int start[2];
  ASSERT_EQ(pipe(start), 0);
  for (int w = 0; w < kWriters; ++w) {
    pid_t pid = fork();
    if (pid == 0) {
      close(stop[1]);
      close(start[1]);
      _exit(RunWriter(w, start[0]));
    }
    writers.push_back(pid);
  }
  close(start[0]);
  close(start[1]);
  for (pid_t pid : writers) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer status " << status;
  }
  // Readers see the pipe close and finish one more full round.
  close(stop[1]);
  for (pid_t pid : readers) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "reader status " << status;
  }
  CheckInvariants(tree);
}

}  // namespace
