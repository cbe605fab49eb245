// The message editor's text: a table of line records with a cursor, a visible
// window, block marks and a wrap width, all in the one program-wide
// EditorState. The core calls InitEditorState on every entry, loads the text,
// edits with the line operations below and calls FreeEditorBuffer on leaving.
// Line numbers are 1-based; line capacity + 1 always exists (blank) so that
// reflow may look one line past the last usable one.
#pragma once
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos_file.h"

constexpr int kEditorMaxCapacity = 3299;
constexpr int kEditorLineMax = 81;  // characters a line record holds
constexpr int kShadowLineCount = 50;

struct EditorLine {
  std::string text;       // at most kEditorLineMax bytes
  uint8_t breakFlag = 1;  // 1 hard break (paragraph end), 0 soft (paragraph goes on)
  // A soft break inside a word longer than the wrap width, which was cut
  // hard: the next line goes on with the same word, so a reflow joins the
  // two without a space between them.
  bool wordCut = false;
};

// Pointer table: inserting or deleting a line moves only pointers.
struct EditorBuffer {
  std::vector<std::unique_ptr<EditorLine>> lines;  // [0] template, 1..capacity+1
};
extern EditorBuffer g_editorBuffer;

// What was last drawn on each row of the text window, 1..50 ([0] unused).
extern EditorLine ShadowLines[kShadowLineCount + 1];

using EditorHook = void (*)();
void NoEditorHook();

struct EditorState {
  uint16_t capacity = kEditorMaxCapacity;
  int16_t wrapWidth = 79;
  uint16_t cursorColumn = 1;
  uint16_t cursorLine = 1;
  uint16_t firstTextRow = 6;
  uint16_t lastTextRow = 24;
  uint16_t topLine = 1;
  uint16_t bottomLine = 19;
  uint16_t pageSpan = 18;
  uint8_t statusRow = 25;
  uint8_t insertMode = 1;
  char textColourDigit = '0';
  uint16_t blockBegin = 0, blockEnd = 0;
  uint16_t lastLineInUse = 1;
  std::string searchText = std::string("\x01\x02\x03\x04", 4);
  std::string searchOptions;
  EditorHook afterKeyHook = NoEditorHook;
  EditorHook idleHook = NoEditorHook;
  std::bitset<256> colourDigits;
  bool colourModeCopy = false;
  uint8_t rulerMode = 0;
  bool colourCodesDisabled = false;
  uint8_t storeKeyMethod = 0;
  int32_t lastActivityTime = 0;
  // The key-name file of the keyboard macros, opened by the editor core.
  DosFile keyNameFile;
  bool keyNamesAvailable = false;
};
extern EditorState g_editor;

// Reads the wrap width from the second command-line argument: 1..79, and
// 79 for a missing, zero, too large or negative value.
int WrapWidthFromArgument(const std::string& argument);

void InitEditorState();
void FreeEditorBuffer();

EditorLine& LineRecord(int n);
void ClearLine(EditorLine& line);
uint8_t LineLength(int n);
uint8_t LineCharAt(int n, int position);
void DeleteInLine(int n, int position, int count);
void TrimLineEnd(int n);
void PlaceTextInLine(const std::string& text, int n, int column);
// Where a line longer than width breaks: the count of characters that stay
// (a trailing space among them).
int WrapPoint(const std::string& line, int width);
void SplitLineAtWord(std::string& line, std::string& tail);
void InsertLineAt(int n, const EditorLine& record);
void DeleteLineAt(int n);
int FirstDifference(const EditorLine& a, const EditorLine& b);
void ReflowFrom(int n);
bool OpenFileWithRetry(DosFile& f, uint8_t mode, const std::string& name);
