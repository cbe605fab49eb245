/*
 * Lets the user choose, from a list on the screen, a nodelist entry that matches typed text.
 * PickNodelistEntry finds the nodelist through an environment setting, looks the text up and shows
 * the matches as rows built by NodelistRow. A missing setting, a failed lookup or an empty result
 * shows a message and returns false; leaving the list without Enter returns false silently. The
 * caller's entry is written only on success.
 */
#include "writer/nodelist_pick.h"

#include <vector>

#include "msgbase/bbs_config.h"
#include "platform/ascii_case.h"
#include "platform/dos_path.h"
#include "platform/environment.h"
#include "screen/pick_list.h"
#include "screen/windows.h"

namespace {

// At most this many entries are listed: a name typed short enough to match
// more is narrowed down by typing more of it.
constexpr size_t kMostEntries = 500;
// The sum of NodelistRow's columns and blanks: 20+1+20+1+13+1+15+1+4; change both together.
constexpr int kRowWidth = 76;

void Say(const std::string& text) {
  // Centres the box on 80 columns: a 55-character text starts at (80-55)/2+1 = 13.
  MessageBox((80 - static_cast<int>(text.size())) / 2 + 1, 10, 14, 4, 9, text);
}

std::string Column(const std::string& text, size_t width) {
  std::string c = text.substr(0, width);
  c.resize(width, ' ');
  return c;
}

std::string DirectoryOf(const std::string& hostPath) {
  const size_t slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  // A slash at position 0 is kept, so "/list" gives "/" and not an empty name.
  return hostPath.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace

std::string NodelistRow(const NodeEntry& e) {
  const std::string keyword = UpperCaseAscii(e.keyword);
  const std::string mark = keyword == "DOWN" ? "Down" : keyword == "HOLD" ? "Hold" : "";
  return Column(e.sysop, 20) + " " + Column(e.system, 20) + " " + Column(e.location, 13) + " " +
         Column(AddressText(e.address), 15) + " " + Column(mark, 4);
}

bool PickNodelistEntry(const std::string& typed, NodeEntry& chosen) {
  const std::string setting = GetEnv(kNodelistSetting);
  if (setting.empty()) {
    Say(" No nodelist is set (TOBRIND_NODELIST) - Press any key to continue ");
    return false;
  }
  const std::string nodelist = FindNodelist(setting);
  std::vector<std::string> dirs;
  std::string stateFile;
  if (ResolveForCreate(g_config.systemPath + kNodelistIndexName, stateFile) == 0) dirs.push_back(DirectoryOf(stateFile));
  if (!nodelist.empty()) dirs.push_back(DirectoryOf(nodelist));
  const NodelistLookup found = nodelist.empty() ? NodelistLookup{} : LookUpNodelist(nodelist, dirs, typed, kMostEntries);
  if (!found.ok) {
    Say(" The nodelist cannot be read - Press any key to continue ");
    return false;
  }
  if (found.entries.empty()) {
    Say(" No nodelist entry matches - Press any key to continue ");
    return false;
  }
  SetPickListSettings(6, 17, 0x1A, 0x20, 0);
  PickList([&found] { return static_cast<int>(found.entries.size()); },
           [&found](int i) { return NodelistRow(found.entries[static_cast<size_t>(i)]); }, kRowWidth, 1);
  // PickListChoice counts from 1, so it is range-checked here before 1 is subtracted for the
  // index.
  if (PickListKey != kKeyEnter || PickListChoice < 1 || PickListChoice > static_cast<int>(found.entries.size()))
    return false;
  chosen = found.entries[static_cast<size_t>(PickListChoice - 1)];
  return true;
}
