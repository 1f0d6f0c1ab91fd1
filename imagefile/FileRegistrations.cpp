/*
 * Writes and removes the program's file-type entries under the classes root, and its launch entry
 * with the Still Image service. Associate points an extension at one of two type keys and saves
 * the type it named before under PreviousTypeValue, so Unassociate can restore it. Both type keys
 * are rewritten on each call with the current program path. Enable and Disable write the
 * "General"/"StillImage" setting first, and a refused service call sets it back.
 */
#include "imagefile/FileRegistrations.h"
#include <cstring>
#include <string>
#include "base/SettingsStore.h"
#include "base/TStillImageService.h"
#include "owl/TBoxOwner.h"

const char* const BlackWhiteFileType = "VelmoraImageBW";
const char* const ColourFileType = "VelmoraImageCLR";
const char* const PreviousTypeValue = "Velmora.PreviousType";

namespace {

constexpr const char* FileTypeDescription = "Velmora Image";
constexpr const char* StillImageName = "Velmora";
constexpr int TypeChars = 260;

bool IsOwnType(const char* type)
{
  return std::strcmp(type, BlackWhiteFileType) == 0 || std::strcmp(type, ColourFileType) == 0;
}

// Description, open command and icon; iconIndex is the icon's place among
// the program's icons (1 program, 2 document, 5 page, ...: index 1 is the
// document icon, index 2 the page icon).
void WriteFileType(const char* type, int iconIndex)
{
  const std::string program = GetProgramPath();
  SetClassesRootValue("", type, FileTypeDescription);
  const std::string command = std::string(type) + "\\shell\\open\\command";
  SetClassesRootValue("", command.c_str(), ("\"" + program + "\" \"%1\"").c_str());
  const std::string icon = std::string(type) + "\\DefaultIcon";
  // The icon value is "program,index", for example "program,2" for the black-and-white type.
  SetClassesRootValue("", icon.c_str(), (program + "," + std::to_string(iconIndex)).c_str());
}

} // namespace

bool IsAssociated(const char* extension)
{
  char type[25];
  // A missing value reads as "nothing", which matches neither type, so the extension counts as not
  // associated.
  ReadClassesRootValue(extension, "", "nothing", type, sizeof type);
  return IsOwnType(type);
}

void Associate(const char* extension)
{
  char current[TypeChars];
  // When the extension already names one of the program's types, the remembered type is kept, so a
  // second Associate doesn't overwrite it with the program's own type.
  if (!ReadClassesRootNamedValue(extension, nullptr, current, sizeof current) || !current[0])
    DeleteClassesRootValue(extension, PreviousTypeValue); // nothing to give back
  else if (!IsOwnType(current))
    SetClassesRootValue(extension, PreviousTypeValue, current);
  // ".pcx" gets the black-and-white type and every other extension the colour one.
  SetClassesRootValue("", extension, std::strcmp(extension, ".pcx") == 0 ? BlackWhiteFileType : ColourFileType);
  WriteFileType(BlackWhiteFileType, 2);
  WriteFileType(ColourFileType, 1);
}

void Unassociate(const char* extension)
{
  // An extension naming another program's type returns here unchanged.
  if (!IsAssociated(extension))
    return;
  char previous[TypeChars];
  if (ReadClassesRootNamedValue(extension, PreviousTypeValue, previous, sizeof previous) && previous[0]) {
    SetClassesRootValue("", extension, previous);
    DeleteClassesRootValue(extension, PreviousTypeValue);
  } else {
    DeleteClassesRootValue(extension, nullptr);
  }
}

bool IsStillImageSupported()
{
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  if (!::GetVersionExA(&info))
    return true;
#pragma GCC diagnostic pop
  return StillImageEventsOffered(info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion);
}

bool RegisterStillImage(HWND box)
{
  // An absent setting reads as 1, so registration is tried when nothing has been stored yet.
  if (ReadSettingInt("General", "StillImage", 1) != 1)
    return false;
  TStillImageService service;
  if (!service.Available())
    return true;
  if (service.RegisterLaunchApplication(StillImageName, StillImageLaunchCommand()) != S_OK) {
    ::MessageBoxExA(owl::TBoxOwner(nullptr), "Error registering scanner events", "Error", MB_OK, 0);
    if (box)
      ::EnableWindow(box, FALSE);
    // With the setting at 0, later calls return false at the check above without showing the
    // message again.
    WriteSettingInt("General", "StillImage", 0);
    return false;
  }
  return true;
}

bool EnableStillImage(HWND box)
{
  // Written first because RegisterStillImage does nothing unless the setting is 1.
  WriteSettingInt("General", "StillImage", 1);
  return RegisterStillImage(box);
}

bool DisableStillImage()
{
  WriteSettingInt("General", "StillImage", 0);
  TStillImageService service;
  if (!service.Available())
    return true;
  if (service.UnregisterLaunchApplication(StillImageName) != S_OK) {
    WriteSettingInt("General", "StillImage", 1);
    return false;
  }
  return true;
}
