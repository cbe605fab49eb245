#include "writer/temp_import.h"

#include "msgbase/bbs_config.h"
#include "platform/dos_file.h"
#include "stops/stops.h"

uint32_t ImportTempFile(uint8_t* buffer, uint32_t capacity) {
  DosFile file;
  int err = OpenTempFile(file);
  if (err != kDosOk) StopOnError(err, "ImportTempFile");

  uint32_t length = 0;
  uint8_t chunk[4096];
  for (;;) {
    size_t got = 0;
    err = DosRead(file, chunk, sizeof chunk, got);
    if (err != kDosOk) StopOnError(err, "ImportTempFile");
    if (got == 0) break;
    for (size_t i = 0; i < got; ++i) {
      const uint8_t c = chunk[i];
      if (c == 0x1A) {  // DOS end-of-file mark: nothing after it is text
        DosClose(file);
        return length;
      }
      if (c == 10) continue;  // lines end with CR alone in a message text
      if (length >= capacity) {
        DosClose(file);
        return length;
      }
      // Every other byte is text as it stands: A1h is the letter í (the
      // editor never writes it as a line end), 8Dh a soft break.
      buffer[length++] = c;
    }
  }
  DosClose(file);
  return length;
}
