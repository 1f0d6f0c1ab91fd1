#include "app/TEasyBar.h"
#include <commctrl.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "app/EasyBarIds.h"
#include "app/TXPButton.h"
#include "base/AppMessages.h"
#include "base/SettingsStore.h"
#include "base/TTrace.h"
#include "base/TTraceScope.h"
#include "document/TVelmoraClient.h"
#include "owl/TApplication.h"
#include "owl/TButton.h"
#include "owl/TFrameWindow.h"
#include "owl/TModule.h"
#include "print/TPropertyStruct.h"
#include "resources/BitmapIds.h"
#include "resources/CommandIds.h"
#include "resources/LanguageIds.h"
#include "scan/ColourModes.h"
#include "scan/ColourResolution.h"
#include "scan/TTWAINSettingStruct.h"
#include "scan/TTwain.h"

namespace {

// The record's own ranges: the panel writes back only what the page allows.
constexpr int MaxCopies = MaxPrintCopies;
constexpr int MaxZoom = MaxPrintZoom;

std::string LoadText(owl::TModule* strings, UINT id, int size)
{
  std::string text(static_cast<std::size_t>(size), '\0');
  if (strings)
    strings->LoadString(id, &text[0], size);
  text.resize(std::strlen(text.c_str()));
  return text;
}

// The text of a combo box's entry; empty for none or one too long to be a
// colour mode's or a resolution's name.
std::string ComboItemText(HWND combo, int index)
{
  char text[64] = "";
  if (index >= 0 && ::SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0) < static_cast<LRESULT>(sizeof text))
    ::SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
  return text;
}

std::vector<std::string> ComboItemTexts(HWND combo)
{
  std::vector<std::string> texts;
  const int count = static_cast<int>(::SendMessageA(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i)
    texts.push_back(ComboItemText(combo, i));
  return texts;
}

// Refills the combo box from the list when it shows something else.
void FillCombo(HWND combo, const owl::TComboBoxData& list)
{
  if (ComboItemTexts(combo) == list.GetStrings() && ::SendMessageA(combo, CB_GETCURSEL, 0, 0) == list.GetSelIndex())
    return;
  ::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  for (const std::string& s : list.GetStrings())
    ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
  ::SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(list.GetSelIndex()), 0);
}

// The program's main window, which takes the panel's commands and requests.
HWND MainWindow()
{
  owl::TApplication* app = owl::TApplication::Current();
  owl::TFrameWindow* main = app ? app->GetMainWindow() : nullptr;
  return main ? main->GetHandle() : nullptr;
}

} // namespace

DEFINE_RESPONSE_TABLE1(TEasyBar, owl::TDialog)
  EV_COMMAND(IDC_EASY_SCAN, CmScan),
  EV_COMMAND(IDC_EASY_FAX, CmFax),
  EV_COMMAND(IDC_EASY_PRINT, CmPrint),
  EV_COMMAND(IDC_EASY_COPY, CmCopy),
  EV_COMMAND(IDC_EASY_PRINT_SETTINGS, CmPrintSettings),
  EV_COMMAND(IDC_EASY_SCAN_SETTINGS, CmScanSettings),
  EV_CHILD_NOTIFY(IDC_EASY_INTERFACE, BN_CLICKED, CmInterface),
  EV_CHILD_NOTIFY_ALL_CODES(IDC_EASY_COPIES, EvCopiesChanged),
  EV_CHILD_NOTIFY_ALL_CODES(IDC_EASY_ZOOM, EvZoomChanged),
  EV_CHILD_NOTIFY_ALL_CODES(IDC_EASY_COLOR, EvColorChanged),
  EV_CHILD_NOTIFY_ALL_CODES(IDC_EASY_RESOLUTION, EvResolutionChanged),
  EV_WM_TIMER,
  EV_MESSAGE(WM_DRAWITEM, EvDrawItem),
END_RESPONSE_TABLE;

