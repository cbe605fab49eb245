// What this machine gives processes that work on shared files, with none of
// the program's code in the way: the ceiling the appends rows of the speed
// table meet. Not a row of the table; run it beside one:
//   build-bench/machine_model
// Two models, each as 4 processes against 1 doing the same work in all:
// - hand-over: the processes take turns holding a lock on one byte (waiting
//   in the kernel, as the program's nodes queue for a folder), with two
//   thirds of each turn's system calls made while holding it, as in an
//   append to one folder;
// - shared file: each turn makes the same calls (open, three locks, fstat,
//   write, close) three times on a file of the process's own, then three
//   times on one file all processes share, never waiting, as appends to
//   four folders meet on the message base's index files.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

void Lock(int fd, short type, off_t at, bool wait) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = at;
  fl.l_len = 1;
  fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl);
}

// A few system calls that touch the file's lock list, as a sharing check
// does.
void Calls(int fd, int count) {
  for (int i = 0; i < count; ++i) {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 2000 + i;
    fl.l_len = 1;
    fcntl(fd, F_OFD_GETLK, &fl);
  }
}

void HandOverTurns(const std::string& dir, int turns) {
  const int fd = open((dir + "/turn").c_str(), O_RDWR);
  for (int t = 0; t < turns; ++t) {
    Lock(fd, F_WRLCK, 100, true);
    Calls(fd, 60);
    Lock(fd, F_UNLCK, 100, false);
    Calls(fd, 30);
  }
  close(fd);
}

// Writes 8 bytes at the end of the file (growing it, as a message or an
// index record does) or in the process's own place in it (as a count does).
void FileCalls(const std::string& path, int slot, bool atEnd) {
  const int fd = open(path.c_str(), O_RDWR);
  Lock(fd, F_WRLCK, 1000, false);
  Lock(fd, F_RDLCK, 1001 + slot, false);
  Lock(fd, F_UNLCK, 1000, false);
  struct stat st {};
  fstat(fd, &st);
  pwrite(fd, "12345678", 8, atEnd ? st.st_size : 8 * slot);
  close(fd);
}

void SharedFileTurns(const std::string& dir, int turns, int process, bool shared) {
  const std::string own = dir + "/own" + std::to_string(process);
  close(open(own.c_str(), O_CREAT | O_RDWR, 0644));
  const std::string other = shared ? dir + "/shared" : own;
  for (int t = 0; t < turns; ++t) {
    for (int r = 0; r < 3; ++r) FileCalls(own, process, true);
    for (int r = 0; r < 3; ++r) FileCalls(other, process, r == 0);
  }
}

// Turns a second of `processes` processes sharing `total` turns.
template <typename Work>
double Rate(int processes, int total, Work work) {
  const auto start = std::chrono::steady_clock::now();
  for (int p = 0; p < processes; ++p) {
    if (fork() == 0) {
      work(total / processes, p);
      _exit(0);
    }
  }
  while (wait(nullptr) > 0) {
  }
  return total / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
  char tmpl[] = "/tmp/tobrind_model_XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  for (const char* name : {"/turn", "/shared"}) close(open((dir + name).c_str(), O_CREAT | O_RDWR, 0644));
  constexpr int kTurns = 8000;
  auto handOver = [&](int turns, int) { HandOverTurns(dir, turns); };
  auto ownFiles = [&](int turns, int p) { SharedFileTurns(dir, turns, p, false); };
  auto sharedFile = [&](int turns, int p) { SharedFileTurns(dir, turns, p, true); };
  const double one = Rate(1, kTurns, handOver), four = Rate(4, kTurns, handOver);
  std::printf("hand-over on one lock:        4 processes %.2fx 1 (%.0f against %.0f turns/s)\n", four / one, four, one);
  const double own1 = Rate(1, kTurns, ownFiles), own4 = Rate(4, kTurns, ownFiles);
  std::printf("own files only:               4 processes %.2fx 1\n", own4 / own1);
  const double shared1 = Rate(1, kTurns, sharedFile), shared4 = Rate(4, kTurns, sharedFile);
  std::printf("half the calls on one shared: 4 processes %.2fx 1\n", shared4 / shared1);
  std::filesystem::remove_all(dir);
  return 0;
}
