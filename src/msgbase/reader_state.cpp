/*
 * Defines two program-wide objects; g_reader is initialised before g_config.
 */
#include "msgbase/reader_state.h"

#include "msgbase/bbs_config.h"

ReaderState g_reader;
BbsConfig g_config;