TEasyBar::TEasyBar(owl::TWindow* parent, TVelmoraClient* client, owl::TModule* strings)
  : owl::TDialog(parent, TemplateId, nullptr), Strings(strings), Client(client), Trace(new TTrace("TEasyBar"))
{
  // The template is the program's own.
  SetModule(owl::TApplication::Current());
  ScanButton = new TXPButton(this, IDC_EASY_SCAN, LoadText(strings, IDS_TIP_SCAN, 50).c_str());
  PrintButton = new TXPButton(this, IDC_EASY_PRINT, LoadText(strings, IDS_TIP_PRINT, 50).c_str());
  FaxButton = new TXPButton(this, IDC_EASY_FAX, LoadText(strings, IDS_TIP_FAX, 50).c_str());
  CopyButton = new TXPButton(this, IDC_EASY_COPY, LoadText(strings, IDS_SCAN_AND_PRINT_TIP, 50).c_str());
  PrintSettingsButton =
    new TXPButton(this, IDC_EASY_PRINT_SETTINGS, LoadText(strings, IDS_PANEL_PRINT_SETTINGS, 50).c_str());
  ScanSettingsButton =
    new TXPButton(this, IDC_EASY_SCAN_SETTINGS, LoadText(strings, IDS_PANEL_SCAN_SETTINGS, 50).c_str());
}

TEasyBar::~TEasyBar()
{
  if (HWindow)
    KillTimer(SettleTimer);
  delete Trace;
}

TXPButton* TEasyBar::GetButton(int id) const
{
  for (TXPButton* b : {ScanButton, PrintButton, FaxButton, CopyButton, PrintSettingsButton, ScanSettingsButton})
    if (b->GetId() == id)
      return b;
  return nullptr;
}

void TEasyBar::SetupWindow()
{
  TTraceScope scope(Trace, "SetupWindow");
  owl::TDialog::SetupWindow();
  const struct { int Control; UINT String; bool Colon; } captions[] = {
    {IDC_EASY_BUTTONS_BOX, IDS_PANEL_BUTTONS, false}, {IDC_EASY_SETTINGS_BOX, IDS_PANEL_SETTINGS, false},
    {IDC_EASY_COPIES_LABEL, IDS_PANEL_COPIES, true}, {IDC_EASY_ZOOM_LABEL, IDS_ZOOM_CAPTION, true},
    {IDC_EASY_COLOR_LABEL, IDS_COLOUR_MODE_CAPTION, true}, {IDC_EASY_RESOLUTION_LABEL, IDS_RESOLUTION_CAPTION, true},
    {IDC_EASY_INTERFACE, IDS_PANEL_INTERFACE, false},
  };
  for (const auto& c : captions) {
    std::string text = LoadText(Strings, c.String, 256);
    if (c.Colon)
      text += ":";
    ::SetDlgItemTextA(HWindow, c.Control, text.c_str());
  }
  ScanButton->SetBitmap(IDB_SCAN);
  PrintButton->SetBitmap(IDB_PRINT);
  FaxButton->SetBitmap(IDB_FAX);
  CopyButton->SetBitmap(IDB_COPY);
  PrintSettingsButton->SetBitmap(CM_PRINT_SETTINGS);
  ScanSettingsButton->SetBitmap(CM_SCANNER_SETTINGS);
  ::SendDlgItemMessageA(HWindow, IDC_EASY_ZOOM_UPDOWN, UDM_SETRANGE32, 1, MaxZoom);
  ::SendDlgItemMessageA(HWindow, IDC_EASY_COPIES_UPDOWN, UDM_SETRANGE32, 1, MaxCopies);
  SetTimer(SettleTimer, 100);
  ::EnableWindow(GetDlgItem(IDC_EASY_COLOR), FALSE);
  ::EnableWindow(GetDlgItem(IDC_EASY_RESOLUTION), FALSE);
  ScanButton->EnableButton(false);
  ScanSettingsButton->EnableButton(ReadSettingInt("General", "AlwaysShowInterface", 0) == 0);
}

