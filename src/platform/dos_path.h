// Translation of DOS paths to host paths.
//
// `\` and `/` both separate components; a drive letter X: maps to the
// directory named by the environment variable DOS_DRIVE_X; a path without a
// drive letter is a host path. Each component is found without regard to case
// (an exact match first), because the BBS's files were named on a system that
// ignores case.
#pragma once
#include <string>

// Resolves an existing file or directory. Returns 0, 2 (last component
// missing) or 3 (a directory on the way is missing).
int ResolveExisting(const std::string& dosPath, std::string& hostPath);
// Resolves a path whose last component may not exist yet (for create): the
// directories must exist; an existing last component is matched without
// regard to case, a new one keeps the case given. Returns 0 or 3.
int ResolveForCreate(const std::string& dosPath, std::string& hostPath);
// The current directory in DOS form when the host path lies under a mapped
// drive, otherwise the host path itself; always without a trailing separator
// except for a root.
std::string CurrentDirectory();
// Makes a path fully qualified: a relative path is resolved against the
// current directory; "." and ".." components are folded.
std::string FullyQualified(const std::string& dosPath);
