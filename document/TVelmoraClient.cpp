/*
 * Runs the MDI client that holds the document windows and answers their shared commands: paste,
 * undo, window arrangement, tool choice and enabling. The constructor makes the printer object, or
 * none. SetupWindow then measures the page, links the scanner and restores pen width and colour
 * from "Draw". The destructor closes the document windows before writing those settings back.
 * DrawingColor, RememberedColor and ShowingPipetteColor together let the pipette show a colour
 * live and then either keep it or take it back.
 */
#include "document/TVelmoraClient.h"
#include <cstdio>
#include <cstring>
#include <string>
#include "widgets/QFButtonGadget.h"
#include "base/TTraceScope.h"
#include "base/MessageBoxes.h"
#include "base/SettingsStore.h"
#include "base/TextFormat.h"
#include "base/AppMessages.h"
#include "image/PackedDib.h"
#include "document/DocumentTitle.h"
#include "document/DpiRule.h"
#include "document/DrawText.h"
#include "document/TDocumentUse.h"
#include "document/TVelmoraDocument.h"
#include "document/TVelmoraMDIChild.h"
#include "document/TVelmoraPage.h"
#include "document/TVelmoraPages.h"
#include "owl/Handles.h"
#include "owl/TApplication.h"
#include "owl/TClipboard.h"
#include "owl/TCommandEnabler.h"
#include "owl/TFrameWindow.h"
#include "owl/TMDIChild.h"
#include "owl/TModule.h"
#include "print/TMyPrinter.h"
#include "scan/TTwain.h"
#include "print/TPropertyStruct.h"
#include "resources/CommandIds.h"
#include "resources/LanguageIds.h"

namespace {

// Keeps the low 8 bits, so a stored value outside 0..255 still makes a colour component; 300
// becomes 44.
int LowByte(int v) { return v & 0xFF; }

} // namespace

// Window arrangement and zoom are enabled while at least one document is open; the drawing tools
// only while the active page view shows an image.
DEFINE_RESPONSE_TABLE1(TVelmoraClient, owl::TWindow)
  EV_WM_DROPFILES,
  EV_COMMAND(CM_PASTE, CmPaste),
  EV_COMMAND_ENABLE(CM_PASTE, CePaste),
  EV_COMMAND_AND_ID(CM_CASCADE_CHILDREN, CmMdiCommand),
  EV_COMMAND_AND_ID(CM_TILE_CHILDREN, CmMdiCommand),
  EV_COMMAND_AND_ID(CM_TILE_CHILDREN_HORIZ, CmMdiCommand),
  EV_COMMAND_AND_ID(CM_ARRANGE_ICONS, CmMdiCommand),
  EV_COMMAND_ENABLE(CM_CASCADE_CHILDREN, CeWhenDocuments),
  EV_COMMAND_ENABLE(CM_TILE_CHILDREN, CeWhenDocuments),
  EV_COMMAND_ENABLE(CM_TILE_CHILDREN_HORIZ, CeWhenDocuments),
  EV_COMMAND_ENABLE(CM_ARRANGE_ICONS, CeWhenDocuments),
  EV_COMMAND_AND_ID(CM_TOOL_ZOOM, CmTool),
  EV_COMMAND_AND_ID(CM_TOOL_SELECTION, CmTool),
  EV_COMMAND_AND_ID(CM_TOOL_DRAW, CmTool),
  EV_COMMAND_AND_ID(CM_DRAW_PIPETTE, CmDrawingTool),
  EV_COMMAND_AND_ID(CM_DRAW_FREEHAND, CmDrawingTool),
  EV_COMMAND_AND_ID(CM_DRAW_LINE, CmDrawingTool),
  EV_COMMAND_AND_ID(CM_DRAW_RECTANGLE, CmDrawingTool),
  EV_COMMAND_AND_ID(CM_DRAW_ELLIPSE, CmDrawingTool),
  EV_COMMAND_AND_ID(CM_DRAW_TEXT, CmDrawingTool),
  EV_COMMAND_ENABLE(CM_TOOL_ZOOM, CeWhenDocuments),
  EV_COMMAND_ENABLE(CM_VIEW_PREVIEW, CeWhenDocuments),
  EV_COMMAND_ENABLE(CM_VIEW_IMAGE, CeWhenDocuments),
  EV_COMMAND_ENABLE(CM_TOOL_SELECTION, CeTools),
  EV_COMMAND_ENABLE(CM_DRAW_PIPETTE, CeTools),
  EV_COMMAND_ENABLE(CM_DRAW_FREEHAND, CeTools),
  EV_COMMAND_ENABLE(CM_DRAW_LINE, CeTools),
  EV_COMMAND_ENABLE(CM_DRAW_RECTANGLE, CeTools),
  EV_COMMAND_ENABLE(CM_DRAW_ELLIPSE, CeTools),
  EV_COMMAND_ENABLE(CM_TOOL_DRAW, CeTools),
  EV_COMMAND_ENABLE(CM_DRAW_TEXT, CeTools),
  EV_COMMAND(CM_UNDO, CmUndo),
  EV_COMMAND_ENABLE(CM_UNDO, CeUndo),
  EV_COMMAND(CM_CHANGE_PEN_SIZE, CmChangePenSize),
  EV_COMMAND_ENABLE(CM_CHANGE_PEN_SIZE, CeTools),
  EV_COMMAND(CM_CHANGE_COLOR, CmChangeColor),
  EV_COMMAND_ENABLE(CM_CHANGE_COLOR, CeTools),
