#include "scan/ScanPageSizes.h"

namespace {

// The named widths and the frames differ in the last digit for A4 and A5:
// sources have been measured against both, so each keeps its own.
const TScanPageSize Sizes[] = {
  {TWSS_A4LETTER, "A4 - ", 8.27f, 8.26f, 11.69f},
  {TWSS_A5, "A5 - ", 5.83f, 5.82f, 8.26f},
  {TWSS_USLETTER, "LETTER - ", 8.5f, 8.5f, 11.0f},
  {TWSS_USLEGAL, "LEGAL - ", 8.5f, 8.5f, 14.0f},
};

} // namespace

const TScanPageSize* ScanPageSizeByIndex(int index)
{
  if (index < 1 || index > static_cast<int>(sizeof Sizes / sizeof Sizes[0]))
    return nullptr;
  return &Sizes[index - 1];
}
