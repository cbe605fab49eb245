/*
 * Starts the text edit by calling RewriteMessage with `reply` false.
 */
#include "writer/text_edit.h"

#include "writer/reply.h"

void EditMessageText(uint16_t n) { RewriteMessage(n, false); }