END_RESPONSE_TABLE;

TVelmoraClient::TVelmoraClient(owl::TModule* languageModule, TPropertyStruct* settings,
                               const char* language)
  : TBmpMenuMDIClient(nullptr), LanguageModule(languageModule), Settings(settings),
    Trace(new TTrace("TVelmoraClient"))
{
  // Copies at most two characters, and an empty string when language is null.
  std::snprintf(Language, sizeof Language, "%s", language ? language : "");
  // The system's default printer; without one (or with a broken one) the
  // client has no printer object.
  try {
    Printer = new TMyPrinter(LanguageModule);
    Printer->LoadPageSetup();
  } catch (const owl::TXBase&) {
    // This covers a LoadPageSetup failure. When the TMyPrinter constructor throws, Printer keeps
    // its nullptr initializer and the delete does nothing.
    delete Printer;
    Printer = nullptr;
  }
  char line[64];
  std::snprintf(line, sizeof line, "TMyPrinter init: object=%p", static_cast<void*>(Printer));
  Trace->Write(line);
}

TVelmoraClient::~TVelmoraClient()
{
  // The document windows go first: their documents still talk to the client.
  while (!Children.empty())
    delete Children.back();
  WriteSettingInt("Draw", "LineThickness", PenWidth);
  // A colour the pipette is only showing is not stored; the one from before it is.
  const COLORREF kept = KeptDrawingColor();
  WriteSettingInt("Draw", "ColorRed", GetRValue(kept));
  WriteSettingInt("Draw", "ColorBlue", GetBValue(kept));
  WriteSettingInt("Draw", "ColorGreen", GetGValue(kept));
  // Twain is deleted before Printer and Trace.
  delete Twain;
  Twain = nullptr;
  delete Printer;
  delete Trace;
}

void TVelmoraClient::SetupWindow()
{
  TTraceScope trace(Trace, "SetupWindow");
  // The base set-up comes first, so that HWindow exists for DragAcceptFiles and the scanner link.
  owl::TMDIClient::SetupWindow();
  ::DragAcceptFiles(HWindow, TRUE);
  PrinterDevice[0] = '\0';
  if (Printer)
    std::snprintf(PrinterDevice, sizeof PrinterDevice, "%s", Printer->GetSetup().GetDeviceName());
  CalculatePageSize();
  // The scanner's windows belong to the client; batches are announced to the main window.
  if (owl::TApplication* app = GetApplication(); app && !Twain) {
    Twain = new TTwain(HWindow, app->GetMainWindow(), LanguageModule);
    Road.Attach(Twain, app->GetMainWindow() ? app->GetMainWindow()->GetHandle() : nullptr);
  }
  // Posted, not sent, so the initial actions run from the message loop after set-up has finished.
  if (owl::TApplication* app = GetApplication())
    if (owl::TFrameWindow* main = app->GetMainWindow(); main && main->GetHandle())
      ::PostMessageA(main->GetHandle(), WM_USER, WMU_INITIAL_ACTIONS, 0);
  // The defaults are a width of 1 and white, 255 for each component.
  PenWidth = ReadSettingInt("Draw", "LineThickness", 1);
  const int blue = LowByte(ReadSettingInt("Draw", "ColorBlue", 255));
  const int green = LowByte(ReadSettingInt("Draw", "ColorGreen", 255));
  const int red = LowByte(ReadSettingInt("Draw", "ColorRed", 255));
  // SetDrawingColor also remembers the colour, so no pipette preview is pending after start-up.
  SetDrawingColor(RGB(red, green, blue));
  // A width GDI draws, whatever the registry holds.
  PenWidth = ClampPenWidth(PenWidth);
}

