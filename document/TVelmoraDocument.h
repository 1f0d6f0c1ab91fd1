// A document window: the client of a TVelmoraMDIChild. It lays out a pane
// splitter (the page tree on the left, when shown, and the page view) above
// a status bar with previous page, page counter and next page.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <string>
#include <vector>
#include "document/TImageFileOpener.h"
#include "owl/TLayoutWindow.h"
#include "document/CopyMode.h"
#include "print/TPrinterRole.h"

class TImageFileReporter;
class TTrace;
class TVelmoraClient;
class TVelmoraMDIChild;
class TVelmoraPage;
class TVelmoraPages;
class TVelmoraTreeView;
namespace owl {
class TCommandEnabler;
class TImageList;
class TModule;
class TPaneSplitter;
class TStatusBar;
class TTextGadget;
}

class TVelmoraDocument : public owl::TLayoutWindow {
public:
  TVelmoraDocument(TVelmoraClient* client, owl::TModule* strings, const char* name);
  ~TVelmoraDocument() override;

  void SetupWindow() override;
  // Asks before a changed document closes; Yes saves and keeps it open.
  bool CanClose() override;
  // Pages that are in no file as they stand (a copy's hidden document has none).
  bool HasUnsavedWork() const;
  // The program is closing: the document's close question with Cancel,
  // which keeps the program; Yes saves, and keeps the program when the
  // save did not happen.
  bool CanEndWithProgram();

  // Adds a page made from block, which belongs to the page from now on
  // (freed here when the page cannot be added). dpi below 1 becomes 1.
  bool AddPage(const char* name, HGLOBAL block, int dpi, bool rebuildTree);
  void SetDocumentName(const char* name);
  const char* GetDocumentName() const { return DocumentName; }
  void SetParentMDIChild(TVelmoraMDIChild* child) { MDIChild = child; }
  TVelmoraMDIChild* GetParentMDIChild() const { return MDIChild; }
  void BuildTree();
  void UpdateTextGadget();
  void SetTitle(const char* name);

  TVelmoraPages* GetPages() const { return Pages; }
  TVelmoraTreeView* GetTree() const { return Tree; }
  owl::TTextGadget* GetPageCounter() const { return PageCounter; }
  owl::TPaneSplitter* GetSplitter() const { return Splitter; }
  owl::TStatusBar* GetStatusBar() const { return StatusBar; }
  TVelmoraClient* GetClient() const { return Client; }

  // Opening image files (the file opener), printing and faxing (the print
  // road): built elsewhere.
  bool LoadFile(const char* fileName, bool rebuildTree);
  // Makes a page of each image (which the pages own from then on); answers how many.
  int AddImages(std::vector<TImageFileOpener::TImage>& images, const char* fileName);
  // Where LoadFile's messages and questions go instead of the message boxes
  // (null: the boxes); the reporter must outlive the loads.
  void SetFileReporter(TImageFileReporter* reporter) { FileReporter = reporter; }
  // Saves the document by file type: with the save dialog when ask (and no
  // given name), else by the name's ending. toGivenName: to givenName, and
  // the document keeps its names. True when the file was written.
  bool SaveFileRout(bool ask, bool toGivenName, const char* givenName);
  // Save: asks only when the document has no file of a suitable type yet.
  void CmSaveFile();
  void CmSaveFileAs();
  // Pages from a file, added to this document.
  void CmLoadNewPage();
  // Mails the document as one PDF attachment.
  void CmEmail();
  // The same; true when the message went to the mail client (sent or
  // cancelled there), false when the file or the mail system failed.
  bool MailDocument();
  // The attachment's base name (buffer of at least 260 characters).
  char* GetMailBaseName(char* buffer);
  void CmPrintButton();
  void CmFaxButton();
  // A copy's print or fax, once the printer is free: the bar's road without
  // waiting for the printer; false when the job did not go out.
  bool SendCopy(TPrinterRole role);
  void CmPrintMenu();
  void CmFaxMenu();
  void CompareFaxWithPrinter();
  // The client's printer becomes the role's; false, with the old printer
  // kept, when the role's printer is not there.
  bool SelectPrinter(TPrinterRole role);
  // All pages through the client's printer, with or without the print
  // dialog; false when the job did not go out (a box said why).
  bool PrintDocument(bool prompt);

