// Where a page image goes on paper: the printable area of a sheet (or of
// one quarter of it) and the source and destination rectangles by the print
// settings. Pure arithmetic in single-precision inches, so that printing and
// the print preview place the image alike.
#pragma once
#include <windows.h>
#include "print/TPropertyStruct.h"

// Gap between two quarters of a four-up sheet, and between copies filling an area.
constexpr float QuarterGapInches = 0.5f;
constexpr float CopyGapInches = 0.08f;

// The area one page is printed into, in inches from the printable region's
// corner, and the zoom that replaces the settings' zoom (0: none).
struct TSheetArea {
  float Width = 0, Height = 0;
  float Left = 0, Top = 0;
  int ZoomOverride = 0;
};

// The chosen margins beyond the printer's least ones (both in thousandths of
// an inch), in inches: how far inside the printable region the printed area
// lies on each side.
struct TInchMargins {
  float Left = 0, Top = 0, Right = 0, Bottom = 0;
};
TInchMargins MarginsInsidePrintable(const RECT& minMargins, const RECT& margins);

// horzSizeMm, vertSizeMm: the printer's HORZSIZE and VERTSIZE. Margins in
// thousandths of an inch (left, top, right, bottom). quadrant 0 to 3 only
// counts in four-up printing.
TSheetArea ComputeSheetArea(int horzSizeMm, int vertSizeMm, const RECT& minMargins, const RECT& margins,
                            bool multiPage, int zoom, int quadrant);

struct TPageLayoutInput {
  float AreaWidth = 0, AreaHeight = 0, AreaLeft = 0, AreaTop = 0; // inches
  int ImageWidth = 0, ImageHeight = 0; // pixels of the image drawn (biWidth, biHeight)
  int Dpi = 0;                         // of the full-size page
  float DpiScale = 1.0f;
  int Reduction = 1;                   // the image is the page reduced by this
  int Zoom = 100;                      // percent, already the override when there is one
  bool HasSelection = false;
  RECT Selection{};                    // full-size pixels, top-down
  TPrintAlignStruct Align{};
  TPrintClipStruct Clip{};
  bool MultiImages = false;
};

struct TPageLayout {
  bool Draw = false;         // false: nothing to draw (empty area or image)
  // Source rectangle in image pixels; rows counted from the bottom row.
  int SrcLeft = 0, SrcRight = 0, SrcLower = 0, SrcUpper = 0;
  // Destination in MM_HIENGLISH units (y grows upward; below the origin is negative).
  RECT Dest{};
  int Columns = 1, Rows = 1;
  float TileWidth = 0, TileHeight = 0; // inches, one copy when filling
  // The rectangle of copy (column, row) when filling; Dest otherwise.
  RECT Tile(int column, int row) const;
};

TPageLayout ComputePageLayout(const TPageLayoutInput& in);
