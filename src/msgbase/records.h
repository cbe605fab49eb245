// The BBS's record layouts, each with one codec that reads and writes exactly
// its bytes at their offsets, little-endian, whatever the host. Every record
// keeps the bytes it was read from (`raw`), and encoding writes the known
// fields over them, so bytes the program does not interpret go back
// unchanged. A string's length byte larger than its field's capacity (or than
// the bytes left in the record, where the capacity is not known) is clamped;
// nothing is ever read past a record.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

constexpr size_t kSystemConfigSize = 6144;
constexpr size_t kConstantRecordSize = 512;
constexpr size_t kFolderRecordSize = 177;
constexpr size_t kMsgHeaderSize = 186;
constexpr size_t kUserRecordSize = 128;
constexpr size_t kLastReadRecordSize = 128;
constexpr size_t kFastIndexRecordSize = 8;
constexpr size_t kDomainFieldSize = 21;  // string of capacity 20 in CONSTANT.BRX

// A message text in memory: up to 32,000 bytes and a terminating zero. Every
// command reads and builds texts in a zero-filled buffer of this size.
constexpr uint32_t kTextBufferSize = 32001;
// The room AppendMessage needs behind the text it is given: the
// identification line (at most 64), tear and origin lines (at most 255) and
// the terminating zero. A netmail has no tear and origin lines; its routing
// lines (at most 66) take part of their room.
constexpr uint32_t kAppendRoom = 320;

// Little-endian field access within a record.
uint16_t GetWord(const uint8_t* p);
uint32_t GetLong(const uint8_t* p);
void PutWord(uint8_t* p, uint16_t v);
void PutLong(uint8_t* p, uint32_t v);
// A length-prefixed string at p; `room` = bytes available after the length byte
// (the capacity, or what is left of the record).
std::string GetString(const uint8_t* p, size_t room);
// Stores text cut to capacity; bytes after the text are left as they were.
void PutString(uint8_t* p, size_t capacity, const std::string& text);

bool TestBit(int bit, uint8_t byte);
void SetBit(int bit, bool on, uint8_t& byte);

struct NetAddress {
  uint16_t zone = 0, net = 0, node = 0, point = 0;
  bool operator==(const NetAddress&) const = default;
};
NetAddress GetAddress(const uint8_t* p);
void PutAddress(uint8_t* p, const NetAddress& a);
std::string AddressText(const NetAddress& a);

struct SystemConfig {
  std::array<uint8_t, kSystemConfigSize> raw{};
  std::string MsgBasePath() const;    // offset 452
  std::string UserBasePath() const;   // offset 757
  bool SnowCheck() const;             // offset 1632
  std::string DefaultOrigin() const;  // offset 4784
};

struct ConstantRecord {
  std::array<uint8_t, kConstantRecordSize> raw{};
  std::string UserName() const;      // offset 50
  uint16_t FolderCount() const;      // offset 159
  NetAddress Address(int a) const;   // offset 192 + 8a; zero outside the record
};
// File offset of the domain string of address a in CONSTANT.BRX.
constexpr uint32_t DomainOffset(int a) { return 1691u + 21u * static_cast<uint32_t>(a); }

// MsgAttr bits
enum : int { kAttrDeleted = 0, kAttrNetPending = 1, kAttrPrivate = 3, kAttrReceived = 4, kAttrEchoPending = 5, kAttrLocal = 6 };
// NetAttr bits
enum : int { kNetKillSent = 0, kNetFileAttach = 2, kNetCrash = 3, kNetFileRequest = 4, kNetReceiptRequest = 5 };

// Folder kinds
enum : uint8_t { kFolderLocal = 0, kFolderNetmail = 1, kFolderEchomail = 2, kFolderLocal5 = 5 };

struct FolderRecord {
  std::array<uint8_t, kFolderRecordSize> raw{};
  std::string name;    // offset 0; empty: no folder under this number
  uint8_t kind = 0;    // offset 75
  std::string origin;  // offset 104
  uint8_t aka = 0;     // offset 155
};
FolderRecord DecodeFolderRecord(const uint8_t* p);
void EncodeFolderRecord(const FolderRecord& r, uint8_t* p);

constexpr size_t kMsgNameCapacity = 35;     // ToName, FromName
constexpr size_t kMsgSubjectCapacity = 72;  // Subject
// Where a stored header keeps the fields a scan tests before decoding it.
constexpr size_t kMsgAttrOffset = 30;
constexpr size_t kMsgToNameOffset = 41;  // length byte, then the name

struct MsgHeader {
  std::array<uint8_t, kMsgHeaderSize> raw{};
  uint16_t ReplyTo = 0;
  uint16_t SeeAlso = 0;
  int32_t TextStart = 0;
  int32_t TextLength = 0;
  NetAddress DestAddress;
  NetAddress OrigAddress;
  uint16_t Reserved1 = 0;
  uint8_t MsgAttr = 0;
  uint8_t NetAttr = 0;
  uint8_t Reserved2 = 0;
  uint32_t PostDate = 0;
  uint32_t RecvDate = 0;
  std::string ToName;    // capacity kMsgNameCapacity
  std::string FromName;  // capacity kMsgNameCapacity
  std::string Subject;   // capacity kMsgSubjectCapacity
};
MsgHeader DecodeMsgHeader(const uint8_t* p);
void EncodeMsgHeader(const MsgHeader& h, uint8_t* p);
// Clears every byte and field (a new message).
void ClearMsgHeader(MsgHeader& h);

struct UserRecord {
  std::array<uint8_t, kUserRecordSize> raw{};
  std::string Name() const;  // offset 0
};

struct LastReadRecord {
  std::array<uint8_t, kLastReadRecordSize> raw{};
  uint16_t Current() const { return GetWord(raw.data()); }
  void SetCurrent(uint16_t n) { PutWord(raw.data(), n); }
};

struct FastIndexRecord {
  uint32_t nameKey = 0;
  uint16_t folder = 0;
  uint16_t message = 0;
};
FastIndexRecord DecodeFastIndex(const uint8_t* p);
void EncodeFastIndex(const FastIndexRecord& r, uint8_t* p);

uint32_t Crc32Update(uint8_t b, uint32_t v);
// CRC-32 update steps from FFFFFFFFh over the upper-cased name, no final complement.
uint32_t NameKey(const std::string& name);
