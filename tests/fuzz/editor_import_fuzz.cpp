// Loads arbitrary bytes as the temporary message file and checks that the
// editor's lines hold every character but zeros within the record size and
// width.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "editor/editor_buffer.h"
#include "editor/editor_core.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  InitEditorState();
  g_editor.wrapWidth = static_cast<int16_t>(size > 0 ? 1 + data[0] % 79 : 79);
  bool complete = ImportEditorText(bytes);
  size_t nonSpaceIn = 0, nonSpaceOut = 0;
  size_t end = bytes.find('\x1A');
  if (end == std::string::npos) end = bytes.size();
  for (size_t i = 0; i < end; ++i)
    if (bytes[i] != ' ' && bytes[i] != '\r' && bytes[i] != '\n' && bytes[i] != '\0') ++nonSpaceIn;  // zeros are left out
  for (int n = 1; n <= g_editor.capacity + 1; ++n) {
    const std::string& t = LineRecord(n).text;
    if (t.size() > static_cast<size_t>(g_editor.wrapWidth)) std::abort();
    for (char c : t)
      if (c != ' ') ++nonSpaceOut;
  }
  if (complete && nonSpaceIn != nonSpaceOut) std::abort();
  std::string saved = ExportEditorText();
  if (saved.size() > 3300u * 83u) std::abort();
  FreeEditorBuffer();
  return 0;
}
