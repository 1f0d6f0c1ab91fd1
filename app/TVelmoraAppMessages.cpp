// The main window's private messages: scanned batches become documents (a
// copy's in a hidden document that is printed, faxed or mailed and then
// closed), the status line is rebuilt, scan requests are carried out.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>
#include "base/AppMessages.h"
#include "app/CommandLine.h"
#include "app/ScanDeviceAtom.h"
#include "base/SettingsStore.h"
#include "base/TextFormat.h"
#include "app/TMyDecoratedMDIFrame.h"
#include "base/TTrace.h"
#include "base/TTraceScope.h"
#include "app/TVelmoraApp.h"
#include "app/TEasyBar.h"
#include "app/TMyStatusBar.h"
#include "document/DocumentTitle.h"
#include "document/TVelmoraClient.h"
#include "document/TVelmoraDocument.h"
#include "document/TVelmoraMDIChild.h"
#include "owl/TModule.h"
#include "print/TMyPrinter.h"
#include "print/TPropertyStruct.h"
#include "resources/CommandIds.h"
#include "resources/LanguageIds.h"
#include "scan/ColourModes.h"
#include "scan/StillImage.h"
#include "scan/TNextPageDialogs.h"
#include "scan/TTwain.h"

LRESULT TVelmoraApp::ProcessWMMessage(WPARAM code, LPARAM param)
{
  TTraceScope scope(Trace, "ProcessWMMessage");
  scope.EndWith("ProcessWMMessage: id=", static_cast<int>(code));
  LRESULT result = 1;
  switch (code) {
  case WMU_IMAGES_RECEIVED: {
    TTraceScope step(Trace, "case 1: picture received");
    step.EndWith("case 1: Image(s) received");
    ImagesReceived(param);
    break;
  }
  case WMU_SCAN_PRINT_SETTINGS: {
    TTraceScope step(Trace, "case 2: set scan and print settings");
    SetScanPrintSettings();
    break;
  }
  case WMU_INITIAL_ACTIONS: {
    TTraceScope step(Trace, "case 3: position toolbars and init main window and do initial actions");
    step.EndWith("case 3: set the toolbars at their right location");
    // Once per run: a message posted from elsewhere must not replay the command line.
    if (!InitialActionsDone) {
      InitialActionsDone = true;
      InitialActions();
    }
    break;
  }
  case WMU_SCAN: {
    TTraceScope step(Trace, "case 4: Scannen door commandline optie");
    if (Client && Client->Road.HoldRequest(code, param)) {
      step.EndWith("case 4: held until the scan under way ends");
      break;
    }
    if (param != 0)
      ReadScanRequest(param);
    CmAcquire();
    break;
  }
  case WMU_SCAN_AND_PRINT: {
    TTraceScope step(Trace, "case 5: Scannen en printen door commandline optie");
    if (Client && Client->Road.HoldRequest(code, param)) {
      step.EndWith("case 5: held until the scan under way ends");
      break;
    }
    // A copy must not replace the printer that is printing: after the job.
    if (Frame && Frame->GetHandle() &&
        TMyPrinter::HoldWhilePrinting(Frame->GetHandle(), WM_USER, code, param)) {
      step.EndWith("case 5: held until the print job ends");
      break;
    }
    if (param != 0 && param != 1 && param != 2)
      ReadScanRequest(param);
    if (Client)
      Client->CopyMode = param == 1 ? TCopyMode::Fax : param == 2 ? TCopyMode::Mail : TCopyMode::Print;
    CmScanAndPrint();
    break;
  }
  case WMU_INIT_EASY_DIALOG: {
    TTraceScope step(Trace, "case 6: Init EasyDialog");
    break;
  }
  default:
    result = 0;
    break;
  }
  return result;
}

bool TVelmoraApp::ScanBusy() const
{
  return Client && Client->Road.Busy();
}

void TVelmoraApp::ReadScanRequest(LPARAM param)
{
  ClearScanDevice(ScanDevice);
  // Only a string atom can hold a request; anything else scans with the default scanner.
  if (IsAtomRange(static_cast<long long>(param)))
    TakeScanDeviceAtom(static_cast<unsigned short>(param), ScanDevice);
}

