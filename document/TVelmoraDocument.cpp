/*
 * Runs one document window: the page view inside a pane splitter, an optional page tree beside it,
 * and a status bar with arrow buttons around a page counter. Every command and tree notification
 * passes through Find, which raises the document's use count while its handler runs. A command
 * that arrives while the document is already in use is put off through HoldForLater, and a close
 * that arrives then is put off through HoldClose. Both run once the outermost message loop is
 * back. Each page keeps its own tree item, BuildTree recreates those items from the pages' order,
 * and dragging an item in the tree changes that order.
 */
#include "document/TVelmoraDocument.h"
#include <cstdio>
#include <cstring>
#include <string>
#include "widgets/QFButtonGadget.h"
#include "base/MessageBoxes.h"
#include "base/TTraceScope.h"
#include "base/SettingsStore.h"
#include "base/TTrace.h"
#include "document/PageZoom.h"
#include "document/PathParts.h"
#include "document/TDocumentUse.h"
#include "document/TVelmoraClient.h"
#include "document/TVelmoraMDIChild.h"
#include "document/TVelmoraPage.h"
#include "document/TVelmoraPages.h"
#include "document/TVelmoraTreeView.h"
#include "owl/Handles.h"
#include "owl/TApplication.h"
#include "owl/TBoxOwner.h"
#include "owl/TCommandEnabler.h"
#include "owl/TFrameWindow.h"
#include "owl/TGadgetWindow.h"
#include "owl/TImageList.h"
#include "owl/TModule.h"
#include "owl/TSplitter.h"
#include "resources/CommandIds.h"
#include "resources/LanguageIds.h"
#include "scan/TTwain.h"

namespace {

// TreeId ties the tree control to the response table's notification entries. The icons are loaded
// into the tree's image list in ShowTree, and the two glyphs are the status bar's arrow buttons.
const int TreeId = 5838;
const UINT RootIcon = 6;
const UINT PageIcon = 5;
const int PreviousPageGlyph = 27;
const int NextPageGlyph = 28;

// Answers the main window's menu, or null when there is no application or main window.
// MarkPageListMenuItem then leaves the menu untouched.
HMENU MainMenu()
{
  owl::TApplication* app = owl::TApplication::Current();
  owl::TFrameWindow* main = app ? app->GetMainWindow() : nullptr;
  return main ? main->GetMenu() : nullptr;
}

} // namespace

