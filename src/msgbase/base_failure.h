// What the message base hands up when a file operation fails, instead of
// ending the program: the command that called decides what follows.
#pragma once
#include <string>

struct BaseFailure {
  int dosError = 0;            // 0: nothing failed
  const char* operation = "";  // the operation an I/O error happened in
  std::string path;            // an open that failed: the file (empty for other I/O)
  std::string reason;          // ... and the host's reason it was refused
  bool Failed() const { return dosError != 0; }
};

// An I/O error in `operation`; the first failure of a call is the one kept.
inline bool NoteError(BaseFailure& failure, int dosError, const char* operation) {
  if (dosError == 0) return false;
  if (!failure.Failed()) {
    failure.dosError = dosError;
    failure.operation = operation;
  }
  return true;
}
