// Fuzz target: the record codecs, and the folder operations on arbitrary
// header and text files (short records, huge lengths, length bytes above
// capacity, reply chains pointing anywhere). Nothing may crash, read or write
// past a buffer, or leave the files misaligned after an append.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "msgbase/bbs_config.h"
#include "msgbase/message_base.h"
#include "msgbase/folder_files.h"
#include "msgbase/records.h"

namespace {

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "records_fuzz: %s\n", what);
    std::abort();
  }
}

void WriteFile(const std::string& path, const uint8_t* data, size_t n) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(n));
}

// A missing file counts as size 0, the same as an empty one.
size_t FileSize(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? static_cast<size_t>(st.st_size) : 0;
}

// Writes a length byte and then the characters, with no closing zero. Nothing is clipped here, so
// s must be shorter than 256 bytes and fit the field at p.
void PutStr(uint8_t* p, const std::string& s) {
  p[0] = static_cast<uint8_t>(s.size());
  std::memcpy(p + 1, s.data(), s.size());
}

// Empty until the first input has built the tree; later inputs reuse both the tree and the paths
// set in g_config.
std::string g_root;

void SetUpTree() {
  char tmpl[] = "/tmp/tobrind_fuzz_XXXXXX";
  g_root = mkdtemp(tmpl);
  mkdir((g_root + "/MSG").c_str(), 0755);
  mkdir((g_root + "/MSG/AREA1").c_str(), 0755);
  g_config.systemPath = g_root + "/";
  PutStr(g_config.system.raw.data() + 452, g_root + "/MSG/");
  // Matches the single folder record written to MESSAGES.BRX below.
  PutWord(g_config.constant.raw.data() + 159, 1);
  uint8_t folder[kFolderRecordSize] = {};
  PutStr(folder, "Fuzz");
  WriteFile(g_root + "/MESSAGES.BRX", folder, sizeof folder);
  std::vector<uint8_t> constant(4096, 0);
  WriteFile(g_root + "/CONSTANT.BRX", constant.data(), constant.size());
  WriteFile(g_root + "/MSG/MSGCOUNT.BBS", constant.data(), 2);
}

void CodecProperties(const uint8_t* data, size_t size) {
  // Zero padding lets short inputs reach the decoders too. Every record below is taken from the
  // start of this buffer, so it must be at least as long as the longest of them.
  std::vector<uint8_t> rec(kSystemConfigSize, 0);
  std::memcpy(rec.data(), data, std::min(size, rec.size()));

  MsgHeader h = DecodeMsgHeader(rec.data());
  Check(h.ToName.size() <= 35 && h.FromName.size() <= 35 && h.Subject.size() <= 72, "header string capacity");
  uint8_t out[kMsgHeaderSize];
  EncodeMsgHeader(h, out);
  for (size_t i = 0; i < kMsgHeaderSize; ++i) {
    // These three are the length bytes of the strings, 36 apart for one length byte and 35
    // characters. A length of 200 decodes to at most 35 characters, so it cannot come back
    // unchanged; all other bytes must, even those past a string's end.
    if (i != 41 && i != 77 && i != 113) Check(out[i] == rec[i], "header byte not kept");
  }
  // After one encoding the lengths are within capacity, so a second round must reproduce every
  // byte, the three length bytes included.
  MsgHeader again = DecodeMsgHeader(out);
  uint8_t out2[kMsgHeaderSize];
  EncodeMsgHeader(again, out2);
  Check(std::memcmp(out, out2, kMsgHeaderSize) == 0, "header codec not stable");

  FolderRecord f = DecodeFolderRecord(rec.data());
  uint8_t fout[kFolderRecordSize];
  EncodeFolderRecord(f, fout);
  Check(DecodeFolderRecord(fout).name == f.name && DecodeFolderRecord(fout).origin == f.origin, "folder codec");

  FastIndexRecord x = DecodeFastIndex(rec.data());
  uint8_t xout[kFastIndexRecordSize];
  EncodeFastIndex(x, xout);
  Check(std::memcmp(xout, rec.data(), kFastIndexRecordSize) == 0, "fast index codec");

  SystemConfig sc;
  std::memcpy(sc.raw.data(), rec.data(), sc.raw.size());
  (void)sc.MsgBasePath();
  (void)sc.UserBasePath();
  (void)sc.DefaultOrigin();
  ConstantRecord c;
  std::memcpy(c.raw.data(), rec.data(), c.raw.size());
  (void)c.UserName();
  // Steps of 17 run from 0 to exactly 255, so both ends of the address range are tried.
  for (int a = 0; a < 256; a += 17) (void)AddressText(c.Address(a));
}

