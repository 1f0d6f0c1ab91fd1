// The simple-mode panel: Scan, Print, Fax and Copy buttons, copies and zoom
// of the print, colour mode and resolution of the scan, the scanner's own
// interface, and the way to the full settings. Its buttons post the frame's
// commands; its fields write the settings at once, and a second after the
// last change the main window rebuilds the status line. The scanner's lists
// are cached under "Cache".
#pragma once
#include <string>
#include "owl/TDialog.h"

class TTrace;
class TTwain;
class TVelmoraClient;
class TXPButton;
struct TPropertyStruct;

class TEasyBar : public owl::TDialog {
public:
  enum { TemplateId = 8, SettleTimer = 1311 };
  TEasyBar(owl::TWindow* parent, TVelmoraClient* client, owl::TModule* strings);
  ~TEasyBar() override;

  // The settings record the fields show and write; the bars' set-up gives it.
  void SetSettings(TPropertyStruct* settings) { Settings = settings; }
  void SetupWindow() override;
  bool IdleAction(long idleCount) override;

  // Refreshes the fields from the settings; skipScanner leaves the lists alone.
  // The next scan takes the colour mode and resolution that the lists show.
  void UpdateSettings(bool skipScanner);
  void EnableScan(bool enable);
  void EnableCopy(bool enable);
  bool WriteScannerCache();
  bool ReadScannerCache();
  // The start-up actions end the time in which the scanner is not asked.
  void ClearStartupPending() { StartupPending = false; }
  bool IsStartupPending() const { return StartupPending; }
  TXPButton* GetButton(int id) const;

  // The panel lives as long as the frame: Enter and Esc, which the dialog
  // manager turns into OK and Cancel, leave it as it is.
  void CmOk() override {}
  void CmCancel() override {}

  void CmScan();
  void CmPrint();
  void CmFax();
  void CmCopy();
  void CmPrintSettings();
  void CmScanSettings();
  void CmInterface();
  void EvCopiesChanged(UINT code);
  void EvZoomChanged(UINT code);
  void EvColorChanged(UINT code);
  void EvResolutionChanged(UINT code);
  void EvTimer(UINT id);
  LRESULT EvDrawItem(WPARAM, LPARAM info);
  DECLARE_RESPONSE_TABLE(TEasyBar);

private:
  void PostToMain(UINT command) const;
  // The main window rebuilds the status line.
  void AskForStatusLine() const;
  // A number field's text as the number it stands for: clamped to 1 to high
  // (its up-down's range), an empty or unreadable text being 1.
  static int NumberOfText(const std::string& text, int high);
  std::string FieldText(int editId) const;
  // Shows value in a number field, unless the user is typing there and the
  // text already stands for it.
  void ShowNumber(int editId, int value, int high);
  // Reads a number field and writes the clamped number back when the text
  // differs (an emptied field only when the user is leaving it); the number.
  int SettleNumber(int editId, int high, bool leaving);
  void StoreResolution();
  void StoreDepth();
  int SelectedResolution() const;
  bool SelectedIsBlackAndWhite() const;
  std::string ComboText(int id, int index) const;
  std::string ColorName(int mode) const;
  // 1, 2 or 3 for the name of black and white, gray or colour; 0 for any other text.
  int ModeOfName(const std::string& name) const;

  TTwain* Scanner = nullptr;
  TPropertyStruct* Settings = nullptr;
  bool StartupPending = true;
  TXPButton* ScanButton;
  TXPButton* PrintButton;
  TXPButton* FaxButton;
  TXPButton* CopyButton;
  TXPButton* PrintSettingsButton;
  TXPButton* ScanSettingsButton;
  owl::TModule* Strings;
  TVelmoraClient* Client;
  bool ZoomChanged = false;
  bool CopiesChanged = false;
  bool Ready = false;
  // The refresh is writing the record's numbers into the fields: their
  // change notices are no edits.
  bool ShowingRecord = false;
  bool ColorChanged = false;
  bool ResolutionChanged = false;
  bool ScanEnabled = false;
  bool FirstEnable = true;
  int SettleCounter = 0;
  TTrace* Trace; // owned
};
