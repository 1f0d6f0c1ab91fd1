// A document window's page view and page tree driven as the mouse drives
// them, for tests that hold the documents in their own process. The caller
// pumps the messages that follow.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>
#include <initializer_list>
#include <vector>
#include "document/TMyScroller.h"
#include "document/TVelmoraDocument.h"
#include "document/TVelmoraPage.h"
#include "document/TVelmoraPages.h"
#include "document/TVelmoraTreeView.h"
#include "image/TEnhDib.h"
#include "imagefile/ImageCharacteristics.h"
#include "owl/Geometry.h"

namespace testing_support {

// The first count pages of a document of width x height colour pages, as a
// save job takes them: the reference a save under test is compared with.
inline std::vector<ImageCharacteristics> SaveRecordsOf(TVelmoraPages* pages, int count, int width, int height)
{
  std::vector<ImageCharacteristics> records;
  for (int order = 0; order < count; ++order) {
    TVelmoraPage* page = pages->GetPageByOrder(order);
    ImageCharacteristics c;
    c.Width = width;
    c.Height = height;
    c.Dpi = page->Dpi;
    c.BitsPerPixel = 24;
    c.Dib = page->GetDibHandle();
    c.Header = page->Dib->GetInfoHeader();
    records.push_back(c);
  }
  return records;
}

// Where an image pixel of the page lies in its view, as mouse messages
// carry it.
inline LPARAM PageViewPoint(TVelmoraPage* page, int x, int y)
{
  const float d = page->ZoomDivisor;
  return MAKELPARAM(static_cast<int>(x / d) + page->OriginX - page->Scroller->XPos,
                    static_cast<int>(y / d) + page->OriginY - page->Scroller->YPos);
}

// The mouse over the page: moved to the path's first image pixel and pressed
// there, moved through the others with the button down, released at the last.
inline void DragOnPage(TVelmoraPage* page, std::initializer_list<POINT> path)
{
  HWND view = page->Pages->GetHandle();
  const POINT first = *path.begin(), last = *(path.end() - 1);
  ::SendMessageA(view, WM_MOUSEMOVE, 0, PageViewPoint(page, first.x, first.y));
  ::SendMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, PageViewPoint(page, first.x, first.y));
  for (const POINT* p = path.begin() + 1; p != path.end(); ++p)
    ::SendMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, PageViewPoint(page, p->x, p->y));
  ::SendMessageA(view, WM_LBUTTONUP, 0, PageViewPoint(page, last.x, last.y));
}

// A page's drag in the document's tree started and held over the target
// item: the drag's start as the tree control reports it to its parent, the
// splitter, then the mouse moved over the target with the button down.
// Where the mouse is, in the document window's points, goes to over.
inline void StartTreeDrag(TVelmoraDocument* doc, TVelmoraPage* dragged, HTREEITEM target, POINT& over)
{
  HWND tree = doc->GetTree()->GetHandle();
  owl::TRect from, to;
  ASSERT_TRUE(doc->GetTree()->GetItemRect(dragged->TreeItem, from, true));
  ASSERT_TRUE(doc->GetTree()->GetItemRect(target, to, true));
  NMTREEVIEWA nm{};
  nm.hdr.hwndFrom = tree;
  nm.hdr.idFrom = 5838;
  nm.hdr.code = TVN_BEGINDRAGA;
  nm.itemNew.mask = TVIF_HANDLE;
  nm.itemNew.hItem = dragged->TreeItem;
  nm.ptDrag = POINT{(from.left + from.right) / 2, (from.top + from.bottom) / 2};
  ::SendMessageA(::GetParent(tree), WM_NOTIFY, 5838, reinterpret_cast<LPARAM>(&nm));
  over = POINT{(to.left + to.right) / 2, (to.top + to.bottom) / 2};
  ::MapWindowPoints(tree, doc->GetHandle(), &over, 1);
  ::SendMessageA(doc->GetHandle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(over.x, over.y));
}

// A page dragged in the document's tree and dropped on the target item.
inline void DragPageInTree(TVelmoraDocument* doc, TVelmoraPage* dragged, HTREEITEM target)
{
  POINT over{};
  StartTreeDrag(doc, dragged, target, over);
  ::SendMessageA(doc->GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(over.x, over.y));
}

} // namespace testing_support
