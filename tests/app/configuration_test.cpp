/*
 * Checks how a node number is read from text, which configuration file is chosen, and what
 * start-up makes of the environment. The file tests run in a temporary tree, with BBS as the
 * system directory and work as the current one. They share g_config and the process environment,
 * so each test sets what it needs before it calls the code.
 */
#include "app/configuration.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "msgbase/bbs_config.h"

namespace {

namespace fs = std::filesystem;

struct NodeCase {
  const char* text;
  bool converted;
  int node;
};

TEST(NodeNumber, ConversionRule) {
  // Numbers wrap to a byte first: 300 gives 300 - 256 = 44, and 256 gives 0, which becomes 1 as
  // "0" does. 251 is lowered to 250. Text that is no number still counts as converted and gives 1.
  const NodeCase cases[] = {
      {"", false, 0},  {"7", true, 7},   {"0", true, 1},     {"abc", true, 1}, {"251", true, 250},
      {"300", true, 44}, {"250", true, 250}, {"256", true, 1}, {"  12", true, 12}, {"12x", true, 1},
  };
  for (const auto& c : cases) {
    uint8_t node = 0;
    bool converted = ConvertNodeNumber(c.text, node);
    EXPECT_EQ(converted, c.converted) << "text '" << c.text << "'";
    if (c.converted) {
      EXPECT_EQ(node, c.node) << "text '" << c.text << "'";
    }
  }
}

class ConfigTree : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the name it chose over the X's, so this must be a writable array.
    char pattern[] = "/tmp/tobrind-config-XXXXXX";
    root_ = mkdtemp(pattern);
    fs::create_directories(root_ / "BBS");
    fs::create_directories(root_ / "work");
    old_ = fs::current_path();
    fs::current_path(root_ / "work");
  }
  void TearDown() override {
    // The tree must not be the current directory when it is deleted.
    fs::current_path(old_);
    fs::remove_all(root_);
    unsetenv("BRX");
    unsetenv("TASK");
    unsetenv("DOS_DRIVE_C");
  }
  static void Touch(const fs::path& p, size_t size) {
    std::ofstream out(p, std::ios::binary);
    std::string bytes(size, '\0');
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  fs::path root_, old_;
};

TEST_F(ConfigTree, NodeConfigWinsThenCurrentDirectoryThenSystemPath) {
  g_config.systemPath = (root_ / "BBS").string() + "/";
  g_config.nodeNumber = 3;
  EXPECT_EQ(LocateConfigFile("CONFIG"), g_config.systemPath + "CONFIG.BRX");
  // Each file added from here on outranks the one found before it.
  Touch(root_ / "work" / "CONFIG.BRX", 10);
  EXPECT_EQ(LocateConfigFile("CONFIG"), "CONFIG.BRX");
  Touch(root_ / "BBS" / "CONFIG.3", 10);
  EXPECT_EQ(LocateConfigFile("CONFIG"), g_config.systemPath + "CONFIG.3");
}

TEST_F(ConfigTree, DriveFormSystemPathIsUpperCasedTrimmedAndEndsInBackslash) {
  Touch(root_ / "BBS" / "CONFIG.BRX", 6144);
  Touch(root_ / "BBS" / "CONSTANT.BRX", 512);
  setenv("DOS_DRIVE_C", root_.c_str(), 1);
  setenv("BRX", "c:\\bbs  ", 1);
  setenv("TASK", "300", 1);
  InitConfiguration();
  EXPECT_EQ(g_config.systemPath, "C:\\BBS\\");
  EXPECT_EQ(g_config.nodeNumber, 44);
}

}  // namespace
