/*
 * Picks a resolution entry that gray or colour scans can use.
 */
#include "scan/ColourResolution.h"
#include <cstdlib>

int ResolutionForColour(const std::vector<std::string>& resolutions, int selected)
{
  const int count = static_cast<int>(resolutions.size());
  if (selected < 0 || selected >= count)
    return count > 0 ? 0 : -1;
  auto dpi = [&resolutions](int i) { return std::atoi(resolutions[static_cast<std::size_t>(i)].c_str()); };
  if (!OnlyInBlackAndWhite(dpi(selected)))
    return selected;
  // Searches toward the list's start only: with 150, 600, 1200 and 1200 selected, 600 fails and
  // entry 0 is returned.
  for (int i = selected - 1; i >= 0; --i)
    if (!OnlyInBlackAndWhite(dpi(i)))
      return i;
  return selected;
}
