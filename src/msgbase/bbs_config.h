// The BBS configuration as read at start-up, and the small path, number and
// bit helpers that name the BBS's files. Paths are DOS paths (dos_path.h).
#pragma once

struct DosFile;
#include <cstdint>
#include <string>

#include "msgbase/records.h"

struct BbsConfig {
  std::string systemPath;  // upper case, fully qualified, ends in a backslash
  uint8_t nodeNumber = 1;  // 1..250
  SystemConfig system;
  ConstantRecord constant;
};
extern BbsConfig g_config;

std::string TrimRight(const std::string& text);
std::string WithTrailingBackslash(const std::string& text);
std::string NumberText(int32_t value);
std::string ZeroPadNumber(int32_t value, int width);
bool FileExists(const std::string& dosPath);
std::string CommandLineOption(const std::string& prefix);
std::string MsgBasePath();
std::string UserBasePath();
// MsgBasePath + AREAn\MSGHnnn.BBS or AREAn\MSGTnnn.BBS
std::string FolderFileName(uint16_t folder, bool header);
// The temporary message file of this program: the editor and the writing
// commands hand the text through it. Every running program has its own, in
// the system directory, named from the node number and the process id
// (QXppppps.nnn: the process id in base 36, a letter that changes only when a
// dead run left a file of that name, the node number), so that nodes
// entering, replying or printing at the same time never share one.
std::string TempFileName();
// Creates the temporary file anew and empty, exclusively (never an existing
// file of another run) and readable by this user only, unless this program
// holds it already. Returns a DOS error number (0: it exists, empty or not).
int ReserveTempFile();
// Opens the temporary file to write it anew (emptied) or to read it, never
// through a symbolic link put in its place. DOS error numbers.
int CreateTempFile(DosFile& f);
int OpenTempFile(DosFile& f);
// Removes the temporary file after use. The program also removes it when it
// ends normally.
void RemoveTempFile();
