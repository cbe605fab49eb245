#include "reader/session_state.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "msgbase/bbs_config.h"
#include "msgbase/records.h"
#include "platform/ascii_case.h"
#include "platform/dos_path.h"

namespace {

constexpr size_t kUserCapacity = 35;
constexpr size_t kFolderOffset = 36;

std::vector<uint8_t> ReadAll(const std::string& hostPath) {
  std::vector<uint8_t> bytes;
  const int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return bytes;
  uint8_t buf[4096];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    bytes.insert(bytes.end(), buf, buf + n);
  }
  close(fd);
  bytes.resize(bytes.size() - bytes.size() % kSessionRecordSize);
  return bytes;
}

bool WriteAll(int fd, const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool SameUser(const std::string& a, const std::string& b) {
  return UpperCaseAscii(a.substr(0, kUserCapacity)) == UpperCaseAscii(b.substr(0, kUserCapacity));
}

}  // namespace

std::array<uint8_t, kSessionRecordSize> EncodeSessionRecord(const SessionRecord& r) {
  std::array<uint8_t, kSessionRecordSize> raw{};
  PutString(raw.data(), kUserCapacity, r.user);
  PutWord(raw.data() + kFolderOffset, r.folder);
  return raw;
}

SessionRecord DecodeSessionRecord(const uint8_t* p) {
  return {GetString(p, kUserCapacity), GetWord(p + kFolderOffset)};
}

std::string SessionStatePath() {
  std::string host;
  if (ResolveForCreate(g_config.systemPath + "QXSTATE.Dat", host) != 0) return std::string();
  return host;
}

uint16_t StoredFolderOf(const std::string& user) {
  const std::string path = SessionStatePath();
  if (path.empty()) return 0;
  const std::vector<uint8_t> bytes = ReadAll(path);
  for (size_t at = 0; at < bytes.size(); at += kSessionRecordSize) {
    const SessionRecord r = DecodeSessionRecord(&bytes[at]);
    if (SameUser(r.user, user)) return r.folder;
  }
  return 0;
}

bool StoreFolderOf(const std::string& user, uint16_t folder) {
  const std::string path = SessionStatePath();
  if (path.empty()) return false;
  const size_t slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  // Nodes of several users share the file: the directory lock keeps one
  // node's read-change-replace from losing another's record.
  const int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return false;
  flock(dirFd, LOCK_EX);

  std::vector<uint8_t> bytes = ReadAll(path);
  const auto record = EncodeSessionRecord({user, folder});
  bool replaced = false;
  for (size_t at = 0; at < bytes.size() && !replaced; at += kSessionRecordSize) {
    if (!SameUser(DecodeSessionRecord(&bytes[at]).user, user)) continue;
    std::copy(record.begin(), record.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    replaced = true;
  }
  if (!replaced) bytes.insert(bytes.end(), record.begin(), record.end());

  const std::string temp = path + "." + std::to_string(getpid()) + ".tmp";
  bool ok = false;
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd >= 0) {
    ok = WriteAll(fd, bytes) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) unlink(temp.c_str());
  }
  flock(dirFd, LOCK_UN);
  close(dirFd);
  return ok;
}