// The table is named FindInTable so that Find can wrap every lookup in it. Both the ANSI and the
// wide forms of the tree's drag and selection notifications map to the same handlers. For
// WM_CAPTURECHANGED, lParam holds the window that takes the mouse.
DEFINE_NAMED_RESPONSE_TABLE1(TVelmoraDocument, FindInTable, owl::TLayoutWindow)
  EV_WM_SETFOCUS,
  EV_NOTIFY(TreeId, NM_RCLICK, CmOpenMenu),
  EV_NOTIFY(TreeId, TVN_BEGINDRAGA, TwnBeginDrag),
  EV_NOTIFY(TreeId, TVN_BEGINDRAGW, TwnBeginDrag),
  EV_NOTIFY(TreeId, TVN_SELCHANGEDA, TwnSelChanged),
  EV_NOTIFY(TreeId, TVN_SELCHANGEDW, TwnSelChanged),
  EV_WM_MOUSEMOVE,
  EV_WM_LBUTTONUP,
  OWL_ENTRY(WM_CAPTURECHANGED, ::owl::AnyId, ::owl::AnyId,
            self.EvCaptureChanged(reinterpret_cast<HWND>(i.LParam)); return 0;),
  EV_COMMAND(CM_DELETE_PAGE, CmDeletePage),
  EV_COMMAND_ENABLE(CM_DELETE_PAGE, CeDeletePage),
  EV_COMMAND(CM_PAGE_LIST, CmPageList),
  EV_COMMAND(CM_RENUMBER_PAGES, CmRenumberPages),
  EV_COMMAND(CM_PRINT_MENU, CmPrintMenu),
  EV_COMMAND(CM_PRINT_BUTTON, CmPrintButton),
  EV_COMMAND(CM_FAX_MENU, CmFaxMenu),
  EV_COMMAND(CM_FAX_BUTTON, CmFaxButton),
  EV_COMMAND_AND_ID(CM_INVERT_IMAGE, CmPageCommand),
  EV_COMMAND_AND_ID(CM_FLIP_IMAGE, CmPageCommand),
  EV_COMMAND_AND_ID(CM_MIRROR_IMAGE, CmPageCommand),
  EV_COMMAND_AND_ID(CM_GRAY_IMAGE, CmPageCommand),
  EV_COMMAND_AND_ID(CM_BW_IMAGE, CmPageCommand),
  EV_COMMAND_AND_ID(CM_ROTATE_90, CmPageCommand),
  EV_COMMAND_AND_ID(CM_ROTATE_180, CmPageCommand),
  EV_COMMAND_AND_ID(CM_ROTATE_270, CmPageCommand),
  EV_COMMAND_AND_ID(CM_FORCE_PAGE, CmPageCommand),
  EV_COMMAND_AND_ID(CM_PICTURE_INFORMATION, CmPageCommand),
  EV_COMMAND_ENABLE(CM_GRAY_IMAGE, CePageCommand),
  EV_COMMAND_ENABLE(CM_BW_IMAGE, CePageCommand),
  EV_COMMAND_ENABLE(CM_ROTATE_90, CePageCommand),
  EV_COMMAND_ENABLE(CM_ROTATE_180, CePageCommand),
  EV_COMMAND_ENABLE(CM_ROTATE_270, CePageCommand),
  EV_COMMAND_AND_ID(CM_COPY_SELECTION, CmPageCommand),
  EV_COMMAND_AND_ID(CM_CROP_SELECTION, CmPageCommand),
  EV_COMMAND_AND_ID(CM_SELECT_ALL, CmPageCommand),
  EV_COMMAND_ENABLE(CM_COPY_SELECTION, CePageCommand),
  EV_COMMAND_ENABLE(CM_CROP_SELECTION, CePageCommand),
  EV_COMMAND_AND_ID(CM_ZOOM_FIT, CmPageCommand),
  EV_COMMAND_AND_ID(CM_ZOOM_OUT, CmPageCommand),
  EV_COMMAND_AND_ID(CM_ZOOM_IN, CmPageCommand),
  EV_COMMAND_ENABLE(CM_ZOOM_OUT, CePageCommand),
  EV_COMMAND_ENABLE(CM_ZOOM_IN, CePageCommand),
  EV_COMMAND_AND_ID(CM_ZOOM_1, CmZoom),
  EV_COMMAND_AND_ID(CM_ZOOM_2, CmZoom),
  EV_COMMAND_AND_ID(CM_ZOOM_3, CmZoom),
  EV_COMMAND_AND_ID(CM_ZOOM_4, CmZoom),
  EV_COMMAND_AND_ID(CM_ZOOM_5, CmZoom),
  EV_COMMAND_AND_ID(CM_ZOOM_6, CmZoom),
  EV_COMMAND_AND_ID(CM_ZOOM_8, CmZoom),
  EV_COMMAND_AND_ID(CM_ZOOM_10, CmZoom),
  EV_COMMAND_AND_ID(CM_ZOOM_12, CmZoom),
  EV_COMMAND_AND_ID(CM_ZOOM_14, CmZoom),
  EV_COMMAND_AND_ID(CM_ZOOM_16, CmZoom),
  EV_COMMAND_AND_ID(CM_VIEW_PREVIEW, CmView),
  EV_COMMAND_AND_ID(CM_VIEW_IMAGE, CmView),
  EV_COMMAND(CM_NEXT_PAGE, CmNextPage),
  EV_COMMAND(CM_PREVIOUS_PAGE, CmPreviousPage),
  EV_COMMAND_ENABLE(CM_NEXT_PAGE, CeNextPage),
  EV_COMMAND_ENABLE(CM_PREVIOUS_PAGE, CePreviousPage),
  EV_COMMAND(CM_SCAN_NEW_PAGE, CmScanNewPage),
  EV_COMMAND_ENABLE(CM_SCAN_NEW_PAGE, CeScanNewPage),
  EV_COMMAND(CM_NEW_PAGE_FROM_CLIPBOARD, CmNewPageFromClipboard),
  EV_COMMAND_ENABLE(CM_NEW_PAGE_FROM_CLIPBOARD, CeNewPageFromClipboard),
  EV_COMMAND(CM_LOAD_NEW_PAGE, CmLoadNewPage),
  EV_COMMAND(CM_SAVE_FILE, CmSaveFile),
  EV_COMMAND(CM_SAVE_FILE_AS, CmSaveFileAs),
  EV_COMMAND(CM_EMAIL, CmEmail),
END_RESPONSE_TABLE;

bool TVelmoraDocument::Find(owl::TEventInfo& info)
{
  // Probes only ask whether a handler exists. They go straight to the table, as do all messages
  // other than commands and notifications, with no use counted.
  const bool command = info.Msg == WM_COMMAND && !info.Probe;
  if (!command && info.Msg != WM_NOTIFY)
    return FindInTable(info);
  // The probe copy checks that a handler exists before the command is put off. Only wParam is
  // kept, and lParam reaches the handler later as 0.
  if (command && InUse()) {
    owl::TEventInfo probe = info;
    probe.Probe = true;
    if (!FindInTable(probe))
      return false;
    HoldForLater(HWindow, WM_COMMAND, info.WParam, 0);
    // True tells the dispatcher the command was taken, so no other window handles it now.
    return true;
  }
  // The use stays counted for the whole handler. A dialog or box opened inside it therefore sees
  // the document in use, and commands or closes that arrive meanwhile wait.
  TDocumentUse use(this);
  return FindInTable(info);
}

