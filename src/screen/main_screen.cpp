#include "screen/main_screen.h"

#include <string>

#include "screen/keyboard.h"
#include "screen/screen_writer.h"
#include "screen/windows.h"

namespace {

const std::string kNoText;
const std::string* g_versionText = &kNoText;
const std::string* g_folderName = &kNoText;

// The program's and author's names with a blank after every letter.
std::string LetterSpaced(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    out += ' ';
  }
  return out;
}

}  // namespace

void SetMainScreenTexts(const std::string* version, const std::string* folderName) {
  g_versionText = version;
  g_folderName = folderName;
}

void DrawMainScreen() {
  FillArea(1, 1, 80, 25, 15, 0, 0xB0);
  FillArea(1, 1, 80, 1, 1, 4, ' ');
  FillArea(1, 25, 80, 25, 1, 4, ' ');
  PutText(3, 1, 15, 4, "Vantorra");
  PutText(35, 1, 15, 4, *g_versionText);
  PutText(68, 1, 15, 4, "Quenlow");
  PutText(2, 25, 15, 4, "Current Folder :");
  PutText(19, 25, 14, 4, *g_folderName);
  PutText(61, 25, 11, 4, "ESC for menu");
  DrawFilledFrame(1, 2, 80, 4, 15, 1, 0);
  PutText(3, 2, 3, 1, "   From :");
  PutText(3, 3, 3, 1, "     To :");
  PutText(3, 4, 3, 1, "Subject :");
  RefreshStep();
}

void ShowMessageNumberLabel() { PutText(55, 2, 3, 1, "Message #"); }

// A slot of the about box's own: the reader keeps its screen in slot 3 while
// the menu, and so the about box, is open from it.
constexpr int kAboutSlot = 5;

void ShowAboutBox() {
  SaveScreen(kAboutSlot);
  const bool desqview = DesqviewPresent();
  OpenWindow(15, 10, 65, desqview ? 23 : 20, 4, 1, 2);
  PutTextCentredIn(15, 65, 11, 15, 1, LetterSpaced("Tobrind by Quenlow"));
  PutTextCentredIn(15, 65, 13, 15, 1, "A message reader and writer for Brenix BBS");
  PutTextCentredIn(15, 65, 15, 15, 1, "Free for every sysop and caller to use");
  PutTextCentredIn(15, 65, 19, 15, 4, " Press Any Key To Continue ");
  if (desqview) PutTextCentredIn(15, 65, 21, 15, 1, "Running under Desqview");
  WaitForKey();
  CloseWindow();
  RestoreScreen(kAboutSlot);
  DropScreen(kAboutSlot);
}
