// Which of this system's addresses a netmail leaves from, and the control
// lines that let it arrive: a system with several addresses (AKAs) in
// several zones or nets answers each destination from the address that is
// closest to it, so that the replies and receipts come back the short way.
#pragma once
#include <string>

#include "msgbase/records.h"

// The highest address index the first 512 bytes of CONSTANT.BRX hold.
constexpr int kMaxAddressIndex = 39;

// The address index a netmail to `dest` is sent from: among the non-zero
// addresses 1..39, one in the destination's zone and net, else one in its
// zone, else the folder's own index. Within the best group the folder's own
// index wins, then the lowest. A destination of zone 0 (none typed) keeps
// the folder's index.
int SenderAddressIndex(const ConstantRecord& constant, int folderIndex, const NetAddress& dest);

// The lines a netmail from `orig` to `dest` carries besides its MSGID, each
// 01h ... CR: INTL (zone:net/node of both ends, destination first) when the
// zones differ, FMPT when the sender is a point, TOPT when the addressee is.
// Empty when none is needed. At most 66 bytes.
std::string RoutingLines(const NetAddress& dest, const NetAddress& orig);