namespace {

// The road takes in the end of its scan for the guard's life: requests that
// come while the further-page questions or the copy job run wait for it.
class TIntake {
public:
  explicit TIntake(TCopyRoad& road) : Road(road) { Road.IntakeStarted(); }
  ~TIntake() { Road.IntakeEnded(); }
  TIntake(const TIntake&) = delete;
  TIntake& operator=(const TIntake&) = delete;

private:
  TCopyRoad& Road;
};

} // namespace

// Every end of a scan comes here, once: pages, no pages, the user's cancel,
// a failed transfer, every image refused, the source's close request, and a
// scan that never started.
void TVelmoraApp::ImagesReceived(LPARAM param)
{
  WriteSettingInt("General", "AcquireStart", 0);
  if (!Client)
    return;
  TIntake intake(Client->Road);
  TTwain* twain = Client->Twain;
  if (param != 0 || !twain || twain->PictureAvailable() == 0) {
    EndScanWithoutPages();
    return;
  }
  TakeImages();
}

void TVelmoraApp::EndScanWithoutPages()
{
  // The document that waited gets nothing more. A copy's hidden document
  // that waited for a further page still holds what was scanned: its job runs.
  TVelmoraDocument* waiting = Client->WaitingDocument;
  Client->WaitingDocument = nullptr;
  if (waiting && waiting->CopyMode != TCopyMode::None)
    RunCopyJob(waiting);
  // Only a copy's scan ends a copy: a plain scan without pages leaves a
  // command line's copy that waits for its turn.
  if (Client->CopyMode != TCopyMode::None)
    EndCopyWithoutPages();
}

void TVelmoraApp::TakeImages()
{
  TTwain* twain = Client ? Client->Twain : nullptr;
  if (!twain)
    return;
  for (;;) {
    TTWAINImageStruct image = twain->GetPicture();
    if (!image.hImage)
      break;
    const std::string titleText = DocumentTitle(LanguageModule, Client->DocumentCounter);
    const char* title = titleText.c_str();

    if (TVelmoraDocument* waiting = Client->WaitingDocument) {
      waiting->AddPage(title, image.hImage, image.iDpi, true);
      if (twain->PictureAvailable() > 0)
        continue;
      Client->WaitingDocument = nullptr;
      bool further = false;
      if (waiting->CopyMode == TCopyMode::None &&
          ReadSettingInt("General", "AskForScanNextPage", 0) == 0)
        further = AskForFurtherPage(waiting);
      if (waiting->CopyMode != TCopyMode::None && !further)
        RunCopyJob(waiting);
      continue;
    }

    auto* document = new TVelmoraDocument(Client, LanguageModule, title);
    document->AddPage(title, image.hImage, image.iDpi, false);
    const bool copy = Client->CopyMode != TCopyMode::None;
    if (copy)
      document->CopyMode = Client->CopyMode;
    Client->OpenDocumentWindow(document, title, copy);
    if (twain->PictureAvailable() > 0) {
      Client->WaitingDocument = document;
      continue;
    }
    bool further = false;
    if (ReadSettingInt("General", "AskForScanNextPage", 0) == 0)
      further = AskForFurtherPage(document);
    if (document->CopyMode != TCopyMode::None && !further)
      RunCopyJob(document);
  }
}

bool TVelmoraApp::AskForFurtherPage(TVelmoraDocument* document)
{
  TTwain* twain = Client ? Client->Twain : nullptr;
  if (!twain)
    return false;
  {
    TScanNextPageDialog question(Frame, LanguageModule);
    if (question.Execute() != IDYES)
      return false;
  }
  {
    TPlaceNextPageDialog place(Frame, LanguageModule);
    if (place.Execute() != IDOK)
      return false;
  }
  if (!twain->TwainAvailable)
    return false;
  // The document waits for the next batch, which is never printed on its
  // own: a copy's document keeps its own copy mode for its job. Whatever
  // becomes of that scan, its end comes back to the intake, which runs a
  // copy's job on what its document holds when no page comes.
  return Client->Road.StartScan(twain->oActualDevice, twain->LastShowInterface, document, true);
}

