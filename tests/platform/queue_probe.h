// Looks at the queue byte of a host file from outside, as a test sees
// another node: whether some open holds the turn, whether some process waits
// for it in the kernel, and a turn held by hand.
#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/dos_file.h"

namespace queue_probe {

inline struct flock QueueByte(short type) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(kQueueLockByte);
  fl.l_len = 1;
  return fl;
}

// True when some open file description holds a lock on the queue byte.
inline bool TurnHeld(const std::string& hostPath) {
  const int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct flock fl = QueueByte(F_WRLCK);
  const bool held = fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
  close(fd);
  return held;
}

// Takes the turn as a node of this program in its turn holds it (and nothing
// else); closing the descriptor gives it up. -1 when it could not be had.
inline int HoldTurn(const std::string& hostPath) {
  const int fd = open(hostPath.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return -1;
  struct flock fl = QueueByte(F_WRLCK);
  if (fcntl(fd, F_OFD_SETLK, &fl) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// True when a process sleeps in the kernel waiting for the file's queue
// byte: /proc/locks lists a blocked request ("->") for the inode and byte.
inline bool TurnAwaited(const std::string& hostPath) {
  struct stat st {};
  if (stat(hostPath.c_str(), &st) != 0) return false;
  const std::string inode = ":" + std::to_string(st.st_ino);
  const std::string byte = std::to_string(kQueueLockByte);
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    if (line.find("->") == std::string::npos) continue;
    std::istringstream fields(line);
    std::vector<std::string> f;
    for (std::string w; fields >> w;) f.push_back(w);
    if (f.size() < 3) continue;
    const std::string& device = f[f.size() - 3];
    const bool sameInode = device.size() > inode.size() &&
                           device.compare(device.size() - inode.size(), inode.size(), inode) == 0;
    if (sameInode && f[f.size() - 2] == byte) return true;
  }
  return false;
}

// Polls until a process waits for the file's turn (true), or until
// `stillGoing` says the one expected to wait has finished or about a minute
// has passed (false).
inline bool AwaitWaiter(const std::string& hostPath, const std::function<bool()>& stillGoing) {
  for (int i = 0; i < 60000; ++i) {
    if (TurnAwaited(hostPath)) return true;
    if (!stillGoing()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

}  // namespace queue_probe
