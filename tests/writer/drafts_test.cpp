/*
 * Checks that text still in the editor is saved as a draft when the program ends, and that drafts
 * are named, encoded and found again reliably. KeepDraftWhileEditing registers the writer and the
 * draft's header, and RunEndingHookNow plays the ending, so the file is then read back with
 * LoadDraft. The editor's text is global state, so each editor test initialises it first and frees
 * it last.
 */
#include "writer/drafts.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "editor/editor_buffer.h"
#include "editor/editor_core.h"
#include "msgbase/bbs_config.h"
#include "platform/termination.h"
#include "writer/system_dir_test_base.h"

namespace {

class DraftsTest : public SystemDirTest {
 protected:
  void TearDown() override {
    // The hook outlives the test that registered it; cleared here, it cannot save a draft during a
    // later test.
    ClearEndingHook();
    SystemDirTest::TearDown();
  }
  static Draft Base() {
    Draft d;
    d.kind = DraftKind::kReply;
    d.folder = 3;
    d.answered = 2;
    d.header.ToName = "Bob";
    d.header.Subject = "RE: Modems";
    d.header.ReplyTo = 2;
    d.header.DestAddress = {2, 280, 1, 5};
    return d;
  }
};

TEST_F(DraftsTest, AnEndingWhileTheEditorIsOpenKeepsItsText) {
  InitEditorState();
  ImportEditorText("Hello\r\nWorld\r\n");
  KeepDraftWhileEditing("Ann Reader", Base());
  RunEndingHookNow();

  Draft d;
  ASSERT_TRUE(LoadDraft("Ann Reader", 3, d));
  EXPECT_EQ(d.kind, DraftKind::kReply);
  EXPECT_EQ(d.answered, 2);
  EXPECT_EQ(d.header.ToName, "Bob");
  EXPECT_EQ(d.header.Subject, "RE: Modems");
  EXPECT_EQ(d.header.ReplyTo, 2);
  EXPECT_EQ(d.header.DestAddress, (NetAddress{2, 280, 1, 5}));
  EXPECT_EQ(d.text, "Hello\r\nWorld\r\n");
  struct stat st {};
  // DraftFileName returns a path that begins with the configured system path; cutting that prefix
  // off leaves the bare name, which is looked up in the test directory.
  ASSERT_EQ(stat((dir_ + "/" + DraftFileName("Ann Reader", 3).substr(g_config.systemPath.size())).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Only the writer's own draft in that folder, and nothing else in the directory.
  EXPECT_FALSE(LoadDraft("Ann Reader", 4, d));
  EXPECT_FALSE(LoadDraft("Bob Smith", 3, d));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()), 1);
  FreeEditorBuffer();
}

TEST_F(DraftsTest, NoDraftOnceTheTextIsStoredOrEmpty) {
  InitEditorState();
  ImportEditorText("Stored\r\n");
  KeepDraftWhileEditing("Ann Reader", Base());
  StopKeepingDraft();
  RunEndingHookNow();
  Draft d;
  EXPECT_FALSE(LoadDraft("Ann Reader", 3, d));

  // The second half keeps the hook armed but imports no text, so an empty editor alone must be
  // enough to prevent a draft.
  InitEditorState();
  KeepDraftWhileEditing("Ann Reader", Base());
  RunEndingHookNow();
  EXPECT_FALSE(LoadDraft("Ann Reader", 3, d));
  FreeEditorBuffer();
}

TEST_F(DraftsTest, NamesNeverBecomePathsAndTheFileIsChecked) {
  // The explicit length 5 keeps the NUL inside the third name, where a plain literal would end at
  // "Ann".
  for (const std::string& user : {std::string("../../etc/passwd"), std::string("A\\B:C"), std::string("Ann\0x", 5)}) {
    const std::string name = DraftFileName(user, 12).substr(g_config.systemPath.size());
    EXPECT_EQ(name.size(), 15u) << name;
    EXPECT_EQ(name.find_first_not_of("QXD0123456789ABCDEF."), std::string::npos) << name;
  }
  Draft d = Base();
  // 1Ah, NUL and CR LF must come back byte for byte, so the encoding cannot treat any of them as
  // the end of the text.
  d.text = std::string("a\x1A\0b\r\n", 6);
  std::string owner;
  Draft back;
  const std::string bytes = EncodeDraft("Ann Reader", d);
  ASSERT_TRUE(DecodeDraft(bytes, owner, back));
  EXPECT_EQ(owner, "Ann Reader");
  EXPECT_EQ(back.text, d.text);
  // A cut or foreign file is no draft.
  EXPECT_FALSE(DecodeDraft(bytes.substr(0, bytes.size() - 1), owner, back));
  EXPECT_FALSE(DecodeDraft("QXTEMP", owner, back));
  // A saved draft is found again until it is deleted.
  ASSERT_TRUE(SaveDraft("Ann Reader", d));
  ASSERT_TRUE(LoadDraft("Ann Reader", 3, back));
  EXPECT_EQ(back.text, d.text);
  DeleteDraft("Ann Reader", 3);
  EXPECT_FALSE(LoadDraft("Ann Reader", 3, back));
}

}  // namespace
