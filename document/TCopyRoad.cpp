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

bool TCopyRoad::StartScan(const TScanDevice& device, bool showInterface, TScanDestination destination, bool fromIntake)
{
  if (!Twain || CurrentStage != TStage::Idle || Closing || (IntakeDepth > 0 && !fromIntake))
    return false;
  if (destination.Kind == TScanDestination::TKind::Copy && CommandLineCopyAwaited) {
    CommandLineCopyAwaited = false;
    destination.CommandLine = true;
  }
  CurrentStage = TStage::Starting;
  Under = destination;
  const unsigned endsBefore = Twain->BatchEndsPosted();
  const unsigned takenBefore = LastIntake;
  Twain->CmAcquire(device, showInterface);
  const bool endPosted = Twain->BatchEndsPosted() != endsBefore;
  if (LastIntake != takenBefore && !Twain->ScanRunning()) {
    // The scan ended, and its end was taken in, inside the acquire (a box or
    // a source that ran messages there): the road is already past it.
    CurrentStage = TStage::Idle;
    return true;
  }
  CurrentStage = TStage::Scanning;
  // An open source posts its end itself, and a WIA scan has posted its own;
  // a scan that ended before it began (no source, the memory question
  // answered No, a source that did not start) gets its end from here, so
  // that it ends as every other scan does.
  if (!Twain->ScanRunning() && !endPosted)
    PostEnd();
  return true;
}

bool TCopyRoad::SelectScanner()
{
  if (!Twain || Busy())
    return false;
  CurrentStage = TStage::Selecting;
  Twain->CmSelectSource();
  CurrentStage = TStage::Idle;
  ReleaseHeld();
  return true;
}

bool TCopyRoad::CopyEndedWithoutScan()
{
  const bool commandLine = CommandLineCopyAwaited;
  CommandLineCopyAwaited = false;
  return commandLine;
}

void TCopyRoad::PostEnd()
{
  if (Notify)
    ::PostMessageA(Notify, WM_USER, WMU_IMAGES_RECEIVED, 0);
}

bool TCopyRoad::Busy() const
{
  // A source opened past the road (a test's own acquire) is busy all the same.
  return CurrentStage != TStage::Idle || IntakeDepth > 0 || Closing || (Twain && Twain->ScanRunning());
}

unsigned TCopyRoad::IntakeStarted()
{
  ++IntakeDepth;
  TScanDestination destination;
  // An end message that is not the open scan's own leaves that scan, and
  // where its pages go, as they are.
  if (!Twain || !Twain->ScanRunning()) {
    CurrentStage = TStage::Idle;
    destination = Under;
    Under = TScanDestination::NewDocument();
  }
  Taking.emplace_back(++LastIntake, destination);
  return LastIntake;
}

TScanDestination TCopyRoad::IntakeDestination(unsigned intake) const
{
  for (const auto& taking : Taking)
    if (taking.first == intake)
      return taking.second;
  return TScanDestination::NewDocument();
}

void TCopyRoad::IntakeEnded(unsigned intake)
{
  if (IntakeDepth > 0)
    --IntakeDepth;
  for (auto it = Taking.begin(); it != Taking.end(); ++it)
    if (it->first == intake) {
      Taking.erase(it);
      break;
    }
  ReleaseHeld();
}

bool TCopyRoad::WaitsForScan(const TVelmoraDocument* document) const
{
  if (!document)
    return false;
  if (CurrentStage != TStage::Idle && Under.Document == document)
    return true;
  for (const auto& taking : Taking)
    if (taking.second.Document == document)
      return true;
  return false;
}

void TCopyRoad::Forget(const TVelmoraDocument* document)
{
  if (!document)
    return;
  if (Under.Document == document)
    Under = TScanDestination::NewDocument();
  for (auto& taking : Taking)
    if (taking.second.Document == document)
      taking.second = TScanDestination::NewDocument();
}

bool TCopyRoad::HoldRequest(WPARAM code, LPARAM param)
{
  // The request posted again runs before those still held; whatever
  // request this is, that one has arrived or comes behind it.
  const bool released = ReleasedOnItsWay;
  ReleasedOnItsWay = false;
  if (!Busy() && (Held.empty() || released))
    return false;
  Held.emplace_back(code, param);
  ReleaseHeld();
  return true;
}

bool TCopyRoad::EndClosing(bool documentsMayEnd, bool closeAgain)
{
  Closing = false;
  const bool scanCame = Busy();
  // The program ends now: what the road holds goes with it, unposted.
  if (documentsMayEnd && !scanCame)
    return true;
  if (documentsMayEnd && closeAgain)
    CloseWaits = true;
  ReleaseHeld();
  return false;
}

bool TCopyRoad::CloseWaitsForScan()
{
  if (!Busy())
    return false;
  CloseWaits = true;
  return true;
}

void TCopyRoad::ReleaseHeld()
{
  if (CloseWaits && !Busy() && Notify) {
    // The close first: should it end the program, what is still held goes.
    CloseWaits = false;
    ::PostMessageA(Notify, WM_CLOSE, 0, 0);
    return;
  }
  if (Held.empty() || Busy() || !Notify || ReleasedOnItsWay) {
    EndProgramIfIdle();
    return;
  }
  const std::pair<WPARAM, LPARAM> request = Held.front();
  Held.erase(Held.begin());
  ReleasedOnItsWay = true;
  ::PostMessageA(Notify, WM_USER, request.first, request.second);
}

void TCopyRoad::EndProgramWhenIdle()
{
  EndWhenIdle = true;
  EndProgramIfIdle();
}

void TCopyRoad::EndProgramIfIdle()
{
  if (!EndWhenIdle || Busy() || !Held.empty() || ReleasedOnItsWay || !Notify)
    return;
  EndWhenIdle = false;
  ::PostMessageA(Notify, WM_QUIT, 0, 0);
}
