// What the message base shows the user about its files: the notice while a
// file another node holds is waited for, and the box that says a file could
// not be written although the program goes on.
#pragma once
#include <string>

// Shows " Waiting for NAME - another node is using it " (with "- ESC to stop
// waiting" when ESC gives up) on the screen for as long as it lives.
class HeldFileNotice {
 public:
  HeldFileNotice(const std::string& path, bool escapeGivesUp);
  ~HeldFileNotice();
  HeldFileNotice(const HeldFileNotice&) = delete;
  HeldFileNotice& operator=(const HeldFileNotice&) = delete;
};

// The last component of a DOS or host path, for the user's eyes.
std::string ShortFileName(const std::string& path);
// A one-row box with the text (framed by blanks and "- Press any key to
// continue"), read one key, remove the box.
void ReportFileProblem(const std::string& text);
