// The nodelist lookup of a new netmail's To field: the entries whose sysop
// or system name starts with what is typed, in a pick list. The nodelist is
// the one TOBRIND_NODELIST names (nodelist.h); its index is kept in the
// system directory, or beside the nodelist when that cannot be written.
#pragma once
#include <string>

#include "msgbase/nodelist.h"

inline constexpr const char* kNodelistSetting = "TOBRIND_NODELIST";

// True when the user chose an entry. No nodelist set, one that cannot be
// read, or no match: a message box says so, false.
bool PickNodelistEntry(const std::string& typed, NodeEntry& chosen);

// One row of the pick list: sysop, system, location, address and a mark
// for a Down or Hold entry, in 76 columns.
std::string NodelistRow(const NodeEntry& e);
