#include "reader/reader_state.h"

ReaderState g_reader;
