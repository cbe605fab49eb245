// Tobrind: a full-screen message reader and writer for a Brenix BBS.
#include <cstdio>
#include <cstring>

#include "app/startup.h"
#include "platform/environment.h"

namespace {

// Printed whole for --help and -h. The node range given here is kept by ConvertNodeNumber, which
// turns 0 into 1 and 255 into 250.
const char kUsage[] =
    "Usage: tobrind [-N<node>] [<ignored> [<wrap width>]]\n"
    "\n"
    "Tobrind V1.00: a full-screen message reader and writer for the message base\n"
    "of a Brenix BBS.\n"
    "\n"
    "Environment:\n"
    "  BRX          the BBS system directory (default: the current directory)\n"
    "  TASK         the node number, 1-250 (-N on the command line wins)\n"
    "  BBS          set when started by the BBS: the editor's console behaves as\n"
    "               a door's\n"
    "  DOS_DRIVE_X  the host directory standing for drive X: in the BBS's paths\n"
    "  LPT1         the printer: a device or file, or |command to spool each job\n"
    "\n"
    "Arguments:\n"
    "  -N<node>     the node number (for example -N3)\n"
    "  the second argument is the message editor's wrap width, 1-79 (default 79)\n"
    "\n"
    "The keys of every screen are listed in the README; F1 in the menu and in the\n"
    "editor shows help.\n";

}  // namespace

int main(int argc, char** argv) {
  // Every argument is looked at before start-up begins, so help and version work without a
  // configuration and leave the terminal alone. If both are given, the one that comes first is
  // answered.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("Tobrind V1.00 (%s)\n", TOBRIND_VERSION);
      return 0;
    }
  }
  // Must come before StartUp, whose configuration step looks for -N on the command line.
  SetCommandLine(argc, argv);
  StartUp();
  // Does not return; the normal way out is ExitProgram, which ends the process itself.
  CommandLoop();
}
