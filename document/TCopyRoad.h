// The copy road's one owner: where a scan stands, from the request through
// the scanner choice, the open source and the batch on its way to the
// intake that takes it in, and where each scan's pages go. Every scan entry
// asks it first; every end of a scan comes back to it as one
// WMU_IMAGES_RECEIVED, also the end of a scan that never started; a request
// that comes while the road is busy waits here and is posted again once the
// road is idle.
#pragma once
#include <windows.h>
#include <utility>
#include <vector>
#include "document/CopyMode.h"
#include "scan/TScanDevice.h"

class TTwain;
class TVelmoraDocument;

// Where a scan's pages go: fixed when the scan starts, read by that scan's
// intake alone.
struct TScanDestination {
  enum class TKind {
    NewDocument, // each image a visible document of its own
    Copy,        // a hidden document whose job prints, faxes or mails it
    FurtherPage, // joins copy document Document, whose job then runs
    PageFor,     // joins visible document Document
  };
  TKind Kind = TKind::NewDocument;
  TCopyMode Output = TCopyMode::None; // a copy's
  bool CommandLine = false;           // the command line's "/copy"
  TVelmoraDocument* Document = nullptr;

  static TScanDestination NewDocument() { return {}; }
  static TScanDestination Copy(TCopyMode output) { return {TKind::Copy, output, false, nullptr}; }
  static TScanDestination PageFor(TVelmoraDocument* document) { return {TKind::PageFor, TCopyMode::None, false, document}; }
  static TScanDestination FurtherPage(TVelmoraDocument* document, TCopyMode output, bool commandLine)
  {
    return {TKind::FurtherPage, output, commandLine, document};
  }
  bool IsCopy() const { return Kind == TKind::Copy || Kind == TKind::FurtherPage; }
};

class TCopyRoad {
public:
  enum class TStage {
    Idle,      // no scan: a request runs at once
    Selecting, // the scanner is being chosen (the manager's dialog or WIA's chooser is open)
    Starting,  // inside the connection's acquire (its boxes and dialogs run messages)
    Scanning,  // the source is open, or the scan's end message is on its way
  };

  TCopyRoad() = default;
  // Requests still put aside at the end are dropped with their atoms.
  ~TCopyRoad();
  TCopyRoad(const TCopyRoad&) = delete;
  TCopyRoad& operator=(const TCopyRoad&) = delete;

  // The connection the scans go through and the window their ends and the
  // put-aside requests are posted to (the main frame).
  void Attach(TTwain* twain, HWND notify);

  TStage Stage() const { return CurrentStage; }
  // A scan is under way: the scanner being chosen, starting, its source
  // open, its end on the way or being taken in. Scanning, scanner choice
  // and scanner settings wait.
  bool Busy() const;

  // Starts a scan with device whose pages go to destination. Refused (false,
  // nothing changed) while busy, except for a further page asked by the
  // intake itself (fromIntake). A copy started while the command line's copy
  // is awaited is that copy. When true, exactly one WMU_IMAGES_RECEIVED follows.
  bool StartScan(const TScanDevice& device, bool showInterface, TScanDestination destination, bool fromIntake = false);

  // The scanner choice as a stage of the road: false (nothing shown) while
  // busy; requests that come meanwhile wait for its end.
  bool SelectScanner();

  // The command line asked for a copy: the next copy scan is it.
  void AwaitCommandLineCopy() { CommandLineCopyAwaited = true; }
  // A copy ended without pages or without a scanner: a command line's copy
  // that was awaited is over as well. True when it was the command line's.
  bool CopyEndedWithoutScan();

  // The scan's end arrived: the road stays busy until IntakeEnded with the
  // number this gives.
  unsigned IntakeStarted();
  // Where that intake's pages go, as it stands when the intake runs (a
  // document closed meanwhile sends them to a document of their own).
  TScanDestination IntakeDestination(unsigned intake) const;
  // The intake is done; when nothing else runs the road is idle again: a
  // program's close that waited runs first, then the oldest put-aside
  // request is posted; once nothing is held, an end asked for with
  // EndProgramWhenIdle is posted.
  void IntakeEnded(unsigned intake);

  // Where the scan under way's pages go (a new document when none runs).
  const TScanDestination& UnderWay() const { return Under; }
  bool CommandLineCopyWaits() const { return CommandLineCopyAwaited; }
  // Whether a scan under way or its intake will put pages into document.
  bool WaitsForScan(const TVelmoraDocument* document) const;
  // The document goes: pages on their way to it become a visible document
  // of their own.
  void Forget(const TVelmoraDocument* document);

  // A request (a WM_USER code and its lParam) that comes while busy is put
  // aside; false when the road is idle and it should run now.
  bool HoldRequest(WPARAM code, LPARAM param);
  std::size_t HeldRequests() const { return Held.size(); }
  // When the road is idle: posts the oldest put-aside request (the rest
  // wait until it has run), or, with none, the end asked for by
  // EndProgramWhenIdle. Called after each request that ran.
  void ReleaseHeld();

  // The program's close while a scan is under way or its batch waits: the
  // close (WM_CLOSE to the notify window) comes again once the road is idle.
  // True when it waits.
  bool CloseWaitsForScan();
  // While the program's close asks its questions, scans wait: requests are
  // held and a scan does not start.
  void BeginClosing() { Closing = true; }
  // The questions are over. True when the program may end: every document
  // said so and no scan's end came meanwhile; the requests held stay held,
  // to go with the road. Otherwise the road goes on, and with closeAgain a
  // close kept only by a scan's end comes again once it is in.
  bool EndClosing(bool documentsMayEnd, bool closeAgain);

  // The program ends (WM_QUIT to the notify window) once the road is idle
  // and no request waits or is on its way again; at once when so now.
  void EndProgramWhenIdle();
  bool EndAsked() const { return EndWhenIdle; }

private:
  void PostEnd();
  void EndProgramIfIdle();

  TStage CurrentStage = TStage::Idle;
  int IntakeDepth = 0; // ends being taken in, nested in print or dialog loops
  TScanDestination Under;       // the scan under way's
  unsigned LastIntake = 0;
  std::vector<std::pair<unsigned, TScanDestination>> Taking; // the intakes under way's
  bool Closing = false;
  bool CloseWaits = false;
  bool CommandLineCopyAwaited = false;
  bool EndWhenIdle = false;
  bool ReleasedOnItsWay = false; // a request posted again and not yet read
  std::vector<std::pair<WPARAM, LPARAM>> Held;
  TTwain* Twain = nullptr; // the client's
  HWND Notify = nullptr;
};
