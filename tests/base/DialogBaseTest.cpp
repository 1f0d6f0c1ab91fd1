// The standard message box and the centring dialog bases.
#include <windows.h>
#include <gtest/gtest.h>
#include <commctrl.h>
#include <string>
#include "base/Centring.h"
#include "base/MessageBoxes.h"
#include "base/TCenterDialog.h"
#include "base/TMyPropertySheet.h"
#include "owl/TModule.h"
#include "owl/TPropertyPage.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

namespace {

// Each case gives a parent rectangle, the window's own rectangle and the origin expected: the
// parent's left plus half the width difference, and likewise for the top. The first case gives
// (800 - 200) / 2 = 300 and (600 - 100) / 2 = 250.
TEST(Centring, OriginTable)
{
  // The halving truncates toward zero. In the second case (401 - 100) / 2 is 150.5, kept as 150,
  // plus left 100 gives 250. In the last case (100 - 103) / 2 is -1, where flooring would give -2.
  struct { RECT parent, self; LONG x, y; } cases[] = {
    {{0, 0, 800, 600}, {0, 0, 200, 100}, 300, 250},
    {{100, 50, 501, 351}, {0, 0, 100, 100}, 250, 150},  // odd sizes truncate
    {{100, 100, 300, 200}, {0, 0, 401, 300}, 0, 0},     // larger: beyond both sides
    {{0, 0, 100, 100}, {0, 0, 103, 100}, -1, 0},        // toward zero, not floor
  };
  for (auto& c : cases) {
    POINT p = CenteredOrigin(c.parent, c.self);
    EXPECT_EQ(c.x, p.x);
    EXPECT_EQ(c.y, p.y);
  }
}

// The box is answered from another thread as a user would answer it.
struct TAnswer {
  const char* caption;
  int button;
  std::string seen;
};

// Runs on its own thread while the main thread sits in the box. It waits up to 10 s for a dialog
// of this process with the caption and records its text, or "<no box>" so a failed check shows
// that none came. It then presses the button.
DWORD WINAPI AnswerBox(void* p)
{
  auto* a = static_cast<TAnswer*>(p);
  HWND box = WaitForProcessWindow(GetCurrentProcessId(), "#32770", a->caption, 10000);
  a->seen = box ? MessageBoxText(box) : "<no box>";
  if (box)
    PressDialogButton(box, a->button);
  return 0;
}

// The answering thread must start before show(), because show() does not return until a button is
// pressed. The join allows 15 s, more than the thread's own 10 s wait, so seen is filled before
// the caller reads it.
int ShowAnswered(TAnswer& a, int (*show)())
{
  HANDLE t = CreateThread(nullptr, 0, AnswerBox, &a, 0, nullptr);
  int r = show();
  WaitForSingleObject(t, 15000);
  CloseHandle(t);
  return r;
}

// A module over the test executable itself, built once on first use, so the string ids asked for
// are looked up in the test program's own resources.
owl::TModule* Strings()
{
  static owl::TModule strings("test", GetModuleHandleA(nullptr));
  return &strings;
}

TEST(MessageBoxes, TextsAndCaptionComeFromTheStrings)
{
  TAnswer yes{"Test Caption Over N", IDYES, ""};
  EXPECT_EQ(IDYES, ShowAnswered(yes, [] { return ShowMessageByIdEx(nullptr, 2001, Strings(), true); }));
  EXPECT_EQ("A short text", yes.seen);

  TAnswer ok{"Test Caption Over N", IDOK, ""};
  EXPECT_EQ(IDOK, ShowAnswered(ok, [] { return ShowMessageById(nullptr, 2002, Strings(), false); }));
  // Only the length is checked: all 254 characters of the string are expected in the box.
  EXPECT_EQ(254u, ok.seen.size());
}

// Records the rectangle right after the base's SetupWindow has placed the dialog. It then posts a
// Cancel, which is handled once the modal loop runs, so Execute returns IDCANCEL without a user.
class TProbeDialog : public TCenterDialog {
public:
  using TCenterDialog::TCenterDialog;
  void SetupWindow() override
  {
    TCenterDialog::SetupWindow();
    Seen = GetWindowRect();
    PostMessage(WM_COMMAND, IDCANCEL);
  }
  owl::TRect Seen;
};

// The property sheet counterpart: it presses the sheet's own Cancel button through
// PSM_PRESSBUTTON, posted for the same reason.
class TProbeSheet : public TMyPropertySheet {
public:
  using TMyPropertySheet::TMyPropertySheet;
  void SetupWindow() override
  {
    TMyPropertySheet::SetupWindow();
    Seen = GetWindowRect();
    PostMessage(PSM_PRESSBUTTON, PSBTN_CANCEL);
  }
  owl::TRect Seen;
};

class CentredWindows : public ::testing::Test {
protected:
  // A visible parent at 200,150 of 300 by 200, so its window rectangle is a real one to centre
  // against.
  void SetUp() override
  {
    Parent = new owl::TWindow(nullptr, "parent", &Module);
    Parent->Attr.X = 200;
    Parent->Attr.Y = 150;
    Parent->Attr.W = 300;
    Parent->Attr.H = 200;
    ASSERT_TRUE(Parent->Create());
    ShowWindow(Parent->GetHandle(), SW_SHOW);
  }
  void TearDown() override { delete Parent; }
  // Uses the same truncating halving as the origin table, on screen rectangles.
  void ExpectCentred(const owl::TRect& r)
  {
    owl::TRect p = Parent->GetWindowRect();
    EXPECT_EQ(p.left + (p.Width() - r.Width()) / 2, r.left);
    EXPECT_EQ(p.top + (p.Height() - r.Height()) / 2, r.top);
  }
  owl::TModule Module{"test", GetModuleHandleA(nullptr)};
  owl::TWindow* Parent = nullptr;
};

TEST_F(CentredWindows, ADialogWiderThanItsParentIsCentredOnIt)
{
  TProbeDialog dialog(Parent, 100, &Module);
  EXPECT_EQ(IDCANCEL, dialog.Execute());
  // The dialog must be wider than its parent, so centring has to put it beyond the parent's left
  // edge.
  EXPECT_GT(dialog.Seen.Width(), Parent->GetWindowRect().Width());
  ExpectCentred(dialog.Seen);
}

TEST_F(CentredWindows, ThePropertySheetIsCentred)
{
  TProbeSheet sheet(Parent, "Options", 0, false, PSH_NOAPPLYNOW, nullptr);
  // The sheet is given one page, from dialog resource 101, so it has something to show.
  new owl::TPropertyPage(&sheet, 101, nullptr, &Module);
  EXPECT_EQ(IDCANCEL, sheet.Execute());
  ASSERT_GT(sheet.Seen.Width(), 0);
  ExpectCentred(sheet.Seen);
}

} // namespace
