#include "app/commands.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/dispatch.h"

namespace {

// The menu entries exactly as stored, blanks included: a row added out of
// order, or a label changed, shows here before it shows on the screen.
TEST(CommandTable, MenuDefinitionEntries) {
  const char* const expected[] = {
      "\\Main",
      " About                ",
      " Folders       ALT-F ",
      " Delete          DEL ",
      " UnDelete        INS ",
      " Quit Reading  ALT-Q ",
      " Exit Tobrind  ALT-X ",
      "\\Post",
      " Enter Message     ALT-P ",
      " Reply to message  ALT-R ",
      "\\Read",
      " Messages      ALT-B ",
      " Scan for mail ALT-S ",
      "\\Utility",
      " Forward Message  ALT-O ",
      " Message to File  ALT-C ",
      " Print Message    ALT-I ",
      " Search Messages  ALT-E ",
      "\\Edit",
      " Header ",
      " Text   ",
      "\\\\",
  };
  MenuDefinition def;
  def.fill("left over");
  BuildMenuDefinition(def);
  size_t i = 0;
  for (const char* e : expected) EXPECT_EQ(def[i++], e) << i;
  for (; i < def.size(); ++i) EXPECT_TRUE(def[i].empty()) << i;
}

// The menu numbers its items by their place; the dispatcher finds the
// command by its pair. The two must agree for every labelled row.
TEST(CommandTable, EveryLabelSitsAtItsPair) {
  MenuDefinition def;
  BuildMenuDefinition(def);
  std::set<std::string> seen;
  for (const Command& c : Commands()) {
    if (c.label == nullptr) continue;
    int menu = 0, item = 0;
    bool found = false;
    for (const std::string& e : def) {
      if (e == "\\\\") break;
      if (!e.empty() && e[0] == '\\') {
        ++menu;
        item = 0;
      } else if (!e.empty()) {
        ++item;
        if (e == c.label) {
          found = true;
          break;
        }
      }
    }
    ASSERT_TRUE(found) << c.label;
    EXPECT_EQ(menu, c.pair.menu) << c.label;
    EXPECT_EQ(item, c.pair.item) << c.label;
  }
}

// One command per pair, per idle key and per reader key; a reader key
// always says what the reader does with it.
TEST(CommandTable, PairsAndKeysAreUnique) {
  std::set<int> pairs, idleKeys, readerKeys;
  for (const Command& c : Commands()) {
    EXPECT_TRUE(pairs.insert(c.pair.menu * 256 + c.pair.item).second) << int(c.pair.menu) << "," << int(c.pair.item);
    if (c.idleKey != kNoKey) {
      EXPECT_TRUE(idleKeys.insert(c.idleKey).second) << int(c.idleKey);
    }
    if (c.readerKey != kNoKey) {
      EXPECT_TRUE(readerKeys.insert(c.readerKey).second) << int(c.readerKey);
    }
    EXPECT_EQ(c.readerKey != kNoKey, c.readerUse != ReaderKeyUse::kNone) << int(c.pair.menu) << "," << int(c.pair.item);
    EXPECT_NE(c.run, nullptr);
  }
}

// Which key starts what, on the idle screen and inside the reader.
TEST(CommandTable, KeysStartTheirCommands) {
  struct Case {
    KeyCode key;
    int idleMenu, idleItem;    // 0: nothing on the idle screen
    int readerMenu, readerItem;  // 0: nothing in the reader
  } cases[] = {
      {kKeyAltB, 3, 1, 0, 0}, {kKeyAltA, 3, 2, 3, 2}, {kKeyAltF, 1, 2, 1, 2}, {kKeyAltX, 1, 6, 1, 6},
      {kKeyAltP, 2, 1, 2, 1}, {kKeyAltH, 3, 3, 3, 3}, {kKeyAltE, 4, 4, 4, 4}, {kKeyAltS, 0, 0, 0, 0}, {kKeyAltR, 0, 0, 2, 2},
      {kKeyAltQ, 0, 0, 1, 5}, {kKeyAltO, 0, 0, 4, 1}, {kKeyAltC, 0, 0, 4, 2}, {kKeyAltI, 0, 0, 4, 3},
      {kKeyDel, 0, 0, 1, 3},  {kKeyIns, 0, 0, 1, 4},  {kKeyEsc, 0, 0, 0, 0},  {kNoKey, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const Command* idle = CommandForIdleKey(c.key);
    if (c.idleMenu == 0) {
      EXPECT_EQ(idle, nullptr) << int(c.key);
    } else {
      ASSERT_NE(idle, nullptr) << int(c.key);
      EXPECT_EQ(idle->pair, (MenuChoice{uint8_t(c.idleMenu), uint8_t(c.idleItem)})) << int(c.key);
    }
    EXPECT_EQ(IsIdleCommandKey(c.key), c.idleMenu != 0 || c.key == kKeyEsc) << int(c.key);
    const Command* reader = CommandForReaderKey(c.key);
    if (c.readerMenu == 0) {
      EXPECT_EQ(reader, nullptr) << int(c.key);
    } else {
      ASSERT_NE(reader, nullptr) << int(c.key);
      EXPECT_EQ(reader->pair, (MenuChoice{uint8_t(c.readerMenu), uint8_t(c.readerItem)})) << int(c.key);
    }
  }
}

}  // namespace