void TVelmoraDocument::HoldForLater(HWND target, UINT msg, WPARAM wParam, LPARAM lParam)
{
  // The handler that holds the document is the outermost one: the message
  // comes after it, through the queue.
  owl::TApplication* app = owl::TApplication::Current();
  if (!app || !owl::TApplication::IsNested()) {
    ::PostMessageA(target, msg, wParam, lParam);
    return;
  }
  // Handled as soon as the outermost loop is back, before anything queued
  // meanwhile (the program's close would drop a posted one).
  app->RunWhenOutermost([=] {
    // The target may be destroyed before the outermost loop returns. SendMessage runs its handler
    // at once, inside the callback.
    if (::IsWindow(target))
      ::SendMessageA(target, msg, wParam, lParam);
  });
}

void TVelmoraDocument::HoldClose(HWND frame, bool TVelmoraDocument::*flag)
{
  owl::TApplication* app = GetApplication();
  // The flag lets each kind of close be held only once: a second close while the first waits does
  // nothing. Without an application or a frame nothing is held, and the caller's false simply
  // refuses the close.
  if (this->*flag || !app || !frame)
    return;
  // The flag is set before the callback is queued, so repeated close requests during the same use
  // queue no more closes.
  this->*flag = true;
  // The handle is captured so that the callback can check whether this object still owns the
  // window, and touches the flag only then.
  const HWND self = HWindow;
  app->RunWhenOutermost([this, self, frame, flag] {
    // The document may have gone meanwhile; the close asked for still comes.
    if (owl::TWindow::GetWindowPtr(self) == this)
      this->*flag = false;
    // WM_CLOSE is posted, so the frame's close goes through CanClose or CanEndWithProgram again
    // from the queue.
    if (::IsWindow(frame))
      ::PostMessageA(frame, WM_CLOSE, 0, 0);
  });
}

TVelmoraDocument::TVelmoraDocument(TVelmoraClient* client, owl::TModule* strings, const char* name)
  : owl::TLayoutWindow(client), CopyMode(TCopyMode::None), Dragging(false), DragImage(nullptr), DragItemRect{0, 0, 0, 0},
    DragItem(nullptr), DropTarget(nullptr), PageListShown(1), DocumentName{}, Tree(nullptr),
    Splitter(nullptr), StatusBar(nullptr), Pages(nullptr), TreeImages(nullptr), MDIChild(nullptr),
    Client(client), Strings(strings), PageCounter(nullptr), Trace(new TTrace("TVelmoraDocument"))
{
  TTraceScope trace(Trace, "TVelmoraDocument");
  // The client made this object; the MDI child takes it as its client window.
  SetParent(nullptr);
  // The client counts each document made and advances its title counter once for it.
  if (Client) {
    Client->DocumentOpened();
    Client->AdvanceTitleCounter();
  }
  Splitter = new owl::TPaneSplitter(this);
  StatusBar = new owl::TStatusBar(this, true);
  Pages = new TVelmoraPages(this, DocumentName);
  Splitter->AddPane(Pages);
  std::snprintf(DocumentName, sizeof DocumentName, "%s", name ? name : "");

  // The status bar spans the bottom edge at its own height. The splitter fills from the top down
  // to the bar's top edge.
  owl::TLayoutMetrics bar;
  bar.Left.Set(owl::lmLeft);
  bar.Right.Set(owl::lmRight);
  bar.Bottom.Set(owl::lmBottom);
  bar.Top.SetAsIs();
  SetChildLayoutMetrics(StatusBar, bar);
  owl::TLayoutMetrics split;
  split.Left.Set(owl::lmLeft);
  split.Top.Set(owl::lmTop);
  split.Right.Set(owl::lmRight);
  split.Bottom.Set(owl::lmTop, StatusBar);
  SetChildLayoutMetrics(Splitter, split);

  // Whether the page tree is shown comes from the settings store, which CmPageList writes. It
  // defaults to 1, shown.
  PageListShown = ReadSettingInt("DocumentWindow", "Pagelist", 1);
}

TVelmoraDocument::~TVelmoraDocument()
{
  if (Client) {
    // The client must not keep pointing at this document's page view once the view is deleted
    // below.
    if (Client->ActivePageView == Pages)
      Client->ActivePageView = nullptr;
    // A scan on its way here brings its pages as a document of their own.
    Client->Road.Forget(this);
    Client->DocumentClosed();
  }
  // A tree drag still under way holds the mouse for this window, so the capture is given back.
  if (Dragging && ::GetCapture() == HWindow)
    ::ReleaseCapture();
  // The panes are taken out of the splitter, and the layout metrics dropped, before Pages, Tree
  // and the splitter are deleted below.
  Splitter->RemoveAllPanes();
  RemoveChildLayoutMetrics(Splitter);
  RemoveChildLayoutMetrics(StatusBar);
  // The tree's items are deleted while its window still exists, then the control object itself.
  if (Tree) {
    if (Tree->GetHandle())
      Tree->DeleteAllItems();
    delete Tree;
    Tree = nullptr;
  }
  delete TreeImages;
  delete DragImage;
  delete Splitter;
  delete StatusBar;
  delete Pages;
  delete Trace;
}

