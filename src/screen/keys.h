// Every key the program reads, named once.
//
// Two forms of the same keys travel through the program:
//  - a KeyCode (ReadKey, the menus, lists, forms, the line input and the file
//    picker): an ordinary key is its character, an extended key is 128 + its
//    BIOS scan code;
//  - the console form (the editor): an ordinary key is its byte, an extended
//    key is a 0 byte followed by its ScanCode. The editor also takes E0h
//    followed by a scan code, as the cursor block of an enhanced keyboard
//    gave it.
// Scan codes 128 and above (Ctrl-PgUp, F11, F12, ...) exist only in the
// console form: 128 + scan would not fit a KeyCode.
#pragma once
#include <cstdint>

using KeyCode = uint8_t;
using ScanCode = uint8_t;

// The KeyCode of the extended key with this scan code.
constexpr KeyCode ExtendedKey(ScanCode scan) { return static_cast<KeyCode>(128 + scan); }
// True for a KeyCode that stands for an extended key (or one of 128..133).
constexpr bool IsExtendedKey(KeyCode key) { return key >= 128; }
// The scan code of an extended key's KeyCode.
constexpr ScanCode ScanOf(KeyCode key) { return static_cast<ScanCode>(key - 128); }
// The control character typed with Ctrl and this letter (either case) or one
// of @ [ \ ] ^ _: Ctrl('B') is 2, Ctrl('[') is ESC.
constexpr uint8_t Ctrl(char c) { return static_cast<uint8_t>(c & 0x1F); }

// The scan code of Alt+letter (either case): the scan code of the letter's
// key on the PC keyboard; 0 for anything but a letter.
constexpr ScanCode AltLetterScan(uint8_t letter) {
  constexpr const char* kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  constexpr ScanCode kFirstScan[] = {16, 30, 44};
  if (letter >= 'A' && letter <= 'Z') letter = static_cast<uint8_t>(letter - 'A' + 'a');
  for (int r = 0; r < 3; ++r) {
    for (int i = 0; kRows[r][i] != 0; ++i) {
      if (kRows[r][i] == static_cast<char>(letter)) return static_cast<ScanCode>(kFirstScan[r] + i);
    }
  }
  return 0;
}

// BIOS scan codes of the extended keys.
inline constexpr ScanCode kScanCtrlAt = 3;  // Ctrl-@: the NUL character, which the console form
                                             // cannot give as a 0 byte of its own
inline constexpr ScanCode kScanShiftTab = 15;
inline constexpr ScanCode kScanAltQ = AltLetterScan('Q');  // 16
inline constexpr ScanCode kScanAltW = AltLetterScan('W');  // 17
inline constexpr ScanCode kScanAltE = AltLetterScan('E');  // 18
inline constexpr ScanCode kScanAltR = AltLetterScan('R');  // 19
inline constexpr ScanCode kScanAltT = AltLetterScan('T');  // 20
inline constexpr ScanCode kScanAltI = AltLetterScan('I');  // 23
inline constexpr ScanCode kScanAltO = AltLetterScan('O');  // 24
inline constexpr ScanCode kScanAltP = AltLetterScan('P');  // 25
inline constexpr ScanCode kScanEnter = 28;                 // only after E0h (the keypad's Enter)
inline constexpr ScanCode kScanAltA = AltLetterScan('A');  // 30
inline constexpr ScanCode kScanAltS = AltLetterScan('S');  // 31
inline constexpr ScanCode kScanAltD = AltLetterScan('D');  // 32
inline constexpr ScanCode kScanAltF = AltLetterScan('F');  // 33
inline constexpr ScanCode kScanAltH = AltLetterScan('H');  // 35
inline constexpr ScanCode kScanAltZ = AltLetterScan('Z');  // 44
inline constexpr ScanCode kScanAltX = AltLetterScan('X');  // 45
inline constexpr ScanCode kScanAltC = AltLetterScan('C');  // 46
inline constexpr ScanCode kScanAltB = AltLetterScan('B');  // 48
inline constexpr ScanCode kScanAltN = AltLetterScan('N');  // 49
inline constexpr ScanCode kScanF1 = 59;                    // F2..F10 follow: 60..68
inline constexpr ScanCode kScanF10 = 68;
inline constexpr ScanCode kScanHome = 71;
inline constexpr ScanCode kScanUp = 72;
inline constexpr ScanCode kScanPgUp = 73;
inline constexpr ScanCode kScanLeft = 75;
inline constexpr ScanCode kScanCentre = 76;  // the keypad's 5
inline constexpr ScanCode kScanRight = 77;
inline constexpr ScanCode kScanEnd = 79;
inline constexpr ScanCode kScanDown = 80;
inline constexpr ScanCode kScanPgDn = 81;
inline constexpr ScanCode kScanIns = 82;
inline constexpr ScanCode kScanDel = 83;
inline constexpr ScanCode kScanShiftF1 = 84;  // Shift-F2..F10 follow
inline constexpr ScanCode kScanCtrlF1 = 94;   // Ctrl-F2..F10 follow
inline constexpr ScanCode kScanAltF1 = 104;   // Alt-F2..F10 follow
inline constexpr ScanCode kScanCtrlLeft = 115;
inline constexpr ScanCode kScanCtrlRight = 116;
inline constexpr ScanCode kScanCtrlEnd = 117;
inline constexpr ScanCode kScanCtrlPgDn = 118;
inline constexpr ScanCode kScanCtrlHome = 119;
inline constexpr ScanCode kScanCtrlPgUp = 132;
inline constexpr ScanCode kScanF11 = 133;
inline constexpr ScanCode kScanF12 = 134;
inline constexpr ScanCode kScanShiftF11 = 135;
inline constexpr ScanCode kScanShiftF12 = 136;
inline constexpr ScanCode kScanCtrlF11 = 137;
inline constexpr ScanCode kScanCtrlF12 = 138;
inline constexpr ScanCode kScanAltF11 = 139;
inline constexpr ScanCode kScanAltF12 = 140;
inline constexpr ScanCode kScanCtrlUp = 141;
inline constexpr ScanCode kScanCtrlDown = 145;
inline constexpr ScanCode kScanCtrlIns = 146;
inline constexpr ScanCode kScanCtrlDel = 147;

