#include "app/configuration.h"

#include <unistd.h>

#include <cstdint>
#include <vector>

#include "msgbase/bbs_config.h"
#include "platform/dir_search.h"
#include "platform/dos_file.h"
#include "platform/dos_path.h"
#include "platform/environment.h"
#include "stops/stops.h"
#include "platform/scrub.h"

namespace {

const std::string kStopPrefix = "\xFE ";


// Reads the first `size` bytes of a configuration file that is opened read
// only, deny none. Another node holding the file is waited for without limit
// (said once on the output); a file that cannot be opened for any other
// reason stops at once with its name and the reason; a file shorter than
// `size` stops through the run-time error rule.
void ReadStartupFile(const std::string& path, uint8_t* dest, size_t size, const char* place) {
  DosFile f;
  bool told = false;
  for (;;) {
    int err = DosOpen(f, path, kOpenReadDenyNone, 1);
    if (err == kDosOk) break;
    if (err != kDosSharingViolation) StopProgram(StopId::kFileRefused, err, path, DosOpenFailureText(f, err));
    if (!told) {
      // Before the display is up there are no keys to read: just wait.
      const std::string line = kStopPrefix + "Waiting for " + path + " - another node is using it\r\n";
      [[maybe_unused]] const ssize_t n = write(STDOUT_FILENO, line.data(), line.size());
      told = true;
    }
    usleep(500 * 1000);
  }
  size_t got = 0;
  int err = DosRead(f, dest, size, got);
  if (err != kDosOk) StopOnError(err, place);
  if (got < size) StopOnError(kDosReadPastEnd, place);
  DosClose(f);
}

}  // namespace

bool ConvertNodeNumber(const std::string& text, uint8_t& node) {
  if (text.empty()) return false;
  // A valid number is optional blanks, an optional sign and decimal digits;
  // anything else counts as invalid and gives node 1.
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) {
    node = 1;
    return true;
  }
  uint64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') {
      node = 1;
      return true;
    }
    value = (value * 10 + static_cast<uint64_t>(text[i] - '0')) & 0xFFFFFFFFull;
  }
  if (negative) value = (~value + 1) & 0xFFFFFFFFull;
  uint8_t low = static_cast<uint8_t>(value & 0xFF);
  if (low == 0) low = 1;
  if (low > 250) low = 250;
  node = low;
  return true;
}

std::string LocateConfigFile(const std::string& baseName) {
  std::string byNode = g_config.systemPath + baseName + "." + NumberText(g_config.nodeNumber);
  if (FileExists(byNode)) return byNode;
  std::string local = baseName + ".BRX";
  if (FileExists(local)) return local;
  return g_config.systemPath + baseName + ".BRX";
}

void InitConfiguration() {
  std::string brx = GetEnv("BRX");
  std::string path = brx.empty() ? CurrentDirectory() : brx;
  std::string system = FullyQualified(WithTrailingBackslash(ProgramPathCase(path)));
  // A host path may already end in '/', which separates as well as '\'.
  if (!system.empty() && system.back() != '\\' && system.back() != '/') system += '\\';
  g_config.systemPath = system;

  g_config.nodeNumber = 1;
  uint8_t node = 1;
  if (ConvertNodeNumber(GetEnv("TASK"), node)) g_config.nodeNumber = node;
  if (ConvertNodeNumber(CommandLineOption("-N"), node)) g_config.nodeNumber = node;

  std::string configPath = LocateConfigFile("CONFIG");
  int searchError = 0;
  if (!FileExistsDos(configPath, &searchError)) {
    if (searchError == kDosPathNotFound) StopProgram(StopId::kSystemPathInvalid);
    StopProgram(StopId::kConfigMissing);
  }
  std::string constantPath = g_config.systemPath + "CONSTANT.BRX";
  if (!FileExists(constantPath)) StopProgram(StopId::kConstantMissing);

  ReadStartupFile(constantPath, g_config.constant.raw.data(), kConstantRecordSize, "InitConfiguration");
  ReadStartupFile(configPath, g_config.system.raw.data(), kSystemConfigSize, "InitConfiguration");
}