bool TVelmoraClient::CanClose()
{
  return true;
}

void TVelmoraClient::CalculatePageSize()
{
  // Used when there is no printer or its device fails: 2400 x 3345 pixels at 300 dpi gives 800 x
  // 1115 hundredths of an inch.
  int pixelsX = 2400, pixelsY = 3345, dpiX = 300, dpiY = 300;
  // The current printer object with its own device mode: a page setup or
  // another printer changes the paper.
  if (Printer)
    std::snprintf(PrinterDevice, sizeof PrinterDevice, "%s", Printer->GetSetup().GetDeviceName());
  else
    PrinterDevice[0] = '\0';
  // PrinterDevice is non-empty only when Printer is set, so Printer is not null here.
  if (PrinterDevice[0]) {
    const DEVMODEA* mode = Printer->GetSetup().GetDevMode();
    owl::TDcHandle ic(::CreateICA("WINSPOOL", PrinterDevice, nullptr, mode));
    if (ic) {
      const int hx = ::GetDeviceCaps(ic.Get(), HORZRES), hy = ::GetDeviceCaps(ic.Get(), VERTRES);
      const int lx = ::GetDeviceCaps(ic.Get(), LOGPIXELSX), ly = ::GetDeviceCaps(ic.Get(), LOGPIXELSY);
      // Any zero or failed capability keeps all four defaults together.
      if (hx > 0 && hy > 0 && lx > 0 && ly > 0) {
        pixelsX = hx;
        pixelsY = hy;
        dpiX = lx;
        dpiY = ly;
      }
    }
  }
  // Integer arithmetic truncates. For example, 4960 pixels at 600 dpi gives 826 hundredths, and a
  // 96 dpi screen then gives 96 * 826 / 100 = 792 page pixels.
  PaperWidth = pixelsX * 100 / dpiX;
  PaperHeight = pixelsY * 100 / dpiY;
  owl::TWindowDc screen(nullptr);
  PageWidth = ::GetDeviceCaps(screen, LOGPIXELSX) * PaperWidth / 100;
  PageHeight = ::GetDeviceCaps(screen, LOGPIXELSY) * PaperHeight / 100;
}

