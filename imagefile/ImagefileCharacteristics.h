// The pages of one image file or of one document to be saved, in page order.
#pragma once
#include "imagefile/ImageCharacteristics.h"
#include <cstdint>
#include <vector>

struct ImagefileCharacteristics {
  std::uint32_t PageCount = 0;
  std::vector<ImageCharacteristics> Pages;
};
