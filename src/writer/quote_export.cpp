#include "writer/quote_export.h"

#include "stops/stops.h"
#include "platform/scrub.h"

std::string LineExport(const uint8_t* text, uint32_t length, const std::string& mark) {
  std::string out;
  // The word being collected. After a line end it starts as the mark alone,
  // so that the mark goes out with the next word and a final line end is
  // not followed by a stray mark. Words of any length are kept whole: the
  // editor wraps a line that is too long for it.
  std::string word;
  bool onlyMark = false;
  for (uint32_t p = 0; p < length; ++p) {
    const uint8_t c = text[p];
    if (c == 0) break;
    // The editor reads its file only up to a 1Ah (the DOS end-of-file mark)
    // and refuses to hold one: left in, it would cut off the rest of the text.
    if (c == 0x1A) continue;
    if (c == 13 || c == 0x8D) {
      out += word;
      out += "\r\n";
      word = mark;
      onlyMark = true;
    } else if (c == ' ') {
      out += word;
      out += ' ';
      word.clear();
      onlyMark = false;
    } else if (c == 1) {
      // A control line: skipped up to and including its CR; the word
      // collected so far stays for the line that follows.
      while (p + 1 < length && text[p + 1] != 0 && text[p + 1] != 13) ++p;
      if (p + 1 < length && text[p + 1] == 13) ++p;
    } else {
      word += static_cast<char>(c);
      onlyMark = false;
    }
  }
  // A last line without a line end is the end of a sentence, not noise:
  // write it rather than drop it.
  if (!word.empty() && !onlyMark) {
    out += word;
    out += "\r\n";
  }
  WipeString(word);
  return out;
}

void ExportLinesToFile(DosFile& file, const uint8_t* text, uint32_t length, const std::string& mark) {
  std::string bytes = LineExport(text, length, mark);
  const int e = bytes.empty() ? kDosOk : DosWrite(file, bytes.data(), bytes.size());
  WipeString(bytes);
  if (e != kDosOk) StopOnError(e, "LineExport");
  DosClose(file);
}
