/*
 * Scores a system's own addresses against a destination and writes the control lines that two
 * given addresses call for; nothing is remembered between calls.
 */
#include "msgbase/net_route.h"

namespace {

bool IsZero(const NetAddress& a) { return a == NetAddress{}; }

// 2: same zone and net; 1: same zone; 0: neither.
int Closeness(const NetAddress& own, const NetAddress& dest) {
  if (own.zone != dest.zone) return 0;
  return own.net == dest.net ? 2 : 1;
}

// zone:net/node, the point left out.
std::string NodeText(const NetAddress& a) { return AddressText(NetAddress{a.zone, a.net, a.node, 0}); }

}  // namespace

int SenderAddressIndex(const ConstantRecord& constant, int folderIndex, const NetAddress& dest) {
  if (dest.zone == 0) return folderIndex;
  int best = folderIndex;
  int bestCloseness = 0;
  const NetAddress folderAddress = constant.Address(folderIndex);
  // The folder's own address is scored before the loop, so another has to beat it, not just equal
  // it.
  if (folderIndex >= 1 && folderIndex <= kMaxAddressIndex && !IsZero(folderAddress))
    bestCloseness = Closeness(folderAddress, dest);
  for (int a = 1; a <= kMaxAddressIndex; ++a) {
    const NetAddress own = constant.Address(a);
    if (IsZero(own)) continue;
    const int c = Closeness(own, dest);
    // Strictly greater keeps the first of equals: with 2:5/1 at index 3 and 2:5/9 at 7, both score
    // 2 for 2:5/20 and 3 stays.
    if (c > bestCloseness) {
      best = a;
      bestCloseness = c;
    }
  }
  return best;
}

std::string RoutingLines(const NetAddress& dest, const NetAddress& orig) {
  std::string lines;
  if (dest.zone != 0 && orig.zone != 0 && dest.zone != orig.zone)
    lines += "\x01INTL " + NodeText(dest) + " " + NodeText(orig) + "\r";
  // The literal is split because F is a hex digit and would be read as part of the \x01 escape.
  if (orig.point != 0) lines += "\x01" "FMPT " + std::to_string(orig.point) + "\r";
  if (dest.point != 0) lines += "\x01TOPT " + std::to_string(dest.point) + "\r";
  return lines;
}