void TVelmoraDocument::SetupWindow()
{
  TTraceScope trace(Trace, "SetupWindow");
  owl::TLayoutWindow::SetupWindow();
  // The menu's check mark follows PageListShown, read in the constructor.
  MarkPageListMenuItem();
  if (PageListShown)
    ShowTree();
  // The page at index 0 (GetPage, not GetPageByOrder) is shown first, and the tree's selection is
  // set to it.
  Pages->SetClientWindow(Pages->GetPage(0));
  SelectShownPageInTree();
  // The arrows start enabled; the page's enablers set them at idle time.
  StatusBar->Insert(new QFButtonGadget(PreviousPageGlyph, CM_PREVIOUS_PAGE, QFButtonGadget::Command, true));
  // The counter starts empty. UpdateTextGadget fills it, for example with "1 / 4" for four pages.
  PageCounter = new owl::TTextGadget(0, true, owl::TTextGadget::Center, 3, "");
  StatusBar->Insert(PageCounter);
  StatusBar->Insert(new QFButtonGadget(NextPageGlyph, CM_NEXT_PAGE, QFButtonGadget::Command, true));
  UpdateTextGadget();
  // Layout places the bar and the splitter by the metrics set in the constructor.
  Layout();
}

void TVelmoraDocument::ShowTree()
{
  PageListShown = 1;
  // The tree has no parent of its own. SplitPane puts it into the splitter next to Pages.
  Tree = new TVelmoraTreeView(nullptr, TreeId, 5, 180, 360, 160, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT);
  // The root icon goes in at index 0 and the page icon at 1, matching iImage in BuildTree.
  TreeImages = new owl::TImageList(16, 16, ILC_COLOR4, 6, 0);
  if (owl::TApplication* app = GetApplication()) {
    TreeImages->Add(app->LoadIcon(RootIcon));
    TreeImages->Add(app->LoadIcon(PageIcon));
  }
  // SwapPanes exchanges the two panes after the split, so the tree stands left of the page view.
  Splitter->SplitPane(Pages, Tree, owl::psVertical, 0.2f);
  Splitter->SwapPanes();
  Tree->SetImageList(*TreeImages);
  Splitter->SetSplitterCushion(20);
  // BuildTree returns at once while the tree has no window handle.
  BuildTree();
}

void TVelmoraDocument::MarkPageListMenuItem()
{
  if (HMENU menu = MainMenu())
    ::CheckMenuItem(menu, CM_PAGE_LIST, MF_BYCOMMAND | (PageListShown ? MF_CHECKED : MF_UNCHECKED));
}

bool TVelmoraDocument::HasUnsavedWork() const
{
  // A copy's hidden document is printed, faxed or mailed and then goes: the
  // user never saw it as a document to keep.
  return CopyMode == TCopyMode::None && Pages->Changed();
}

bool TVelmoraDocument::CanClose()
{
  // A job on these pages reads them until it ends (its abort procedure lets
  // the close in): the document stays, as the program does.
  if (PrintsUnderWay > 0) {
    ShowMessageByIdEx(nullptr, IDS_STILL_PRINTING, Strings, false);
    return false;
  }
  // Another operation on it (a question, a job, a zoom) came first: the
  // close waits for it, then runs.
  if (InUse()) {
    HoldClose(MDIChild ? MDIChild->GetHandle() : nullptr, &TVelmoraDocument::CloseHeld);
    return false;
  }
  if (!HasUnsavedWork())
    return true;
  // Only No drops the changes: Esc (which the system answers with Cancel
  // even in a Yes/No box) keeps the document, as at the program's close.
  switch (AskToSave(nullptr, MB_YESNOCANCEL)) {
  case IDNO:
    return true;
  case IDYES:
    // Saving is the document's save command; the document stays open.
    SendMessage(WM_COMMAND, MAKEWPARAM(CM_SAVE_FILE, 0), 0);
    return false;
  default:
    return false;
  }
}

int TVelmoraDocument::AskToSave(HWND owner, UINT buttons)
{
  // The use is counted while the box's own message loop runs, so commands and closes arriving then
  // are put off.
  TDocumentUse use(this);
  char text[200] = "";
  // Without a string module the box shows an empty text.
  if (Strings)
    Strings->LoadString(IDS_SAVE_CHANGES, text, sizeof text);
  return ::MessageBoxA(owl::TBoxOwner(owner), text, "Velmora", buttons);
}

