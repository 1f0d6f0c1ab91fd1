// A bitmap's colour table as a logical palette, for drawing its rows with
// their own colours on a palette device.
#pragma once
#include <windows.h>
#include "owl/Handles.h"

namespace owl {

// The colours a header's table holds: biClrUsed, else every colour of a
// depth of 8 bits or fewer, none above.
int DibColourCount(const BITMAPINFOHEADER& header);

// A palette of the first count entries of table; none when there is no
// table or count is not 1 to 256.
TGdiObject ColourTablePalette(const RGBQUAD* table, int count);

} // namespace owl
