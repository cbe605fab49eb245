/*
 * Turns a failure into the end of the program: a fixed table pairs each stop with its message
 * pattern and exit code. StopOnError wraps a bare error number in a BaseFailure and hands it to
 * StopOnFailure, which picks the table entry. StopProgram then fills in the details and passes
 * text and exit code to StopWithText. The table is indexed by the numeric value of StopId, so its
 * rows must stay in the order of the enum.
 */
#include "stops/stops.h"

#include <iterator>

#include "platform/dos_file.h"
#include "platform/runtime_stop.h"

namespace {

// Several texts differ only in their spelling; each is kept as the program
// has always written it, since scripts around the program may match them.
constexpr StopEntry kStops[] = {
    {StopId::kRuntimeError, "Runtime error %1 at %2.\n", kExitWithError},
    {StopId::kFileNotFound, "\xFE %1 not found\n", 1},
    {StopId::kFileRefused, "\xFE %1 cannot be opened: %2\n", kExitWithError},
    {StopId::kUserNotFound, "\xFE %1 not found in %2\n", 1},
    {StopId::kSystemPathInvalid, "\xFE System Path Invalid.\r\n\xFE Please Change BRX Environment Variable.\r\n", 1},
    {StopId::kConfigMissing, "\xFE CONFIG.BRX not found\r\n\xFE Use CONFIG.EXE to Create it\r\n", 1},
    {StopId::kConstantMissing, "\xFE CONSTANT.BRX not found\r\n\xFE Use CONFIG.EXE to Create it\r\n", 1},
    {StopId::kOpenArea, "\xFE Error opening message area - Please report this to your nearest Brenix beta site\r\n", 2},
    {StopId::kOpenAreaSelect, "\xFE Open Msg Area error - Select Folder", 2},
    {StopId::kOpenAreaReply, "\xFE Open Msg Area error - Please repor thiis to your Brenix support site", 2},
    {StopId::kOpenAreaForRead, "\xFE Error openng area for read - Please report this to your Brenix support site", 2},
    {StopId::kOpenAreaForWrite, "\xFE Error oppening area for write - Please report this to your Brenix beta site", 2},
    {StopId::kOpenAreaToStore, "\xFE Error opening area for write - Please report this to your Brenix support site", 2},
    {StopId::kReadMessage, "\xFE Error reading message - Please report this to your Brenix support site", 2},
    {StopId::kCannotRead, "Well that did'nt work then did it!", 2},
    {StopId::kDeleteMessage, "\xFE Error deleting message - Please report this to your nearest Brenix beta site\r\n", 2},
    {StopId::kUndeleteMessage,
     "\xFE Error undeletng message - Please report this to your nearest Brenix Beta Site \r\n", 2},
};

// One pass over the pattern, so a "%1" inside an inserted path stays as it is. A '%' before any
// other character, or at the end, is copied literally.
std::string Fill(const char* pattern, const std::string& first, const std::string& second) {
  std::string text;
  for (const char* p = pattern; *p != 0; ++p) {
    if (p[0] == '%' && (p[1] == '1' || p[1] == '2')) {
      text += p[1] == '1' ? first : second;
      // Steps over the digit; the loop's own increment passes the '%'.
      ++p;
    } else {
      text += *p;
    }
  }
  return text;
}

}  // namespace

const StopEntry* StopTable(size_t& count) {
  count = std::size(kStops);
  return kStops;
}

void StopProgram(StopId id, int error, const std::string& first, const std::string& second) {
  const StopEntry& entry = kStops[static_cast<size_t>(id)];
  // With error 5, kFileRefused exits with 5, while kFileNotFound exits with its fixed 1 whatever
  // the error.
  StopWithText(Fill(entry.text, first, second), entry.exitCode == kExitWithError ? error : entry.exitCode);
}

void StopOnFailure(const BaseFailure& failure) {
  const int e = failure.dosError;
  if (e == kDosOk) return;
  // StopProgram does not return, so these tests need no else and their order decides: without a
  // path, even a file-not-found error is reported as a run-time error.
  if (failure.path.empty()) StopProgram(StopId::kRuntimeError, e, std::to_string(e), failure.operation);
  if (e == kDosFileNotFound || e == kDosPathNotFound) StopProgram(StopId::kFileNotFound, e, failure.path);
  StopProgram(StopId::kFileRefused, e, failure.path, failure.reason);
}

void StopOnError(int dosError, const char* operation) {
  BaseFailure failure;
  NoteError(failure, dosError, operation);
  StopOnFailure(failure);
}
