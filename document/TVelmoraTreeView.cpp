#include "document/TVelmoraTreeView.h"

DEFINE_RESPONSE_TABLE1(TVelmoraTreeView, owl::TTreeWindow)
  EV_WM_KILLFOCUS,
END_RESPONSE_TABLE;
