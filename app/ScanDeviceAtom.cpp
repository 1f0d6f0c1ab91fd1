#include "app/ScanDeviceAtom.h"

namespace {

// Device names are free text: quotes, ampersands and angle brackets would
// make the request unreadable, so they travel as entities.
std::string EscapeXml(const char* text)
{
  std::string out;
  for (const char* p = text; *p; ++p) {
    switch (*p) {
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '"': out += "&quot;"; break;
    default: out += *p; break;
    }
  }
  return out;
}

} // namespace

std::string BuildScanDeviceAtom(const TScanDevice& device)
{
  bool byId = device.cScanningDeviceID[0] == '{';
  std::string text = "<document><oScanDevice ";
  text += byId ? "id" : "name";
  text += "=\"";
  text += EscapeXml(byId ? device.cScanningDeviceID : device.cScanningDevice);
  text += "\"/></document>";
  return text;
}