// The pointer's wheel is no BIOS key. It travels as an extended key with
// these two codes below every real key's scan code, so that ReadKey hands it
// on as the KeyCodes 128 and 129. (In the console form the editor sees them
// as 0 0 and 0 1; scan code 1 belongs to the Esc key on the PC keyboard, but
// that key always arrives as the character ESC, never as an extended key.)
inline constexpr ScanCode kScanWheelUp = 0;
inline constexpr ScanCode kScanWheelDown = 1;

// Characters with a meaning of their own.
inline constexpr KeyCode kKeyBackspace = 8;  // ^H; what a terminal's 127 becomes
inline constexpr KeyCode kKeyTab = 9;        // ^I
inline constexpr KeyCode kKeyLineFeed = 10;  // ^J; Enter outside the editor
inline constexpr KeyCode kKeyEnter = 13;     // ^M
inline constexpr KeyCode kKeyEsc = 27;
inline constexpr KeyCode kKeySpace = 32;
inline constexpr KeyCode kKeyRubout = 127;   // the DEL character, in the console form only
// In the console form E0h followed by a scan code is a key of the enhanced
// keyboard's cursor block; E0h followed by anything else is the character.
inline constexpr uint8_t kKeyEnhancedPrefix = 0xE0;

// KeyCodes 128..133: no key of their own. The wheel gives 128 and 129; the
// line input and the file picker also take 130..133 as the keys named here
// (the key reader produces none of them today).
inline constexpr KeyCode kKeyWheelUp = ExtendedKey(kScanWheelUp);      // 128: Up
inline constexpr KeyCode kKeyWheelDown = ExtendedKey(kScanWheelDown);  // 129: Down
inline constexpr KeyCode kKeyRowLeft = 130;                            // Left within a row
inline constexpr KeyCode kKeyRowRight = 131;                           // Right within a row
inline constexpr KeyCode kKeyCancel = 132;                             // ESC
inline constexpr KeyCode kKeyAccept = 133;                             // Enter
// A left click of the pointer. No key of the keyboard gives it, and only
// ReadKeyOrClick returns it (with the cell clicked): every other reader of
// keys never sees a click, so no existing key changes meaning.
inline constexpr KeyCode kKeyClick = 134;

