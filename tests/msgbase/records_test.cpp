/*
 * Pins down the byte layout of the message base records, along with the name key, address text,
 * bit and length-prefixed string helpers. The codec tests either write known values at fixed
 * offsets, decode them and compare the fields, or decode random bytes and encode them again to see
 * that nothing is lost. Random input comes from fixed seeds, so a failing case can be run again on
 * the same bytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "msgbase/records.h"

namespace {

// The key ignores case and equals the CRC-32 of the upper-cased name without the final inversion:
// "ABC" has the CRC A3830348h, whose complement is 5C7CFCB7h. With no characters the starting
// value FFFFFFFFh comes back unchanged.
TEST(NameKey, KnownValues) {
  EXPECT_EQ(NameKey("abc"), 0x5C7CFCB7u);
  EXPECT_EQ(NameKey("ABC"), 0x5C7CFCB7u);
  EXPECT_EQ(NameKey(""), 0xFFFFFFFFu);
  uint8_t bytes[8];
  // All three values are stored low byte first: the key in four bytes, then 3 as 3, 0 and 258
  // (0102h) as 2, 1.
  EncodeFastIndex({NameKey("abc"), 3, 258}, bytes);
  const uint8_t expected[8] = {0xB7, 0xFC, 0x7C, 0x5C, 3, 0, 2, 1};
  EXPECT_EQ(0, std::memcmp(bytes, expected, 8));
}

TEST(Crc32, UpdateStepUsesTheReflectedTable) {
  EXPECT_EQ(Crc32Update(1, 0), 0x77073096u);
  EXPECT_EQ(Crc32Update(0, 0), 0u);
  // The complement of the standard CRC-32 of "123456789" (CBF43926h).
  uint32_t v = 0xFFFFFFFFu;
  for (char c : std::string("123456789")) v = Crc32Update(static_cast<uint8_t>(c), v);
  EXPECT_EQ(v, ~0xCBF43926u);
}

TEST(AddressText, Forms) {
  struct Case {
    NetAddress a;
    const char* text;
  } cases[] = {
      {{2, 280, 1, 0}, "2:280/1"},
      {{2, 280, 1, 5}, "2:280/1.5"},
      {{3, 712, 404, 2}, "3:712/404.2"},
      {{0, 0, 0, 0}, "0:0/0"},
      {{65535, 65535, 65535, 65535}, "65535:65535/65535.65535"},
  };
  for (const Case& c : cases) EXPECT_EQ(AddressText(c.a), c.text) << c.text;
  // Longest possible text: four numbers of five digits plus three separators, 4 * 5 + 3 = 23.
  EXPECT_EQ(AddressText({65535, 65535, 65535, 65535}).size(), 23u);
}

TEST(Bits, TestAndSet) {
  uint8_t b = 0;
  SetBit(3, true, b);
  SetBit(7, true, b);
  EXPECT_EQ(b, 0x88);
  EXPECT_TRUE(TestBit(3, b));
  EXPECT_FALSE(TestBit(4, b));
  SetBit(3, false, b);
  EXPECT_EQ(b, 0x80);
}

TEST(Strings, LengthByteIsClampedToTheRoom) {
  // The room passed to GetString excludes the length byte, so 200 is cut to 5 and then to 2, while
  // the 3 set below fits and is taken as it is.
  uint8_t field[6] = {200, 'a', 'b', 'c', 'd', 'e'};
  EXPECT_EQ(GetString(field, 5), "abcde");
  EXPECT_EQ(GetString(field, 2), "ab");
  field[0] = 3;
  EXPECT_EQ(GetString(field, 5), "abc");
  uint8_t out[6] = {9, 9, 9, 9, 9, 9};
  PutString(out, 3, "wxyz");
  const uint8_t expected[6] = {3, 'w', 'x', 'y', 9, 9};
  EXPECT_EQ(0, std::memcmp(out, expected, 6));
}

std::vector<uint8_t> RandomBytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = static_cast<uint8_t>(rng());
  return v;
}

TEST(MsgHeaderCodec, FieldsAtTheirOffsets) {
  uint8_t rec[kMsgHeaderSize] = {};
  PutWord(rec + 0, 12);
  PutWord(rec + 2, 21);
  PutLong(rec + 4, 0x01020304);
  PutLong(rec + 8, 77);
  PutAddress(rec + 12, {1, 2, 3, 4});
  PutAddress(rec + 20, {5, 6, 7, 8});
  PutWord(rec + 28, 0xBEEF);
  rec[30] = 0x41;
  rec[31] = 0x09;
  rec[32] = 0x77;
  PutLong(rec + 33, 0x586F73D6);
  PutLong(rec + 37, 0x11223344);
  rec[41] = 4, std::memcpy(rec + 42, "Anna", 4);
  rec[77] = 3, std::memcpy(rec + 78, "Bob", 3);
  rec[113] = 2, std::memcpy(rec + 114, "Hi", 2);
  MsgHeader h = DecodeMsgHeader(rec);
  EXPECT_EQ(h.ReplyTo, 12);
  EXPECT_EQ(h.SeeAlso, 21);
  EXPECT_EQ(h.TextStart, 0x01020304);
  EXPECT_EQ(h.TextLength, 77);
  EXPECT_EQ(h.DestAddress, (NetAddress{1, 2, 3, 4}));
  EXPECT_EQ(h.OrigAddress, (NetAddress{5, 6, 7, 8}));
  EXPECT_EQ(h.Reserved1, 0xBEEF);
  EXPECT_EQ(h.MsgAttr, 0x41);
  EXPECT_EQ(h.NetAttr, 0x09);
  EXPECT_EQ(h.Reserved2, 0x77);
  EXPECT_EQ(h.PostDate, 0x586F73D6u);
  EXPECT_EQ(h.RecvDate, 0x11223344u);
  EXPECT_EQ(h.ToName, "Anna");
  EXPECT_EQ(h.FromName, "Bob");
  EXPECT_EQ(h.Subject, "Hi");
}

TEST(MsgHeaderCodec, RoundTripKeepsEveryByte) {
  for (unsigned seed = 1; seed <= 50; ++seed) {
    std::vector<uint8_t> in = RandomBytes(kMsgHeaderSize, seed);
    // Lengths are brought within capacity (0 to 35 for the names, 0 to 72 for the subject),
    // because a longer one would be clamped on decoding and come back changed. Bytes behind the
    // end of a text stay random and must survive too.
    in[41] %= 36;
    in[77] %= 36;
    in[113] %= 73;
    uint8_t out[kMsgHeaderSize];
    EncodeMsgHeader(DecodeMsgHeader(in.data()), out);
    EXPECT_EQ(0, std::memcmp(in.data(), out, kMsgHeaderSize)) << "seed " << seed;
  }
}

TEST(MsgHeaderCodec, OverlongLengthBytesAreClamped) {
  std::vector<uint8_t> in = RandomBytes(kMsgHeaderSize, 7);
  in[41] = 255;
  in[77] = 36;
  in[113] = 200;
  MsgHeader h = DecodeMsgHeader(in.data());
  EXPECT_EQ(h.ToName.size(), 35u);
  EXPECT_EQ(h.FromName.size(), 35u);
  EXPECT_EQ(h.Subject.size(), 72u);
  uint8_t out[kMsgHeaderSize];
  EncodeMsgHeader(h, out);
  EXPECT_EQ(out[41], 35);
  EXPECT_EQ(out[77], 35);
  EXPECT_EQ(out[113], 72);
  // Only the length bytes changed.
  for (size_t i = 0; i < kMsgHeaderSize; ++i) {
    if (i != 41 && i != 77 && i != 113) {
      EXPECT_EQ(out[i], in[i]) << "offset " << i;
    }
  }
  // Building a field cuts the text to its capacity.
  h.Subject = std::string(100, 'x');
  EncodeMsgHeader(h, out);
  EXPECT_EQ(out[113], 72);
  // The subject's characters start at 114, so the 72nd and last sits at 113 + 72 = 185.
  EXPECT_EQ(out[185], 'x');
}

TEST(FolderRecordCodec, KnownFieldsAndUntouchedBytes) {
  std::vector<uint8_t> in = RandomBytes(kFolderRecordSize, 3);
  in[0] = 5, std::memcpy(in.data() + 1, "Local", 5);
  in[75] = 2;
  in[104] = 4, std::memcpy(in.data() + 105, "Orig", 4);
  in[155] = 7;
  FolderRecord r = DecodeFolderRecord(in.data());
  EXPECT_EQ(r.name, "Local");
  EXPECT_EQ(r.kind, 2);
  EXPECT_EQ(r.origin, "Orig");
  EXPECT_EQ(r.aka, 7);
  uint8_t out[kFolderRecordSize];
  EncodeFolderRecord(r, out);
  EXPECT_EQ(0, std::memcmp(in.data(), out, kFolderRecordSize));
  // A length byte running into the next known field stops before it.
  in[0] = 250;
  in[104] = 250;
  r = DecodeFolderRecord(in.data());
  // The name may fill bytes 1 to 74, up to the kind at 75, and the origin bytes 105 to 154, up to
  // the aka at 155.
  EXPECT_EQ(r.name.size(), 74u);
  EXPECT_EQ(r.origin.size(), 50u);
}

TEST(ConfigRecords, FieldsAndAddresses) {
  SystemConfig sc;
  sc.raw[452] = 3, std::memcpy(&sc.raw[453], "M:\\", 3);
  sc.raw[757] = 3, std::memcpy(&sc.raw[758], "U:\\", 3);
  sc.raw[1632] = 1;
  sc.raw[4784] = 255;  // longer than the record has left: clamped
  EXPECT_EQ(sc.MsgBasePath(), "M:\\");
  EXPECT_EQ(sc.UserBasePath(), "U:\\");
  EXPECT_TRUE(sc.SnowCheck());
  EXPECT_EQ(sc.DefaultOrigin().size(), 255u);
  ConstantRecord c;
  PutWord(&c.raw[159], 42);
  PutAddress(&c.raw[200], {3, 712, 404, 0});
  // Address n lies at 192 + 8 * n, so number 39 takes bytes 504 to 511. Number 40 would begin at
  // 512 and comes back as an empty address.
  PutAddress(&c.raw[192 + 8 * 39], {9, 9, 9, 9});
  EXPECT_EQ(c.FolderCount(), 42);
  EXPECT_EQ(c.Address(1), (NetAddress{3, 712, 404, 0}));
  EXPECT_EQ(c.Address(39), (NetAddress{9, 9, 9, 9}));
  EXPECT_EQ(c.Address(40), NetAddress{});  // past the 512 bytes read
  EXPECT_EQ(c.Address(255), NetAddress{});
  EXPECT_EQ(DomainOffset(1), 1712u);
}

}  // namespace
