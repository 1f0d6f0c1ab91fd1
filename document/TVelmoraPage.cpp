/*
 * Builds and tears down a page: the constructor gives every view, tool and drag field its starting
 * value, copies the file name and takes the shown size from the image; the destructor frees the
 * reduced copy, the undo steps, the freehand points and the trace.
 */
#include "document/TVelmoraPage.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include "base/TTrace.h"
#include "image/TEnhDib.h"
#include "document/TMyScroller.h"
#include "document/TUndoAction.h"
#include "document/TVelmoraClient.h"
#include "document/TVelmoraPages.h"
#include "owl/TApplication.h"
#include "owl/TFrameWindow.h"
#include "resources/CommandIds.h"

TVelmoraPage::TVelmoraPage(TVelmoraClient* client, TVelmoraPages* pages, TMyScroller* scroller,
                           const char* fileName, HGLOBAL block, int dpi, TEnhDib* dib)
  : owl::TWindow(nullptr), TPrintChild(client, block, dpi, dib), Dragging(false), Number(0), Order(0),
    TreeItem(nullptr), Changed(false), ShownHeight(0), ShownWidth(0), ToolRect{0, 0, 0, 0},
    AntsPhase(0), ImageZoom(50.0f), PreviewZoom(50.0f), View(ImageView), Tool(SelectionTool), ImageViewTool(SelectionTool),
    DrawTool(-1), TextShown(false), Pages(pages),
    HoverState(0), MoveOffsets{0, 0, 0, 0}, OriginX(0), OriginY(0), ReturnDrawTool(1),
    ZoomAnchor{0, 0}, ZoomAnchorWindow{0, 0}, Scroller(scroller), FirstSetup(true), DragMode(0),
    Trace(new TTrace("TVelmoraPage"))
{
  // Reduction is inherited, so it is set here rather than in the initializer list.
  Reduction = 1;
  // A name that does not fit is not cut: the page then has no file yet.
  if (fileName && std::snprintf(FileName, sizeof FileName, "%s", fileName) >= static_cast<int>(sizeof FileName))
    FileName[0] = '\0';
  // Without an image the shown size stays 0 by 0.
  if (Dib) {
    ShownWidth = Dib->Width();
    ShownHeight = Dib->Height();
  }
}

TVelmoraPage::~TVelmoraPage()
{
  ReleaseReducedCopy();
  // The undo steps are owned, so they are deleted before the list goes.
  ClearUndoQueue();
  FreehandPoints.clear();
  delete Trace;
}
