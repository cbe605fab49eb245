// A fixture base for writer tests that work in a system directory of their
// own: a fresh temporary directory becomes SystemPath for the test and is
// removed afterwards.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "msgbase/bbs_config.h"

class SystemDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tobrind_writer_XXXXXX";
    dir_ = mkdtemp(tmpl);
    savedPath_ = g_config.systemPath;
    g_config.systemPath = dir_ + "/";
  }
  void TearDown() override {
    g_config.systemPath = savedPath_;
    std::filesystem::remove_all(dir_);
  }
  std::string dir_, savedPath_;
};
