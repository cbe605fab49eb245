/*
 * Translates between the byte layouts of the message-base files and the program's structs. Numbers
 * are assembled byte by byte, low byte first, so the host's byte order and alignment do not
 * matter; strings are a length byte followed by the text. Folder and message records keep their
 * raw bytes beside the decoded fields, and encoding lays the fields over those bytes, so parts of
 * a record without a named field survive being read and written back. A CRC-32 at the end turns
 * names into 32-bit keys.
 */
#include "msgbase/records.h"

#include <algorithm>
#include <cstring>

#include "msgbase/bbs_config.h"
#include "platform/ascii_case.h"

uint16_t GetWord(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint32_t GetLong(const uint8_t* p) {
  // Each byte is made unsigned before the shift; as an int, a top byte of 80h or more would
  // overflow when shifted by 24.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

void PutWord(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

void PutLong(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

std::string GetString(const uint8_t* p, size_t room) {
  // A length byte larger than the field is cut to `room`, so the text never runs past it. The
  // caller must have room + 1 bytes at p.
  size_t len = std::min<size_t>(p[0], room);
  return std::string(reinterpret_cast<const char*>(p + 1), len);
}

// Cuts the text to the capacity, and to 255, the most one length byte can count. Bytes behind the
// text keep what they held. The field takes capacity + 1 bytes.
void PutString(uint8_t* p, size_t capacity, const std::string& text) {
  size_t len = std::min({text.size(), capacity, size_t{255}});
  p[0] = static_cast<uint8_t>(len);
  if (len > 0) std::memcpy(p + 1, text.data(), len);
}

bool TestBit(int bit, uint8_t byte) { return bit >= 0 && bit < 8 && ((byte >> bit) & 1) != 0; }

void SetBit(int bit, bool on, uint8_t& byte) {
  // A bit outside 0..7 changes nothing, matching TestBit, which reports such a bit as off.
  if (bit < 0 || bit > 7) return;
  if (on) {
    byte = static_cast<uint8_t>(byte | (1u << bit));
  } else {
    byte = static_cast<uint8_t>(byte & ~(1u << bit));
  }
}

NetAddress GetAddress(const uint8_t* p) {
  NetAddress a;
  a.zone = GetWord(p);
  a.net = GetWord(p + 2);
  a.node = GetWord(p + 4);
  a.point = GetWord(p + 6);
  return a;
}

void PutAddress(uint8_t* p, const NetAddress& a) {
  PutWord(p, a.zone);
  PutWord(p + 2, a.net);
  PutWord(p + 4, a.node);
  PutWord(p + 6, a.point);
}

std::string AddressText(const NetAddress& a) {
  std::string s = std::to_string(a.zone) + ":" + std::to_string(a.net) + "/" + std::to_string(a.node);
  // A point of 0 means the node itself: 2:280/15, but 2:280/15.3 for its point 3.
  if (a.point != 0) s += "." + std::to_string(a.point);
  return s;
}

// Where a string's capacity is not known, it is clamped to the gap before the
// next field the program uses (or to the end of the record), so a bad length
// byte can never make a string swallow another known field.
namespace {
constexpr size_t kMsgBasePathOffset = 452;
constexpr size_t kUserBasePathOffset = 757;
constexpr size_t kSnowCheckOffset = 1632;
constexpr size_t kDefaultOriginOffset = 4784;

constexpr size_t kUserNameOffset = 50;
constexpr size_t kFolderCountOffset = 159;
constexpr size_t kAddressBase = 192;

constexpr size_t kFolderNameOffset = 0;
constexpr size_t kFolderKindOffset = 75;
constexpr size_t kFolderOriginOffset = 104;
constexpr size_t kFolderAkaOffset = 155;
// One byte goes to the length: 75 - 0 - 1 = 74 for the name, and 155 - 104 - 1 = 50 for the origin
// below.
constexpr size_t kFolderNameRoom = kFolderKindOffset - kFolderNameOffset - 1;
constexpr size_t kFolderOriginRoom = kFolderAkaOffset - kFolderOriginOffset - 1;

// The user name gets 159 - 50 - 1 = 108 bytes; the message-base path would get 757 - 452 - 1 = 304
// and is held to 255. `end` must lie beyond `offset`, or the subtraction wraps.
size_t RoomUntil(size_t offset, size_t end) { return std::min<size_t>(end - offset - 1, 255); }
}  // namespace

std::string SystemConfig::MsgBasePath() const {
  return GetString(raw.data() + kMsgBasePathOffset, RoomUntil(kMsgBasePathOffset, kUserBasePathOffset));
}
std::string SystemConfig::UserBasePath() const {
  return GetString(raw.data() + kUserBasePathOffset, RoomUntil(kUserBasePathOffset, kSnowCheckOffset));
}
bool SystemConfig::SnowCheck() const { return raw[kSnowCheckOffset] != 0; }
std::string SystemConfig::DefaultOrigin() const {
  return GetString(raw.data() + kDefaultOriginOffset, RoomUntil(kDefaultOriginOffset, kSystemConfigSize));
}

std::string ConstantRecord::UserName() const {
  return GetString(raw.data() + kUserNameOffset, RoomUntil(kUserNameOffset, kFolderCountOffset));
}
uint16_t ConstantRecord::FolderCount() const { return GetWord(raw.data() + kFolderCountOffset); }
NetAddress ConstantRecord::Address(int a) const {
  if (a < 0) return {};
  // Eight bytes per address, so index 39 lies at 192 + 312 = 504 and ends at 512. An index outside
  // the record gives the zero address, which SenderAddressIndex passes over.
  size_t off = kAddressBase + 8 * static_cast<size_t>(a);
  if (off + 8 > raw.size()) return {};
  return GetAddress(raw.data() + off);
}

FolderRecord DecodeFolderRecord(const uint8_t* p) {
  FolderRecord r;
  std::memcpy(r.raw.data(), p, kFolderRecordSize);
  r.name = GetString(p + kFolderNameOffset, kFolderNameRoom);
  r.kind = p[kFolderKindOffset];
  r.origin = GetString(p + kFolderOriginOffset, kFolderOriginRoom);
  r.aka = p[kFolderAkaOffset];
  return r;
}

void EncodeFolderRecord(const FolderRecord& r, uint8_t* p) {
  // The raw bytes must go first: written later, they would undo changes to the named fields. A
  // change made in `raw` at a named field's place is lost here.
  std::memcpy(p, r.raw.data(), kFolderRecordSize);
  PutString(p + kFolderNameOffset, kFolderNameRoom, r.name);
  p[kFolderKindOffset] = r.kind;
  PutString(p + kFolderOriginOffset, kFolderOriginRoom, r.origin);
  p[kFolderAkaOffset] = r.aka;
}

// Offsets here and in EncodeMsgHeader must change together. FromName starts at 77 and Subject at
// 113, which leaves a name 35 characters after its length byte.
MsgHeader DecodeMsgHeader(const uint8_t* p) {
  MsgHeader h;
  std::memcpy(h.raw.data(), p, kMsgHeaderSize);
  h.ReplyTo = GetWord(p + 0);
  h.SeeAlso = GetWord(p + 2);
  h.TextStart = static_cast<int32_t>(GetLong(p + 4));
  h.TextLength = static_cast<int32_t>(GetLong(p + 8));
  h.DestAddress = GetAddress(p + 12);
  h.OrigAddress = GetAddress(p + 20);
  h.Reserved1 = GetWord(p + 28);
  h.MsgAttr = p[kMsgAttrOffset];
  h.NetAttr = p[31];
  h.Reserved2 = p[32];
  h.PostDate = GetLong(p + 33);
  h.RecvDate = GetLong(p + 37);
  h.ToName = GetString(p + kMsgToNameOffset, kMsgNameCapacity);
  h.FromName = GetString(p + 77, kMsgNameCapacity);
  h.Subject = GetString(p + 113, kMsgSubjectCapacity);
  return h;
}

void EncodeMsgHeader(const MsgHeader& h, uint8_t* p) {
  std::memcpy(p, h.raw.data(), kMsgHeaderSize);
  PutWord(p + 0, h.ReplyTo);
  PutWord(p + 2, h.SeeAlso);
  PutLong(p + 4, static_cast<uint32_t>(h.TextStart));
  PutLong(p + 8, static_cast<uint32_t>(h.TextLength));
  PutAddress(p + 12, h.DestAddress);
  PutAddress(p + 20, h.OrigAddress);
  PutWord(p + 28, h.Reserved1);
  p[kMsgAttrOffset] = h.MsgAttr;
  p[31] = h.NetAttr;
  p[32] = h.Reserved2;
  PutLong(p + 33, h.PostDate);
  PutLong(p + 37, h.RecvDate);
  PutString(p + kMsgToNameOffset, kMsgNameCapacity, h.ToName);
  PutString(p + 77, kMsgNameCapacity, h.FromName);
  PutString(p + 113, kMsgSubjectCapacity, h.Subject);
}

// Replaces the raw bytes too, so nothing of an earlier message gets into the next record encoded
// from h.
void ClearMsgHeader(MsgHeader& h) { h = MsgHeader{}; }

// The length is bounded only by the end of the record, less the length byte.
std::string UserRecord::Name() const { return GetString(raw.data(), kUserRecordSize - 1); }

FastIndexRecord DecodeFastIndex(const uint8_t* p) {
  FastIndexRecord r;
  r.nameKey = GetLong(p);
  r.folder = GetWord(p + 4);
  r.message = GetWord(p + 6);
  return r;
}

void EncodeFastIndex(const FastIndexRecord& r, uint8_t* p) {
  PutLong(p, r.nameKey);
  PutWord(p + 4, r.folder);
  PutWord(p + 6, r.message);
}

namespace {
// The program's own table of the reflected CRC-32 polynomial EDB88320h.
struct Crc32Table {
  uint32_t t[256];
  constexpr Crc32Table() : t{} {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      // Eight shift steps, one per bit of the index, give the remainder that Crc32Update then
      // applies in a single lookup.
      for (int k = 0; k < 8; ++k) c = (c & 1) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
      t[i] = c;
    }
  }
};
constexpr Crc32Table kCrcTable;
// The table is computed at compile time, so a wrong polynomial or shift direction stops the build
// here.
static_assert(kCrcTable.t[1] == 0x77073096u);
}  // namespace

uint32_t Crc32Update(uint8_t b, uint32_t v) { return (v >> 8) ^ kCrcTable.t[(v ^ b) & 0xFFu]; }

// Upper case first, so "John" and "JOHN" share a key. It starts from all ones and is not inverted
// at the end, so it is the complement of the usual CRC-32: "123456789" gives 340BC6D9h, not
// CBF43926h. An empty name gives FFFFFFFFh.
uint32_t NameKey(const std::string& name) {
  uint32_t key = 0xFFFFFFFFu;
  for (unsigned char c : UpperCaseAscii(name)) key = Crc32Update(c, key);
  return key;
}