// The panel's own enablers: Print and Fax with an open document, the lists
// while the scanner's own interface is not asked for.
bool TEasyBar::IdleAction(long idleCount)
{
  if (idleCount == 0 && HWindow) {
    const bool documents = Client && Client->OpenDocuments() > 0;
    PrintButton->EnableButton(documents);
    FaxButton->EnableButton(documents);
    // A list the scanner does not offer stays empty and disabled.
    const bool lists = ::IsDlgButtonChecked(HWindow, IDC_EASY_INTERFACE) != BST_CHECKED;
    for (int id : {IDC_EASY_COLOR, IDC_EASY_RESOLUTION}) {
      HWND combo = GetDlgItem(id);
      ::EnableWindow(combo, lists && ::SendMessageA(combo, CB_GETCOUNT, 0, 0) > 0);
    }
  }
  return owl::TDialog::IdleAction(idleCount);
}

LRESULT TEasyBar::EvDrawItem(WPARAM, LPARAM info)
{
  if (owl::TButton::DispatchDrawItem(*reinterpret_cast<DRAWITEMSTRUCT*>(info)))
    return TRUE;
  return DefaultProcessing();
}

void TEasyBar::PostToMain(UINT command) const
{
  if (HWND main = MainWindow())
    ::PostMessageA(main, WM_COMMAND, MAKEWPARAM(command, 0), 0);
}

void TEasyBar::CmScan() { PostToMain(CM_ACQUIRE); }
void TEasyBar::CmFax() { PostToMain(CM_FAX_BUTTON); }
void TEasyBar::CmPrint() { PostToMain(CM_PRINT_BUTTON); }
void TEasyBar::CmCopy() { PostToMain(CM_SCAN_AND_PRINT); }
void TEasyBar::CmPrintSettings() { PostToMain(CM_PRINT_SETTINGS); }
void TEasyBar::CmScanSettings() { PostToMain(CM_SCANNER_SETTINGS); }

std::string TEasyBar::ColorName(int mode) const
{
  return LoadText(Strings, ColourModeNameId(mode), 20);
}

int TEasyBar::ModeOfName(const std::string& name) const
{
  return ColourModeOfName(name, [this](int mode) { return ColorName(mode); });
}

void TEasyBar::UpdateSettings(bool skipScanner)
{
  TTraceScope scope(Trace, "UpdateSettings");
  if (!HWindow)
    return;
  const int always = ReadSettingInt("General", "AlwaysShowInterface", 0);
  ::CheckDlgButton(HWindow, IDC_EASY_INTERFACE, always ? BST_CHECKED : BST_UNCHECKED);
  ScanSettingsButton->EnableButton(always == 0);
  // The refresh's own writes to the fields are no edits: the flags of the
  // user's edits that the status line does not show yet stay as they are.
  const bool copiesChanged = CopiesChanged, zoomChanged = ZoomChanged;
  const bool colorChanged = ColorChanged, resolutionChanged = ResolutionChanged;
  if (Settings) {
    ShowNumber(IDC_EASY_COPIES, Settings->PrintCopy.Copies, MaxCopies);
    ShowNumber(IDC_EASY_ZOOM, Settings->PrintCopy.Zoom, MaxZoom);
  }
  Scanner = Client ? Client->Twain : nullptr;
  TTWAINSettingStruct* scan = Scanner ? Scanner->GetSettings() : nullptr;
  if (Scanner && scan && !skipScanner) {
    TTWAINDepthStruct& depth = scan->Depth;
    const int modeBefore = depth.ColorMode;
    const int resolutionBefore = depth.Resolution;
    if (!ReadScannerCache() && !StartupPending) {
      Scanner->InitScannerSet();
      WriteScannerCache();
    }
    // The scan asks for what the lists show: a value not chosen yet, or one
    // this scanner does not offer, becomes the entry shown.
    HWND color = GetDlgItem(IDC_EASY_COLOR);
    if (depth.ColorSettable) {
      if (!depth.ColorList.SelectString(ColorName(depth.ColorMode)))
        depth.ColorList.Select(0);
      if (const int mode = ModeOfName(depth.ColorList.GetSelection()))
        depth.ColorMode = mode;
      FillCombo(color, depth.ColorList);
      ::EnableWindow(color, TRUE);
    } else {
      ::SendMessageA(color, CB_RESETCONTENT, 0, 0);
      ::EnableWindow(color, FALSE);
    }
    HWND resolution = GetDlgItem(IDC_EASY_RESOLUTION);
    if (depth.ResolutionSettable) {
      if (!depth.ResolutionList.SelectString(std::to_string(depth.Resolution)))
        depth.ResolutionList.Select(0);
      if (depth.ResolutionList.GetSelIndex() >= 0)
        depth.Resolution = std::atoi(depth.ResolutionList.GetSelection().c_str());
      FillCombo(resolution, depth.ResolutionList);
      ::EnableWindow(resolution, TRUE);
    } else {
      ::SendMessageA(resolution, CB_RESETCONTENT, 0, 0);
      ::EnableWindow(resolution, FALSE);
    }
    // What the panel shows is what is stored, and a status line built
    // before this named other values: it is built anew.
    if (depth.ColorMode != modeBefore)
      StoreColorMode(depth, depth.ColorMode);
    if (depth.Resolution != resolutionBefore)
      StoreScanResolution(depth, depth.Resolution);
    if (depth.ColorMode != modeBefore || depth.Resolution != resolutionBefore)
      AskForStatusLine();
  }
  Ready = true;
  // The status line is rebuilt after the user's last edit even when a scan
  // or a copy refreshed the panel in between: what it shows is what prints.
  CopiesChanged = copiesChanged;
  ZoomChanged = zoomChanged;
  ColorChanged = colorChanged;
  ResolutionChanged = resolutionChanged;
}

