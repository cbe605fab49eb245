// The data-entry form service.
//
// Forms live on a stack: FormCreate puts a new form on top of the running
// ones (a hook may build and run a form of its own), and when a hook returns
// to its form every form built inside it is dropped, so an inner form that is
// never released does no harm. The fields edit the callers' strings directly,
// which is why ESC leaves them as the user left them.
#include "screen/form.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/tones.h"
#include "screen/keyboard.h"
#include "screen/line_edit.h"
#include "screen/line_input.h"
#include "screen/screen_memory.h"
#include "screen/screen_writer.h"
#include "screen/windows.h"

uint8_t FormEndKey = 0;

namespace {

constexpr uint8_t kActionAccept = 99;

struct Field {
  int up = 0, down = 0, left = 0, right = 0;
  int x = 1, y = 1;
  std::string* text = nullptr;
  std::string picture;
  std::vector<int> slots;  // offsets in the picture of the editable positions
  int fieldClass = 0;

  int Capacity() const { return static_cast<int>(slots.size()); }
};

struct Form {
  std::vector<Field> fields;  // [0] unused; fields 1..n
  int fieldFg = 15, fieldBg = 1, fixedFg = 15, fixedBg = 1, activeFg = 14, activeBg = 4;
  FormHookProc hook = nullptr;
  FormKeyProc keyProc = nullptr;
  bool insert = true;
  bool beep = true;
  bool cursorAtEnd = true;
  bool running = false;
};

struct Switches {
  bool insert = true, beep = true, cursorAtEnd = true;
};
Switches g_switches;
std::vector<std::unique_ptr<Form>> g_forms;

Form* Current() { return g_forms.empty() ? nullptr : g_forms.back().get(); }

Field* FieldOf(Form* f, int n) {
  if (!f || n < 1 || n >= static_cast<int>(f->fields.size())) return nullptr;
  return &f->fields[static_cast<size_t>(n)];
}

bool Usable(Form* f, int n) {
  const Field* fd = FieldOf(f, n);
  return fd && fd->text && fd->Capacity() > 0;
}

void DrawField(const Form& f, const Field& fd, bool active) {
  if (!fd.text) return;
  const uint8_t textAttr = active ? MakeAttribute(f.activeFg, f.activeBg) : MakeAttribute(f.fieldFg, f.fieldBg);
  const uint8_t fixedAttr = MakeAttribute(f.fixedFg, f.fixedBg);
  const std::string& text = *fd.text;
  size_t slot = 0;
  for (size_t i = 0; i < fd.picture.size(); ++i) {
    const int x = fd.x + static_cast<int>(i);
    if (x < 1 || x > kScreenColumns || fd.y < 1 || fd.y > ScreenRows) continue;
    const char p = fd.picture[i];
    if (p == '*' || p == '#') {
      const char ch = slot < text.size() ? text[slot] : ' ';
      PutAttrText(x, fd.y, textAttr, std::string(1, ch));
      ++slot;
    } else {
      PutAttrText(x, fd.y, fixedAttr, std::string(1, p));
    }
  }
}

void DrawAll(const Form& f, int active) {
  for (size_t n = 1; n < f.fields.size(); ++n) DrawField(f, f.fields[n], static_cast<int>(n) == active);
}

// `letter`: a typed character of CP437's upper half (its KeyCode is also an
// extended key's), which a text slot takes and a digit slot does not.
bool Accepts(const Field& fd, int pos, KeyCode key, bool letter) {
  if (letter) {
    if (fd.fieldClass == kFieldLongInteger || pos >= fd.Capacity()) return false;
    return fd.picture[static_cast<size_t>(fd.slots[static_cast<size_t>(pos)])] != '#';
  }
  if (key < 32 || key > 126) return false;
  const bool digit = key >= '0' && key <= '9';
  if (fd.fieldClass == kFieldLongInteger) return digit || ((key == '+' || key == '-') && pos == 0);
  if (pos >= fd.Capacity()) return false;
  const char p = fd.picture[static_cast<size_t>(fd.slots[static_cast<size_t>(pos)])];
  return p == '#' ? digit : true;
}

void Refuse(const Form& f) {
  if (f.beep) Tone(500, 50);
}

// Drops the forms built inside a hook of `f`.
void DropAbove(const Form* f) {
  while (!g_forms.empty() && g_forms.back().get() != f) g_forms.pop_back();
}

}  // namespace

void FormSwitches(int insertMode, int beep, int cursorAtEnd, int /*hookSwitch*/) {
  g_switches = Switches{insertMode != 0, beep != 0, cursorAtEnd != 0};
}

void FormCreate(int fieldCount) {
  // A form left over from an earlier command (never released) is replaced;
  // running forms stay below the new one.
  while (!g_forms.empty() && !g_forms.back()->running) g_forms.pop_back();
  auto f = std::make_unique<Form>();
  f->fields.resize(static_cast<size_t>(std::max(fieldCount, 0)) + 1);
  f->insert = g_switches.insert;
  f->beep = g_switches.beep;
  f->cursorAtEnd = g_switches.cursorAtEnd;
  g_forms.push_back(std::move(f));
}

void FormSetColours(int fieldFg, int fieldBg, int fixedFg, int fixedBg, int activeFg, int activeBg) {
  Form* f = Current();
  if (!f) return;
  f->fieldFg = fieldFg;
  f->fieldBg = fieldBg;
  f->fixedFg = fixedFg;
  f->fixedBg = fixedBg;
  f->activeFg = activeFg;
  f->activeBg = activeBg;
}

