// The terminal back end: raw mode, the alternate screen, changed cells only.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/charset.h"
#include "platform/cp437.h"
#include "platform/runtime_stop.h"
#include "platform/termination.h"
#include "screen/backend_impl.h"
#include "screen/frame_encoder.h"
#include "screen/screen_memory.h"
#include "screen/terminal_mouse.h"

namespace {

constexpr int kNeededColumns = 80;
constexpr int kNeededRows = 25;

// Alternate screen, xterm's Alt as an ESC prefix (its old setting saved),
// cursor hidden.
constexpr char kEnterSequence[] = "\x1b[?1049h\x1b[?1036s\x1b[?1036h\x1b[?25l\x1b[0m\x1b[2J";
constexpr char kLeaveSequence[] = "\x1b[0m\x1b[ q\x1b[?25h\x1b[?1036r\x1b[?1049l";

// What the signal handlers need, kept where an async-signal-safe restore
// can reach it.
struct TerminalSaved {
  volatile sig_atomic_t active = 0;
  volatile sig_atomic_t rawSet = 0;
  volatile sig_atomic_t mouseOn = 0;
  struct termios original {};
  int wakePipe[2] = {-1, -1};
};
TerminalSaved g_saved;

void WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        struct pollfd p{fd, POLLOUT, 0};
        poll(&p, 1, 100);
        continue;
      }
      return;  // the terminal is gone; nothing useful to do
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
}

// Async-signal-safe: only write() and tcsetattr().
void RestoreTerminalState() {
  if (!g_saved.active) return;
  g_saved.active = 0;
  if (g_saved.mouseOn) {
    WriteAll(STDOUT_FILENO, kMouseOffSequence, sizeof kMouseOffSequence - 1);
    g_saved.mouseOn = 0;
  }
  WriteAll(STDOUT_FILENO, kLeaveSequence, sizeof kLeaveSequence - 1);
  if (g_saved.rawSet) {
    tcsetattr(STDIN_FILENO, TCSADRAIN, &g_saved.original);
    g_saved.rawSet = 0;
  }
}

// A crash: the program state cannot be trusted, so the terminal is restored
// here and the process ends at once.
void OnFatalSignal(int sig) {
  const int savedErrno = errno;
  RestoreTerminalState();
  signal(sig, SIG_DFL);
  raise(sig);
  errno = savedErrno;
}

void OnWindowChange(int) {
  const int savedErrno = errno;
  if (g_saved.wakePipe[1] >= 0) {
    const char c = 'w';
    [[maybe_unused]] const ssize_t n = write(g_saved.wakePipe[1], &c, 1);
  }
  errno = savedErrno;
}

void InstallSignal(int sig, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(sig, &action, nullptr);
}

