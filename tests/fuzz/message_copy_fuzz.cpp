// Fuzz target: the message copy (Message to File, and the text that Print
// Message sends) and the printer's pages made from a text file. The copy
// keeps every visible character of the text and drops control lines; the
// pages hold every line of the file, cut to 255 characters, with a form feed
// after every 55 lines and at the end.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "browse/message_to_file.h"
#include "browse/print_message.h"
#include "msgbase/records.h"
#include "fuzz_support.h"

using fuzz::Check;

namespace {

// Text bytes that are neither line ends nor soft breaks nor part of a
// control line, up to the first zero.
std::string Visible(const std::string& text) {
  std::string out;
  for (size_t p = 0; p < text.size() && text[p] != 0; ++p) {
    if (text[p] == 1) {
      while (p + 1 < text.size() && text[p + 1] != 0 && text[p + 1] != '\r') ++p;
      continue;
    }
    if (text[p] != '\r' && text[p] != '\n' && text[p] != '\x8D') out += text[p];
  }
  return out;
}

size_t Count(const std::string& s, char c) {
  size_t n = 0;
  for (char x : s) n += x == c;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const int width = in.ConsumeIntegralInRange<int>(0, 200);
  MsgHeader header;
  ClearMsgHeader(header);
  header.FromName = in.ConsumeRandomLengthString(kMsgNameCapacity);
  header.ToName = in.ConsumeRandomLengthString(kMsgNameCapacity);
  header.Subject = in.ConsumeRandomLengthString(kMsgSubjectCapacity);
  const std::string text = in.ConsumeRemainingBytesAsString();

  const std::string copy =
      MessageCopyText(width, header, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  const std::string separator(static_cast<size_t>(width), '-');
  const std::string head = separator + "\r\n   From : " + header.FromName + "\r\n     To : " + header.ToName +
                           "\r\nSubject : " + header.Subject + "\r\n" + separator + "\r\n";
  Check(copy.compare(0, head.size(), head) == 0, "the copy starts with its header block");
  Check(Visible(copy.substr(head.size())) == Visible(text), "the copy keeps the visible text");

  const std::string pages = PrinterPages(text);
  size_t lines = 0;
  for (size_t p = 0; p < text.size();) {
    size_t end = text.find_first_of("\r\n", p);
    ++lines;
    if (end == std::string::npos) break;
    p = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  Check(Count(pages, '\f') >= lines / 55 + 1, "a form feed after every 55 lines and at the end");
  Check(pages.size() >= 1 && pages.back() == '\f', "the pages end in a form feed");
  Check(Count(pages, '\n') == lines, "every line printed once");
  return 0;
}