void TEasyBar::EnableScan(bool enable)
{
  if (FirstEnable) {
    UpdateSettings(enable);
    FirstEnable = false;
  }
  if (enable == ScanEnabled)
    return;
  ScanButton->EnableButton(enable);
  UpdateSettings(false);
  ScanEnabled = enable;
}

void TEasyBar::EnableCopy(bool enable)
{
  CopyButton->EnableButton(enable);
}

int TEasyBar::NumberOfText(const std::string& text, int high)
{
  return static_cast<int>(std::clamp(std::atol(text.c_str()), 1L, static_cast<long>(high)));
}

std::string TEasyBar::FieldText(int editId) const
{
  char text[10] = "";
  ::GetDlgItemTextA(HWindow, editId, text, sizeof text);
  return text;
}

void TEasyBar::ShowNumber(int editId, int value, int high)
{
  // The field the user is typing in keeps its text (and its caret) while
  // that text stands for the record's number.
  if (::GetFocus() == GetDlgItem(editId) && NumberOfText(FieldText(editId), high) == value)
    return;
  // The field's change notice comes back inside this call; the number is
  // the record's already, so it is not stored again.
  ShowingRecord = true;
  ::SetDlgItemInt(HWindow, editId, static_cast<UINT>(value), FALSE);
  ShowingRecord = false;
}

int TEasyBar::SettleNumber(int editId, int high, bool leaving)
{
  const std::string text = FieldText(editId);
  const int n = NumberOfText(text, high);
  const std::string settled = std::to_string(n);
  // An emptied field is the user's to fill: it is settled when the user leaves it.
  const HWND edit = GetDlgItem(editId);
  if (settled != text && (leaving || !text.empty() || ::GetFocus() != edit)) {
    ::SetWindowTextA(edit, settled.c_str());
    if (::GetFocus() == edit)
      ::SendMessageA(edit, EM_SETSEL, settled.size(), settled.size());
  }
  return n;
}

void TEasyBar::EvCopiesChanged(UINT code)
{
  if (!Ready || ShowingRecord || (code != EN_CHANGE && code != EN_KILLFOCUS))
    return;
  const int copies = SettleNumber(IDC_EASY_COPIES, MaxCopies, code == EN_KILLFOCUS);
  if (code == EN_KILLFOCUS)
    return; // the text written back is an EN_CHANGE of its own
  if (Settings)
    Settings->PrintCopy.Copies = copies;
  WriteSettingInt("PrintPage", "Copies", copies);
  CopiesChanged = true;
  SettleCounter = 0;
}

