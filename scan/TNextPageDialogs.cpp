/*
 * Two prompts shown between scanned pages. TScanNextPageDialog fills a progress gauge over Seconds
 * and starts a one-second timer; when the count passes Seconds it answers No. Every answer (Yes,
 * No, Esc or timeout) goes through Answer, which stops the timer, stores the check box and closes.
 * TPlaceNextPageDialog only sets its texts and title font. Both paint the title on a white brush.
 */
#include "scan/TNextPageDialogs.h"
#include <commctrl.h>
#include "base/SettingsStore.h"
#include "owl/TModule.h"
#include "resources/LanguageIds.h"

namespace {

// IdInstruction shares 102 with IdGauge; each is used only in its own dialog.
const int IdQuestion = 101, IdGauge = 102, IdDontAsk = 103, IdTitle = 108;
const int IdInstruction = 102;
const UINT_PTR CountdownTimer = 1;

// Both constructors call this, so the animation and progress classes are registered before a
// dialog's controls are made.
void LoadControls()
{
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_ANIMATE_CLASS | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
}

HFONT MakeTitleFont()
{
  return CreateFontA(20, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Tahoma");
}

// The language library's text for the control, when it has one.
void SetText(HWND dialog, int control, owl::TModule* strings, UINT id)
{
  char text[250] = {};
  // The resource's own text stays when there is no module or the string is missing or empty.
  if (strings && strings->LoadString(id, text, sizeof text) > 0 && text[0])
    ::SetDlgItemTextA(dialog, control, text);
}

// A stock brush, fetched once and never deleted.
HBRUSH WhiteBrush()
{
  static HBRUSH brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  return brush;
}

} // namespace

DEFINE_RESPONSE_TABLE1(TScanNextPageDialog, TCenterDialog)
  EV_WM_TIMER,
  EV_WM_CTLCOLORSTATIC,
  EV_COMMAND(IDYES, CmYes),
  EV_COMMAND(IDNO, CmNo),
END_RESPONSE_TABLE;

TScanNextPageDialog::TScanNextPageDialog(owl::TWindow* parent, owl::TModule* strings)
  : TCenterDialog(parent, 1u), Strings(strings)
{
  LoadControls();
}

TScanNextPageDialog::~TScanNextPageDialog()
{
  // Stops a countdown that was never answered before the window goes.
  if (TimerId && GetHandle()) ::KillTimer(GetHandle(), TimerId);
}

void TScanNextPageDialog::SetupWindow()
{
  TCenterDialog::SetupWindow();
  HWND dialog = GetHandle();
  HWND gauge = ::GetDlgItem(dialog, IdGauge);
  ::SendMessageA(gauge, PBM_SETRANGE32, 0, Seconds);
  ::SendMessageA(gauge, PBM_SETPOS, 0, 0);
  // Kept in TitleFont for the dialog's life, since WM_SETFONT only hands the control the handle.
  TitleFont.Reset(MakeTitleFont());
  ::SendDlgItemMessageA(dialog, IdTitle, WM_SETFONT, reinterpret_cast<WPARAM>(TitleFont.Get()), TRUE);
  SetText(dialog, IdDontAsk, Strings, IDS_SCAN_NEXT_DONT_ASK);
  SetText(dialog, IDYES, Strings, IDS_SCAN_NEXT_YES);
  SetText(dialog, IDNO, Strings, IDS_SCAN_NEXT_NO);
  SetText(dialog, IdQuestion, Strings, IDS_SCAN_NEXT_QUESTION);
  SetText(dialog, IdTitle, Strings, IDS_SCAN_NEXT_TITLE);
  // Ticks is reset here, on the same thread that delivers WM_TIMER, so no tick can run before it.
  TimerId = ::SetTimer(dialog, CountdownTimer, 1000, nullptr);
  Ticks = 0;
}

void TScanNextPageDialog::EvTimer(UINT timerId)
{
  if (timerId != CountdownTimer) return;
  ++Ticks;
  ::SendDlgItemMessageA(GetHandle(), IdGauge, PBM_SETPOS, static_cast<WPARAM>(Ticks), 0);
  // The gauge spans 0 to 15. It is full at tick 15, and tick 16 answers No.
  if (Ticks > Seconds) Answer(IDNO);
}

HBRUSH TScanNextPageDialog::EvCtlColor(HDC dc, HWND control, UINT)
{
  if (GetDlgCtrlID(control) == IdTitle) {
    SetBkMode(dc, TRANSPARENT);
    return WhiteBrush();
  }
  // Static controls other than the title keep their default colours.
  return reinterpret_cast<HBRUSH>(DefaultProcessing());
}

void TScanNextPageDialog::CmYes()
{
  Answer(IDYES);
}

void TScanNextPageDialog::CmNo()
{
  Answer(IDNO);
}

void TScanNextPageDialog::CmCancel()
{
  Answer(IDNO);
}

void TScanNextPageDialog::Answer(int result)
{
  // The timer is stopped first, so a tick that arrives while the dialog closes cannot answer a
  // second time.
  if (TimerId) {
    ::KillTimer(GetHandle(), TimerId);
    TimerId = 0;
  }
  bool dontAsk = ::IsDlgButtonChecked(GetHandle(), IdDontAsk) == BST_CHECKED;
  // Written on every answer, the timeout included; an unchecked box writes 0.
  WriteSettingInt("General", "AskForScanNextPage", dontAsk ? 1 : 0);
  CloseWindow(result);
}

DEFINE_RESPONSE_TABLE1(TPlaceNextPageDialog, TCenterDialog)
  EV_WM_CTLCOLORSTATIC,
END_RESPONSE_TABLE;

TPlaceNextPageDialog::TPlaceNextPageDialog(owl::TWindow* parent, owl::TModule* strings)
  : TCenterDialog(parent, 2u), Strings(strings)
{
  LoadControls();
}

TPlaceNextPageDialog::~TPlaceNextPageDialog() = default;

void TPlaceNextPageDialog::SetupWindow()
{
  TCenterDialog::SetupWindow();
  HWND dialog = GetHandle();
  TitleFont.Reset(MakeTitleFont());
  ::SendDlgItemMessageA(dialog, IdTitle, WM_SETFONT, reinterpret_cast<WPARAM>(TitleFont.Get()), TRUE);
  SetText(dialog, IdInstruction, Strings, IDS_SCAN_PLACE_TEXT);
  SetText(dialog, IdTitle, Strings, IDS_SCAN_PLACE_TITLE);
}

HBRUSH TPlaceNextPageDialog::EvCtlColor(HDC dc, HWND control, UINT)
{
  if (GetDlgCtrlID(control) == IdTitle) {
    SetBkMode(dc, TRANSPARENT);
    return WhiteBrush();
  }
  return reinterpret_cast<HBRUSH>(DefaultProcessing());
}