bool TVelmoraDocument::CanEndWithProgram()
{
  // What runs on it reads its pages until it returns: the program's close
  // waits for it, then runs (and asks) again.
  if (InUse()) {
    owl::TApplication* app = GetApplication();
    owl::TFrameWindow* main = app ? app->GetMainWindow() : nullptr;
    // What is held here is the main window's close, not the document's, so the whole program's
    // close repeats later.
    HoldClose(main ? main->GetHandle() : nullptr, &TVelmoraDocument::ProgramCloseHeld);
    return false;
  }
  if (!HasUnsavedWork())
    return true;
  // The use covers both the activation below and the question's box.
  TDocumentUse use(this);
  // The user sees the document asked about.
  if (MDIChild && MDIChild->GetHandle() && Client && Client->GetHandle())
    Client->SendMessage(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(MDIChild->GetHandle()));
  owl::TApplication* app = GetApplication();
  owl::TFrameWindow* main = app ? app->GetMainWindow() : nullptr;
  switch (AskToSave(main ? main->GetHandle() : nullptr, MB_YESNOCANCEL)) {
  case IDNO:
    return true;
  case IDYES:
    // CmSaveFile is called directly, not sent as a message, so its result can be read at once
    // through HasUnsavedWork.
    CmSaveFile();
    // A save cancelled in its dialog, or one that failed, keeps the program.
    return !HasUnsavedWork();
  default:
    return false;
  }
}

bool TVelmoraDocument::AddPage(const char* name, HGLOBAL block, int dpi, bool rebuildTree)
{
  auto* page = new TVelmoraPage(Client, Pages, Pages->GetScroller(), name, block, dpi < 1 ? 1 : dpi, nullptr);
  // A page the pages refuse is deleted here, and false tells the caller nothing was added.
  if (!Pages->AddPage(page)) {
    delete page;
    return false;
  }
  // A scanned or pasted page is in no file until the document is saved.
  page->Changed = true;
  // With rebuildTree false, a caller can add many pages and rebuild the tree and counter once at
  // the end.
  if (rebuildTree) {
    BuildTree();
    UpdateTextGadget();
  }
  return true;
}

void TVelmoraDocument::SetDocumentName(const char* name)
{
  // A null or empty name leaves DocumentName as it was.
  if (name && *name)
    std::snprintf(DocumentName, sizeof DocumentName, "%s", name);
}

void TVelmoraDocument::BuildTree()
{
  // Without a tree, or before its window exists, nothing is built.
  if (!Tree || !Tree->GetHandle())
    return;
  // The pages' item handles are cleared before the items are deleted, so a page left out of the
  // order loop below keeps null rather than a deleted item.
  ForgetTreeItems();
  Tree->DeleteAllItems();
  // The root's text is the unnamed-document string, replaced by the file part of DocumentName when
  // one is found.
  char rootText[MAX_PATH] = "";
  if (Strings)
    Strings->LoadString(IDS_UNNAMED_DOCUMENT, rootText, sizeof rootText);
  std::string filePart;
  if (DocumentName[0] && FullPathFilePart(DocumentName, &filePart))
    std::snprintf(rootText, sizeof rootText, "%s", filePart.c_str());

  TVINSERTSTRUCTA is{};
  is.hParent = TVI_ROOT;
  is.hInsertAfter = TVI_LAST;
  is.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE;
  is.item.state = TVIS_BOLD;
  is.item.stateMask = TVIS_BOLD;
  is.item.pszText = rootText;
  is.item.iImage = 0;
  is.item.iSelectedImage = 0;
  HTREEITEM root = Tree->InsertItem(is);

  char label[64] = "";
  if (Strings)
    Strings->LoadString(IDS_PAGE_LABEL, label, sizeof label);
  // Items are added by order, but the labels use Number + 1. After a drag the tree can therefore
  // read "Page 2, Page 1, Page 3" until CmRenumberPages runs.
  for (int order = 0; order < Pages->GetPageCount(); ++order) {
    TVelmoraPage* page = Pages->GetPageByOrder(order);
    if (!page)
      continue;
    char text[96];
    std::snprintf(text, sizeof text, "%s %d", label, page->Number + 1);
    TVINSERTSTRUCTA child{};
    child.hParent = root;
    child.hInsertAfter = TVI_LAST;
    child.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    child.item.pszText = text;
    child.item.iImage = 1;
    child.item.iSelectedImage = 1;
    page->TreeItem = Tree->InsertItem(child);
  }
  Tree->ExpandItem(root);
  // Deleting the items dropped the selection, so it is set again to the page shown.
  SelectShownPageInTree();
}

void TVelmoraDocument::SelectShownPageInTree()
{
  if (!Tree || !Tree->GetHandle())
    return;
  TVelmoraPage* shown = Pages->GetCurrentPage();
  // While this flag is set, TwnSelChanged ignores the notification that SelectItem sends.
  SelectingShownPage = true;
  // With no page shown, a null item clears the selection.
  Tree->SelectItem(shown ? shown->TreeItem : nullptr);
  SelectingShownPage = false;
}

void TVelmoraDocument::ForgetTreeItems()
{
  for (int i = 0; i < Pages->GetPageCount(); ++i)
    Pages->GetPage(i)->TreeItem = nullptr;
}

