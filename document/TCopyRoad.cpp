#include "document/TCopyRoad.h"
#include "base/AppMessages.h"
#include "owl/Handles.h"
#include "scan/TTwain.h"

TCopyRoad::~TCopyRoad()
{
  // Nobody will read them now: their atoms go.
  for (const auto& request : Held)
    if (IsAtomRange(static_cast<long long>(request.second)))
      owl::TGlobalAtom dropped(static_cast<ATOM>(request.second));
}

void TCopyRoad::Attach(TTwain* twain, HWND notify)
{
  Twain = twain;
  Notify = notify;
}

bool TCopyRoad::StartScan(const TScanDevice& device, bool showInterface, TVelmoraDocument* into, bool fromIntake)
{
  if (!Twain || CurrentStage != TStage::Idle || (IntakeDepth > 0 && !fromIntake))
    return false;
  CurrentStage = TStage::Starting;
  if (into) {
    WaitingDocument = into;
    // A page scanned into a document is never printed.
    CopyMode = TCopyMode::None;
  }
  const unsigned endsBefore = Twain->BatchEndsPosted();
  Twain->CmAcquire(device, showInterface);
  CurrentStage = TStage::Scanning;
  // An open source posts its end itself, and a WIA scan has posted its own;
  // a scan that ended before it began (no source, the memory question
  // answered No, a source that did not start) gets its end from here, so
  // that it ends as every other scan does.
  if (!Twain->ScanRunning() && Twain->BatchEndsPosted() == endsBefore)
    PostEnd();
  return true;
}

void TCopyRoad::PostEnd()
{
  if (Notify)
    ::PostMessageA(Notify, WM_USER, WMU_IMAGES_RECEIVED, 0);
}

bool TCopyRoad::Busy() const
{
  // A source opened past the road (a test's own acquire) is busy all the same.
  return CurrentStage != TStage::Idle || IntakeDepth > 0 || (Twain && Twain->ScanRunning());
}

void TCopyRoad::IntakeStarted()
{
  // The scan is over unless its source is still open (an end message that
  // is not the open scan's own).
  if (!Twain || !Twain->ScanRunning())
    CurrentStage = TStage::Idle;
  ++IntakeDepth;
}

void TCopyRoad::IntakeEnded()
{
  if (IntakeDepth > 0)
    --IntakeDepth;
  ReleaseRequests();
}

bool TCopyRoad::HoldRequest(WPARAM code, LPARAM param)
{
  if (!Busy())
    return false;
  Held.emplace_back(code, param);
  return true;
}

void TCopyRoad::ReleaseRequests()
{
  if (Held.empty() || Busy() || !Notify)
    return;
  std::vector<std::pair<WPARAM, LPARAM>> held;
  held.swap(Held);
  for (const auto& request : held)
    ::PostMessageA(Notify, WM_USER, request.first, request.second);
}
