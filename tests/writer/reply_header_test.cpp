/*
 * Checks how a new message's header is derived from an existing one, for a reply and for a text
 * edit. Both tests of these paths start from one sample header whose fields are all non-zero, so a
 * cleared field can be told from one carried over.
 */
#include <gtest/gtest.h>

#include <string>

#include "writer/reply.h"

namespace {

MsgHeader Answered() {
  MsgHeader h;
  h.raw.fill(0x5A);  // bytes the program does not interpret
  h.ReplyTo = 3;
  h.SeeAlso = 9;
  h.TextStart = 1234;
  h.TextLength = 77;
  h.DestAddress = {1, 2, 3, 4};
  h.OrigAddress = {5, 6, 7, 8};
  h.Reserved1 = 0x1111;
  // With all eight bits set, any attribute bit the reply drops or keeps shows up in the result.
  h.MsgAttr = 0xFF;
  h.NetAttr = 0xFF;
  h.Reserved2 = 0x42;
  h.PostDate = 0x11223344;
  h.RecvDate = 0x55667788;
  h.ToName = "Ann Reader";
  h.FromName = "Bob Smith";
  h.Subject = "Modems";
  return h;
}

TEST(ReplyHeader, TurnsTheAnsweredHeaderAround) {
  const MsgHeader a = Answered();
  for (bool isPrivate : {false, true}) {
    const MsgHeader r = ReplyHeader(a, 12, "Ann Reader", isPrivate);
    EXPECT_EQ(r.ToName, "Bob Smith");
    EXPECT_EQ(r.FromName, "Ann Reader");
    EXPECT_EQ(r.Subject, "RE: Modems");
    // The second argument replaces the sample's own link of 3, and its forward link of 9 is
    // cleared.
    EXPECT_EQ(r.ReplyTo, 12);
    EXPECT_EQ(r.SeeAlso, 0);
    EXPECT_EQ(r.DestAddress, NetAddress{});
    EXPECT_EQ(r.OrigAddress, NetAddress{});
    EXPECT_EQ(r.Reserved1, 0);
    // Bit 2 kept, EchoPending and Local set, Private from the answer only.
    EXPECT_EQ(r.MsgAttr, 0x04 | 0x20 | 0x40 | (isPrivate ? 0x08 : 0)) << isPrivate;
    EXPECT_EQ(r.NetAttr, 0);
    EXPECT_EQ(r.Reserved2, 0x42);
    EXPECT_EQ(r.raw, a.raw);
  }
}

TEST(ReplyHeader, PublicAnswerToAPrivateMessageIsPublic) {
  MsgHeader a = Answered();
  a.MsgAttr = 0x08;  // private, nothing else
  // 0x60 is 0x20 | 0x40: bit 2 is absent here because the source lacks it, so it is copied, not
  // forced on.
  EXPECT_EQ(ReplyHeader(a, 1, "Ann", false).MsgAttr, 0x60);
}

TEST(ReplyHeader, SubjectAndNamesAreCutToTheirFields) {
  MsgHeader a = Answered();
  a.Subject = std::string(70, 's');
  const MsgHeader r = ReplyHeader(a, 1, std::string(40, 'u'), false);
  // The prefix counts towards the limit: 4 + 70 characters are cut to 72, leaving 68 of the
  // subject.
  EXPECT_EQ(r.Subject, "RE: " + std::string(68, 's'));
  EXPECT_EQ(r.FromName, std::string(35, 'u'));

  // An existing prefix is not detected, so each answer adds another.
  a.Subject = "RE: Modems";
  EXPECT_EQ(ReplyHeader(a, 1, "Ann", false).Subject, "RE: RE: Modems");
}

TEST(TextEditHeader, KeepsEverythingButTheChain) {
  const MsgHeader a = Answered();
  const MsgHeader t = TextEditHeader(a, 7);
  EXPECT_EQ(t.ReplyTo, 7);
  EXPECT_EQ(t.SeeAlso, 0);
  // An edited netmail goes where the original went.
  ASSERT_NE(a.DestAddress, NetAddress{});
  EXPECT_EQ(t.DestAddress, a.DestAddress);
  EXPECT_EQ(t.OrigAddress, a.OrigAddress);
  EXPECT_EQ(t.Reserved1, 0);
  // All of 0xFF survives, where a reply would keep only bit 2 of it.
  EXPECT_EQ(t.MsgAttr, a.MsgAttr);
  EXPECT_EQ(t.NetAttr, a.NetAttr);
  EXPECT_EQ(t.Reserved2, a.Reserved2);
  EXPECT_EQ(t.ToName, a.ToName);
  EXPECT_EQ(t.FromName, a.FromName);
  EXPECT_EQ(t.Subject, a.Subject);
}

}  // namespace