void TVelmoraDocument::UpdateTextGadget()
{
  if (!PageCounter)
    return;
  TVelmoraPage* current = Pages->GetCurrentPage();
  char text[32];
  // The counter shows the current page's order plus one over the page count, such as "2 / 5", or
  // "0 / 5" when no page is current.
  std::snprintf(text, sizeof text, "%d / %d", current ? current->Order + 1 : 0, Pages->GetPageCount());
  PageCounter->SetText(text);
  StatusBar->LayoutGadgets();
}

void TVelmoraDocument::SetTitle(const char* name)
{
  std::string filePart;
  // The caption changes only with an MDI child and when a file part was found.
  if (MDIChild && FullPathFilePart(name, &filePart))
    MDIChild->SetCaption(filePart.c_str());
}

void TVelmoraDocument::EvSetFocus(HWND)
{
  // The zoom menu follows whichever document has the focus.
  Pages->UpdateZoomMenu();
  if (!Client)
    return;
  // A colour the pipette only showed in another document stays there.
  if (Client->ActivePageView != Pages)
    Client->RestoreDrawingColor();
  // ActivePageView is set only after the comparison above, which needs the previous view.
  Client->ActivePageView = Pages;
  ShowPageOnToolBar(Pages->GetCurrentPage());
}

void TVelmoraDocument::TakeFocusFromPress()
{
  if (!HWindow)
    return;
  const auto holdsFocus = [this] {
    const HWND focus = ::GetFocus();
    return focus == HWindow || ::IsChild(HWindow, focus);
  };
  if (holdsFocus())
    return;
  // A document behind another comes forward as the MDI client brings it for
  // a left press (a right press it leaves behind); the activation hands the
  // focus on to this window, which hears of it once.
  const HWND frame = MDIChild ? MDIChild->GetHandle() : nullptr;
  if (frame && Client && Client->GetHandle() && Client->GetActiveMDIChildHandle() != frame) {
    Client->SendMessage(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(frame));
    if (holdsFocus())
      return;
  }
  SetFocus();
}

void TVelmoraDocument::ShowPageOnToolBar(TVelmoraPage* page)
{
  // Only the active document's page view drives the tool bar's buttons.
  if (!Client || Client->ActivePageView != Pages)
    return;
  // With no page, the image view button is shown and the tool buttons are left as they are.
  Client->ShowViewButton(page ? page->GetView() : ImageView);
  if (!page)
    return;
  Client->ShowToolButton(page->GetTool());
  if (page->GetTool() == DrawingTool)
    page->SetButtonStateDrawButtons();
}

LRESULT TVelmoraDocument::TwnSelChanged(NMHDR& hdr)
{
  // The tree only follows the page shown: nothing changes.
  if (SelectingShownPage)
    return 0;
  const auto& nm = reinterpret_cast<const NMTREEVIEWA&>(hdr);
  // No page for the new item means the root was selected, and the caption shows the document's
  // name.
  TVelmoraPage* page = Pages->GetPageByHTreeItem(nm.itemNew.hItem);
  if (page) {
    SetTitle(page->FileName);
    Pages->SetClientWindow(page);
    Pages->Invalidate(true);
    ShowPageOnToolBar(page);
  } else {
    SetTitle(DocumentName);
  }
  UpdateTextGadget();
  return 0;
}

LRESULT TVelmoraDocument::CmOpenMenu(NMHDR&)
{
  if (!Tree)
    return 0;
  POINT cursor;
  ::GetCursorPos(&cursor);
  // NM_RCLICK carries no point, so the item is found by hit-testing the cursor's current position.
  TVHITTESTINFO hit{};
  hit.pt = cursor;
  ::ScreenToClient(Tree->GetHandle(), &hit.pt);
  hit.flags = TVHT_ONITEM;
  HTREEITEM item = Tree->HitTest(hit);
  // The right-clicked item becomes the selection, so the popup's commands, such as delete page,
  // act on it.
  if (item && (hit.flags & TVHT_ONITEM)) {
    Tree->SelectItem(item);
    Tree->Update();
  }
  owl::TMenuHandle menu(Strings ? Strings->LoadMenu(IDM_PAGE_TREE_POPUP) : nullptr);
  if (menu)
    ::TrackPopupMenu(::GetSubMenu(menu.Get(), 0), TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, HWindow, nullptr);
  // Answering nonzero to NM_RCLICK stops the tree's own default handling.
  return 1;
}

LRESULT TVelmoraDocument::TwnBeginDrag(NMHDR& hdr)
{
  if (!Tree)
    return 0;
  const auto& nm = reinterpret_cast<const NMTREEVIEWA&>(hdr);
  // From here on, mouse moves and the button release in this window drive the drag.
  Dragging = true;
  DragItem = nm.itemNew.hItem;
  DropTarget = nullptr;
  delete DragImage;
  DragImage = new owl::TImageList(Tree->CreateDragImage(DragItem));
  owl::TRect rect;
  Tree->GetItemRect(DragItem, rect, true);
  DragItemRect = rect;
  Tree->SelectItem(DragItem);
  // Without a drag image the drag still runs under capture, but nothing is drawn.
  if (DragImage->GetHandle()) {
    // The hotspot is the press point's offset from the item's top left corner, so the image stays
    // where it was grabbed.
    DragImage->BeginDrag(0, nm.ptDrag.x - rect.left, nm.ptDrag.y - rect.top);
    POINT at = nm.ptDrag;
    ::MapWindowPoints(Tree->GetHandle(), HWindow, &at, 1);
    owl::TImageList::DragEnter(HWindow, at.x, at.y);
  }
  ::SetCapture(HWindow);
  return 0;
}

