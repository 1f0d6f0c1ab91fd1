// The scanner settings' colour modes by number (1 black and white, 2 gray,
// 3 colour) and the language strings that name them: one table for the
// panel, the status line, the capability lists and the depth page.
#pragma once
#include <windows.h>
#include <string>
#include "resources/LanguageIds.h"

constexpr int FirstColourMode = 1;
constexpr int LastColourMode = 3;

// The string that names mode; black and white's for a number that is none
// of the three.
constexpr UINT ColourModeNameId(int mode)
{
  return mode == 2 ? IDS_SCAN_COLOR_GRAY : mode == 3 ? IDS_SCAN_COLOR_RGB : IDS_SCAN_COLOR_BW;
}

// The mode that name names, by nameOf (a mode's loaded name); 0 for a text
// that names none.
template <class NameOf>
int ColourModeOfName(const std::string& name, NameOf nameOf)
{
  for (int mode = FirstColourMode; mode <= LastColourMode; ++mode)
    if (name == nameOf(mode))
      return mode;
  return 0;
}
