// The pages of one image file or of one document to be saved, in page order.
#pragma once
#include "imagefile/ImageCharacteristics.h"
#include <cstdint>
#include <algorithm>
#include <vector>

struct ImagefileCharacteristics {
  std::uint32_t PageCount = 0;
  std::vector<ImageCharacteristics> Pages;
};

// A job's own list: never more pages than records, none for a negative count.
inline ImagefileCharacteristics LimitedPageList(int pageCount, std::vector<ImageCharacteristics> pages)
{
  ImagefileCharacteristics list;
  list.Pages = std::move(pages);
  list.PageCount = static_cast<std::uint32_t>(
    std::clamp<std::size_t>(pageCount < 0 ? 0 : static_cast<std::size_t>(pageCount), 0, list.Pages.size()));
  return list;
}