class TerminalBackend final : public DisplayBackend {
 public:
  TerminalBackend() {
    ttyIn_ = isatty(STDIN_FILENO) != 0;
    ttyOut_ = isatty(STDOUT_FILENO) != 0;
    // The character set: as TOBRIND_CHARSET says; otherwise a door sends
    // CP437, as the callers' BBS terminals expect, and a terminal of our
    // own follows the locale. Keys come in the set the output goes in.
    Charset charset = Charset::kUtf8;
    const bool chosen = CharsetSetting(charset);
    if (!chosen) charset = !ttyOut_ ? Charset::kCp437 : LocaleIsUtf8() ? Charset::kUtf8 : Charset::kAscii;
    utf8Input_ = charset == Charset::kUtf8 && (ttyIn_ || chosen);
    SetStdoutCharset(charset);

    if (ttyIn_ && tcgetattr(STDIN_FILENO, &g_saved.original) == 0) {
      struct termios raw = g_saved.original;
      // ^C ^Z ^S ^Q are keys here, not signals or flow control.
      raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
      raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
      raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
      raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
      raw.c_cflag |= CS8;
      raw.c_cc[VMIN] = 1;
      raw.c_cc[VTIME] = 0;
      // TCSADRAIN, not TCSAFLUSH: keys typed ahead during start-up are kept.
      if (tcsetattr(STDIN_FILENO, TCSADRAIN, &raw) == 0) g_saved.rawSet = 1;
    }
    // With output processing off a line feed only moves down, which makes it
    // the cheapest step to the next row.
    struct termios out {};
    const bool bareLineFeed = ttyOut_ && tcgetattr(STDOUT_FILENO, &out) == 0 && (out.c_oflag & OPOST) == 0;
    // Without a terminal of our own the program is a door: the caller's BBS
    // terminal is unknown, so the frames keep to the sequences all know.
    encoder_ = FrameEncoder(FrameOptions{TerminalHasColour(), charset == Charset::kUtf8, bareLineFeed, !ttyOut_,
                                         charset == Charset::kCp437});
    if (pipe(g_saved.wakePipe) == 0) {
      for (int fd : g_saved.wakePipe) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
      }
    } else {
      g_saved.wakePipe[0] = g_saved.wakePipe[1] = -1;
    }
    g_saved.active = 1;
    for (int sig : {SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE}) {
      InstallSignal(sig, &OnFatalSignal, SA_RESETHAND);
    }
    // A hang-up or a request to stop is acted on at the next safe point,
    // never in the middle of a change to the message base.
    CatchEndings(g_saved.wakePipe[1]);
    if (ttyOut_) InstallSignal(SIGWINCH, &OnWindowChange, SA_RESTART);
    WriteAll(STDOUT_FILENO, kEnterSequence, sizeof kEnterSequence - 1);
    if (ttyIn_ && ttyOut_ && TerminalReportsMouse()) {
      g_saved.mouseOn = 1;
      WriteAll(STDOUT_FILENO, kMouseOnSequence, sizeof kMouseOnSequence - 1);
    }
    QuerySize();
  }

  ~TerminalBackend() override { Restore(); }

  void Present(const Cell* cells, int rows, const CursorState& cursor) override {
    lastCells_.assign(cells, cells + static_cast<size_t>(rows) * kScreenColumns);
    lastRows_ = rows;
    lastCursor_ = cursor;
    if (!g_saved.active) return;
    TakeWindowChanges();
    WaitWhileTooSmall();
    SendFrame();
  }

  size_t ReadInput(uint8_t* buffer, size_t capacity, int timeoutMs) override {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
      EndIfPending();
      if (!pending_.empty()) return TakePending(buffer, capacity);
      if (inputClosed_) return WaitClosed(timeoutMs < 0 ? -1 : MsLeft(deadline));
      int wait = -1;
      if (timeoutMs >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        wait = left < 0 ? 0 : static_cast<int>(left);
      }
      struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {g_saved.wakePipe[0], POLLIN, 0}};
      const int ready = poll(fds, g_saved.wakePipe[0] >= 0 ? 2 : 1, wait);
      if (ready < 0) {
        if (errno == EINTR) continue;
        return 0;
      }
      if (ready == 0) return 0;
      if (fds[1].revents & POLLIN) {
        if (TakeWindowChanges() && !lastCells_.empty()) {
          WaitWhileTooSmall();
          SendFrame();
        }
      }
      if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
        if (!ReadMore()) InputClosed();
      }
    }
  }

  static int MsLeft(std::chrono::steady_clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
  }

  void Bell() override {
    if (g_saved.active) WriteAll(STDOUT_FILENO, "\a", 1);
  }

  void Restore() override { RestoreTerminalState(); }
  bool LocalInput() const override { return ttyIn_; }
  bool Utf8Input() const override { return utf8Input_; }

 private:
  size_t TakePending(uint8_t* buffer, size_t capacity) {
    const size_t n = std::min(capacity, pending_.size());
    std::memcpy(buffer, pending_.data(), n);
    pending_.erase(0, n);
    return n;
  }

  // Reads what stdin has into pending_; false at end of input.
  bool ReadMore() {
    char chunk[512];
    for (;;) {
      const ssize_t n = read(STDIN_FILENO, chunk, sizeof chunk);
      if (n > 0) {
        pending_.append(chunk, static_cast<size_t>(n));
        return true;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) return true;
      return false;
    }
  }

  // The caller hung up (end of input on the terminal or the door's pipe):
  // nobody is left to press a key. That is a hang-up like SIGHUP: the program
  // ends at once, or when the change to the message base under way is
  // complete.
  void InputClosed() {
    inputClosed_ = true;
    NoteEnding(0);
    EndIfPending();
  }

  // Input has ended but a change is still being made: a timed wait only
  // passes the time, so a retry loop does not spin.
  size_t WaitClosed(int waitMs) {
    if (waitMs != 0) poll(nullptr, 0, waitMs < 0 ? 500 : waitMs);
    return 0;
  }

  void QuerySize() {
    if (!ttyOut_) return;  // a door: taken as 80 x 25
    struct winsize size {};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
      columns_ = size.ws_col;
      rows_ = size.ws_row;
    }
  }

  // True when the window changed size since the last look.
  bool TakeWindowChanges() {
    if (g_saved.wakePipe[0] < 0) return false;
    bool changed = false;
    char drain[64];
    ssize_t n = 0;
    while ((n = read(g_saved.wakePipe[0], drain, sizeof drain)) > 0) {
      // 'e' only wakes the wait for an ending; 'w' is a window change.
      for (ssize_t i = 0; i < n; ++i) changed = changed || drain[i] == 'w';
    }
    if (changed) {
      QuerySize();
      encoder_.Invalidate();  // terminals reflow or clear on resize
    }
    return changed;
  }

  bool TooSmall() const { return columns_ < kNeededColumns || rows_ < kNeededRows; }

  // Shows the notice and waits for a large enough window. Keys typed
  // meanwhile are kept for the program.
  void WaitWhileTooSmall() {
    while (TooSmall() && g_saved.active) {
      std::string notice = "\x1b[0m\x1b[2J\x1b[H";
      notice += "Tobrind needs 80 x 25 (this is " + std::to_string(columns_) + " x " + std::to_string(rows_) + ")";
      WriteAll(STDOUT_FILENO, notice.data(), notice.size());
      encoder_.Invalidate();
      for (;;) {
        struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {g_saved.wakePipe[0], POLLIN, 0}};
        const int ready = poll(fds, g_saved.wakePipe[0] >= 0 ? 2 : 1, -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return;
        EndIfPending();
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
          if (!ReadMore()) InputClosed();
          if (inputClosed_) return;
        }
        if ((fds[1].revents & POLLIN) && TakeWindowChanges()) break;
      }
    }
  }

  void SendFrame() {
    if (lastCells_.empty() || !g_saved.active) return;
    const std::string bytes = encoder_.Encode(lastCells_.data(), lastRows_, lastCursor_);
    if (!bytes.empty()) WriteAll(STDOUT_FILENO, bytes.data(), bytes.size());
  }

  bool inputClosed_ = false;
  bool ttyIn_ = false;
  bool ttyOut_ = false;
  bool utf8Input_ = false;
  int columns_ = kNeededColumns;
  int rows_ = kNeededRows;
  FrameEncoder encoder_;
  std::vector<Cell> lastCells_;
  int lastRows_ = 0;
  CursorState lastCursor_;
  std::string pending_;
};

}  // namespace

std::unique_ptr<DisplayBackend> MakeTerminalBackend() { return std::make_unique<TerminalBackend>(); }