void FormAddField(int field, int up, int down, int left, int right, int x, int y) {
  Field* fd = FieldOf(Current(), field);
  if (!fd) return;
  fd->up = up;
  fd->down = down;
  fd->left = left;
  fd->right = right;
  fd->x = x;
  fd->y = y;
}

void FormBindText(int field, std::string& text, const std::string& picture) {
  Field* fd = FieldOf(Current(), field);
  if (!fd) return;
  fd->text = &text;
  fd->picture = picture;
  fd->slots.clear();
  for (size_t i = 0; i < picture.size(); ++i)
    if (picture[i] == '*' || picture[i] == '#') fd->slots.push_back(static_cast<int>(i));
}

void FormFieldClass(int field, int fieldClass, const std::string& /*setA*/, const std::string& /*setB*/) {
  Field* fd = FieldOf(Current(), field);
  if (fd) fd->fieldClass = fieldClass;
}

void FormHook(FormHookProc hook) {
  if (Form* f = Current()) f->hook = hook;
}

void FormKeyHook(FormKeyProc proc) {
  if (Form* f = Current()) f->keyProc = proc;
}

int FormDepth() { return static_cast<int>(g_forms.size()); }

void FormRelease() {
  if (!g_forms.empty() && !g_forms.back()->running) g_forms.pop_back();
}

void FormRun(int startField) {
  Form* f = Current();
  if (!f) return;
  const int count = static_cast<int>(f->fields.size()) - 1;
  int cur = startField;
  if (!Usable(f, cur)) {
    cur = 0;
    for (int n = 1; n <= count && cur == 0; ++n)
      if (Usable(f, n)) cur = n;
  }
  if (cur == 0) {
    FormEndKey = kKeyEsc;
    return;
  }

  f->running = true;
  const WriteTarget savedTarget = CurrentTarget();
  const CursorState savedCursor = Cursor();
  SetTarget(Screen(), ScreenRows);
  CursorOn();

  auto lastPos = [&](const Field& fd) {
    return std::min(static_cast<int>(fd.text->size()), fd.Capacity() - 1);
  };
  int pos = f->cursorAtEnd ? lastPos(f->fields[static_cast<size_t>(cur)]) : 0;
  KeyCode key = 0;

  for (;;) {
    Field& fd = f->fields[static_cast<size_t>(cur)];
    std::string& text = *fd.text;
    pos = std::clamp(pos, 0, lastPos(fd));
    DrawAll(*f, cur);
    f->insert ? InsertCursor() : OverwriteCursor();
    PutCursor(fd.x + fd.slots[static_cast<size_t>(pos)], fd.y);

    key = ReadKey();
    const bool upperLetter = IsTypedUpperLetter(key);
    if (!upperLetter && (key == kKeyEsc || key == kKeyF10)) break;

    int target = -1;    // a field to move to
    int entryPos = -1;  // where the cursor goes in it (-1: as the switch says)
    LineEdit edit{text, fd.Capacity(), pos, f->insert};
    switch (upperLetter ? 0 : key) {
      case kKeyEnter:
      case kKeyTab:
      case kKeyDown:
        target = fd.down;
        break;
      case kKeyUp:
      case kKeyShiftTab:
        target = fd.up;
        break;
      case kKeyLeft:
        if (pos > 0) {
          edit.Apply(key);
        } else {
          target = fd.left;
          entryPos = 1 << 16;  // the end of the neighbour's text
        }
        break;
      case kKeyRight:
        if (pos < lastPos(fd)) {
          edit.Apply(key);
        } else {
          target = fd.right;
          entryPos = 0;
        }
        break;
      default:
        if (!upperLetter && edit.Apply(key)) break;
        if (Accepts(fd, pos, key, upperLetter)) {
          edit.Put(static_cast<char>(key));  // a full field takes nothing more in insert mode
        } else if (f->keyProc) {
          uint8_t keyField = static_cast<uint8_t>(cur);
          const bool taken = f->keyProc(keyField, key);
          DropAbove(f);
          SetTarget(Screen(), ScreenRows);
          CursorOn();
          if (!taken) Refuse(*f);
          if (keyField != cur) target = keyField;
        } else {
          Refuse(*f);
        }
        break;
    }
    pos = edit.cursor;
    f->insert = edit.insert;
    if (target < 0) continue;

    // Leaving the field: the hook sees it first and may end the form.
    if (f->hook) {
      uint8_t hookField = static_cast<uint8_t>(cur);
      uint8_t action = 0;
      const FormHookProc hook = f->hook;
      hook(hookField, action);
      DropAbove(f);
      SetTarget(Screen(), ScreenRows);
      CursorOn();
      if (action == kActionAccept) break;
      if (hookField != cur && Usable(f, hookField)) target = hookField;
    }
    if (!Usable(f, target)) continue;
    DrawField(*f, fd, false);
    cur = target;
    const Field& next = f->fields[static_cast<size_t>(cur)];
    if (entryPos >= 0)
      pos = std::min(entryPos, lastPos(next));
    else
      pos = f->cursorAtEnd ? lastPos(next) : 0;
  }

  DrawAll(*f, 0);
  FormEndKey = key;
  f->running = false;
  SetTarget(savedTarget.cells, savedTarget.rows);
  Cursor() = savedCursor;
}