void TVelmoraClient::InvalidatePageViews(HWND start)
{
  if (!start)
    start = HWindow;
  // Depth first through every descendant, not only the direct children.
  for (HWND child = ::GetWindow(start, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    char cls[64] = "";
    ::GetClassNameA(child, cls, sizeof cls);
    // Repaints without erasing the background. A class name longer than 63 characters is cut short
    // and never matches.
    if (std::strcmp(cls, "Orvenwick.Velmora.Child") == 0)
      ::InvalidateRect(child, nullptr, FALSE);
    InvalidatePageViews(child);
  }
}

TVelmoraMDIChild* TVelmoraClient::OpenDocumentWindow(TVelmoraDocument* document, const char* title, bool hidden)
{
  auto* child = new TVelmoraMDIChild(*this, title, document);
  child->SetIcon(GetApplication(), 2);
  bool maximize = false;
  HWND active = GetActiveMDIChildHandle();
  // A new window follows a maximized active one. Otherwise the stored ClientMaximized setting
  // applies once, and the pending flag clears only when that setting reads 1.
  if (active && ::IsZoomed(active)) {
    maximize = true;
  } else if (FirstMaximizePending && ReadSettingInt("WindowSettings", "ClientMaximized", -1) == 1) {
    FirstMaximizePending = false;
    maximize = true;
  }
  if (maximize)
    child->Attr.Style |= WS_MAXIMIZE;
  if (hidden)
    child->Attr.Style &= ~WS_VISIBLE;
  child->Create();
  // The system may show and activate a new MDI child whatever its style.
  // With no other document it stays the active one; the frame's commands
  // pass it by (owl::TMDIFrame::GetCommandTarget), and the page view that
  // the client's own commands work on is none.
  if (hidden && child->GetHandle()) {
    ::ShowWindow(child->GetHandle(), SW_HIDE);
    // Gives activation back to the previous window, but only if there was one other than the
    // hidden window.
    if (GetActiveMDIChildHandle() == child->GetHandle() && active && active != child->GetHandle())
      SendMessage(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(active));
    // The client's commands must not act on the pages of a hidden copy.
    if (ActivePageView && ActivePageView == document->GetPages())
      ActivePageView = nullptr;
  }
  // Set after Create, once the frame has its handle.
  document->SetParentMDIChild(child);
  return child;
}

void TVelmoraClient::CmPaste()
{
  PasteInto(nullptr);
}

void TVelmoraClient::PasteInto(TVelmoraDocument* into)
{
  TTraceScope trace(Trace, "CmPaste");
  owl::TClipboard clipboard(HWindow);
  // Returns silently when the clipboard cannot be opened or holds no CF_DIB.
  if (!clipboard || !::IsClipboardFormatAvailable(CF_DIB)) {
    trace.EndWith("CmPaste: no bitmap");
    return;
  }
  // The counter moves before the conversion, so a refused paste still uses up a number.
  AdvanceTitleCounter();
  const std::string titleText = DocumentTitle(LanguageModule, DocumentCounter);
  const char* title = titleText.c_str();

  // The clipboard's block stays the clipboard's: it is copied, checked and
  // brought into the program's form, then the clipboard is let go at once.
  TDibRefusal why = DibMalformed;
  // Owns the converted copy until Release hands it to AddPage; on any early return it is freed
  // here.
  owl::TGlobalHandle block;
  if (HGLOBAL source = ::GetClipboardData(CF_DIB)) {
    // The lock lasts only for this block, so the clipboard's memory is unlocked before Close.
    owl::TGlobalLock<BYTE> data(source);
    if (data)
      block = ImportDib(data.Get(), ::GlobalSize(source), nullptr, 0, &why);
  } else {
    why = DibTaken; // nothing there after all: stop without a word
  }
  // Closed before any message box or question, which would run messages while the clipboard stays
  // open.
  clipboard.Close();
  if (!block) {
    // why starts as DibMalformed, so a failed lock still reports the refusal; only DibTaken stays
    // silent.
    if (why != DibTaken)
      ShowMessageById(GetApplication() ? GetApplication()->GetMainWindow() : nullptr, IDS_DEPTH_REFUSED,
                      LanguageModule, false);
    trace.EndWith("CmPaste: refused");
    return;
  }

  // The question below runs messages: the document may be closed meanwhile.
  TVelmoraMDIChild* const intoFrame = into ? into->GetParentMDIChild() : nullptr;
  // The handle is taken now so that the window can be checked again after the question.
  const HWND intoWindow = intoFrame ? intoFrame->GetHandle() : nullptr;
  int headerDpi = 0;
  {
    // Scoped so that the block is unlocked before it is handed on.
    owl::TGlobalLock<BITMAPINFOHEADER> header(block.Get());
    headerDpi = header ? PelsPerMeterToDpi(header->biXPelsPerMeter) : 0;
  }
  const std::optional<int> resolved = ResolvePageDpi(headerDpi, Settings, [this] {
    return ShowMessageById(this, IDS_ASK_CLIPBOARD_DPI, LanguageModule, true) == IDYES;
  }, 75);
  // No resolution ends the paste, and block frees the image.
  if (!resolved) {
    trace.EndWith("CmPaste: no resolution");
    return;
  }
  const int dpi = *resolved;
  // A window that is gone, or whose handle now belongs to another window, no longer maps to
  // intoFrame.
  if (into && intoWindow && owl::TWindow::GetWindowPtr(intoWindow) != intoFrame)
    into = nullptr; // closed while the question was open
  if (into) {
    into->AddPage(title, block.Release(), dpi, true);
  } else {
    auto* document = new TVelmoraDocument(this, LanguageModule, title);
    document->AddPage(title, block.Release(), dpi, false);
    OpenDocumentWindow(document, title);
  }
}

void TVelmoraClient::CmUndo()
{
  // Undo puts back an older image: never under an operation that reads the page.
  TVelmoraDocument* document = TDocumentUse::DocumentOf(ActivePageView);
  // A busy document gets the command queued again through the main window instead of running it
  // now.
  if (document && document->InUse()) {
    if (owl::TApplication* app = GetApplication(); app && app->GetMainWindow())
      TVelmoraDocument::HoldForLater(app->GetMainWindow()->GetHandle(), WM_COMMAND, CM_UNDO, 0);
    return;
  }
  // Marks the document in use for the length of the undo.
  TDocumentUse use(document);
  if (ActivePageView)
    ActivePageView->CmUndo();
}

void TVelmoraClient::CeUndo(owl::TCommandEnabler& ce)
{
  ce.Enable(ActivePageView && ActivePageView->CanUndo());
}

void TVelmoraClient::CePaste(owl::TCommandEnabler& ce)
{
  ce.Enable(::IsClipboardFormatAvailable(CF_DIB) != FALSE);
}

void TVelmoraClient::CmMdiCommand(UINT id)
{
  switch (id) {
  case CM_CASCADE_CHILDREN: SendMessage(WM_MDICASCADE); break;
  case CM_TILE_CHILDREN: SendMessage(WM_MDITILE, MDITILE_VERTICAL); break;
  case CM_TILE_CHILDREN_HORIZ: SendMessage(WM_MDITILE, MDITILE_HORIZONTAL); break;
  // Any other id is ignored.
  case CM_ARRANGE_ICONS: SendMessage(WM_MDIICONARRANGE); break;
  default: break;
  }
}

void TVelmoraClient::ShowColorOnButton()
{
  if (!ColorButton)
    return;
  ColorButton->SwatchColor = DrawingColor;
  ColorButton->Invalidate(false);
}

void TVelmoraClient::ShowDrawingColor(COLORREF color)
{
  // Only the first live colour saves the previous one. Later calls keep it, so a restore returns
  // to the colour from before the pipette started.
  if (!ShowingPipetteColor)
    RememberedColor = DrawingColor;
  ShowingPipetteColor = true;
  DrawingColor = color;
  ShowColorOnButton();
}

void TVelmoraClient::RememberDrawingColor()
{
  RememberedColor = DrawingColor;
  // Ends the preview, so the shown colour is kept.
  ShowingPipetteColor = false;
}

void TVelmoraClient::RestoreDrawingColor()
{
  if (ShowingPipetteColor) {
    // Nothing changes unless a preview is pending.
    DrawingColor = RememberedColor;
    ShowColorOnButton();
  }
  ShowingPipetteColor = false;
}

void TVelmoraClient::SetDrawingColor(COLORREF color)
{
  DrawingColor = color;
  ShowColorOnButton();
  // Called last, so RememberedColor matches the new colour and any preview is dropped.
  RememberDrawingColor();
}

COLORREF TVelmoraClient::KeptDrawingColor() const
{
  // Example: while the pipette shows red over a blue pen, this returns blue.
  return ShowingPipetteColor ? RememberedColor : DrawingColor;
}

void TVelmoraClient::ShowViewButton(int view)
{
  // Any view other than PreviewView sets the image view button down.
  if (QFButtonGadget* b = view == PreviewView ? PreviewButton : ImageViewButton)
    b->SetButtonState(QFButtonGadget::Down);
}

void TVelmoraClient::ShowToolButton(int tool)
{
  QFButtonGadget* b = nullptr;
  switch (tool) {
  case ZoomTool: b = ZoomButton; break;
  case SelectionTool: b = SelectionButton; break;
  case DrawingTool: b = DrawButton; break;
  // Any other tool leaves every button as it is.
  default: break;
  }
  if (b)
    b->SetButtonState(QFButtonGadget::Down);
}

void TVelmoraClient::CeWhenDocuments(owl::TCommandEnabler& ce)
{
  ce.Enable(OpenCount > 0);
}

bool TVelmoraClient::ToolsAvailable() const
{
  return ActivePageView && ActivePageView->GetCurrentPage() && ActivePageView->GetView() == ImageView;
}

void TVelmoraClient::CeTools(owl::TCommandEnabler& ce)
{
  ce.Enable(ToolsAvailable());
}

void TVelmoraClient::CmTool(UINT id)
{
  if (ActivePageView)
    ActivePageView->SetTool(static_cast<int>(id) - CM_TOOL_ZOOM);
}

void TVelmoraClient::CmDrawingTool(UINT id)
{
  if (!ActivePageView)
    return;
  // Choosing a drawing tool first switches the view to the drawing tool.
  if (ActivePageView->GetTool() != DrawingTool)
    ActivePageView->SetTool(DrawingTool);
  // The drawing tool number is the offset from CM_DRAW_PIPETTE, in the order of those command ids.
  ActivePageView->SetDrawTool(static_cast<int>(id) - CM_DRAW_PIPETTE);
  // Chosen from the menu or by the pipette's return: its button goes down.
  if (TVelmoraPage* page = ActivePageView->GetCurrentPage())
    page->SetButtonStateDrawButtons();
}