void TEasyBar::EvZoomChanged(UINT code)
{
  if (!Ready || ShowingRecord || (code != EN_CHANGE && code != EN_KILLFOCUS))
    return;
  const int zoom = SettleNumber(IDC_EASY_ZOOM, MaxZoom, code == EN_KILLFOCUS);
  if (code == EN_KILLFOCUS)
    return;
  if (Settings)
    Settings->PrintCopy.Zoom = zoom;
  WriteSettingInt("PrintPage", "Zoom", zoom);
  ZoomChanged = true;
  SettleCounter = 0;
}

std::string TEasyBar::ComboText(int id, int index) const
{
  return ComboItemText(GetDlgItem(id), index);
}

int TEasyBar::SelectedResolution() const
{
  const int sel = static_cast<int>(::SendDlgItemMessageA(HWindow, IDC_EASY_RESOLUTION, CB_GETCURSEL, 0, 0));
  return sel < 0 ? 0 : std::atoi(ComboText(IDC_EASY_RESOLUTION, sel).c_str());
}

bool TEasyBar::SelectedIsBlackAndWhite() const
{
  const int sel = static_cast<int>(::SendDlgItemMessageA(HWindow, IDC_EASY_COLOR, CB_GETCURSEL, 0, 0));
  return ComboText(IDC_EASY_COLOR, sel) == ColorName(1);
}

void TEasyBar::EvColorChanged(UINT code)
{
  if (!Ready || code != CBN_SELCHANGE)
    return;
  if (!SelectedIsBlackAndWhite()) {
    HWND resolution = GetDlgItem(IDC_EASY_RESOLUTION);
    const int selected = static_cast<int>(::SendMessageA(resolution, CB_GETCURSEL, 0, 0));
    const int suited = ResolutionForColour(ComboItemTexts(resolution), selected);
    if (suited != selected) {
      ::SendMessageA(resolution, CB_SETCURSEL, static_cast<WPARAM>(suited), 0);
      // A first entry selected where none was is not stored.
      if (selected >= 0)
        StoreResolution();
    }
  }
  StoreDepth();
  ColorChanged = true;
  SettleCounter = 0;
}

