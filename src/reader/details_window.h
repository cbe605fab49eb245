// The reader's windows over the message: the details of a message (every
// header field and every control line of its text) and, through the same
// scrolling window, the list of the reader's keys.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "msgbase/records.h"

// What the details window tells about one message.
struct MessageDetails {
  uint16_t folderNumber = 0;
  std::string folderName;
  uint8_t folderKind = 0;
  uint16_t number = 0;
  uint16_t count = 0;
  MsgHeader header;
  const uint8_t* text = nullptr;  // the text as read, up to its zero byte
  size_t size = 0;
};

// The lines a text window shows are at most this wide.
constexpr size_t kTextWindowWidth = 72;
// And at most this many rows show at once.
constexpr size_t kTextWindowRows = 21;

// The control lines of a text, in order, without their 01h: every line that
// starts with 01h, and the SEEN-BY lines.
std::vector<std::string> ControlLines(const uint8_t* text, size_t size);
// The details, one entry per row, none wider than kTextWindowWidth (a long
// value goes on in the next row, indented).
std::vector<std::string> DetailLines(const MessageDetails& d);

struct TextWindow {
  std::string title;
  std::vector<std::string> lines;
  // The window never gets smaller than this (the details window keeps one
  // size, whatever the message).
  size_t minWidth = 0;
  size_t minRows = 0;
};
// Shows the window over the screen, centred, framed, with the title in the
// top frame; Up, Down, PgUp, PgDn, Home and End scroll a list longer than
// the window (the bottom frame then says which lines are shown), ESC closes
// it and the screen underneath comes back. The screen is the output target.
void ShowTextWindow(const TextWindow& w);
