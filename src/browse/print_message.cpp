#include "browse/print_message.h"

#include <algorithm>
#include <string>

#include "browse/message_to_file.h"
#include "msgbase/bbs_config.h"
#include "msgbase/message_base.h"
#include "reader/reader_state.h"
#include "platform/dos_file.h"
#include "platform/printer.h"
#include "stops/stops.h"
#include "platform/scrub.h"
#include "screen/backend.h"
#include "screen/screen_writer.h"
#include "screen/windows.h"

namespace {

constexpr size_t kMaxPrintedLine = 255;
constexpr int kLinesPerPage = 55;
constexpr char kFormFeed = '\f';

const char* StatusText(int status) {
  switch (status) {
    case 1:
      return "Printer out of paper - Press any key";
    case 2:
      return "Printer not online - Press any key";
    case 3:
      return "Printer is busy - Press any key";
    default:
      return "Unknown printer error - Press any key";
  }
}

std::string ReadTempFile() {
  DosFile f;
  int e = OpenTempFile(f);
  uint64_t size = 0;
  if (e == kDosOk) e = DosFileSize(f, size);
  std::string bytes(static_cast<size_t>(size), '\0');
  size_t got = 0;
  if (e == kDosOk && size > 0) e = DosRead(f, bytes.data(), bytes.size(), got);
  if (e != kDosOk) StopOnError(e, "PrintMessage");
  bytes.resize(got);
  DosClose(f);
  return bytes;
}

}  // namespace

std::string PrinterPages(const std::string& file) {
  std::string out;
  out.reserve(file.size() + file.size() / 16 + 8);
  int lines = 0;
  size_t i = 0;
  while (i < file.size()) {
    size_t end = file.find_first_of("\r\n", i);
    if (end == std::string::npos) end = file.size();
    out.append(file, i, std::min(end - i, kMaxPrintedLine));
    out += "\r\n";
    if (++lines == kLinesPerPage) {
      out += kFormFeed;
      lines = 0;
    }
    i = end;
    if (i < file.size()) i += file.compare(i, 2, "\r\n") == 0 ? 2 : 1;
  }
  out += kFormFeed;
  return out;
}

void PrintMessage(uint16_t n) {
  if (g_reader.folderName == kNoFolderName || n == 0) {
    NoMessageBox();
    g_reader.menuChoice.menu = 0;
    return;
  }
  const int status = PrinterStatus();
  if (status != 0) {
    MessageBox(18, 10, 14, 4, 4, StatusText(status));
    RefreshStep();
  }
  // The box gave the user the time to fix the printer; only a printer that
  // is ready now gets the message.
  if (PrinterStatus() != 0) {
    g_reader.menuChoice.menu = 0;
    return;
  }

  // The copy goes through this program's own temporary file; one that
  // cannot be written (a full disk) costs the printout, not the session.
  int e = kDosOk;
  {
    WipedBuffer text(kTextBufferSize);
    if (!ReadMessageForCopy(n, g_reader.header, text.data(), kTextBufferSize)) {
      g_reader.menuChoice.menu = 0;
      return;
    }
    DosFile temp;
    e = ReserveTempFile();
    if (e == kDosOk) e = CreateTempFile(temp);
    if (e == kDosOk) e = WriteMessageCopy(temp, 77, g_reader.header, text.data(), kTextBufferSize);
  }
  if (e != kDosOk) {
    RemoveTempFile();
    ScrubFreeMemory();
    MessageBox(5, 10, 14, 4, 4, " Cannot write the temporary file - Message not printed - Press any key ");
    RefreshStep();
    g_reader.menuChoice.menu = 0;
    return;
  }
  ScrubFreeMemory();

  std::string copy = ReadTempFile();
  OpenWindow(28, 10, 45, 14, 14, 4, 4);
  PutTextCentredIn(28, 45, 12, 142, 4, "Printing....");
  // Frames go out when the program waits for a key; a print job may take a
  // while, so the window is sent now.
  PresentFrame();
  std::string pages = PrinterPages(copy);
  // A job the printer or its spooler refuses costs the printout, not the
  // session: it is reported and the program goes on.
  bool printed = PrinterBeginJob();
  if (printed) printed = PrinterWrite(pages);
  if (printed) {
    printed = PrinterEndJob();
  } else {
    PrinterEndJob();
  }
  WipeString(pages);
  WipeString(copy);
  CloseWindow();
  RemoveTempFile();
  if (!printed) {
    MessageBox(18, 10, 14, 4, 4, " Printer error - Message not printed - Press any key ");
    RefreshStep();
  }
  g_reader.menuChoice.menu = 0;
}
