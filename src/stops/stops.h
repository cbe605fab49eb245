// Every way the program ends on a failure, in one table, and the one
// function that ends it so.
//
// The platform and the message base never end the program: they hand up a
// DOS error number (and, for a refused open, the file and the reason). The
// commands and start-up decide here that a failure stops the program; the
// texts and exit codes are the program's own and are kept byte for byte.
#pragma once
#include <string>

#include "msgbase/base_failure.h"

enum class StopId {
  kRuntimeError,        // an I/O failure: the error number and the operation
  kFileNotFound,        // a shared open found no file: the (upper-cased) path
  kFileRefused,         // the host refused an open: the path and the reason
  kUserNotFound,        // start-up found no user record: the name and the file
  kSystemPathInvalid,   // BRX names no directory
  kConfigMissing,       // no CONFIG.BRX
  kConstantMissing,     // no CONSTANT.BRX
  kOpenArea,            // a folder could not be opened for reading
  kOpenAreaSelect,      // ... while selecting or forwarding to it
  kOpenAreaReply,       // ... to reply in it
  kOpenAreaForRead,     // ... to return to it after forwarding
  kOpenAreaForWrite,    // a folder could not be opened for writing
  kOpenAreaToStore,     // ... to store a new message in it
  kReadMessage,         // a message could not be read
  kCannotRead,          // the reader or list found no message to show
  kDeleteMessage,       // a folder could not be opened to delete a message
  kUndeleteMessage,     // ... to undelete one
};

// The exit code of a stop that ends with the DOS error number itself.
inline constexpr int kExitWithError = -1;

struct StopEntry {
  StopId id;
  const char* text;  // CP437; %1 and %2 are replaced by the details
  int exitCode;      // kExitWithError: the error number given
};

// The whole table, in StopId order.
const StopEntry* StopTable(size_t& count);

// Ends the program with the stop's text. `error` is the exit code of the
// stops that take it from the failure; `first` and `second` fill %1 and %2.
[[noreturn]] void StopProgram(StopId id, int error = 0, const std::string& first = {},
                              const std::string& second = {});

// The one decision on a failure the message base or the platform handed up:
// none returns; a missing file stops with " not found", a refused open with
// its reason, any other error as a run-time error at the failed operation.
void StopOnFailure(const BaseFailure& failure);
// An I/O error number in the named operation: kDosOk returns.
void StopOnError(int dosError, const char* operation);
