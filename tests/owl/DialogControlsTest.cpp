// Static, edit and up-down controls of a dialog template and the transfer of
// their values through the dialog's record.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "owl/TDialog.h"
#include "owl/TEdit.h"
#include "owl/TModule.h"
#include "owl/TStatic.h"
#include "owl/TUpDown.h"
#include "tests/support/DialogDriver.h"

using namespace testing_support;

namespace {

// One module for the whole test process, built on the first call from the executable's own
// instance handle; the probe dialog is given it as its module.
owl::TModule* Self()
{
  static owl::TModule self("test", GetModuleHandleA(nullptr));
  return &self;
}

// Two statics, an edit and its spin: a record of 3 x 20 bytes.
class TProbe : public owl::TDialog {
public:
  // Construction order matters: the record is read field by field in the order First, Second,
  // Number, so the three transferring controls must be made in that order. The spin adds no field
  // to the record.
  explicit TProbe(char* record) : owl::TDialog(nullptr, 200, Self())
  {
    First = new owl::TStatic(this, 10, 20);
    First->EnableTransfer();
    Second = new owl::TStatic(this, 11, 20);
    Second->EnableTransfer();
    Number = new owl::TEdit(this, 12, 20);
    Spin = new owl::TUpDown(this, 13);
    SetTransferBuffer(record);
  }
  // The ranges are set after the base SetupWindow. The limits 1 and 4800 are those the tests read
  // back with UDM_GETRANGE32 and the message the refusal test expects.
  void SetupWindow() override
  {
    owl::TDialog::SetupWindow();
    Spin->SetRange(1, 4800);
    Number->SetNumericRange(1, 4800, "Between 1 and 4800, please.");
  }
  owl::TStatic* First;
  owl::TStatic* Second;
  owl::TEdit* Number;
  owl::TUpDown* Spin;
};

// The buffer starts empty, so a failed read gives an empty string. Text longer than 127 characters
// is cut.
std::string ItemText(HWND dialog, int id)
{
  char text[128] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

// Three 20-byte char arrays with no padding between them: the 3 x 20 byte layout the probe's
// controls transfer, in order.
struct TRecord {
  char First[20];
  char Second[20];
  char Number[20];
};

class DialogControls : public ::testing::Test {
protected:
  // Runs before each test so that the up-down class exists when the dialog template's controls are
  // made.
  void SetUp() override
  {
    INITCOMMONCONTROLSEX cc{sizeof cc, ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&cc);
  }
};

// ParseClamped trims blanks (" 72 " gives 72) and clamps to the bounds ("0" and "-5" give 1;
// "4801" and twenty nines give 4800). Empty text, blanks only or trailing letters give no value.
TEST(EditNumber, ParseTable)
{
  struct { const char* text; long expected; bool number; } cases[] = {
    {"300", 300, true},   {" 72 ", 72, true},   {"0", 1, true},       {"-5", 1, true},
    {"4800", 4800, true}, {"4801", 4800, true}, {"99999999999999999999", 4800, true},
    {"", 0, false},       {"abc", 0, false},    {"12x", 0, false},    {"  ", 0, false},
  };
  for (auto& c : cases) {
    auto v = owl::TEdit::ParseClamped(c.text, 1, 4800);
    EXPECT_EQ(c.number, v.has_value()) << c.text;
    if (v && c.number) {
      EXPECT_EQ(c.expected, *v) << c.text;
    }
  }
}

TEST_F(DialogControls, RecordFillsTheControlsAndOkReadsThemBack)
{
  TRecord record{};
  std::memset(record.First, 'a', sizeof record.First); // no terminating zero in its field
  std::strcpy(record.Second, "second");
  std::strcpy(record.Number, "300");
  std::string first, second, number;
  int lower = 0, upper = 0;
  TProbe probe(reinterpret_cast<char*>(&record));
  TDriver driver([&] {
    HWND d = WaitForProcessWindow(GetCurrentProcessId(), "#32770", "Controls Probe", 15000);
    if (!d)
      return;
    // Found as soon as it exists; the fields are filled when it is set up.
    for (int i = 0; i < 500 && ItemText(d, 12).empty(); ++i)
      Sleep(10);
    first = ItemText(d, 10);
    second = ItemText(d, 11);
    number = ItemText(d, 12);
    SendMessageA(GetDlgItem(d, 13), UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower),
                 reinterpret_cast<LPARAM>(&upper));
    // Blanks around the number check that OK stores it trimmed.
    SetDlgItemTextA(d, 12, " 4800 ");
    SetDlgItemTextA(d, 10, "changed");
    PressDialogButton(d, IDOK);
  });
  EXPECT_EQ(IDOK, probe.Execute());
  // The unterminated 20-byte field shows as 19 characters: the transfer keeps at most the field
  // size less one.
  EXPECT_EQ(std::string(19, 'a'), first);
  EXPECT_EQ("second", second);
  EXPECT_EQ("300", number);
  EXPECT_EQ(1, lower);
  EXPECT_EQ(4800, upper);
  EXPECT_STREQ("changed", record.First);
  EXPECT_STREQ("4800", record.Number); // the number without its blanks
}

// Not a number, or a number outside the range: the message, and the dialog
// stays open with the text as typed.
TEST_F(DialogControls, NotANumberInRangeKeepsTheDialogOpen)
{
  // Each is refused by the dialog, although ParseClamped alone would clamp the out-of-range ones;
  // only "12x" is no number at all.
  const char* const refused[] = {"12x", "5000", "0", "-3", "99999999999999999999"};
  TRecord record{};
  std::strcpy(record.Number, "300");
  std::vector<std::string> boxes, kept;
  std::vector<bool> open;
  TProbe probe(reinterpret_cast<char*>(&record));
  TDriver driver([&] {
    HWND d = WaitForProcessWindow(GetCurrentProcessId(), "#32770", "Controls Probe", 15000);
    if (!d)
      return;
    for (const char* text : refused) {
      SetDlgItemTextA(d, 12, text);
      // Set up before OK is pressed, since the box appears during the press; Wait gives the box's
      // text.
      TBoxAnswer answer("Error");
      PressDialogButton(d, IDOK);
      boxes.push_back(answer.Wait());
      open.push_back(IsWindow(d) && IsWindowVisible(d));
      kept.push_back(ItemText(d, 12));
    }
    // A valid number last, so that Execute returns IDOK and the record takes "72".
    SetDlgItemTextA(d, 12, "72");
    PressDialogButton(d, IDOK);
  });
  EXPECT_EQ(IDOK, probe.Execute());
  ASSERT_EQ(std::size(refused), boxes.size());
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_EQ("Between 1 and 4800, please.", boxes[i]) << refused[i] << ": the owner's text";
    EXPECT_TRUE(open[i]) << refused[i];
    EXPECT_EQ(refused[i], kept[i]) << "the text stays as typed";
  }
  EXPECT_STREQ("72", record.Number);
}

TEST_F(DialogControls, CancelLeavesTheRecordAlone)
{
  TRecord record{};
  std::strcpy(record.Number, "300");
  TProbe probe(reinterpret_cast<char*>(&record));
  TDriver driver([&] {
    HWND d = WaitForProcessWindow(GetCurrentProcessId(), "#32770", "Controls Probe", 15000);
    if (!d)
      return;
    // Text that is no number, yet Cancel closes the dialog without a message and without writing
    // the record.
    SetDlgItemTextA(d, 12, "abc");
    PressDialogButton(d, IDCANCEL);
  });
  EXPECT_EQ(IDCANCEL, probe.Execute());
  EXPECT_STREQ("300", record.Number);
}

} // namespace