void TVelmoraDocument::EvMouseMove(UINT, const owl::TPoint& point)
{
  if (!Dragging || !Tree) {
    DefaultProcessing();
    return;
  }
  // The image is hidden while the tree redraws its drop highlight, then shown again at the new
  // point.
  owl::TImageList::DragShowNolock(false);
  TVHITTESTINFO hit{};
  hit.pt = point;
  ::MapWindowPoints(HWindow, Tree->GetHandle(), &hit.pt, 1);
  hit.flags = TVHT_ONITEM;
  HTREEITEM item = Tree->HitTest(hit);
  // Only a point on an item's label or icon counts as a target; anywhere else the drop target is
  // null.
  DropTarget = (item && (hit.flags & TVHT_ONITEM)) ? item : nullptr;
  Tree->SelectItem(DropTarget, TVGN_DROPHILITE);
  Tree->Update();
  owl::TImageList::DragMove(point.x, point.y);
  owl::TImageList::DragShowNolock(true);
}

void TVelmoraDocument::EndTreeDrag()
{
  owl::TImageList::DragLeave(HWindow);
  if (Tree) {
    Tree->SelectItem(nullptr, TVGN_DROPHILITE);
    Tree->Update();
  }
  // Over before the capture goes: the capture change finds no drag.
  Dragging = false;
  if (::GetCapture() == HWindow)
    ::ReleaseCapture();
  owl::TImageList::EndDrag();
  delete DragImage;
  DragImage = nullptr;
}

void TVelmoraDocument::EvCaptureChanged(HWND capture)
{
  // A box, a menu or another window took the mouse: the page stays where it was.
  if (Dragging && capture != HWindow)
    EndTreeDrag();
}

void TVelmoraDocument::EvLButtonUp(UINT, const owl::TPoint&)
{
  if (!Dragging) {
    DefaultProcessing();
    return;
  }
  EndTreeDrag();
  // A drop outside any item, or onto the dragged item itself, moves nothing.
  if (!DropTarget || DropTarget == DragItem)
    return;
  TVelmoraPage* target = Pages->GetPageByHTreeItem(DropTarget);
  TVelmoraPage* dragged = Pages->GetPageByHTreeItem(DragItem);
  if (!target || !dragged)
    return;
  // The dragged page lands directly before the target page.
  const int count = Pages->GetPageCount();
  const int from = dragged->Order;
  dragged->Order = -1;
  for (int k = from + 1; k < count; ++k)
    if (TVelmoraPage* p = Pages->GetPageByOrder(k))
      p->Order = k - 1;
  const int at = target->Order;
  for (int j = count - 2; j >= at; --j)
    if (TVelmoraPage* p = Pages->GetPageByOrder(j))
      p->Order = j + 1;
  dragged->Order = at;
  // The pages no longer stand in the file's order.
  if (at != from)
    Pages->MarkRearranged();
  BuildTree();
  // The page shown has moved.
  UpdateTextGadget();
}

void TVelmoraDocument::CmRenumberPages()
{
  // Each page's Number takes its Order, so the labels follow the order shown. Any page whose two
  // differed marks the pages as rearranged.
  for (int i = 0; i < Pages->GetPageCount(); ++i) {
    TVelmoraPage* p = Pages->GetPage(i);
    if (p->Number != p->Order)
      Pages->MarkRearranged();
    p->Number = p->Order;
  }
  BuildTree();
  UpdateTextGadget();
}

void TVelmoraDocument::CmDeletePage()
{
  TVelmoraPage* page = Tree ? Pages->GetPageByHTreeItem(Tree->GetSelection()) : nullptr;
  // Deletion is by the page's order. Afterwards the page at index 0 is shown and the tree rebuilt.
  if (page && Pages->DeletePage(page->Order)) {
    Pages->SetClientWindow(Pages->GetPage(0));
    Pages->Invalidate(true);
    BuildTree();
  }
  UpdateTextGadget();
}

void TVelmoraDocument::CeDeletePage(owl::TCommandEnabler& ce)
{
  TVelmoraPage* page = Tree ? Pages->GetPageByHTreeItem(Tree->GetSelection()) : nullptr;
  // The command needs a selected page and more than one page, so the last page cannot be deleted.
  ce.Enable(page && Pages->GetPageCount() > 1);
}