  void EvSetFocus(HWND lost);
  // A press in the page view: the keyboard comes to this document, as in
  // any document view, unless it is in the document already (its tree).
  void TakeFocusFromPress();
  // The page's view and tool on the tool bar's buttons, while this
  // document's page view is the active one.
  void ShowPageOnToolBar(TVelmoraPage* page);
  LRESULT CmOpenMenu(NMHDR& hdr);
  LRESULT TwnBeginDrag(NMHDR& hdr);
  LRESULT TwnSelChanged(NMHDR& hdr);
  void EvMouseMove(UINT modKeys, const owl::TPoint& point);
  void EvLButtonUp(UINT modKeys, const owl::TPoint& point);
  void CmDeletePage();
  void CeDeletePage(owl::TCommandEnabler& ce);
  void CmPageList();
  // The commands on the current page's image, and their enabler.
  void CmPageCommand(UINT id);
  void CePageCommand(owl::TCommandEnabler& ce);
  void CmRenumberPages();
  // Zoom to a fixed divisor, and the two views of the current page.
  void CmZoom(UINT id);
  void CmView(UINT id);
  // Page navigation by order, also from the status bar's buttons.
  void CmNextPage();
  void CmPreviousPage();
  void CeNextPage(owl::TCommandEnabler& ce);
  void CePreviousPage(owl::TCommandEnabler& ce);
  // This document waits for the next scanned batch, or takes the clipboard's bitmap.
  void CmScanNewPage();
  void CmScanNewPageCore(bool showInterface);
  void CeScanNewPage(owl::TCommandEnabler& ce);
  void CmNewPageFromClipboard();
  void CeNewPageFromClipboard(owl::TCommandEnabler& ce);

  // An operation on this document runs now (see TDocumentUse), or a job
  // prints its pages: its close and the program's wait for it (a close
  // while a job prints is refused with the printing word).
  bool InUse() const { return Uses > 0 || PrintsUnderWay > 0; }
  // A message for target (this document's window, one in it, or the main
  // window) that came while the document was in use: handled once the
  // outermost loop is back, before what was queued meanwhile, unless target
  // has gone by then.
  static void HoldForLater(HWND target, UINT msg, WPARAM wParam, LPARAM lParam);

  // A command that comes while the document is in use waits for it; one
  // that runs holds the document meanwhile, as a notification does.
  bool Find(owl::TEventInfo& info) override;

  TCopyMode CopyMode;

private:
  bool FindInTable(owl::TEventInfo& info);
  friend class TDocumentUse;
  // Operations under way on this document (TDocumentUse).
  int Uses = 0;
  // A close of the document, or of the program, that came while it was in
  // use and waits for the outermost loop.
  bool CloseHeld = false;
  bool ProgramCloseHeld = false;
  // Holds the close of frame (the document's, or the program's main window)
  // once; flag marks it held until it is posted.
  void HoldClose(HWND frame, bool TVelmoraDocument::*flag);
  // The steps of SaveFileRout. The save dialog: false when cancelled, else
  // the chosen name and the type's code.
  bool AskSaveName(std::string* name, int* code);
  // Writes the file; the changed marks follow it (cleared only when it was
  // written, and never for a copy to a given name).
  bool WriteSaveFile(const std::string& name, int code, bool toGivenName);
  // The document and its pages take their names from the written file.
  void TakeSavedFileName(const std::string& name, int code);
  // The close question (string 1110) with those buttons; the button pressed.
  int AskToSave(HWND owner, UINT buttons);
  // The fax printer is chosen and is not the printer, or the user is asked.
  void FaxChecks();
  // Makes, creates and fills the tree, and puts it left of the page view.
  void ShowTree();
  void MarkPageListMenuItem();
  void ShowPageButtons();
  // Jobs on this document's pages under way (PrintDocument): its close waits.
  int PrintsUnderWay = 0;
  // Makes the page of that order the current one, as a click in the tree does.
  void GoToPage(int order);
  // The tree's selection names the page shown (its item selected without
  // acting on it); no page shown, no selection.
  void SelectShownPageInTree();
  // The pages hold no tree items: the tree's are deleted.
  void ForgetTreeItems();
  // The tree's selection is being set to the page already shown.
  bool SelectingShownPage = false;
  // A page dragged in the tree is let go: drag image, drop highlight and
  // the mouse; nothing moves.
  void EndTreeDrag();
  void EvCaptureChanged(HWND capture);
  // Next and Previous: a page shown runs the waiting messages (its view's
  // scroll bars), so a step that arrives meanwhile waits for this one.
  void StepPage(int step);
  int PendingPageSteps = 0;
  bool SteppingPages = false;

  bool Dragging;
  owl::TImageList* DragImage;
  RECT DragItemRect;
  HTREEITEM DragItem;
  HTREEITEM DropTarget;
  int PageListShown;
  char DocumentName[MAX_PATH];
  TVelmoraTreeView* Tree;
  owl::TPaneSplitter* Splitter;
  owl::TStatusBar* StatusBar;
  TVelmoraPages* Pages;
  owl::TImageList* TreeImages;
  TVelmoraMDIChild* MDIChild;
  TVelmoraClient* Client;
  owl::TModule* Strings;
  owl::TTextGadget* PageCounter;
  TTrace* Trace;
  TImageFileReporter* FileReporter = nullptr;
};
