// The option dialogs of qv_dialogs.dll with the English language library:
// the units of the line thickness dialog, and the dialog driven as a user
// would, its result read back from "Draw".
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>
#include "base/SettingsStore.h"
#include "drawdialogs/QvDialogs.h"
#include "drawdialogs/ThicknessUnits.h"
#include "owl/Handles.h"
#include "resources/LanguageIds.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/ScreenPictures.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

namespace {

// A width in pixels, its display unit and dpi, and the text expected for them.
struct TShowCase {
  int Thickness, Unit, Dpi;
  const char* Text;
};

TEST(ThicknessUnitsTest, WidthsShowInTheirUnitWithFourDecimalsAtMost)
{
  // At 96 dpi, 3 pixels is 3/96 × 2.54 = 0.079375 cm, shown as "0.0794". 15 pixels at 300 dpi is
  // 0.05 inch, shown without trailing zeros. 500 pixels shows as "100" and 0 as "1". With a dpi of
  // 0 the inch text is the pixel count, "10".
  const TShowCase cases[] = {
    {3, UnitPixels, 96, "3"},     {3, UnitCm, 96, "0.0794"},    {7, UnitCm, 96, "0.1852"},
    {8, UnitCm, 96, "0.2117"},    {5, UnitCm, 96, "0.1323"},    {2, UnitCm, 96, "0.0529"},
    {15, UnitInch, 300, "0.05"},  {500, UnitPixels, 96, "100"}, {0, UnitPixels, 96, "1"},
    {10, UnitInch, 0, "10"},
  };
  for (const TShowCase& c : cases)
    EXPECT_EQ(c.Text, ThicknessText(c.Thickness, c.Unit, c.Dpi, '.')) << c.Thickness << " in unit " << c.Unit;
  // The separator is passed in, so a ',' locale shows "0,0794".
  EXPECT_EQ("0,0794", ThicknessText(3, UnitCm, 96, ',')) << "the user's decimal separator";
}

struct TParseCase {
  const char* Text;
  int Unit, Dpi;
  int Pixels; // truncated; -1: not a number
};

TEST(ThicknessUnitsTest, TypedTextsReadBackAsPixelsAndHugeOrNonNumbersAreRefused)
{
  // "0.0794" cm at 96 dpi is 0.0794 × 96 / 2.54 = 3.0009, which truncates to 3. "0.1852" is 6.9997
  // and truncates to 6, not 7. An empty text reads as one of its unit: 1 pixel, or 37 for one cm
  // (37.795). Huge numbers are held to MaxTypedThickness. Infinity, NaN and text with trailing
  // letters are refused.
  const TParseCase cases[] = {
    {"0.0794", UnitCm, 96, 3}, {"0.1852", UnitCm, 96, 6}, {"0.0529", UnitCm, 96, 1},
    {"", UnitPixels, 96, 1},   {"", UnitCm, 96, 37},      {"2.7", UnitPixels, 96, 2},
    {"500", UnitPixels, 96, 500}, {"0.05", UnitInch, 300, 15},
    {"1e12", UnitPixels, 96, MaxTypedThickness}, {"1e300", UnitInch, 300, MaxTypedThickness},
    {"inf", UnitPixels, 96, -1}, {"nan", UnitPixels, 96, -1}, {"abc", UnitPixels, 96, -1},
    {"12abc", UnitPixels, 96, -1},
  };
  for (const TParseCase& c : cases) {
    float pixels = 0;
    const bool number = ParseThicknessText(c.Text, c.Unit, c.Dpi, '.', &pixels);
    if (c.Pixels < 0) {
      EXPECT_FALSE(number) << c.Text;
    } else {
      ASSERT_TRUE(number) << c.Text;
      EXPECT_EQ(c.Pixels, static_cast<int>(pixels)) << c.Text;
    }
  }
}

class OptionDialogTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    Library.Reset(::LoadLibraryExA((BinDir() + QV_DIALOGS_FILE_NAME).c_str(), nullptr,
                                   LOAD_WITH_ALTERED_SEARCH_PATH));
    ASSERT_TRUE(Library);
    // The English language library is loaded as a data file only, for its string resources. The
    // ids passed to each dialog are looked up in it.
    Strings.Reset(::LoadLibraryExA((BinDir() + "qv_endll.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    ASSERT_TRUE(Strings);
    auto make = reinterpret_cast<TMakeDialogs>(
      reinterpret_cast<void*>(::GetProcAddress(Library.Get(), QV_DIALOGS_MAKE_EXPORT)));
    ASSERT_NE(nullptr, make);
    Dialogs = make();
    ASSERT_NE(nullptr, Dialogs);
  }
  void TearDown() override
  {
    if (Dialogs)
      Dialogs->Release();
  }

  // Runs the line thickness dialog at dpi while work drives it; the result.
  bool LineThickness(int dpi, const std::function<void(HWND)>& work)
  {
    // The string ids for OK, Cancel, the caption and the label. The caption is what the driver
    // searches for below.
    const unsigned short ids[] = {IDS_DIALOG_OK, IDS_DIALOG_CANCEL, IDS_LINE_THICKNESS_CAPTION,
                                  IDS_LINE_THICKNESS_LABEL};
    TDriver driver([&] {
      // The window is found by the dialog class and the English caption, so the language library
      // must supply "Line thickness".
      HWND dialog = WaitForProcessWindow(::GetCurrentProcessId(), "#32770", "Line thickness", 15000);
      if (dialog)
        work(dialog);
    });
    // The dialog has no owner, and dpi is used to convert between units.
    return Dialogs->LineThicknessDialog(nullptr, dpi, Strings.Get(), ids);
  }

  static std::string EditText(HWND dialog)
  {
    char text[64] = "";
    ::GetDlgItemTextA(dialog, 101, text, sizeof text);
    return text;
  }
  static void Type(HWND dialog, const char* text) { ::SetDlgItemTextA(dialog, 101, text); }
  static void Spin(HWND dialog, bool up)
  {
    ::SendMessageA(dialog, WM_VSCROLL, up ? SB_LINEUP : SB_LINEDOWN, reinterpret_cast<LPARAM>(::GetDlgItem(dialog, 102)));
  }
  static void ChooseUnit(HWND dialog, int unit)
  {
    HWND list = ::GetDlgItem(dialog, 103);
    ::SendMessageA(list, CB_SETCURSEL, unit, 0);
    ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(103, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  }

  owl::TLibraryHandle Library;
  owl::TLibraryHandle Strings;
  QvDialogs* Dialogs = nullptr;
};

TEST_F(OptionDialogTest, TheLineThicknessDialogStartsFromDrawAndStoresWhatWasTyped)
{
  // The settings persist between tests, so each test writes the values it starts from.
  WriteSettingInt("Draw", "LineType", 0);
  WriteSettingInt("Draw", "LineThickness", 7);
  std::string shown, label, ok;
  EXPECT_TRUE(LineThickness(96, [&](HWND dialog) {
    shown = EditText(dialog);
    char text[64] = "";
    ::GetDlgItemTextA(dialog, IDOK, text, sizeof text);
    ok = text;
    // The 500 is kept even though ThicknessText shows 500 pixels as "100".
    Type(dialog, "500");
    PressDialogButton(dialog, IDOK);
  }));
  EXPECT_EQ("7", shown);
  EXPECT_EQ("OK", ok);
  EXPECT_EQ(500, ReadSettingInt("Draw", "LineThickness", -1)) << "a typed width is stored as typed";
  EXPECT_EQ(0, ReadSettingInt("Draw", "LineType", -1));

  // Cancel stores nothing.
  EXPECT_FALSE(LineThickness(96, [&](HWND dialog) {
    Type(dialog, "3");
    PressDialogButton(dialog, IDCANCEL);
  }));
  EXPECT_EQ(500, ReadSettingInt("Draw", "LineThickness", -1));
}

TEST_F(OptionDialogTest, UnitsAndArrowsKeepTheWidthAndAHugeWidthIsCut)
{
  WriteSettingInt("Draw", "LineType", 0);
  WriteSettingInt("Draw", "LineThickness", 7);
  std::string inCm, up, down;
  EXPECT_TRUE(LineThickness(96, [&](HWND dialog) {
    ChooseUnit(dialog, UnitCm);
    inCm = EditText(dialog);
    Spin(dialog, true);
    up = EditText(dialog);
    Spin(dialog, false);
    down = EditText(dialog);
    PressDialogButton(dialog, IDOK);
  }));
  EXPECT_EQ("0.1852", inCm);
  EXPECT_EQ("0.2117", up) << "from 7 pixels the up arrow gives 8";
  EXPECT_EQ("0.1852", down) << "8 shown, read back as 7, less one";
  EXPECT_EQ(UnitCm, ReadSettingInt("Draw", "LineType", -1));
  // OK reads "0.1852" cm back as 6.9997 pixels, truncated to 6, and the chosen unit is stored as
  // LineType.
  EXPECT_EQ(6, ReadSettingInt("Draw", "LineThickness", -1));

  WriteSettingInt("Draw", "LineType", 0);
  EXPECT_TRUE(LineThickness(96, [&](HWND dialog) {
    // 1e12 is a number, so it is accepted and held to MaxTypedThickness rather than refused.
    Type(dialog, "1e12");
    PressDialogButton(dialog, IDOK);
  }));
  EXPECT_EQ(MaxTypedThickness, ReadSettingInt("Draw", "LineThickness", -1));
}

TEST_F(OptionDialogTest, ATextThatIsNoNumberIsSaidSoAndKeepsTheWidth)
{
  WriteSettingInt("Draw", "LineType", 0);
  WriteSettingInt("Draw", "LineThickness", 4);
  std::string message;
  EXPECT_TRUE(LineThickness(96, [&](HWND dialog) {
    Type(dialog, "inf");
    PressDialogButton(dialog, IDOK);
    // Pressing OK with "inf" brings a message box. Its text is taken while the dialog keeps
    // running, and the stored width stays 4.
    TBoxAnswer box("Velmora");
    message = box.Wait();
  }));
  EXPECT_EQ("'inf' is not a valid floating point value", message);
  EXPECT_EQ(4, ReadSettingInt("Draw", "LineThickness", -1));
}

} // namespace

namespace {

// Reuses the library and language loading of OptionDialogTest.
class ColorDialogTest : public OptionDialogTest {
protected:
  bool Color(const std::function<void(HWND)>& work)
  {
    const unsigned short ids[] = {IDS_DIALOG_OK, IDS_DIALOG_CANCEL, IDS_COLOR_CAPTION, IDS_COLOR_SELECTED_GROUP,
                                  IDS_COLOR_RED, IDS_COLOR_BLUE, IDS_COLOR_GREEN};
    TDriver driver([&] {
      // Found by the English caption "Colour".
      HWND dialog = WaitForProcessWindow(::GetCurrentProcessId(), "#32770", "Colour", 15000);
      if (dialog)
        work(dialog);
    });
    return Dialogs->ColorDialog(nullptr, Strings.Get(), ids);
  }
  // The edits 201, 202 and 203 hold red, green and blue, matching the order in which StoredColor
  // reads them.
  static std::string Edit(HWND dialog, int id)
  {
    char text[32] = "";
    ::GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
  }
  // Down and up are sent straight to the dialog at a point in its client area, with no real mouse.
  static void Click(HWND dialog, int x, int y)
  {
    ::SendMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    ::SendMessageA(dialog, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  }
  static void WriteColor(int red, int green, int blue)
  {
    WriteSettingInt("Draw", "ColorRed", red);
    WriteSettingInt("Draw", "ColorGreen", green);
    WriteSettingInt("Draw", "ColorBlue", blue);
  }
  static std::string StoredColor()
  {
    return std::to_string(ReadSettingInt("Draw", "ColorRed", -1)) + "," +
           std::to_string(ReadSettingInt("Draw", "ColorGreen", -1)) + "," +
           std::to_string(ReadSettingInt("Draw", "ColorBlue", -1));
  }
};

TEST_F(ColorDialogTest, StartsFromDrawAndCancelStoresNothing)
{
  WriteColor(10, 20, 30);
  std::string shown;
  EXPECT_FALSE(Color([&](HWND dialog) {
    // 99 is typed into red before Cancel, to show that Cancel drops a change made in the dialog.
    shown = Edit(dialog, 201) + "," + Edit(dialog, 202) + "," + Edit(dialog, 203);
    ::SetDlgItemTextA(dialog, 201, "99");
    PressDialogButton(dialog, IDCANCEL);
  }));
  EXPECT_EQ("10,20,30", shown);
  EXPECT_EQ("10,20,30", StoredColor());
}

TEST_F(ColorDialogTest, TypedValuesAreHeldToTheirRangeAndOkStoresThem)
{
  WriteColor(0, 0, 0);
  std::string red300, redMinus, red12abc, barAt255;
  EXPECT_TRUE(Color([&](HWND dialog) {
    ::SetDlgItemTextA(dialog, 201, "300");
    red300 = Edit(dialog, 201);
    ::SetDlgItemTextA(dialog, 201, "-4");
    redMinus = Edit(dialog, 201);
    ::SetDlgItemTextA(dialog, 202, "12abc");
    red12abc = Edit(dialog, 202);
    ::SetDlgItemTextA(dialog, 203, "255");
    // Blue's bar runs upside down: 255 sits at position 0, so one line down, to position 1, gives
    // 254. The final stored value is red 0 (from -4), green 12 and blue 254.
    barAt255 = std::to_string(::GetScrollPos(::GetDlgItem(dialog, 213), SB_CTL));
    // The down arrow of blue's bar gives 254.
    ::SendMessageA(dialog, WM_VSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(::GetDlgItem(dialog, 213)));
    PressDialogButton(dialog, IDOK);
  }));
  EXPECT_EQ("255", red300);
  EXPECT_EQ("0", redMinus);
  EXPECT_EQ("12", red12abc);
  EXPECT_EQ("0", barAt255) << "255 stands at the top";
  EXPECT_EQ("0,12,254", StoredColor());
}

// Keys typed into the edits one by one, as the keyboard sends them ('\b' is
// Backspace), after the whole text was selected: the typed box shows them
// in their order, and the other boxes keep their text and caret.
TEST_F(ColorDialogTest, KeysTypedIntoABoxComeOutInTheirOrder)
{
  // Each case starts from 10,20,30 and types over the selected box. In "300\b", 300 is held to 255
  // and Backspace leaves "25". In "05", 0 then 5 reads as 5.
  const struct { int edit; const char* keys; const char* shown; } cases[] = {
    {201, "125", "125,20,30"},   // not "521"
    {202, "300", "10,255,30"},   // held to 255
    {202, "300\b", "10,25,30"}, // typing goes on at the end of the held value
    {203, "7\b9", "10,20,9"},   // an emptied box reads 0, selected, and the next key replaces it
    {201, "05", "5,20,30"},
  };
  for (const auto& c : cases) {
    WriteColor(10, 20, 30);
    std::string shown;
    bool othersKept = true;
    EXPECT_FALSE(Color([&](HWND dialog) {
      HWND edit = ::GetDlgItem(dialog, c.edit);
      // The other boxes get their caret at 1. If a key rewrote one of them, that caret would be
      // lost, and the check below catches it.
      for (int other : {201, 202, 203})
        if (other != c.edit)
          ::SendDlgItemMessageA(dialog, other, EM_SETSEL, 1, 1);
      ::SendMessageA(edit, EM_SETSEL, 0, -1);
      for (const char* k = c.keys; *k; ++k)
        ::SendMessageA(edit, WM_CHAR, static_cast<WPARAM>(*k), 1);
      shown = Edit(dialog, 201) + "," + Edit(dialog, 202) + "," + Edit(dialog, 203);
      for (int other : {201, 202, 203}) {
        DWORD start = 0, end = 0;
        ::SendDlgItemMessageA(dialog, other, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                              reinterpret_cast<LPARAM>(&end));
        if (other != c.edit && (start != 1 || end != 1))
          othersKept = false;
      }
      PressDialogButton(dialog, IDCANCEL);
    }));
    EXPECT_EQ(c.shown, shown) << "keys \"" << c.keys << "\" in " << c.edit;
    EXPECT_TRUE(othersKept) << "keys \"" << c.keys << "\" in " << c.edit << " rewrote another box";
  }
}

// Click points are the dialog's client coordinates. The spectrum starts at (8,8), so 8+1 is its
// column 0. The ramp starts at (60,144), and the black and white swatches at (8,144) and
// (336,144).
TEST_F(ColorDialogTest, PicksFromTheSpectrumTheRampAndTheSwatches)
{
  WriteColor(1, 2, 3);
  std::vector<std::string> picked;
  EXPECT_TRUE(Color([&](HWND dialog) {
    auto now = [&] { picked.push_back(Edit(dialog, 201) + "," + Edit(dialog, 202) + "," + Edit(dialog, 203)); };
    Click(dialog, 8 + 1, 8 + 65);        // spectrum (0, 64): red
    now();
    Click(dialog, 8 + 121, 8 + 65);      // (120, 64): green
    now();
    // x = 8 is one pixel left of the spectrum, so the previous pick, 0,255,0, stays.
    Click(dialog, 8, 8 + 65);            // the edge picks nothing
    now();
    Click(dialog, 60 + 129, 144 + 5);    // ramp column 128
    now();
    Click(dialog, 336 + 10, 144 + 10);   // white swatch
    now();
    Click(dialog, 8 + 10, 144 + 10);     // black swatch
    now();
    Click(dialog, 8 + 1, 8 + 128);       // (0, 127)
    now();
    PressDialogButton(dialog, IDOK);
  }));
  EXPECT_EQ((std::vector<std::string>{"255,0,0", "0,255,0", "0,255,0", "128,128,128", "255,255,255", "0,0,0",
                                      "3,0,0"}),
            picked);
  // OK stores the last pick, the one from spectrum point (0, 127).
  EXPECT_EQ("3,0,0", StoredColor());
}

} // namespace

namespace {

// A click on the text dialog's second tab, as the mouse gives it.
void ClickSecondTab(HWND dialog)
{
  // Control 302 is the tab control. The item rectangle is in its own client coordinates, which is
  // what its mouse messages take.
  HWND tabs = ::GetDlgItem(dialog, 302);
  RECT second{};
  ::SendMessageA(tabs, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
  const LPARAM at = MAKELPARAM((second.left + second.right) / 2, (second.top + second.bottom) / 2);
  ::SendMessageA(tabs, WM_LBUTTONDOWN, MK_LBUTTON, at);
  ::SendMessageA(tabs, WM_LBUTTONUP, 0, at);
}

class TextDialogTest : public OptionDialogTest {
protected:
  bool Text(const std::function<void(HWND)>& work)
  {
    const unsigned short ids[] = {IDS_DIALOG_OK,       IDS_DIALOG_CANCEL,   IDS_TEXT_CAPTION,   IDS_TEXT_FONT_GROUP,
                                  IDS_TEXT_ENTER,      IDS_TEXT_PREVIEW,    IDS_TEXT_FONT_NAME, IDS_TEXT_FONT_SIZE,
                                  IDS_TEXT_FONT_STYLE, IDS_TEXT_BOLD,       IDS_TEXT_ITALIC,    IDS_TEXT_UNDERLINE,
                                  IDS_TEXT_STRIKEOUT,  IDS_TEXT_EXAMPLE};
    TDriver driver([&] {
      // Found by the English caption "Text".
      HWND dialog = WaitForProcessWindow(::GetCurrentProcessId(), "#32770", "Text", 15000);
      if (dialog)
        work(dialog);
    });
    return Dialogs->TextDialog(nullptr, Strings.Get(), ids);
  }
  static std::string Item(HWND dialog, int id)
  {
    char text[256] = "";
    ::GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
  }
};

TEST_F(TextDialogTest, StartsFromDrawAndOkWritesEveryValue)
{
  // Bold is stored as 2. Only 1 turns a style on, so OK writes it back as 0.
  WriteSettingInt("Draw", "FontSize", 72);
  WriteSettingInt("Draw", "FontStyleBold", 2);
  WriteSettingInt("Draw", "FontStyleItalic", 1);
  WriteSettingInt("Draw", "FontStyleUnderline", 0);
  WriteSettingInt("Draw", "FontStyleStrikeout", 0);
  WriteSettingString("Draw", "LastText", "Hello");
  std::string size, text;
  bool bold = true, italic = false, escClosed = false;
  EXPECT_TRUE(Text([&](HWND dialog) {
    // 313 is the size list, 305 the text box, 315 and 316 the bold and italic check boxes, and 311
    // the font list.
    size = Item(dialog, 313);
    text = Item(dialog, 305);
    bold = ::IsDlgButtonChecked(dialog, 315) == BST_CHECKED;
    italic = ::IsDlgButtonChecked(dialog, 316) == BST_CHECKED;
    // Esc does not close the dialog.
    ::SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    escClosed = !::IsWindow(dialog);
    ::SetDlgItemTextA(dialog, 305, "World");
    PressDialogButton(dialog, IDOK);
  }));
  EXPECT_EQ("72", size);
  EXPECT_EQ("Hello", text);
  EXPECT_FALSE(bold) << "a style is on only when its value is 1";
  EXPECT_TRUE(italic);
  EXPECT_FALSE(escClosed);
  EXPECT_EQ(0, ReadSettingInt("Draw", "FontStyleBold", -1));
  EXPECT_EQ(1, ReadSettingInt("Draw", "FontStyleItalic", -1));
  EXPECT_EQ(72, ReadSettingInt("Draw", "FontSize", -1));
  char stored[64] = "";
  ReadSettingString("Draw", "LastText", "", stored, sizeof stored);
  EXPECT_STREQ("World", stored);
  ReadSettingString("Draw", "FontName", "", stored, sizeof stored);
  EXPECT_STRNE("", stored) << "the selected font is written";
}

// The stored font is selected when its name is written as the list has
// it; in another case it is not found, and the first font is selected.
TEST_F(TextDialogTest, TheStoredFontIsFoundOnlyAsWritten)
{
  // Stores a font name, opens the dialog, lists its fonts when asked, and returns the one shown as
  // selected. Button 301 closes the dialog, the same way the other tests do when they expect
  // false.
  auto selected = [this](const std::string& stored, std::vector<std::string>* list) {
    WriteSettingString("Draw", "FontName", stored.c_str());
    std::string chosen;
    Text([&](HWND dialog) {
      HWND fonts = ::GetDlgItem(dialog, 311);
      const LRESULT count = ::SendMessageA(fonts, CB_GETCOUNT, 0, 0);
      for (LRESULT i = 0; list && i < count; ++i) {
        char entry[64] = "";
        ::SendMessageA(fonts, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(entry));
        list->push_back(entry);
      }
      chosen = Item(dialog, 311);
      PressDialogButton(dialog, 301);
    });
    return chosen;
  };
  std::vector<std::string> list;
  // A first run with an empty name only collects the list of fonts.
  selected("", &list);
  auto lowered = [](std::string name) {
    for (char& c : name)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
  };
  // A font after the first whose name has capitals, and no font of its name in small letters.
  std::string font;
  // The search starts at index 1, so a correct pick can be told apart from the fallback to
  // list[0].
  for (std::size_t i = 1; i < list.size() && font.empty(); ++i)
    if (lowered(list[i]) != list[i] && std::find(list.begin(), list.end(), lowered(list[i])) == list.end())
      font = list[i];
  ASSERT_FALSE(font.empty()) << "no font with capitals after the first";
  EXPECT_EQ(font, selected(font, nullptr));
  // The small letter name is checked above to be absent from the list, so the lookup by exact case
  // fails and the first font is shown.
  EXPECT_EQ(list[0], selected(lowered(font), nullptr)) << "found in another case";
  // No listed name starts with '@', the prefix GDI gives vertical fonts.
  for (const std::string& name : list)
    EXPECT_NE('@', name[0]) << name;
}

// A stored text longer than the text tool reads (written by hand or by an
// older version) is shown and stored again cut to what the tool reads.
TEST_F(TextDialogTest, AStoredTextLongerThanTheToolReadsIsCut)
{
  const std::string long300(300, 'q');
  WriteSettingString("Draw", "LastText", long300.c_str());
  std::string shown;
  EXPECT_TRUE(Text([&](HWND dialog) {
    // The buffer is larger than the 300 letters stored, so any cut comes from the dialog, not from
    // this read.
    char text[512] = "";
    ::GetDlgItemTextA(dialog, 305, text, sizeof text);
    shown = text;
    PressDialogButton(dialog, IDOK);
  }));
  EXPECT_EQ(std::string(QV_DIALOGS_TEXT_CHARS, 'q'), shown);
  char stored[512] = "";
  ReadSettingString("Draw", "LastText", "", stored, sizeof stored);
  EXPECT_EQ(std::string(QV_DIALOGS_TEXT_CHARS, 'q'), stored);
}

// As it opens: the text box has the focus with its text selected, the
// dialog has no border icons, and the Font tab shows its group box.
TEST_F(TextDialogTest, OpensWithTheTextSelectedInTheFocusedBoxAndTheFontTabHasItsGroup)
{
  WriteSettingString("Draw", "LastText", "Hello");
  HWND focus = nullptr, edit = nullptr;
  // Start and end begin at 99, so an EM_GETSEL that never answered shows up in the checks.
  DWORD start = 99, end = 99;
  LONG_PTR style = 0;
  std::vector<std::string> groupsOnText, groupsOnFont;
  // Collects the captions of the visible group boxes in child order, so a tab showing the other
  // page's box would be seen.
  auto groups = [](HWND dialog) {
    std::vector<std::string> shown;
    for (HWND c = ::GetWindow(dialog, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
      char cls[32] = "", text[64] = "";
      ::GetClassNameA(c, cls, sizeof cls);
      ::GetWindowTextA(c, text, sizeof text);
      if (::lstrcmpiA(cls, "Button") == 0 && (::GetWindowLongPtrA(c, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX &&
          ::IsWindowVisible(c))
        shown.push_back(text);
    }
    return shown;
  };
  EXPECT_FALSE(Text([&](HWND dialog) {
    // Answered once the dialog's modal loop runs, so after it was shown.
    ::SendMessageA(dialog, WM_NULL, 0, 0);
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    ::GetGUIThreadInfo(::GetWindowThreadProcessId(dialog, nullptr), &info);
    focus = info.hwndFocus;
    edit = ::GetDlgItem(dialog, 305);
    ::SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    style = ::GetWindowLongPtrA(dialog, GWL_STYLE);
    groupsOnText = groups(dialog);
    ClickSecondTab(dialog);
    groupsOnFont = groups(dialog);
    PressDialogButton(dialog, 301);
  }));
  EXPECT_TRUE(edit && focus == edit) << "the focus is on another control";
  EXPECT_EQ(0u, start);
  // 5 is the length of "Hello".
  EXPECT_EQ(5u, end) << "the text is selected";
  EXPECT_EQ(0, style & WS_SYSMENU) << "no border icons, so no close box";
  // WS_THICKFRAME gives a sizing border even without the system menu.
  EXPECT_NE(0, style & WS_THICKFRAME);
  EXPECT_EQ(std::vector<std::string>{"Text"}, groupsOnText);
  EXPECT_EQ(std::vector<std::string>{"Font"}, groupsOnFont);
}

// What the screen shows: the text in the drawing colour in its preview box
// on the first tab, the sample in the text colour on the second, above the
// tab control.
TEST_F(TextDialogTest, ScreenshotsShowTheTextPreviewAndTheFontSample)
{
  WriteSettingString("Draw", "LastText", "WWW");
  WriteSettingInt("Draw", "FontSize", 48);
  WriteSettingInt("Draw", "ColorRed", 255);
  WriteSettingInt("Draw", "ColorGreen", 0);
  WriteSettingInt("Draw", "ColorBlue", 0);
  // The pixels of colour that the screen shows in the dialog's visible
  // picture box, once there are many.
  auto waitForColour = [](HWND dialog, COLORREF colour) {
    RECT box{};
    for (HWND c = ::GetWindow(dialog, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
      if ((::GetWindowLongPtrA(c, GWL_STYLE) & SS_TYPEMASK) == SS_OWNERDRAW && ::IsWindowVisible(c)) {
        char cls[32] = "";
        ::GetClassNameA(c, cls, sizeof cls);
        if (::lstrcmpiA(cls, "Static") == 0)
          ::GetWindowRect(c, &box);
      }
    RECT frame;
    ::GetWindowRect(dialog, &frame);
    const DWORD start = ::GetTickCount();
    for (;;) {
      const TPixels shot = ScreenPixels(dialog);
      int seen = 0;
      for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
          seen += shot.At(x - frame.left, y - frame.top) == colour;
      // Polls every 20 ms until 100 matching pixels are seen or 5 seconds pass, then returns the
      // count either way.
      if (seen >= 100 || ::GetTickCount() - start > 5000)
        return seen;
      ::Sleep(20);
    }
  };
  int red = 0, black = 0;
  EXPECT_FALSE(Text([&](HWND dialog) {
    // Brought to the top so the screen capture shows the dialog and not windows over it.
    ShowOnTop(dialog);
    red = waitForColour(dialog, RGB(255, 0, 0));
    KeepScreenshot(dialog, "text_dialog_text.bmp");
    ClickSecondTab(dialog);
    // On the Font tab the sample is drawn in the window text colour, not in the drawing colour set
    // above.
    black = waitForColour(dialog, ::GetSysColor(COLOR_WINDOWTEXT));
    KeepScreenshot(dialog, "text_dialog_font.bmp");
    PressDialogButton(dialog, 301);
  }));
  EXPECT_GE(red, 100) << "the text preview is hidden";
  EXPECT_GE(black, 100) << "the font sample is hidden";
}

// The previews as the screen shows them on each tab: a white panel with a
// lowered bevel (shadow above and left, highlight below and right) standing
// on the page's face, which the labels share; a highlight edge is seen only
// against that face.
// The corner of the text dialog's tab pages in its client area, below the tabs.
const int PageLeft = 8 + 4, PageTop = 4 + 24;

TEST_F(TextDialogTest, EachPreviewIsAWhitePanelWithALoweredBevelOnThePagesFace)
{
  WriteSettingString("Draw", "LastText", "");
  WriteSettingInt("Draw", "ColorRed", 0);
  WriteSettingInt("Draw", "ColorGreen", 0);
  WriteSettingInt("Draw", "ColorBlue", 0);
  struct TSeen {
    // -1 marks fields never measured: with no panel found, each EXPECT_EQ(0, ...) below fails.
    int WrongInside = -1, WrongTop = -1, WrongLeft = -1, WrongBottom = -1, WrongRight = -1, WrongAround = -1;
    COLORREF Face = 0;
    std::vector<std::string> LabelsOffFace;
  };
  const COLORREF white = RGB(255, 255, 255), shadow = ::GetSysColor(COLOR_BTNSHADOW),
                 highlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  // facePoint: a point of the page's face in the dialog's client area;
  // withText: the panel shows a text, so only its ring inside the bevel is
  // all white.
  auto look = [&](HWND dialog, POINT facePoint, bool withText, const char* shot) {
    TSeen seen;
    HWND panel = nullptr;
    std::vector<HWND> labels;
    for (HWND c = ::GetWindow(dialog, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
      char cls[32] = "";
      ::GetClassNameA(c, cls, sizeof cls);
      if (::lstrcmpiA(cls, "Static") != 0 || !::IsWindowVisible(c))
        continue;
      // The visible owner-drawn Static is the panel; every other visible Static is a label.
      if ((::GetWindowLongPtrA(c, GWL_STYLE) & SS_TYPEMASK) == SS_OWNERDRAW)
        panel = c;
      else
        labels.push_back(c);
    }
    if (!panel)
      return seen;
    // Both rectangles and facePoint are put into screen coordinates, and at() then shifts them
    // into the shot.
    RECT frame, p;
    ::GetWindowRect(dialog, &frame);
    ::GetWindowRect(panel, &p);
    ::ClientToScreen(dialog, &facePoint);
    // What the screen shows once the panel's inside is painted white.
    TPixels shot1;
    auto at = [&](int x, int y) { return shot1.At(x - frame.left, y - frame.top); };
    const DWORD start = ::GetTickCount();
    // Shots are retaken until the panel's centre is white or 5 seconds pass, so painting that is
    // still under way is not judged.
    do {
      ::Sleep(20);
      shot1 = ScreenPixels(dialog);
    } while (at((p.left + p.right) / 2, (p.top + p.bottom) / 2) != white && ::GetTickCount() - start < 5000);
    KeepScreenshot(dialog, shot);
    seen.Face = at(facePoint.x, facePoint.y);
    seen.WrongInside = seen.WrongTop = seen.WrongLeft = seen.WrongBottom = seen.WrongRight = seen.WrongAround = 0;
    // The inside starts one pixel in from each edge. With text, only that one pixel ring is
    // checked, since the text covers the middle.
    for (int y = p.top + 1; y < p.bottom - 1; ++y)
      for (int x = p.left + 1; x < p.right - 1; ++x)
        if (!withText || y == p.top + 1 || y == p.bottom - 2 || x == p.left + 1 || x == p.right - 2)
          seen.WrongInside += at(x, y) != white;
    // Top and left own the top-left corner; bottom and right are shifted by one to own the
    // bottom-right. For a panel 100 wide, the top checks x 0 to 98 and the bottom x 1 to 99.
    for (int x = p.left; x < p.right - 1; ++x) {
      seen.WrongTop += at(x, p.top) != shadow;
      seen.WrongBottom += at(x + 1, p.bottom - 1) != highlight;
      // The ring just outside the panel must match the face, with the same one pixel shifts as the
      // edges.
      seen.WrongAround += (at(x, p.top - 1) != seen.Face) + (at(x + 1, p.bottom) != seen.Face);
    }
    for (int y = p.top; y < p.bottom - 1; ++y) {
      seen.WrongLeft += at(p.left, y) != shadow;
      seen.WrongRight += at(p.right - 1, y + 1) != highlight;
      seen.WrongAround += (at(p.left - 1, y) != seen.Face) + (at(p.right, y + 1) != seen.Face);
    }
    // A label's ground, right of its text, is the page's face.
    for (HWND label : labels) {
      RECT r;
      ::GetWindowRect(label, &r);
      char text[64] = "";
      ::GetWindowTextA(label, text, sizeof text);
      // Two pixels left of the label's right side and one below its top is taken as ground, clear
      // of the text.
      if (at(r.right - 2, r.top + 1) != seen.Face)
        seen.LabelsOffFace.push_back(text);
    }
    return seen;
  };
  TSeen onText, onFont;
  EXPECT_FALSE(Text([&](HWND dialog) {
    ShowOnTop(dialog);
    // Left of the panel, inside the group box.
    onText = look(dialog, POINT{PageLeft + 12 + 8, PageTop + 12 + 130}, false, "text_dialog_preview.bmp");
    ClickSecondTab(dialog);
    // Below the style label; the sample always shows "AaBb".
    onFont = look(dialog, POINT{PageLeft + 20, PageTop + 120}, true, "text_dialog_sample.bmp");
    PressDialogButton(dialog, 301);
  }));
  for (const TSeen* seen : {&onText, &onFont}) {
    const char* tab = seen == &onText ? "Text tab" : "Font tab";
    EXPECT_NE(white, seen->Face) << tab << ": the page's face is white, the highlight edges vanish on it";
    EXPECT_EQ(0, seen->WrongInside) << tab << ": pixels inside the panel that are not white";
    EXPECT_EQ(0, seen->WrongTop) << tab << ": the top edge is not the shadow";
    EXPECT_EQ(0, seen->WrongLeft) << tab << ": the left edge is not the shadow";
    EXPECT_EQ(0, seen->WrongBottom) << tab << ": the bottom edge is not the highlight";
    EXPECT_EQ(0, seen->WrongRight) << tab << ": the right edge is not the highlight";
    EXPECT_EQ(0, seen->WrongAround) << tab << ": the panel does not stand on the page's face";
    EXPECT_TRUE(seen->LabelsOffFace.empty()) << tab << ": labels on another ground, the first "
                                             << (seen->LabelsOffFace.empty() ? "" : seen->LabelsOffFace[0]);
  }
}

TEST_F(TextDialogTest, ASizeNotInTheListShowsTwelveAndCancelWritesNothing)
{
  // 13 is not one of the list's sizes, so the dialog shows 12. Closing with 301 leaves the stored
  // 13.
  WriteSettingInt("Draw", "FontSize", 13);
  std::string size;
  EXPECT_FALSE(Text([&](HWND dialog) {
    size = Item(dialog, 313);
    PressDialogButton(dialog, 301);
  }));
  EXPECT_EQ("12", size);
  EXPECT_EQ(13, ReadSettingInt("Draw", "FontSize", -1));
}

} // namespace
