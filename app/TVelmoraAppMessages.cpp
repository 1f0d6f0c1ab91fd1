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
    if (Client)
      Client->Road.ReleaseHeld();
    break;
  }
  case WMU_SCAN_AND_PRINT: {
    TTraceScope step(Trace, "case 5: Scannen en printen door commandline optie");
    if (Client && Client->Road.HoldRequest(code, param)) {
      step.EndWith("case 5: held until the scan under way ends");
      break;
    }
    StartCopy(param);
    if (Client)
      Client->Road.ReleaseHeld();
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

// Every end of a scan comes here, once: pages, no pages, the user's cancel,
// a failed transfer, every image refused, the source's close request, and a
// scan that never started. The road counts it as being taken in from here:
// requests that come until the intake is done wait for it. The intake
// itself (new documents, the further-page question, the copy's job) runs in
// the outermost loop, never under an operation of the program; held work
// dropped at the program's end never runs, and leaves the road alone.
// No step asks the source again for pages it still holds: the connection
// takes every pending transfer of a batch (or resets the rest) before it
// closes the source and posts the batch's end, so none is left there.
void TVelmoraApp::ImagesReceived(LPARAM param)
{
  NoteAcquireStart(false);
  if (!Client)
    return;
  const unsigned intake = Client->Road.IntakeStarted();
  RunWhenOutermost([this, intake, param] {
    // Work that runs once the main window is gone (the loop's last settle) has nothing to go to.
    if (!Client || !Frame || !Frame->GetHandle())
      return;
    const TScanDestination destination = Client->Road.IntakeDestination(intake);
    TTwain* twain = Client->Twain;
    if (param != 0 || !twain || twain->PictureAvailable() == 0)
      EndScanWithoutPages(destination);
    else
      TakeImages(destination);
    Client->Road.IntakeEnded(intake);
  });
}

void TVelmoraApp::EndScanWithoutPages(const TScanDestination& destination)
{
  switch (destination.Kind) {
  case TScanDestination::TKind::FurtherPage:
    // The copy's hidden document still holds what was scanned: its job runs.
    RunCopyJob(destination.Document, destination.CommandLine);
    break;
  case TScanDestination::TKind::Copy:
    EndCopy(destination.CommandLine);
    break;
  default:
    // The document that waited gets nothing more.
    break;
  }
}

void TVelmoraApp::TakeImages(const TScanDestination& destination)
{
  TTwain* twain = Client ? Client->Twain : nullptr;
  if (!twain)
    return;
  const bool joins = destination.Kind == TScanDestination::TKind::PageFor ||
                     destination.Kind == TScanDestination::TKind::FurtherPage;
  TVelmoraDocument* document = joins ? destination.Document : nullptr;
  // The whole batch goes into one document.
  for (;;) {
    TTWAINImageStruct image = twain->GetPicture();
    if (!image.hImage)
      break;
    const std::string titleText = DocumentTitle(LanguageModule, Client->DocumentCounter);
    const char* title = titleText.c_str();
    if (document) {
      document->AddPage(title, image.hImage, image.iDpi, true);
      continue;
    }
    document = new TVelmoraDocument(Client, LanguageModule, title);
    document->AddPage(title, image.hImage, image.iDpi, false);
    const bool copy = destination.IsCopy();
    if (copy)
      document->CopyMode = destination.Output;
    Client->OpenDocumentWindow(document, title, copy);
  }
  if (!document)
    return;
  // A copy asks once, after its first batch; a scan into a visible
  // document after every batch. The questions run messages: the document
  // may be closed meanwhile.
  TVelmoraMDIChild* const child = document->GetParentMDIChild();
  const HWND childWindow = child ? child->GetHandle() : nullptr;
  bool further = false;
  if (destination.Kind != TScanDestination::TKind::FurtherPage &&
      ReadSettingInt("General", "AskForScanNextPage", 0) == 0)
    further = AskForFurtherPage(document, destination);
  if (childWindow && owl::TWindow::GetWindowPtr(childWindow) != child)
    return;
  if (destination.IsCopy() && !further)
    RunCopyJob(document, destination.CommandLine);
}

bool TVelmoraApp::AskForFurtherPage(TVelmoraDocument* document, const TScanDestination& destination)
{
  TTwain* twain = Client ? Client->Twain : nullptr;
  if (!twain)
    return false;
  TVelmoraMDIChild* const child = document->GetParentMDIChild();
  const HWND childWindow = child ? child->GetHandle() : nullptr;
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
  if (!twain->TwainAvailable || (childWindow && owl::TWindow::GetWindowPtr(childWindow) != child))
    return false;
  // The further page joins the document; a copy's job runs on what its
  // document holds once that scan has ended, whatever becomes of it.
  const TScanDestination next = destination.IsCopy()
                                  ? TScanDestination::FurtherPage(document, destination.Output, destination.CommandLine)
                                  : TScanDestination::PageFor(document);
  return Client->Road.StartScan(twain->oActualDevice, twain->LastShowInterface, next, true);
}

void TVelmoraApp::RunCopyJob(TVelmoraDocument* document, bool commandLine)
{
  TTraceScope scope(Trace, "RunCopyJob");
  // While a printer is in use (a job whose abort procedure let this batch
  // in, a print or page setup dialog) the output waits for it: the printer
  // keeps it, and with it the hidden document, until it has run.
  TVelmoraMDIChild* child = document->GetParentMDIChild();
  const HWND childWindow = child ? child->GetHandle() : nullptr;
  auto output = [this, document, child, childWindow, commandLine] {
    // A window closed meanwhile (the program ended) took its document along.
    if (childWindow && owl::TWindow::GetWindowPtr(childWindow) != child)
      EndCopy(commandLine);
    else
      RunCopyOutput(document, commandLine);
  };
  if (TMyPrinter::HoldWhilePrinterInUse(output)) {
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
  bool sent = false;
  if (mode == TCopyMode::Mail) {
    sent = document->MailDocument();
  } else if (mode == TCopyMode::Fax) {
    sent = document->SendCopy(TPrinterRole::Fax);
  } else {
    const bool swap = commandLine && Settings;
    const int copies = Settings ? Settings->PrintCopy.Copies : 1;
    if (swap)
      Settings->PrintCopy.Copies = Settings->PrintCopy.JobCopies;
    sent = document->SendCopy(TPrinterRole::Print);
    if (swap)
      Settings->PrintCopy.Copies = copies;
  }
  // The job pumps messages: a window closed meanwhile (the program closed)
  // took its document along.
  const bool there = !frame || owl::TWindow::GetWindowPtr(frameWindow) == frame;
  if (there && !sent) {
    // A copy whose output did not go out keeps its pages as a visible document.
    Trace->Write("the copy's output failed: the document is shown");
    document->CopyMode = TCopyMode::None;
    if (frame) {
      ::ShowWindow(frameWindow, SW_SHOW);
      Client->SendMessage(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(frameWindow));
    }
  } else if (there) {
    if (frame)
      frame->Destroy(0); // the frame and its document go with the window
    else
      delete document;
  }
  // "/exit" does not end the program over pages that are now shown.
  EndCopy(commandLine && (sent || !there));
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
      twain->FindDefaultSource(ignored, sizeof ignored);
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
      Client->Road.AwaitCommandLineCopy();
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
