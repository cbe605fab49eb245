// Fuzz target: the files read at start-up (CONSTANT.BRX, CONFIG.BRX, the
// user file, the last-read file and the folder definitions) and the node
// number rule, in a scratch system directory. Files shorter than their
// records are a defined stop, so the records are padded to their size; the
// base paths in CONFIG.BRX are pointed into the scratch tree, since the
// program reads whatever they name.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/configuration.h"
#include "msgbase/bbs_config.h"
#include "msgbase/folder_files.h"
#include "msgbase/last_read.h"
#include "msgbase/message_base.h"
#include "msgbase/records.h"
#include "platform/ascii_case.h"
#include "fuzz_support.h"

using fuzz::Check;

namespace {

std::string g_root;

void PutString(std::string& record, size_t offset, const std::string& s) {
  record[offset] = static_cast<char>(s.size());
  record.replace(offset + 1, s.size(), s);
}

std::string Record(FuzzedDataProvider& in, size_t size) {
  std::string bytes = in.ConsumeBytesAsString(size);
  bytes.resize(size, '\0');
  return bytes;
}

// What the rule gives for plain decimal digits, worked out another way.
void CheckNodeRule(const std::string& text) {
  uint8_t node = 0;
  const bool given = ConvertNodeNumber(text, node);
  Check(given == !text.empty(), "only an empty text gives no node number");
  if (!given) return;
  Check(node >= 1 && node <= 250, "node number inside 1..250");
  if (text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return;
  const unsigned low = static_cast<unsigned>(std::strtoul(text.c_str(), nullptr, 10) & 0xFF);
  Check(node == (low == 0 ? 1u : low > 250 ? 250u : low), "node number of plain digits");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (g_root.empty()) {
    g_root = fuzz::MakeScratchDirectory("startup");
    setenv("BRX", g_root.c_str(), 1);
    unsetenv("TASK");
  }
  FuzzedDataProvider in(data, size);
  std::string nodeText = in.ConsumeRandomLengthString(12);
  CheckNodeRule(nodeText);
  nodeText.resize(std::strlen(nodeText.c_str()));  // all the environment can hold
  setenv("TASK", nodeText.c_str(), 1);

  std::string constant = Record(in, kConstantRecordSize);
  // The last-read file gets one record per folder: a large count costs
  // megabytes per input and finds nothing a small one would not.
  constant[160] = 0;
  constant[159] = static_cast<char>(static_cast<uint8_t>(constant[159]) % 40);
  std::string config = Record(in, kSystemConfigSize);
  PutString(config, 452, g_root + "/");
  PutString(config, 757, g_root + "/");
  const std::string userName = in.ConsumeRandomLengthString(40);
  const uint16_t folder = in.ConsumeIntegral<uint16_t>();
  const uint16_t count = in.ConsumeIntegral<uint16_t>();
  const std::string users = in.ConsumeRandomLengthString(kUserRecordSize * 4);
  const std::string lastRead = in.ConsumeRandomLengthString(kLastReadRecordSize * 4);
  const std::string folders = in.ConsumeRemainingBytesAsString();

  fuzz::WriteFile(g_root + "/CONSTANT.BRX", constant);
  fuzz::WriteFile(g_root + "/CONFIG.BRX", config);
  fuzz::WriteFile(g_root + "/USERS.BBS", users);
  fuzz::WriteFile(g_root + "/MESSAGES.BRX", folders);
  if (lastRead.empty()) {
    unlink((g_root + "/QXLRP.Dat").c_str());
  } else {
    fuzz::WriteFile(g_root + "/QXLRP.Dat", lastRead);
  }

  InitConfiguration();
  uint8_t node = 1;
  ConvertNodeNumber(nodeText, node);
  Check(g_config.nodeNumber == node, "node number from TASK");
  Check(!g_config.systemPath.empty() && (g_config.systemPath.back() == '/' || g_config.systemPath.back() == '\\'),
        "system path ends in a separator");
  Check(std::memcmp(g_config.constant.raw.data(), constant.data(), kConstantRecordSize) == 0, "CONSTANT.BRX read whole");
  Check(std::memcmp(g_config.system.raw.data(), config.data(), kSystemConfigSize) == 0, "CONFIG.BRX read whole");
  (void)g_config.system.DefaultOrigin();
  (void)g_config.constant.UserName();

  std::string name = userName;
  uint16_t record = 0;
  BaseFailure failure;
  if (CheckUser(name, record, failure)) {
    Check(record >= 1 && record * kUserRecordSize <= users.size(), "user record inside the file");
    UserRecord user;
    std::memcpy(user.raw.data(), users.data() + (record - 1) * kUserRecordSize, kUserRecordSize);
    Check(UpperCaseAscii(user.Name()) == UpperCaseAscii(name), "the user found is the one asked for");
  }
  Check(!failure.Failed(), "user file readable");

  Check(!CreateLastReadFile(1).Failed(), "last-read file created");
  LastReadRecord mark;
  Check(!LoadLastRead(folder, count, mark).Failed(), "last-read record loaded");
  Check(mark.Current() <= count && (count == 0 || mark.Current() >= 1), "current message inside the folder");
  mark.SetCurrent(count);
  Check(!SaveLastRead(folder, mark).Failed(), "last-read record saved");
  LastReadRecord again;
  Check(!LoadLastRead(folder, count, again).Failed() && again.Current() == count, "last-read record kept");

  FolderFiles files;
  if (OpenFolder(folder, files)) CloseFolder(files);
  return 0;
}