// Input layout: byte 0 = the read buffer size, byte 1 = the reply
// target, then the header file length (2 bytes), the header file, the text.
void FolderOperations(const uint8_t* data, size_t size) {
  if (size < 4) return;
  const uint8_t control = data[0];
  const uint16_t replyTo = data[1];
  // The length word is cut to what is left: with 300 bytes of input and a word of 1000, all 296 go
  // to the header file and the text file is empty.
  size_t headerBytes = std::min<size_t>(GetWord(data + 2), size - 4);
  const std::string msg = g_root + "/MSG/";
  WriteFile(msg + "AREA1/MSGH001.BBS", data + 4, headerBytes);
  WriteFile(msg + "AREA1/MSGT001.BBS", data + 4 + headerBytes, size - 4 - headerBytes);
  WriteFile(msg + "MSGFAST.BBS", data, std::min<size_t>(size, 13));  // may end in part of a record

  FolderFiles files;
  Check(OpenFolder(1, files), "open");
  const uint16_t count = HeaderCount(files);
  // The division drops a header cut short at the end of the file; it must not count as a message.
  Check(count == headerBytes / kMsgHeaderSize, "header count");
  // Gives 1 to 442 bytes, never 0, so a terminator always has room. The 16 bytes of 0xA5 behind it
  // reveal an overrun.
  const uint32_t bufferSize = 1u + (control & 0x3F) * 7u;
  std::vector<uint8_t> buffer(bufferSize + 16, 0xA5);
  // Messages count from 1, so 0 and count + 1 try both numbers just outside the folder. A refused
  // read is accepted.
  for (uint16_t n = 0; n <= count + 1u; ++n) {
    MsgHeader h;
    uint32_t got = 0;
    if (!ReadMessage(files, n, h, buffer.data(), bufferSize, got)) continue;
    Check(got <= bufferSize, "got beyond the buffer");
    for (size_t i = bufferSize; i < buffer.size(); ++i) Check(buffer[i] == 0xA5, "written past the buffer");
    // When got is 0 the first byte is still searched, so an empty text must leave a zero there.
    Check(std::memchr(buffer.data(), 0, std::max<uint32_t>(got, 1)) != nullptr, "text without terminator");
  }

  // An append with a reply chain through whatever the headers say.
  const size_t textBefore = FileSize(msg + "AREA1/MSGT001.BBS");
  const size_t fastBefore = FileSize(msg + "MSGFAST.BBS");
  // AppendMessage may add its closing lines behind the text in this same buffer, hence the extra
  // room.
  std::vector<uint8_t> text(5 + kAppendRoom, 0);
  std::memcpy(text.data(), "fuzz\r", 5);
  MsgHeader h;
  ClearMsgHeader(h);
  h.ToName = "Fuzz";
  h.TextLength = 5;
  h.ReplyTo = replyTo;
  const uint16_t number = AppendMessage(files, h, text.data(), "Tobrind V1.00");
  CloseFolder(files);
  Check(number == count + 1u, "append number");
  Check(FileSize(msg + "AREA1/MSGH001.BBS") == static_cast<size_t>(number) * kMsgHeaderSize, "header file aligned");
  // Five characters and the closing zero: this folder's record holds nothing but a name, so no
  // further lines are expected.
  Check(FileSize(msg + "AREA1/MSGT001.BBS") == textBefore + 6, "text appended once");
  Check(static_cast<size_t>(h.TextStart) == textBefore, "text start");
  // A partial record at the end is replaced, not kept: 13 bytes become 16, while 8 whole bytes
  // also become 16.
  Check(FileSize(msg + "MSGFAST.BBS") == (fastBefore / 8 + 1) * 8, "fast index aligned");
  // The requested target can be as high as 255, often past the last message. The append updates h
  // itself, so this sees the link it settled on.
  Check(h.ReplyTo == 0 || h.ReplyTo <= count, "reply link inside the folder");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (g_root.empty()) SetUpTree();
  // Works on local records only, leaving g_config as the folder operations need it.
  CodecProperties(data, size);
  FolderOperations(data, size);
  return 0;
}
