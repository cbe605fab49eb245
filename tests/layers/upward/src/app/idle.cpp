// An app file that includes downwards only: the layer check must pass it by.
#include "platform/dos_file.h"
#include "screen/menu.h"