void TVelmoraDocument::CmPageCommand(UINT id)
{
  TTraceScope trace(Trace, "CmPageCommand");
  // The command's id is handed through unchanged, and the pages decide what it does.
  Pages->DoGeneralCommand(static_cast<int>(id));
}

void TVelmoraDocument::CePageCommand(owl::TCommandEnabler& ce)
{
  ce.Enable(Pages->GetCommandState(static_cast<int>(ce.GetId())));
}

void TVelmoraDocument::CmPageList()
{
  // Hiding forgets the pages' tree items before the tree and its image list are deleted. Showing
  // builds both again.
  if (PageListShown == 1) {
    PageListShown = 0;
    ForgetTreeItems();
    if (Tree) {
      if (Tree->GetHandle())
        Tree->DeleteAllItems();
      Splitter->RemovePane(Tree);
      delete Tree;
      Tree = nullptr;
    }
    delete TreeImages;
    TreeImages = nullptr;
  } else {
    ShowTree();
  }
  MarkPageListMenuItem();
  // The choice is written back to the setting the constructor reads.
  WriteSettingInt("DocumentWindow", "Pagelist", PageListShown);
}

void TVelmoraDocument::CmZoom(UINT id)
{
  // A zero divisor leaves the zoom as it is.
  if (const int divisor = ZoomCommandDivisor(id))
    Pages->DoZoom(divisor);
}

void TVelmoraDocument::CmView(UINT id)
{
  // The view index is the id's distance from CM_VIEW_PREVIEW: 0 for the preview.
  Pages->SetView(static_cast<int>(id) - CM_VIEW_PREVIEW);
}

void TVelmoraDocument::GoToPage(int order)
{
  TVelmoraPage* page = Pages->GetPageByOrder(order);
  // An order outside the pages finds no page and changes nothing.
  if (!page)
    return;
  if (Tree && page->TreeItem)
    Tree->SelectItem(page->TreeItem);
  Pages->SetClientWindow(page);
  Pages->Invalidate(true);
  UpdateTextGadget();
}

void TVelmoraDocument::CmNextPage()
{
  if (Tree && Tree->GetHandle())
    ::InvalidateRect(Tree->GetHandle(), nullptr, TRUE);
  StepPage(1);
}

void TVelmoraDocument::CmPreviousPage()
{
  StepPage(-1);
}

void TVelmoraDocument::StepPage(int step)
{
  // Steps add up while one is running. Two Next presses during a slow page change make the loop
  // below run twice, and a Next and a Previous cancel out.
  PendingPageSteps += step;
  if (SteppingPages)
    return;
  SteppingPages = true;
  while (PendingPageSteps != 0) {
    const int one = PendingPageSteps > 0 ? 1 : -1;
    PendingPageSteps -= one;
    // With no current page a step is used up without moving.
    if (TVelmoraPage* current = Pages->GetCurrentPage())
      GoToPage(current->Order + one);
  }
  SteppingPages = false;
}

void TVelmoraDocument::CeNextPage(owl::TCommandEnabler& ce)
{
  TVelmoraPage* current = Pages->GetCurrentPage();
  // Next is enabled unless the current page has the last order, and Previous unless it has order
  // 0.
  ce.Enable(current && Pages->GetPageCount() > 0 && current->Order < Pages->GetPageCount() - 1);
}

void TVelmoraDocument::CePreviousPage(owl::TCommandEnabler& ce)
{
  TVelmoraPage* current = Pages->GetCurrentPage();
  ce.Enable(current && Pages->GetPageCount() > 0 && current->Order > 0);
}

void TVelmoraDocument::CmScanNewPage()
{
  // The "AlwaysShowInterface" setting decides whether the scan asks for the scanner's own
  // interface.
  CmScanNewPageCore(ReadSettingInt("General", "AlwaysShowInterface", 0) != 0);
}

void TVelmoraDocument::CmScanNewPageCore(bool showInterface)
{
  TTraceScope trace(Trace, "CmScanNewPageCore");
  // A scan under way keeps what it becomes: its pages are not this document's.
  if (!Client || !Client->Twain || !Client->Twain->TwainAvailable)
    return;
  // The scan's pages join this document; its end also comes when the scan
  // never starts: the document then waits no more.
  Client->Road.StartScan(Client->Twain->oActualDevice, showInterface, TScanDestination::PageFor(this));
}

void TVelmoraDocument::CeScanNewPage(owl::TCommandEnabler& ce)
{
  // A new scan can start only while the client's scan road is not busy.
  ce.Enable(Client && !Client->Road.Busy());
}

void TVelmoraDocument::CmNewPageFromClipboard()
{
  if (!Client)
    return;
  // The page joins this document; where a scan's pages go stays as it is.
  Client->PasteInto(this);
}

void TVelmoraDocument::CeNewPageFromClipboard(owl::TCommandEnabler& ce)
{
  // Only a bitmap in the clipboard's CF_DIB format enables the paste.
  ce.Enable(::IsClipboardFormatAvailable(CF_DIB) != FALSE);
}
