/*
 * Draws one-row boxes over the screen: a notice that stays up while its object lives, and a report
 * that blocks until a key is read. Both direct output to the screen only while they work, then
 * restore the caller's target.
 */
#include "msgbase/file_notices.h"

#include "screen/keyboard.h"
#include "screen/screen_memory.h"
#include "screen/screen_writer.h"
#include "screen/windows.h"

namespace {

constexpr int kRow = 10;
constexpr int kForeground = 14;
constexpr int kBackground = 4;
constexpr int kFrameStyle = 9;

// The boxes belong on the screen even while a command writes into a view.
class OnScreen {
 public:
  OnScreen() : saved_(CurrentTarget()) { SetTarget(Screen(), ScreenRows); }
  ~OnScreen() { SetTarget(saved_.cells, saved_.rows); }

 private:
  WriteTarget saved_;
};

int CentredColumn(const std::string& text) {
  const int x = (kScreenColumns - static_cast<int>(text.size())) / 2 + 1;
  return x < 2 ? 2 : x;
}

void OpenBox(const std::string& text) {
  // Leaves a column each side for the frame: on 80 columns, 78 characters start at column 2 and
  // the frame spans 1 to 80.
  std::string shown = text.substr(0, kScreenColumns - 2);
  const int x = CentredColumn(shown);
  OpenWindow(x - 1, kRow - 1, x + static_cast<int>(shown.size()), kRow + 1, kForeground, kBackground, kFrameStyle);
  PutText(x, kRow, kForeground, kBackground, shown);
}

}  // namespace

std::string ShortFileName(const std::string& path) {
  // A colon also separates, so C:USERS.BBS gives USERS.BBS.
  const size_t cut = path.find_last_of("\\/:");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

HeldFileNotice::HeldFileNotice(const std::string& path, bool escapeGivesUp) {
  OnScreen screen;
  OpenBox(" Waiting for " + ShortFileName(path) + " - another node is using it" +
          (escapeGivesUp ? " - ESC to stop waiting " : " "));
}

HeldFileNotice::~HeldFileNotice() {
  // The constructor's switch ended when it returned, so the screen is selected again.
  OnScreen screen;
  CloseWindow();
}

void ReportFileProblem(const std::string& text) {
  OnScreen screen;
  OpenBox(" " + text + " - Press any key to continue ");
  ReadKey();
  CloseWindow();
}
