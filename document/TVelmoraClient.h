// The MDI client of the main frame and the hub between the frame and the
// documents: the state the documents share (tool buttons, pen width and
// drawing colour, copy mode, the document waiting for the next page, the
// active page view, the printable page size, the title counter), pasting a
// bitmap from the clipboard as a new page and opening files as documents.
#pragma once
#include <windows.h>
#include "widgets/TBmpMenuMDIClient.h"
#include "document/CopyMode.h"
#include "document/TCopyRoad.h"
#include "base/TTrace.h"

struct TPropertyStruct;
class QFButtonGadget;
class TMyPrinter;
class TTwain;
class TVelmoraDocument;
class TVelmoraMDIChild;
class TVelmoraPages;
namespace owl { class TCommandEnabler; class TDropInfo; }

class TVelmoraClient : public TBmpMenuMDIClient {
public:
  TVelmoraClient(owl::TModule* languageModule, TPropertyStruct* settings, const char* language);
  // Stores the pen width and the drawing colour in "Draw".
  ~TVelmoraClient() override;

  void SetupWindow() override;
  // The documents are asked by the application's close (EveryDocumentMayEnd), not here.
  bool CanClose() override;

  owl::TModule* GetLanguageModule() const { return LanguageModule; }
  TPropertyStruct* GetSettings() const { return Settings; }

  // Opens an image file as a new document window.
  void LoadFile(const char* fileName);
  void EvDropFiles(owl::TDropInfo drop);
  // The printable page of the current printer, in screen pixels and in
  // hundredths of an inch.
  void CalculatePageSize();
  // Repaints every page view under start (the client when null).
  void InvalidatePageViews(HWND start = nullptr);
  // The print settings sheet (built with the print settings pages).
  void PrintSetting(int startPage);
  // Pastes the clipboard's device-independent bitmap as a new document; a
  // document that waits for a scan is never taken.
  void CmPaste();
  // The same into document (null: a new document window); should document
  // go while the resolution is asked, the page opens a document of its own.
  void PasteInto(TVelmoraDocument* document);
  // A new document window around document, maximized by the client's rule;
  // a hidden one (a copy's) is never shown.
  TVelmoraMDIChild* OpenDocumentWindow(TVelmoraDocument* document, const char* title, bool hidden = false);

  void CePaste(owl::TCommandEnabler& ce);
  // The active page view's newest undo step put back (command 340).
  void CmUndo();
  void CeUndo(owl::TCommandEnabler& ce);
  void CmMdiCommand(UINT id);
  void CeWhenDocuments(owl::TCommandEnabler& ce);
  void CeTools(owl::TCommandEnabler& ce);
  void CmTool(UINT id);
  // The pen width dialog of the dialogs library; the width is taken at once.
  void CmChangePenSize();
  // The colour dialog, from the drawing colour; the colour is taken at once.
  void CmChangeColor();
  void CmDrawingTool(UINT id);
  // Whether the active page view's current page is in its image view.
  bool ToolsAvailable() const;

  DECLARE_RESPONSE_TABLE(TVelmoraClient);

  // Tool bar buttons, set by the tool bars.
  QFButtonGadget* PreviewButton = nullptr;      // 332
  QFButtonGadget* ImageViewButton = nullptr;    // 333
  QFButtonGadget* SelectionButton = nullptr;    // 331
  QFButtonGadget* ZoomButton = nullptr;         // 330
  QFButtonGadget* DrawingToolButtons[5] = {};   // 334..338
  QFButtonGadget* DrawButton = nullptr;         // 339
  QFButtonGadget* ColorButton = nullptr;        // 105
  QFButtonGadget* TextToolButton = nullptr;     // 341
  int DocumentCounter = 0;
  bool FirstMaximizePending = true;
  // Where the scan and copy stand and where each scan's pages go: the one
  // owner of that state.
  TCopyRoad Road;
  TTwain* Twain = nullptr;
  TVelmoraPages* ActivePageView = nullptr;
  int PenWidth = 1;
  // The drawing colour, its one source: the colour button only shows it.
  COLORREF DrawingColor = RGB(255, 255, 255);
  // The colour the pipette shows live; keeping the colour shown (a pick);
  // dropping a colour the pipette only showed (another tool or another
  // document chosen without a click). A colour set in any other way is
  // never taken back. The colour button shows each of them.
  void ShowDrawingColor(COLORREF color);
  void RememberDrawingColor();
  void RestoreDrawingColor();
  // A colour chosen for good: from "Draw" at set-up, or the colour dialog's.
  void SetDrawingColor(COLORREF color);
  // The drawing colour without one the pipette only shows: what "Draw" keeps.
  COLORREF KeptDrawingColor() const;
  // The colour button takes the drawing colour and is repainted.
  void ShowColorOnButton();
  // A page's state on the tool bar: the view button (332 preview, 333
  // image) and the tool button (330 zoom, 331 selection, 339 drawing; none
  // for another tool) set down.
  void ShowViewButton(int view);
  void ShowToolButton(int tool);
  COLORREF RememberedColor = RGB(255, 255, 255);
  bool ShowingPipetteColor = false;
  int PageWidth = 0, PageHeight = 0;   // screen pixels
  int PaperWidth = 0, PaperHeight = 0; // hundredths of an inch
  TMyPrinter* Printer = nullptr;

  // A document window opened or closed: the count enables the window commands.
  void DocumentOpened() { ++OpenCount; }
  void DocumentClosed() { --OpenCount; }
  // The title counter (DocumentCounter) moves on: every document made and
  // every paste uses up a number.
  void AdvanceTitleCounter() { ++DocumentCounter; }
  int OpenDocuments() const { return OpenCount; }

private:
  int OpenCount = 0;
  char PrinterDevice[MAX_PATH] = ""; // the printer whose page CalculatePageSize measures
  owl::TModule* LanguageModule; // the application's
  TPropertyStruct* Settings;    // the application's
  char Language[3];
  TTrace* Trace;
};
