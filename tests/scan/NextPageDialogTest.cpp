// The prompts after a scanned batch, driven as a user (and the clock) would.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>
#include <string>
#include "base/SettingsStore.h"
#include "owl/TModule.h"
#include "scan/TNextPageDialogs.h"
#include "tests/support/LanguageLibrary.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

namespace {

owl::TModule* Strings()
{
  return EnglishLanguageLibrary();
}

// Reads up to 299 characters of a dialog control's text; a control that does not exist gives an
// empty string.
std::string ItemText(HWND dialog, int id)
{
  char text[300] = {};
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

// What the user thread saw and did.
struct TUser {
  // Wait only reads the texts; each other action answers the dialog in one particular way.
  enum TKind { Wait, Yes, No, Tick, TickAndCheck, Ok, Stop, EscapeChecked, CloseBox };
  explicit TUser(TKind action) : Action(action) {}
  TKind Action;
  std::string Title, Text, Check, YesText, NoText;
  // A value of -1 marks a gauge that was never read; ExtraTicks counts the timer messages sent
  // after the first 14, until the dialog closed.
  int GaugeBefore = -1, GaugeMax = -1, ExtraTicks = 0;
  bool OpenAfter14 = false;
  bool Found = false;
};

DWORD WINAPI Use(void* p)
{
  auto* u = static_cast<TUser*>(p);
  // Runs on its own thread while the test thread sits in the modal dialog; waits up to 10 seconds
  // for a standard dialog window (#32770) of this process, and on timeout leaves Found false.
  HWND dialog = WaitForProcessWindow(GetCurrentProcessId(), "#32770", "Velmora", 10000);
  if (!dialog) return 0;
  u->Found = true;
  u->Title = ItemText(dialog, 108);
  // The two dialogs keep their message in different controls; the Ok and Stop actions are used
  // only with the placing dialog.
  u->Text = ItemText(dialog, u->Action == TUser::Ok || u->Action == TUser::Stop ? 102 : 101);
  u->Check = ItemText(dialog, 103);
  u->YesText = ItemText(dialog, 6);
  u->NoText = ItemText(dialog, 7);
  HWND gauge = GetDlgItem(dialog, 102);
  switch (u->Action) {
  case TUser::TickAndCheck:
    SendDlgItemMessageA(dialog, 103, BM_SETCHECK, BST_CHECKED, 0);
    [[fallthrough]];
  case TUser::Tick: {
    u->GaugeBefore = static_cast<int>(SendMessageA(gauge, PBM_GETPOS, 0, 0));
    u->GaugeMax = static_cast<int>(SendMessageA(gauge, PBM_GETRANGE, FALSE, 0));
    // SendMessage runs the dialog's timer handling on the dialog's own thread; 14 ticks must leave
    // it open with the gauge at 14 or more out of 15.
    for (int i = 0; i < 14; ++i) SendMessageA(dialog, WM_TIMER, 1, 0);
    u->OpenAfter14 = IsWindow(dialog) && SendMessageA(gauge, PBM_GETPOS, 0, 0) >= 14;
    // The clock's own tick may have come in between: at most two more.
    while (IsWindow(dialog) && u->ExtraTicks < 5) {
      SendMessageA(dialog, WM_TIMER, 1, 0);
      ++u->ExtraTicks;
      Sleep(50);
    }
    break;
  }
  case TUser::Yes:
    SendDlgItemMessageA(dialog, 103, BM_SETCHECK, BST_CHECKED, 0);
    PressDialogButton(dialog, IDYES);
    break;
  case TUser::No:
    PressDialogButton(dialog, IDNO);
    break;
  case TUser::EscapeChecked:
    SendDlgItemMessageA(dialog, 103, BM_SETCHECK, BST_CHECKED, 0);
    // Through the dialog's own keyboard handling, as a key press goes.
    PostMessageA(GetDlgItem(dialog, IDYES), WM_KEYDOWN, VK_ESCAPE, 0);
    break;
  case TUser::CloseBox:
    // Posted, so the close request is handled in the dialog's own loop, just as a click on the
    // close box would be.
    PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    break;
  case TUser::Ok:
    PressDialogButton(dialog, IDOK);
    break;
  case TUser::Stop:
    PressDialogButton(dialog, IDCANCEL);
    break;
  default:
    break;
  }
  return 0;
}

template <class Dialog>
int RunDialog(TUser& user, owl::TModule* strings)
{
  // The user thread starts before Execute, which blocks in the dialog's loop; the thread's
  // SendMessage calls are handled inside that loop.
  HANDLE thread = CreateThread(nullptr, 0, Use, &user, 0, nullptr);
  Dialog dialog(nullptr, strings);
  int result = dialog.Execute();
  // Waits up to 20 seconds for the user thread to finish before closing its handle.
  WaitForSingleObject(thread, 20000);
  CloseHandle(thread);
  return result;
}

class NextPageDialogTest : public ::testing::Test {
protected:
  // Each test starts with no stored answer.
  void SetUp() override { DeleteRegistryTree(HKEY_CURRENT_USER, "Software\\Orvenwick\\Velmora"); }
};

TEST_F(NextPageDialogTest, NobodyAnswersAndTheCountdownSaysNo)
{
  // Storing 1 first means the 0 read back at the end shows that the countdown's No wrote the
  // unticked box.
  WriteSettingInt("General", "AskForScanNextPage", 1);
  TUser user{TUser::Tick};
  EXPECT_EQ(IDNO, RunDialog<TScanNextPageDialog>(user, Strings()));
  ASSERT_TRUE(user.Found);
  EXPECT_EQ(0, user.GaugeBefore);
  EXPECT_EQ(15, user.GaugeMax);
  EXPECT_TRUE(user.OpenAfter14);
  EXPECT_GE(user.ExtraTicks, 1);
  EXPECT_LE(user.ExtraTicks, 2);
  EXPECT_EQ(0, ReadSettingInt("General", "AskForScanNextPage", -1));
  EXPECT_EQ("Scan another page?", user.Title);
  EXPECT_EQ("&Yes", user.YesText);
}

TEST_F(NextPageDialogTest, AnswersAndTheDoNotAskBox)
{
  // The stored setting follows the box, not the answer: Yes with the box ticked stores 1, and No
  // with it unticked stores 0.
  TUser yes{TUser::Yes};
  EXPECT_EQ(IDYES, RunDialog<TScanNextPageDialog>(yes, Strings()));
  EXPECT_EQ(1, ReadSettingInt("General", "AskForScanNextPage", -1));
  TUser no{TUser::No};
  EXPECT_EQ(IDNO, RunDialog<TScanNextPageDialog>(no, Strings()));
  EXPECT_EQ(0, ReadSettingInt("General", "AskForScanNextPage", -1));
  // The countdown's No stores the box as well.
  TUser ticked{TUser::TickAndCheck};
  EXPECT_EQ(IDNO, RunDialog<TScanNextPageDialog>(ticked, Strings()));
  EXPECT_EQ(1, ReadSettingInt("General", "AskForScanNextPage", -1));
}

TEST_F(NextPageDialogTest, EscapeAndTheCloseBoxAnswerNoAndStoreTheBox)
{
  TUser escape{TUser::EscapeChecked};
  EXPECT_EQ(IDNO, RunDialog<TScanNextPageDialog>(escape, Strings()));
  EXPECT_TRUE(escape.Found);
  EXPECT_EQ(1, ReadSettingInt("General", "AskForScanNextPage", -1));
  TUser close{TUser::CloseBox};
  EXPECT_EQ(IDNO, RunDialog<TScanNextPageDialog>(close, Strings()));
  EXPECT_EQ(0, ReadSettingInt("General", "AskForScanNextPage", -1));
}

TEST_F(NextPageDialogTest, WithoutTheLanguagesTextsTheTemplatesStay)
{
  TUser user{TUser::No};
  // With no language module, the dialog shows the texts of its template.
  EXPECT_EQ(IDNO, RunDialog<TScanNextPageDialog>(user, nullptr));
  EXPECT_EQ("Yes", user.YesText);
  EXPECT_EQ("No", user.NoText);
  EXPECT_EQ("Do not ask this question again", user.Check);
  EXPECT_EQ("*", user.Text);
  EXPECT_EQ("*", user.Title);
}

TEST_F(NextPageDialogTest, PlacingTheNextPage)
{
  TUser ok{TUser::Ok};
  EXPECT_EQ(IDOK, RunDialog<TPlaceNextPageDialog>(ok, Strings()));
  EXPECT_EQ("Place the next page", ok.Title);
  EXPECT_EQ("Place the next page on the scanner and press OK. Press Stop to end scanning.", ok.Text);
  TUser stop{TUser::Stop};
  EXPECT_EQ(IDCANCEL, RunDialog<TPlaceNextPageDialog>(stop, nullptr));
  EXPECT_EQ("*", stop.Title);
}

} // namespace
