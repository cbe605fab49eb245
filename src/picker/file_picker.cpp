/*
 * Runs one picker session as a blocking call. It saves the screen and cursor, fills a fresh
 * PickerState from the shared settings, reads the first listing, hands over to the key loop, then
 * puts the cursor back and passes on the result. InitFilePicker replaces those settings as a
 * whole.
 */
#include "picker/file_picker.h"

#include "picker/picker_keys.h"
#include "picker/picker_screen.h"
#include "picker/picker_state.h"
#include "platform/dos_path.h"
#include "screen/screen_memory.h"
#include "screen/screen_writer.h"
#include "screen/windows.h"

void InitFilePicker() { InitPickerSettings(g_pickerSettings, IsColourScreen()); }

void PickFile(std::string& result, const std::string& spec, uint16_t& status) {
  const PickerSettings& st = g_pickerSettings;
  PickerState s;
  s.fileSpec = spec.substr(0, 80);
  s.longForm = st.longForm;
  s.ascending = st.initialDirection == 1;
  s.order = (st.initialOrder >= kSortDos && st.initialOrder <= kSortTime) ? st.initialOrder : static_cast<uint8_t>(kSortDos);
  // At least one column, since the key handling takes entry numbers modulo this count.
  s.columns = s.longForm ? 1 : (st.shortColumns > 0 ? st.shortColumns : 1);

  s.savedScreen.assign(Screen(), Screen() + kScreenColumns * ScreenRows);
  GetCursor(s.savedCursorX, s.savedCursorY, s.savedCursorTop, s.savedCursorBottom);
  HideCursor();

  s.currentDir = CurrentDirectory();
  s.status = 0;
  // Needs currentDir, which becomes the path when the spec is a bare mask.
  SplitFileSpec(s);
  ComputeGeometry(s);
  s.bottomBeforeZoom = s.bottom;
  ReadDirectory(s);

  if (s.memoryShort) {
    s.status = 2;
  } else {
    RunPickerKeys(s);
  }

  if (st.restoreScreen) RestorePickerScreen(s);
  PutCursor(s.savedCursorX, s.savedCursorY);
  SetCursorShape(s.savedCursorTop, s.savedCursorBottom);
  status = s.status;
  result = s.status == 0 ? s.result : std::string();
}
