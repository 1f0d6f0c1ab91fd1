#include "app/ScanDeviceAtom.h"
#include <windows.h>
#include <cstdio>
#include "owl/Handles.h"
#include "tinyxml.h"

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

bool ParseScanDeviceAtom(const char* text, TScanDevice& device)
{
  if (!text)
    return false;
  TiXmlDocument doc;
  doc.Parse(text);
  if (doc.Error())
    return false;
  const TiXmlElement* root = doc.FirstChildElement("document");
  const TiXmlElement* element = root ? root->FirstChildElement("oScanDevice") : nullptr;
  if (!element)
    return false;
  if (const char* name = element->Attribute("name"))
    std::snprintf(device.cScanningDevice, sizeof device.cScanningDevice, "%s", name);
  if (const char* id = element->Attribute("id"))
    std::snprintf(device.cScanningDeviceID, sizeof device.cScanningDeviceID, "%s", id);
  return true;
}

bool TakeScanDeviceAtom(unsigned short atom, TScanDevice& device)
{
  ClearScanDevice(device);
  char text[256] = "";
  if (!::GlobalGetAtomNameA(atom, text, sizeof text))
    return false;
  if (!ParseScanDeviceAtom(text, device)) {
    ClearScanDevice(device);
    return false;
  }
  // The request is taken: its atom goes.
  owl::TGlobalAtom taken(atom);
  return true;
}
