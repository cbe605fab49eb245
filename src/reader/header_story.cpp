#include "reader/header_story.h"

#include "msgbase/bbs_config.h"
#include "platform/dos_time.h"

std::string WrittenText(uint32_t packed) {
  if (packed == 0) return std::string();
  const DosDateTime d = UnpackDateTime(packed);
  return ZeroPadNumber(d.day, 2) + "/" + ZeroPadNumber(d.month, 2) + "/" + ZeroPadNumber(d.year % 100, 2) + " " +
         ZeroPadNumber(d.hour, 2) + ":" + ZeroPadNumber(d.minute, 2);
}

std::string AttributeShortText(const MsgHeader& h) {
  struct Flag {
    bool set;
    const char* text;
  };
  const Flag flags[] = {
      {TestBit(kAttrPrivate, h.MsgAttr), "Pvt"},      {TestBit(kNetCrash, h.NetAttr), "Cra"},
      {TestBit(kNetKillSent, h.NetAttr), "K/s"},      {TestBit(kNetFileAttach, h.NetAttr), "Att"},
      {TestBit(kNetFileRequest, h.NetAttr), "Req"},   {TestBit(kAttrLocal, h.MsgAttr), "Loc"},
  };
  std::string out;
  for (const Flag& f : flags) {
    if (!f.set) continue;
    if (!out.empty()) out += ' ';
    out += f.text;
  }
  return out;
}

std::string ChainText(const MsgHeader& h) {
  std::string out;
  if (h.ReplyTo != 0) out += "\x18" + NumberText(h.ReplyTo);
  if (h.SeeAlso != 0) out += (out.empty() ? "" : " ") + std::string("\x19") + NumberText(h.SeeAlso);
  return out;
}

std::string ShownAddress(const NetAddress& a) { return a == NetAddress{} ? std::string() : AddressText(a); }