// Extended keys as KeyCodes.
inline constexpr KeyCode kKeyShiftTab = ExtendedKey(kScanShiftTab);
inline constexpr KeyCode kKeyAltQ = ExtendedKey(kScanAltQ);
inline constexpr KeyCode kKeyAltW = ExtendedKey(kScanAltW);
inline constexpr KeyCode kKeyAltE = ExtendedKey(kScanAltE);
inline constexpr KeyCode kKeyAltR = ExtendedKey(kScanAltR);
inline constexpr KeyCode kKeyAltT = ExtendedKey(kScanAltT);
inline constexpr KeyCode kKeyAltI = ExtendedKey(kScanAltI);
inline constexpr KeyCode kKeyAltO = ExtendedKey(kScanAltO);
inline constexpr KeyCode kKeyAltP = ExtendedKey(kScanAltP);
inline constexpr KeyCode kKeyAltA = ExtendedKey(kScanAltA);
inline constexpr KeyCode kKeyAltS = ExtendedKey(kScanAltS);
inline constexpr KeyCode kKeyAltD = ExtendedKey(kScanAltD);
inline constexpr KeyCode kKeyAltF = ExtendedKey(kScanAltF);
inline constexpr KeyCode kKeyAltH = ExtendedKey(kScanAltH);
inline constexpr KeyCode kKeyAltZ = ExtendedKey(kScanAltZ);
inline constexpr KeyCode kKeyAltX = ExtendedKey(kScanAltX);
inline constexpr KeyCode kKeyAltC = ExtendedKey(kScanAltC);
inline constexpr KeyCode kKeyAltB = ExtendedKey(kScanAltB);
inline constexpr KeyCode kKeyAltN = ExtendedKey(kScanAltN);
inline constexpr KeyCode kKeyF1 = ExtendedKey(kScanF1);
inline constexpr KeyCode kKeyF10 = ExtendedKey(kScanF10);
inline constexpr KeyCode kKeyHome = ExtendedKey(kScanHome);
inline constexpr KeyCode kKeyUp = ExtendedKey(kScanUp);
inline constexpr KeyCode kKeyPgUp = ExtendedKey(kScanPgUp);
inline constexpr KeyCode kKeyLeft = ExtendedKey(kScanLeft);
inline constexpr KeyCode kKeyRight = ExtendedKey(kScanRight);
inline constexpr KeyCode kKeyEnd = ExtendedKey(kScanEnd);
inline constexpr KeyCode kKeyDown = ExtendedKey(kScanDown);
inline constexpr KeyCode kKeyPgDn = ExtendedKey(kScanPgDn);
inline constexpr KeyCode kKeyIns = ExtendedKey(kScanIns);
inline constexpr KeyCode kKeyDel = ExtendedKey(kScanDel);
inline constexpr KeyCode kKeyCtrlLeft = ExtendedKey(kScanCtrlLeft);
inline constexpr KeyCode kKeyCtrlRight = ExtendedKey(kScanCtrlRight);
inline constexpr KeyCode kKeyCtrlEnd = ExtendedKey(kScanCtrlEnd);
inline constexpr KeyCode kKeyCtrlPgDn = ExtendedKey(kScanCtrlPgDn);
inline constexpr KeyCode kKeyCtrlHome = ExtendedKey(kScanCtrlHome);

// The rows above give the codes the PC keyboard gives; these hold them there.
static_assert(kKeyAltB == 176 && kKeyAltP == 153 && kKeyAltH == 163 && kKeyAltA == 158 && kKeyAltF == 161 &&
              kKeyAltX == 173 && kKeyAltQ == 144 && kKeyF1 == 187);
static_assert(kKeyUp == 200 && kKeyDown == 208 && kKeyLeft == 203 && kKeyRight == 205 && kKeyPgUp == 201 &&
              kKeyPgDn == 209 && kKeyIns == 210 && kKeyDel == 211 && kKeyHome == 199 && kKeyEnd == 207);
static_assert(kKeyAltD == 160 && kKeyAltN == 177 && kKeyAltE == 146 && kKeyAltS == 159 && kKeyAltT == 148 &&
              kKeyAltO == 152 && kKeyAltZ == 172 && kKeyAltC == 174 && kKeyCtrlHome == 247 && kKeyCtrlEnd == 245);
static_assert(kKeyShiftTab == 143 && kKeyF10 == 196 && kKeyAltI == 151 && kKeyAltW == 145 && kKeyAltR == 147);
static_assert(Ctrl('B') == 2 && Ctrl('b') == 2 && Ctrl('[') == kKeyEsc && Ctrl('M') == kKeyEnter);
