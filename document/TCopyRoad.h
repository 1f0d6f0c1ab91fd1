// The copy road's one owner: where a scan stands, from the request through
// the open source and the batch on its way to the intake that takes it in,
// and what it is for (the copy mode, the command line's copy, the document
// that waits for its pages). Every scan entry asks it first; every end of a
// scan comes back to it as one WMU_IMAGES_RECEIVED, also the end of a scan
// that never started; a request that comes while the road is busy waits here
// and is posted again once the road is idle.
#pragma once
#include <windows.h>
#include <utility>
#include <vector>
#include "document/CopyMode.h"
#include "scan/TScanDevice.h"

class TTwain;
class TVelmoraDocument;

class TCopyRoad {
public:
  enum class TStage {
    Idle,     // no scan: a request runs at once
    Starting, // inside the connection's acquire (its boxes and dialogs run messages)
    Scanning, // the source is open, or the scan's end message is on its way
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
  // A scan is under way: starting, its source open, its end on the way or
  // being taken in. Scanning, scanner choice and scanner settings wait.
  bool Busy() const;

  // Starts a scan with device; into is the document that the pages join
  // (null: a new document, or a copy's by CopyMode). Refused (false, nothing
  // changed) while busy, except for a further page asked by the intake
  // itself (fromIntake). When true, exactly one WMU_IMAGES_RECEIVED follows.
  bool StartScan(const TScanDevice& device, bool showInterface, TVelmoraDocument* into, bool fromIntake = false);

  // The scan's end arrived: the intake runs until IntakeEnded.
  void IntakeStarted();
  // The intake is done; when nothing else runs the road is idle again and
  // the put-aside requests are posted, in their order.
  void IntakeEnded();

  // A request (a WM_USER code and its lParam) that comes while busy is put
  // aside; false when the road is idle and it should run now.
  bool HoldRequest(WPARAM code, LPARAM param);
  // Posts the put-aside requests when the road is idle.
  void ReleaseRequests();
  std::size_t HeldRequests() const { return Held.size(); }

  // The road's state, under the names the client has always shown them by.
  // Output of the next copy job: 0 none, 1 print, 2 fax, 3 e-mail.
  TCopyMode CopyMode = TCopyMode::None;
  // 1 while the command line's "/copy" is under way.
  int CommandLineCopy = 0;
  // The document the next scanned batch or pasted page joins.
  TVelmoraDocument* WaitingDocument = nullptr;

private:
  void PostEnd();

  TStage CurrentStage = TStage::Idle;
  int IntakeDepth = 0; // ends being taken in, nested in print or dialog loops
  std::vector<std::pair<WPARAM, LPARAM>> Held;
  TTwain* Twain = nullptr; // the client's
  HWND Notify = nullptr;
};
