// The picker as the netmail form uses it: key 4 of the options opens it on
// the current directory, and the chosen file becomes the message's subject.
#include <fstream>
#include <string>

#include "scenario/reading_scenario.h"

namespace reading {
namespace {

class PickerScenario : public ReadingScenario {
 protected:
  static std::string Keys(const std::string& text) { return "\"" + text + "\" "; }
  // A netmail message up to its options, the picker opened with key 4.
  static std::string UpToPicker() {
    return ChooseFolder(3) + "<Alt-P> <Enter> <Down> " + Keys("Bob") + "<Down> " + Keys("Typed") +
           "<Enter> <Enter> <Enter> <Enter> <Enter> " + Keys("4");
  }
  static std::string AfterPicker() { return "@snap options <Enter> " + Keys("Y") + Keys("Text") + "<Alt-S>"; }
  void SetUp() override {
    ReadingScenario::SetUp();
    std::ofstream(Root() / "attach.txt") << "to be sent";
  }
  fs::path Root() const { return Bbs().parent_path(); }
};

TEST_F(PickerScenario, ChosenFileBecomesTheAttachSubject) {
  const int before = HeaderCountOf(3);
  // By name: .., ATTACH.TXT, BBS, ...
  RunResult r = Run(UpToPicker() + "@snap picker <Alt-N> @snap byname <Down> <Enter> " + AfterPicker());
  EXPECT_EQ(r.exitCode, 99) << r.out;
  ASSERT_EQ(HeaderCountOf(3), before + 1);
  const MsgHeader h = Header(3, before + 1);
  EXPECT_EQ(h.Subject, (Root() / "attach.txt").string());
  EXPECT_EQ(h.NetAttr, 0x04);  // file attach
  EXPECT_EQ(At("options", 42, 13, 3), "Yes");

  // The box over the form: frame, keys, the path line and the listing.
  EXPECT_EQ(At("picker", 15, 6, 7), "F1 Help");
  EXPECT_EQ(At("picker", 36, 6, 6), "Select");
  EXPECT_EQ(At("picker", 54, 6, 12), "Space Toggle");
  EXPECT_EQ(At("picker", 15, 7, 1), "/");
  EXPECT_EQ(At("picker", 14, 10, 21), " ..             <DIR>");
  EXPECT_EQ(Attr("picker", 14, 10), 0x30);
  EXPECT_EQ(At("picker", 14, 11, 21), " BBS            <DIR>");
  EXPECT_EQ(Attr("picker", 14, 11), 0x0E);
  EXPECT_EQ(At("byname", 14, 11, 11), " ATTACH.TXT");
  EXPECT_EQ(Attr("byname", 14, 11), 0x0F);
  // The screen under the box is back after the picker.
  EXPECT_EQ(Row("options", 6).find("F1 Help"), std::string::npos);
  EXPECT_EQ(Row("options", 10).find("<DIR>"), std::string::npos);
}

TEST_F(PickerScenario, DriveFormAndTypedNames) {
  struct Case {
    const char* what;
    std::string keys;
    std::string subject;
  } cases[] = {
      // A drive's root has no "..": by name ATTACH.TXT comes first.
      {"a mapped drive", "<Alt-N> <Enter> ", "D:\\attach.txt"},
      {"a typed name", Keys("notes.txt") + "<Enter> ", "D:\\NOTES.TXT"},
      {"a typed mask", Keys("*.txt") + "<Enter> <Alt-N> <Enter> ", "D:\\attach.txt"},
      {"ESC", "<Esc> ", ""},
  };
  for (const Case& c : cases) {
    const int before = HeaderCountOf(3);
    RunResult r = Run(UpToPicker() + c.keys + AfterPicker(), {{"DOS_DRIVE_D", Root().string()}});
    EXPECT_EQ(r.exitCode, 99) << c.what << r.out;
    ASSERT_EQ(HeaderCountOf(3), before + 1) << c.what;
    EXPECT_EQ(Header(3, before + 1).Subject, c.subject) << c.what;
    EXPECT_EQ(Header(3, before + 1).NetAttr, 0x04) << c.what;
  }
}

}  // namespace
}  // namespace reading
