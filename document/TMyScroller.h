// The scroller of a page view, shared by all pages of the document: a
// proportional scroll-bar thumb that follows the part of the page not shown.
#pragma once
#include "owl/TScroller.h"

class TMyScroller : public owl::TScroller {
public:
  // Units of 1, ranges 0, auto-scroll.
  explicit TMyScroller(owl::TWindow* window);
  void SetPageSize() override;
};
