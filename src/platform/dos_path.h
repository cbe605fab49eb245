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
// A path as the program keeps it: one in DOS form (beginning with a drive
// letter) in upper case, as the BBS names its paths; a host path exactly as
// typed, since the host tells names apart by case and a twin directory
// differing only in case must not be taken for it.
std::string ProgramPathCase(const std::string& path);
// What a create of this name would open, found the way ResolveForCreate
// finds it: 0 an existing file, 2 nothing of that name yet, 3 a directory on
// the way is missing, 5 a directory or another entry that is no file.
int ExistingForCreate(const std::string& dosPath);
// Puts the file `from` in the place of `to` in one step, so that `to` holds
// either its old bytes or all of the new ones, never a part. Both lie in the
// same directory. An existing `to` lends its permission bits to the new
// file; when `to` is a symbolic link, the file it points at is replaced.
// Returns 0 or a DOS error; on an error `from` is left as it was.
int DosReplaceFile(const std::string& from, const std::string& to);
// Makes a path fully qualified: a relative path is resolved against the
// current directory; "." and ".." components are folded.
std::string FullyQualified(const std::string& dosPath);
