/*
 * Runs input forms on scripted keys and checks the edited strings, the key that ended the form,
 * the bells and the drawn cells. A test builds a form over its own strings, queues the keys, calls
 * FormRun and then reads the strings and FormEndKey; the form stays on a stack until it is
 * released. Hooks are plain functions without a context argument, so they report through globals
 * that are reset before use or overwritten by the hook. A form built inside a running form's hook
 * goes on top of that form, while one built over a form that never ran replaces it.
 */
#include "screen/form.h"

#include "services_support.h"

namespace services_test {
namespace {

class FormTest : public ServicesTest {
 protected:
  // The form stack is not part of the fixture, so a form left behind would still count in the next
  // test's FormDepth. The forms go first, while the base fixture is still set up.
  void TearDown() override {
    while (FormDepth() > 0) FormRelease();
    ServicesTest::TearDown();
  }
};

// The fields write straight into these strings, so the object must live as long as the form bound
// to it.
struct Header {
  std::string from, to, subject;
};

// The three-field ring of the new-message header form.
void BuildHeaderForm(Header& h, FormHookProc hook) {
  // The last switch is on only when a hook is given, in step with the FormHook call at the end.
  FormSwitches(1, 1, 1, hook ? 1 : 0);
  FormCreate(3);
  // Three pairs of foreground and background: text of a field that is not active (15 on 1,
  // attribute 0x1F), picture characters (11 on 1, 0x1B) and the active field (14 on 4, 0x4E).
  FormSetColours(15, 1, 11, 1, 14, 4);
  // After the field number come two pairs of previous and next neighbour, then column and row.
  // Field 1 has 3 before it and 2 after it, which closes the ring, and starts at column 13 of row
  // 2.
  FormAddField(1, 3, 2, 3, 2, 13, 2);
  FormAddField(2, 1, 3, 1, 3, 13, 3);
  FormAddField(3, 2, 1, 2, 1, 13, 4);
  // The picture's length is the field's capacity: 25 stars hold 25 characters.
  FormBindText(1, h.from, std::string(25, '*'));
  FormBindText(2, h.to, std::string(25, '*'));
  FormBindText(3, h.subject, std::string(66, '*'));
  if (hook) FormHook(hook);
}

struct Address {
  std::string zone, net, node, point;
};

// The four-field address form of a netmail message.
void BuildAddressForm(Address& a, FormHookProc hook) {
  FormSwitches(1, 1, 1, hook ? 1 : 0);
  FormCreate(4);
  FormSetColours(15, 1, 11, 1, 14, 4);
  FormAddField(1, 4, 2, 4, 2, 42, 9);
  FormAddField(2, 1, 3, 1, 3, 47, 9);
  FormAddField(3, 2, 4, 2, 4, 53, 9);
  FormAddField(4, 3, 1, 3, 1, 58, 9);
  // Each # is a place for input, and the other characters are drawn but never stored. The zone
  // starts at column 42, so its three places end at 44 and the colon stands at 45.
  FormBindText(1, a.zone, "###:");
  FormBindText(2, a.net, "####/");
  FormBindText(3, a.node, "###.");
  FormBindText(4, a.point, "##");
  const std::string zero(1, '\0');
  // This class lets the first three fields take a leading sign; the point field is left out and
  // refuses one. The string holds one NUL character, whereas the literal "\0" would convert to an
  // empty string.
  for (int f = 1; f <= 3; ++f) FormFieldClass(f, 6, zero, zero);
  if (hook) FormHook(hook);
}

TEST_F(FormTest, EditingAndMovingInTheHeaderForm) {
  struct Case {
    const char* name;
    Header initial;
    std::vector<KeyCode> keys;
    Header expected;
    int endKey;
    int bells;
  } cases[] = {
      {"type in each field", {"Sysop", "", ""}, KeyList({'x', kKeyEnter, 'T', 'o', kKeyEnter, 'S', 'u', 'b', kKeyF10}),
       {"Sysopx", "To", "Sub"}, kKeyF10, 0},
      {"ESC keeps what was typed", {"Sysop", "", ""}, KeyList({'a', 'b', kKeyTab, 'c', kKeyEsc}), {"Sysopab", "c", ""},
       kKeyEsc, 0},
      {"Up from the first field goes round", {"", "", ""}, KeyList({kKeyUp, 's', kKeyF10}), {"", "", "s"}, kKeyF10, 0},
      {"Down and Enter go round", {"", "", ""}, KeyList({kKeyDown, kKeyEnter, kKeyEnter, 'z', kKeyF10}), {"z", "", ""},
       kKeyF10, 0},
      {"Left at the start goes to the Left neighbour's end", {"ab", "", "abc"},
       KeyList({kKeyHome, kKeyLeft, 'z', kKeyF10}), {"ab", "", "abcz"}, kKeyF10, 0},
      {"Right at the end goes to the Right neighbour's start", {"ab", "xy", ""}, KeyList({kKeyRight, 'q', kKeyF10}),
       {"ab", "qxy", ""}, kKeyF10, 0},
      {"Left inside the text stays in the field", {"Sysop", "", ""}, KeyList({kKeyLeft, 'x', kKeyF10}),
       {"Sysoxp", "", ""}, kKeyF10, 0},
      {"Home and Del", {"Sysop", "", ""}, KeyList({kKeyHome, kKeyDel, kKeyF10}), {"ysop", "", ""}, kKeyF10, 0},
      {"End and Backspace", {"Sysop", "", ""}, KeyList({kKeyHome, kKeyEnd, kKeyBackspace, kKeyF10}), {"Syso", "", ""},
       kKeyF10, 0},
      {"Backspace at the start does nothing", {"ab", "", ""}, KeyList({kKeyHome, kKeyBackspace, kKeyF10}),
       {"ab", "", ""}, kKeyF10, 0},
      {"Ins switches to overwrite", {"Sysop", "", ""}, KeyList({kKeyHome, kKeyIns, 'x', 'y', kKeyF10}),
       {"xysop", "", ""}, kKeyF10, 0},
      {"a full field takes nothing in insert mode", {std::string(25, 'a'), "", ""}, KeyList({'x', kKeyF10}),
       {std::string(25, 'a'), "", ""}, kKeyF10, 0},
      {"overwrite at the last position replaces it", {std::string(25, 'a'), "", ""},
       KeyList({kKeyIns, 'x', 'y', kKeyF10}), {std::string(24, 'a') + "y", "", ""}, kKeyF10, 0},
      {"control characters are refused", {"", "", ""}, KeyList({Ctrl('A'), 'a', kKeyRubout, kKeyF10}), {"a", "", ""}, kKeyF10, 2},
  };
  // The cursor starts behind the existing text, so x typed into "Sysop" gives "Sysopx". In a full
  // field it stands on the last place and stays there: in overwrite mode x replaces the 25th a,
  // then y replaces the x.
  for (const Case& c : cases) {
    g_bells = 0;
    Header h = c.initial;
    BuildHeaderForm(h, nullptr);
    Keys(c.keys);
    FormRun(1);
    // The results are read after the release, which leaves the bound strings as they were.
    FormRelease();
    EXPECT_EQ(h.from, c.expected.from) << c.name;
    EXPECT_EQ(h.to, c.expected.to) << c.name;
    EXPECT_EQ(h.subject, c.expected.subject) << c.name;
    EXPECT_EQ(FormEndKey, c.endKey) << c.name;
    EXPECT_EQ(g_bells, c.bells) << c.name;
    EXPECT_EQ(FormDepth(), 0) << c.name;
    // No key may be left over, or it would run into the next case.
    EXPECT_FALSE(KeyPressed()) << c.name;
  }
}

TEST_F(FormTest, PicturesAndTheNumericClass) {
  struct Case {
    const char* name;
    std::vector<KeyCode> keys;
    Address expected;
    int bells;
  } cases[] = {
      {"one address", KeyList({'2', kKeyEnter, '2', '5', '0', kKeyEnter, '1', kKeyEnter, '0', kKeyF10}),
       {"2", "250", "1", "0"}, 0},
      {"digits only, up to the picture's places", KeyList({'1', '2', 'a', '3', '4', kKeyF10}), {"123", "", "", ""}, 1},
      {"a sign first", KeyList({'+', '1', kKeyTab, '-', '5', kKeyF10}), {"+1", "-5", "", ""}, 0},
      {"a sign later is refused", KeyList({'1', '+', '-', kKeyF10}), {"1", "", "", ""}, 2},
      {"the point field takes no sign", KeyList({kKeyUp, '-', '7', kKeyF10}), {"", "", "", "7"}, 1},
      {"Right at the end of a field moves on", KeyList({'1', kKeyRight, '2', kKeyF10}), {"1", "2", "", ""}, 0},
  };
  // A refused character rings the bell, but a digit too many is dropped silently: 1 2 a 3 4 gives
  // "123" with one bell, for the a.
  for (const Case& c : cases) {
    g_bells = 0;
    Address a;
    BuildAddressForm(a, nullptr);
    Keys(c.keys);
    FormRun(1);
    FormRelease();
    EXPECT_EQ(a.zone, c.expected.zone) << c.name;
    EXPECT_EQ(a.net, c.expected.net) << c.name;
    EXPECT_EQ(a.node, c.expected.node) << c.name;
    EXPECT_EQ(a.point, c.expected.point) << c.name;
    EXPECT_EQ(g_bells, c.bells) << c.name;
  }
}

TEST_F(FormTest, FieldsShowTextPictureCharactersAndColours) {
  Address a{"2", "250", "", ""};
  BuildAddressForm(a, nullptr);
  display_.chunks = {"\t", "\x1b[21~"};  // Tab, F10: the last frame shows field 2 active
  FormRun(1);
  FormRelease();
  // Turns a column counted from 1 on row 9 into an index into the 80-column frame: column 42 is 8
  // * 80 + 41 = 681.
  auto at = [&](int x) { return display_.lastFrame[(9 - 1) * 80 + x - 1]; };
  // Field 1 "2  :" not active, field 2 "250 /" active.
  EXPECT_EQ(at(42).ch, '2');
  EXPECT_EQ(at(43).ch, ' ');
  EXPECT_EQ(at(45).ch, ':');
  EXPECT_EQ(at(42).attr, 0x1F);
  EXPECT_EQ(at(45).attr, 0x1B);
  EXPECT_EQ(at(47).ch, '2');
  EXPECT_EQ(at(49).ch, '0');
  // The unused fourth place of the net field is blank but still has the active colour; the slash
  // after it keeps the picture colour.
  EXPECT_EQ(at(50).ch, ' ');
  EXPECT_EQ(at(51).ch, '/');
  EXPECT_EQ(at(47).attr, 0x4E);
  EXPECT_EQ(at(50).attr, 0x4E);
  EXPECT_EQ(at(51).attr, 0x1B);
  EXPECT_TRUE(display_.lastCursor.visible);
  EXPECT_EQ(display_.lastCursor.x, 50);  // after "250"
  EXPECT_EQ(display_.lastCursor.y, 9);
  // The texts never hold the picture's characters.
  EXPECT_EQ(a.zone, "2");
  EXPECT_EQ(a.net, "250");
}

std::vector<int> g_left;
// The hook gets the field being left, and setting action to 99 ends the form. The cursor has to be
// visible here although the test hid it before the run.
void RecordAndAcceptOnThree(uint8_t& field, uint8_t& action) {
  g_left.push_back(field);
  EXPECT_TRUE(Cursor().visible);
  if (field == 3) action = 99;
}

// In the first case Enter leaves 1, Up leaves 2, Up leaves 1 and goes round to 3, and Enter leaves
// 3, where the hook accepts. The key that caused the last leave becomes the end key. F10 and ESC
// end the form without calling the hook.
TEST_F(FormTest, HookSeesTheFieldBeingLeftAndMayEndTheForm) {
  struct Case {
    const char* name;
    std::vector<KeyCode> keys;
    std::vector<int> left;
    int endKey;
  } cases[] = {
      {"Enter, Up, Up, Enter", KeyList({kKeyEnter, kKeyUp, kKeyUp, kKeyEnter}), {1, 2, 1, 3}, kKeyEnter},
      {"Left and Right at the ends leave", KeyList({kKeyLeft, kKeyRight}), {1, 3}, kKeyRight},
      {"moving inside the text does not leave", KeyList({'a', 'b', kKeyLeft, kKeyRight, kKeyHome, kKeyF10}), {},
       kKeyF10},
      {"ESC ends without the hook", KeyList({kKeyEsc}), {}, kKeyEsc},
      {"Tab to the last field and on", KeyList({kKeyTab, kKeyTab, kKeyTab}), {1, 2, 3}, kKeyTab},
  };
  for (const Case& c : cases) {
    g_left.clear();
    Header h;
    // Hidden beforehand so that the check after the run can tell a restored cursor from one that
    // was merely left on.
    HideCursor();
    BuildHeaderForm(h, &RecordAndAcceptOnThree);
    Keys(c.keys);
    FormRun(1);
    FormRelease();
    EXPECT_EQ(g_left, c.left) << c.name;
    EXPECT_EQ(FormEndKey, c.endKey) << c.name;
    EXPECT_FALSE(Cursor().visible) << c.name << ": the cursor is put back";
    EXPECT_FALSE(KeyPressed()) << c.name;
  }
}

// The field argument works both ways: a changed value replaces the neighbour the key would have
// led to, here 3 instead of 2.
void RedirectToThree(uint8_t& field, uint8_t&) {
  if (field == 1) field = 3;
}

TEST_F(FormTest, HookMayChooseTheNextField) {
  Header h;
  BuildHeaderForm(h, &RedirectToThree);
  Keys({kKeyEnter, 'x', kKeyF10});
  FormRun(1);
  FormRelease();
  EXPECT_EQ(h.subject, "x");
  EXPECT_EQ(h.to, "");
}

// Global because the hook returns without releasing its form, and the tests read the address after
// the outer run.
Address g_inner;
uint8_t g_innerEndKey = 0;
int g_depthInside = 0;

void AcceptOnFour(uint8_t& field, uint8_t& action) {
  if (field == 4) action = 99;
}

// Like the header form's hook of a netmail folder: the address form runs
// inside it and is not released.
void NetmailHook(uint8_t& field, uint8_t& action) {
  // Leaving another field changes neither argument, so the header form moves on as usual.
  if (field != 3) return;
  g_inner = Address{};
  BuildAddressForm(g_inner, &AcceptOnFour);
  g_depthInside = FormDepth();
  FormRun(1);
  // FormEndKey is shared by all forms, so the inner key is saved before the outer run sets its
  // own.
  g_innerEndKey = FormEndKey;
  // After ESC action stays untouched and the header form goes on to the subject's next field,
  // field 1.
  if (FormEndKey != kKeyEsc) action = 99;
}

TEST_F(FormTest, FormRunInsideAHook) {
  Header h{"Sysop", "", ""};
  BuildHeaderForm(h, &NetmailHook);
  Keys({'1', kKeyEnter, '2', kKeyEnter,                                          // from, to
        kKeyEnter,                                                              // leave subject: address form
        '2', kKeyEnter, '2', '5', '0', kKeyEnter, '1', kKeyEnter, '0', kKeyEnter});  // leave point: accepted
  FormRun(1);
  // Two levels while the hook ran: the header form and the address form on top of it.
  EXPECT_EQ(g_depthInside, 2);
  EXPECT_EQ(g_innerEndKey, kKeyEnter);
  EXPECT_EQ(FormEndKey, kKeyEnter);
  EXPECT_EQ(g_inner.zone, "2");
  EXPECT_EQ(g_inner.net, "250");
  EXPECT_EQ(g_inner.node, "1");
  EXPECT_EQ(g_inner.point, "0");
  EXPECT_EQ(h.from, "Sysop1");
  EXPECT_EQ(h.to, "2");
  EXPECT_EQ(FormDepth(), 1);  // the inner form went with its hook
  FormRelease();
  EXPECT_EQ(FormDepth(), 0);
  FormRelease();  // nothing left: harmless
  EXPECT_FALSE(KeyPressed());
}

// Up goes round from field 1 to the subject. What was typed before ESC stays in the inner address,
// and z then lands in field 1.
TEST_F(FormTest, EscInTheInnerFormLeavesTheOuterRunning) {
  Header h;
  BuildHeaderForm(h, &NetmailHook);
  Keys({kKeyUp, kKeyEnter,  // into the subject, leave it: address form
        '5', kKeyEsc,        // leave the address form
        'z', kKeyF10});      // back in field 1 of the header form
  FormRun(1);
  EXPECT_EQ(g_innerEndKey, kKeyEsc);
  EXPECT_EQ(g_inner.zone, "5");
  EXPECT_EQ(FormEndKey, kKeyF10);
  EXPECT_EQ(h.from, "z");
  FormRelease();
  EXPECT_EQ(FormDepth(), 0);
}

TEST_F(FormTest, LeftoverFormIsReplacedAndTargetKept) {
  Header first, second;
  BuildHeaderForm(first, nullptr);
  BuildHeaderForm(second, nullptr);  // the first was never run or released
  EXPECT_EQ(FormDepth(), 1);
  // Output is pointed at a view first, so the test can see that FormRun draws on the screen and
  // afterwards puts the caller's target back.
  PrepareView(9, 255);
  SelectView(9);
  const WriteTarget view = CurrentTarget();
  Keys({'q', kKeyF10});
  FormRun(1);
  EXPECT_EQ(second.from, "q");
  EXPECT_EQ(first.from, "");
  EXPECT_EQ(CurrentTarget().cells, view.cells);
  EXPECT_EQ(ScreenCell(13, 2).ch, 'q');  // fields are drawn on the screen
  FormRelease();
}

// No keys are queued, so a run that tried to read one would find nothing. A form whose fields were
// never bound reports ESC, as if the user had left it.
TEST_F(FormTest, RunWithoutFieldsOrFormEndsAtOnce) {
  FormRun(1);  // no form
  FormCreate(3);
  FormRun(1);  // no field bound
  EXPECT_EQ(FormEndKey, kKeyEsc);
  EXPECT_EQ(display_.starved, 0);
  FormRelease();
}

}  // namespace
}  // namespace services_test
