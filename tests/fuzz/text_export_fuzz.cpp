// Fuzz target: the quote export of a message text into the temporary file's
// CR LF lines, and the import of that file back into a message text. Every
// character of the text outside control lines comes back, the import never
// writes past the room it is given, and the file never holds the 1Ah that
// would cut the editor's reading short.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>
#include <vector>

#include "msgbase/bbs_config.h"
#include "writer/quote_export.h"
#include "writer/temp_import.h"
#include "fuzz_support.h"

using fuzz::Check;

namespace {

// The characters a reader sees: everything but line ends, the EOF mark and
// control lines (01h up to and including their CR), up to the first zero.
// LF is text in a message; the export writes every line end as CR LF and
// copies any other LF; the import drops every LF.
enum class LineFeeds { kText, kAfterCr, kAll };
std::string VisibleCharacters(const std::string& text, LineFeeds lf) {
  std::string out;
  for (size_t p = 0; p < text.size(); ++p) {
    const auto c = static_cast<uint8_t>(text[p]);
    if (c == 0) break;
    if (c == 1) {
      while (p + 1 < text.size() && text[p + 1] != 0 && text[p + 1] != '\r') ++p;
      if (p + 1 < text.size() && text[p + 1] == '\r') ++p;
      continue;
    }
    if (c == '\r' && lf == LineFeeds::kAfterCr && p + 1 < text.size() && text[p + 1] == '\n') ++p;
    if (c == '\r' || c == 0x8D || c == 0x1A || (lf == LineFeeds::kAll && c == '\n')) continue;
    out += static_cast<char>(c);
  }
  return out;
}

bool g_ready = false;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!g_ready) {
    g_config.systemPath = fuzz::MakeScratchDirectory("text") + "/";
    g_ready = true;
  }
  FuzzedDataProvider in(data, size);
  const uint32_t capacity = in.ConsumeIntegralInRange<uint32_t>(0, 4096);
  const std::string mark = in.ConsumeBool() ? std::string(kQuotationMark) : in.ConsumeRandomLengthString(8);
  const std::string text = in.ConsumeRemainingBytesAsString();
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());

  const std::string exported = LineExport(bytes, static_cast<uint32_t>(text.size()), "");
  Check(exported.find('\x1A') == std::string::npos, "no EOF mark in the export");
  Check(VisibleCharacters(exported, LineFeeds::kAfterCr) == VisibleCharacters(text, LineFeeds::kText), "export keeps every character");
  // A marked export differs from the plain one only by the marks.
  const std::string marked = LineExport(bytes, static_cast<uint32_t>(text.size()), mark);
  Check(marked.size() >= exported.size() && (mark.empty() || (marked.size() - exported.size()) % mark.size() == 0),
        "marks only added");

  fuzz::WriteFile(TempFileName(), exported + (text.size() % 2 ? "\x1A trailing" : ""));
  std::vector<uint8_t> buffer(capacity);
  const uint32_t length = ImportTempFile(buffer.data(), capacity);
  Check(length <= capacity, "import inside its room");
  const std::string imported(buffer.begin(), buffer.begin() + length);
  const std::string want = VisibleCharacters(text, LineFeeds::kAll);
  const std::string got = VisibleCharacters(imported, LineFeeds::kAll);
  if (length < capacity) {
    Check(got == want, "import gives back every character");
  } else {
    Check(want.compare(0, got.size(), got) == 0, "a full import is the start of the text");
  }
  return 0;
}