void TVelmoraApp::RunCopyJob(TVelmoraDocument* document)
{
  TTraceScope scope(Trace, "RunCopyJob");
  // The copy's scan is over: its document waits for no page, the next Copy
  // press prints with the settings' own copy count, and a command line's
  // copy is this one.
  if (Client->WaitingDocument == document)
    Client->WaitingDocument = nullptr;
  Client->CopyMode = TCopyMode::None;
  const bool commandLine = Client->CommandLineCopy == 1;
  Client->CommandLineCopy = 0;
  // While a printer is in use (a job whose abort procedure let this batch
  // in, a print or page setup dialog) the output waits for it: the printer
  // keeps it, and with it the hidden document, until it has run.
  TVelmoraMDIChild* child = document->GetParentMDIChild();
  const HWND childWindow = child ? child->GetHandle() : nullptr;
  auto output = [this, document, child, childWindow, commandLine] {
    // A window closed meanwhile (the program ended) took its document along.
    if (childWindow && owl::TWindow::GetWindowPtr(childWindow) != child)
      return;
    RunCopyOutput(document, commandLine);
  };
  if (TMyPrinter::HoldWhilePrinting(output)) {
    Trace->Write("the copy waits for the printer");
    return;
  }
  output();
}

void TVelmoraApp::RunCopyOutput(TVelmoraDocument* document, bool commandLine)
{
  TVelmoraMDIChild* const frame = document->GetParentMDIChild();
  const HWND frameWindow = frame ? frame->GetHandle() : nullptr;
  const TCopyMode mode = document->CopyMode;
  // A mail that did not reach the mail client keeps the scan as a visible document.
  if (mode == TCopyMode::Mail && !document->MailDocument()) {
    Trace->Write("mail failed: the document is shown");
    document->CopyMode = TCopyMode::None;
    if (TVelmoraMDIChild* child = document->GetParentMDIChild()) {
      ::ShowWindow(child->GetHandle(), SW_SHOW);
      Client->SendMessage(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child->GetHandle()));
    }
    return;
  }
  if (mode == TCopyMode::Fax) {
    document->CmFaxButton();
  } else if (mode != TCopyMode::Mail) {
    const bool swap = commandLine && Settings;
    const int copies = Settings ? Settings->PrintCopy.Copies : 1;
    if (swap)
      Settings->PrintCopy.Copies = Settings->PrintCopy.JobCopies;
    document->CmPrintButton();
    if (swap)
      Settings->PrintCopy.Copies = copies;
  }
  if (frame) {
    // The job pumps messages: a window closed meanwhile (the program
    // closed) took its document along.
    if (owl::TWindow::GetWindowPtr(frameWindow) == frame)
      frame->Destroy(0); // the frame and its document go with the window
  } else {
    delete document;
  }
  if (commandLine && ExitAfterCopy && Frame && Frame->GetHandle())
    ::PostMessageA(Frame->GetHandle(), WM_QUIT, 0, 0);
}

void TVelmoraApp::SetScanPrintSettings()
{
  TTwain* twain = Client ? Client->Twain : nullptr;
  if (!twain)
    return;
  const TTWAINSettingStruct* scan = twain->GetSettings();
  const int colorMode = scan ? scan->Depth.ColorMode : 1;
  const UINT colorId = ColourModeNameId(colorMode);
  char colorName[35] = "";
  char format[200] = "";
  if (LanguageModule) {
    LanguageModule->LoadString(colorId, colorName, sizeof colorName);
    LanguageModule->LoadString(IDS_STATUS_FORMAT, format, sizeof format);
  }
  for (char* p = colorName; *p; ++p)
    *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));

  char name[100], id[100];
  ReadSettingString("General", "DefaultScanner", "-", name, sizeof name);
  ReadSettingString("General", "DefaultScannerID", "-", id, sizeof id);
  Trace->Write("Default scanner: ", name);
  Trace->Write("Default scanner ID: ", id);
  if (std::strcmp(name, "-") == 0 || name[0] == '\0')
    twain->GetDefaultScannerID(name, sizeof name);
  ClearScanDevice(ScanDevice);

  // An empty identifier is none, as "-" is: a TWAIN source.
  std::string device;
  if (std::strcmp(id, "-") != 0 && id[0] != '\0')
    device = std::string(name) + " (WIA)";
  else if (std::strncmp(name, "WIA-", 4) == 0)
    device = std::string(name + 4) + " (WIA)";
  else
    device = std::string(name) + " (TWAIN)";

  char text[600] = "";
  FormatText(text, sizeof text, format, "sddds", device.c_str(), Settings ? Settings->PrintCopy.Copies : 1,
             Settings ? Settings->PrintCopy.Zoom : 100, scan ? scan->Depth.Resolution : 0, colorName);
  StatusText = text;
  if (StatusBar)
    StatusBar->SetText(StatusText.c_str());
  // The panel shows what the settings editors changed.
  if (EasyBar && EasyBar->GetHandle()) {
    EasyBar->EnableCopy(twain->TwainAvailable && twain->DefaultSourceFound && Client->Printer);
    EasyBar->UpdateSettings(false);
  }
}

