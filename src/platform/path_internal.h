// Shared by the platform's path, file and directory-search code; not part of
// the contract other modules build on.
#pragma once
#include <sys/stat.h>

#include <string>
#include <vector>

// A DOS or host path reduced to an absolute list of components: relative
// paths are joined to the current directory and "." / ".." are folded the way
// DOS folds them (".." at a root stays at the root).
struct CanonicalPath {
  bool onDrive = false;  // X: form, rooted at DOS_DRIVE_X
  char drive = 0;        // upper-case letter when onDrive
  std::vector<std::string> components;
  char trailingSeparator = 0;  // '\' or '/' when the text ended in one
};

// False for text no path can come from (an embedded NUL byte).
bool CanonicalizePath(const std::string& path, CanonicalPath& out);
// The host directory a canonical path starts from: "/" or the drive's root.
// False when the drive letter is not mapped.
bool HostBase(const CanonicalPath& p, std::string& base);
// Finds one component inside a host directory: the exact name when it exists,
// otherwise the first name (in byte order) equal to it without regard to ASCII
// case. With wantDirectory only directories count.
bool FindComponent(const std::string& dir, const std::string& name, bool wantDirectory,
                   std::string& found);
// Joins a host directory and one name.
std::string JoinHost(const std::string& dir, const std::string& name);
// Resolves every component but the last (which must be present in p) and
// gives the stat of the directory found; 0 or 3.
int ResolveDirectory(const CanonicalPath& p, std::string& hostDir, struct stat& st);
// Opens an existing file by its DOS name with the open(2) flags given (no
// O_CREAT): kDosOk with the descriptor in fd, or a DOS error, with the errno
// of a failed open in hostError (0 when the lookup failed). `regular` is true
// when the lookup has just seen the entry as a regular file, so a read-only
// open need not check for a directory.
int OpenExisting(const std::string& dosPath, int flags, int& fd, int& hostError, bool& regular);
// Every name in the host directory `dir` ("." and ".." too, as listed), whose
// stat `st` was taken just before; false when it cannot be read.
bool ListDirectory(const std::string& dir, const struct stat& st, std::vector<std::string>& names);
// errno of a failed system call to a DOS error number.
int DosErrorFromErrno(int err);
