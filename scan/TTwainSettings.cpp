// The scanner settings sheet of the connection.
#include "scan/TTwain.h"
#include "base/TMyPropertySheet.h"
#include "owl/TModule.h"
#include "resources/LanguageIds.h"
#include "scan/TTwainBalanceDialog.h"
#include "scan/TTwainDepthDialog.h"
#include "scan/TTwainPageDialog.h"

void TTwain::CmScannerSettings(int startPage)
{
  // The settings go to the next scan; the running one's source is left alone.
  if (ScanRunning()) return;
  InitScannerSet();
  char title[51] = "";
  if (Strings)
    Strings->LoadString(IDS_SCAN_SETTINGS_TITLE, title, sizeof title);
  // The sheet owns its pages and deletes them with itself.
  TMyPropertySheet sheet(NotifyWindow, title, static_cast<UINT>(startPage), false, PSH_NOAPPLYNOW);
  auto* page = new TTwainPageDialog(&sheet, Settings, Strings);
  auto* balance = new TTwainBalanceDialog(&sheet, &Settings->Balance, Strings);
  auto* depth = new TTwainDepthDialog(&sheet, &Settings->Depth, Strings);
  if (sheet.Execute() != IDOK)
    return;
  page->Commit();
  balance->Commit();
  depth->Commit();
}
