// The one rule between colour mode and resolution: gray and colour scans go
// up to 400 dpi, higher resolutions only in black and white. The simple-mode
// panel and the scanner's depth page keep their two lists by it.
#pragma once
#include <string>
#include <vector>

constexpr int MaxColourResolution = 400;

// A resolution that gray and colour scans do not go to.
inline bool OnlyInBlackAndWhite(int dpi) { return dpi > MaxColourResolution; }

// The entry of the resolution list (texts of numbers) to select when gray
// or colour is chosen while entry selected is (-1: none): the first entry
// when none is selected, the same one when it suits colour, else the
// nearest entry above it in the list that does; selected when none does.
int ResolutionForColour(const std::vector<std::string>& resolutions, int selected);
