// An open that takes the sharing guard and then cannot let it go. The kernel
// refusal is staged by wrapping fcntl for this test program: every call goes
// to the kernel except the one release the test refuses.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>

#include "platform/dos_file.h"
#include "platform/platform_test_util.h"

namespace {

// The byte every sharing check locks while it tests and takes its own bytes.
constexpr off_t kGuardByte = 0x7FFFFF00;

bool g_refuseGuardRelease = false;

}  // namespace

extern "C" int fcntl(int fd, int cmd, ...) {
  va_list args;
  va_start(args, cmd);
  void* arg = va_arg(args, void*);
  va_end(args);
  if (g_refuseGuardRelease && cmd == F_OFD_SETLK) {
    const auto* fl = static_cast<const struct flock*>(arg);
    if (fl->l_type == F_UNLCK && fl->l_start == kGuardByte && fl->l_len == 1) {
      g_refuseGuardRelease = false;
      errno = ENOLCK;
      return -1;
    }
  }
  return static_cast<int>(syscall(SYS_fcntl, fd, cmd, arg));
}

namespace {

// The guard left held would keep every other open that writes or denies
// writing out of the file for as long as this descriptor lives: the open
// fails instead, and closing its descriptor frees the guard at once.
TEST(DosFileGuard, AGuardThatCannotBeReleasedFailsTheOpenAndFreesTheFile) {
  platform_test::TempDir dir;
  platform_test::WriteFile(dir / "MSGCOUNT.BBS", "0000");
  const std::string path = dir / "MSGCOUNT.BBS";

  g_refuseGuardRelease = true;
  DosFile first;
  EXPECT_EQ(DosOpen(first, path, kOpenWriteDenyNone, 2), kDosAccessDenied);
  EXPECT_FALSE(first.IsOpen());
  EXPECT_FALSE(g_refuseGuardRelease) << "the release was never tried";

  DosFile other;
  EXPECT_EQ(DosOpen(other, path, kOpenWriteDenyWrite, 2), kDosOk);
}

}  // namespace