void TVelmoraApp::InitialActions()
{
  TTwain* twain = Client ? Client->Twain : nullptr;
  HWND main = Frame ? Frame->GetHandle() : nullptr;
  if (!main)
    return;
  // The bars where the user left them.
  MoveToolbars();
  if (HMENU menu = ::GetMenu(main))
    ::CheckMenuItem(menu, CM_PAGE_LIST,
                    MF_BYCOMMAND | (ReadSettingInt("DocumentWindow", "Pagelist", 1) == 1 ? MF_CHECKED : MF_UNCHECKED));
  ::PostMessageA(main, WM_USER, WMU_INIT_EASY_DIALOG, 0);
  PumpWaitingMessages();
  if (EasyBar && EasyBar->GetHandle())
    EasyBar->ShowWindow(SW_SHOW);
  ::ShowWindow(main, SW_SHOW);
  ::SetFocus(main);

  const int launch = DoStillImage(&ScanDevice);
  if (launch == 1 || launch == 2) {
    PumpWaitingMessages();
    ::PostMessageA(main, WM_USER, launch == 1 ? WMU_SCAN : WMU_SCAN_AND_PRINT, 0);
    if (twain) {
      char ignored[100];
      twain->GetDefaultScannerID(ignored, sizeof ignored);
    }
    if (EasyBar) {
      EasyBar->ClearStartupPending();
      EasyBar->EnableScan(twain && twain->TwainAvailable && twain->DefaultSourceFound);
      EasyBar->EnableCopy(twain && twain->TwainAvailable && twain->DefaultSourceFound && Client->Printer);
    }
    return;
  }
  if (EasyBar) {
    EasyBar->ClearStartupPending();
    EasyBar->UpdateSettings(true);
  }
  if (ReadSettingInt("General", "AskForScanner", 0) == 0 && twain) {
    PumpWaitingMessages();
    if (twain->DetermineDefaultScanner() && EasyBar) {
      EasyBar->ClearStartupPending();
      EasyBar->UpdateSettings(true);
    }
    ::PostMessageA(main, WM_USER, WMU_SCAN_PRINT_SETTINGS, 0);
  }
  if (Settings)
    Settings->PrintCopy.JobCopies = Settings->PrintCopy.Copies;

  const TCommandLine line = ReadCommandLine(Argc, Argv);
  if (line.ExitAfterCopy)
    ExitAfterCopy = true;
  if (line.JobCopies > 0 && Settings)
    Settings->PrintCopy.JobCopies = line.JobCopies;
  for (const std::string& file : line.Files)
    if (Client)
      Client->LoadFile(file.c_str());
  if (line.Action != TCommandLine::None)
    PumpWaitingMessages();
  switch (line.Action) {
  case TCommandLine::Scan:
    ::PostMessageA(main, WM_USER, WMU_SCAN, 0);
    break;
  case TCommandLine::Copy:
    if (Client)
      Client->CommandLineCopy = 1;
    ::PostMessageA(main, WM_USER, WMU_SCAN_AND_PRINT, 0);
    break;
  case TCommandLine::Fax:
    ::PostMessageA(main, WM_USER, WMU_SCAN_AND_PRINT, 1);
    break;
  case TCommandLine::Email:
    ::PostMessageA(main, WM_USER, WMU_SCAN_AND_PRINT, 2);
    break;
  default:
    break;
  }
}
