// The FidoNet nodelist (NODELIST.nnn): its comma-separated lines, and an
// index of this program's own that finds a sysop's or a system's name in a
// nodelist of tens of thousands of entries by reading only what matches.
//
// A line: keyword, number, system name, location, sysop name, phone, speed,
// flags. The keyword is empty for an ordinary node, or Zone, Region, Host,
// Hub, Pvt, Hold, Down, Point; a pointlist's "Boss,z:n/f" line names the
// node the Point lines below it belong to. Underscores stand for blanks,
// lines starting with ';' are comments.
//
// The index (kNodelistIndexName) is built once per change of the nodelist
// (its path, size and modification time are kept in it) and replaced
// whole, so that nodes reading it meanwhile see the old or the new one.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "msgbase/records.h"

inline constexpr const char* kNodelistIndexName = "QXNODES.Idx";

struct NodeEntry {
  NetAddress address;
  std::string keyword;  // as written, e.g. "Hold"; empty for an ordinary node
  std::string system, location, sysop;
};

// Where the lines above have got to: the zone, net and node that a line's
// number completes.
struct NodelistContext {
  uint16_t zone = 0, net = 0, node = 0;
  bool haveNode = false;  // a Point line needs the node it belongs to
};

// One line (without its line end). False for comments, blank lines, Boss
// lines (which only move the context) and lines that are not entries: an
// unknown keyword, a number that is not 0..65535, fewer than five fields, a
// Point line before any node.
bool ParseNodelistLine(std::string_view line, NodelistContext& context, NodeEntry& entry);

// The nodelist a setting names: a file; a directory (the newest
// NODELIST.nnn in it); or a name without its extension (the newest
// name.nnn beside it). Empty when there is none. Names are matched in any case.
std::string FindNodelist(const std::string& setting);

struct NodelistLookup {
  bool ok = false;            // false: the nodelist could not be read
  bool rebuilt = false;       // the index was (re)built for this lookup
  std::string indexPath;      // where the index is (empty if none could be written)
  std::vector<NodeEntry> entries;
};

// The entries whose sysop name, system name or a later word of the sysop's
// name (a surname) starts with `typed` (any case, underscores as blanks), in
// name order, at most `limit`. The index is kept in the first of
// `indexDirs` (host directories) where it can be written.
NodelistLookup LookUpNodelist(const std::string& nodelistPath, const std::vector<std::string>& indexDirs,
                              const std::string& typed, size_t limit);