void TEasyBar::EvResolutionChanged(UINT code)
{
  if (!Ready || code != CBN_SELCHANGE)
    return;
  if (OnlyInBlackAndWhite(SelectedResolution()) && !SelectedIsBlackAndWhite()) {
    HWND color = GetDlgItem(IDC_EASY_COLOR);
    const std::string bw = ColorName(1);
    const LRESULT at = ::SendMessageA(color, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(bw.c_str()));
    if (at >= 0)
      ::SendMessageA(color, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    StoreDepth();
    ColorChanged = true;
  }
  StoreResolution();
  ResolutionChanged = true;
  SettleCounter = 0;
}

void TEasyBar::StoreResolution()
{
  if (Scanner && Scanner->GetSettings())
    StoreScanResolution(Scanner->GetSettings()->Depth, SelectedResolution());
}

void TEasyBar::StoreDepth()
{
  const int sel = static_cast<int>(::SendDlgItemMessageA(HWindow, IDC_EASY_COLOR, CB_GETCURSEL, 0, 0));
  const int mode = sel >= 0 ? ModeOfName(ComboText(IDC_EASY_COLOR, sel)) : 0;
  if (Scanner && Scanner->GetSettings())
    StoreColorMode(Scanner->GetSettings()->Depth, mode);
}

void TEasyBar::CmInterface()
{
  const bool ticked = ::IsDlgButtonChecked(HWindow, IDC_EASY_INTERFACE) == BST_CHECKED;
  WriteSettingInt("General", "AlwaysShowInterface", ticked ? 1 : 0);
  if (Settings)
    Settings->AlwaysShowInterface = ticked;
  ScanSettingsButton->EnableButton(!ticked);
}

void TEasyBar::EvTimer(UINT id)
{
  if (id != SettleTimer || !(CopiesChanged || ZoomChanged || ColorChanged || ResolutionChanged))
    return;
  // The status line is rebuilt once, about a second after a burst of changes.
  if (++SettleCounter > 10) {
    CopiesChanged = ZoomChanged = ColorChanged = ResolutionChanged = false;
    AskForStatusLine();
    SettleCounter = 0;
  }
}

void TEasyBar::AskForStatusLine() const
{
  if (HWND main = MainWindow())
    ::PostMessageA(main, WM_USER, WMU_SCAN_PRINT_SETTINGS, 0);
}

bool TEasyBar::WriteScannerCache()
{
  if (StartupPending)
    return false;
  ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Orvenwick\\Velmora\\Cache");
  ::RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Orvenwick\\Velmora\\Cache");
  char name[260], id[260];
  ReadSettingString("General", "DefaultScanner", "-", name, sizeof name);
  ReadSettingString("General", "DefaultScannerID", "-", id, sizeof id);
  WriteSettingString("Cache", "ScannerName", name);
  WriteSettingString("Cache", "ScannerID", id);
  TTWAINSettingStruct* scan = Scanner ? Scanner->GetSettings() : nullptr;
  if (!scan && Client && Client->Twain)
    scan = Client->Twain->GetSettings();
  if (!scan)
    return true;
  WriteSettingInt("Cache", "PosColor", scan->Depth.ColorSettable ? 1 : 0);
  WriteSettingInt("Cache", "PosResolution", scan->Depth.ResolutionSettable ? 1 : 0);
  // Each mode is cached as its number less one: -1 for a name of none.
  const auto& colors = scan->Depth.ColorList.GetStrings();
  for (std::size_t i = 0; i < colors.size(); ++i)
    WriteSettingInt("Cache", ("Color" + std::to_string(i)).c_str(), ModeOfName(colors[i]) - 1);
  const auto& resolutions = scan->Depth.ResolutionList.GetStrings();
  for (std::size_t i = 0; i < resolutions.size(); ++i)
    WriteSettingString("Cache", ("Resolution" + std::to_string(i)).c_str(), resolutions[i].c_str());
  return true;
}

bool TEasyBar::ReadScannerCache()
{
  char name[260], id[260], cachedName[260], cachedId[260];
  ReadSettingString("General", "DefaultScanner", "-", name, sizeof name);
  ReadSettingString("General", "DefaultScannerID", "-", id, sizeof id);
  ReadSettingString("Cache", "ScannerName", "leeg", cachedName, sizeof cachedName);
  ReadSettingString("Cache", "ScannerID", "leeg", cachedId, sizeof cachedId);
  TTwain* scanner = Scanner ? Scanner : (Client ? Client->Twain : nullptr);
  if (std::strcmp(name, cachedName) != 0 || std::strcmp(id, cachedId) != 0) {
    // The query that follows asks the default scanner, name and identifier.
    if (scanner) {
      TScanDevice device{};
      std::snprintf(device.cScanningDevice, sizeof device.cScanningDevice, "%s", name);
      std::snprintf(device.cScanningDeviceID, sizeof device.cScanningDeviceID, "%s", id);
      scanner->SetCurrentDevice(device);
    }
    return false;
  }
  TTWAINSettingStruct* scan = scanner ? scanner->GetSettings() : nullptr;
  if (!scan)
    return false;
  scan->Depth.ColorSettable = ReadSettingInt("Cache", "PosColor", 0) == 1;
  scan->Depth.ResolutionSettable = ReadSettingInt("Cache", "PosResolution", 0) == 1;
  scan->Depth.ResolutionList.Clear();
  for (int i = 0;; ++i) {
    char text[40];
    ReadSettingString("Cache", ("Resolution" + std::to_string(i)).c_str(), "-", text, sizeof text);
    if (std::strcmp(text, "-") == 0)
      break;
    scan->Depth.ResolutionList.AddString(text);
  }
  scan->Depth.ColorList.Clear();
  for (int i = 0;; ++i) {
    const int code = ReadSettingInt("Cache", ("Color" + std::to_string(i)).c_str(), -1);
    if (code < 0 || code > 2)
      break;
    scan->Depth.ColorList.AddString(ColorName(code + 1));
  }
  return true;
}
