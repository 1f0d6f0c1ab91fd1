// The page's own commands: the undo queue with steps the test takes itself,
// the image operations on a page, force page, the picture information and
// saving a page.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include "base/TextFormat.h"
#include "document/DocumentTitle.h"
#include "document/DpiRule.h"
#include "document/ForcePage.h"
#include "document/TInformationDialog.h"
#include "document/TUndoAction.h"
#include "document/TVelmoraPage.h"
#include "document/TVelmoraPages.h"
#include "image/PackedDib.h"
#include "image/TDibLock.h"
#include "image/TEnhDib.h"
#include "owl/TModule.h"
#include "print/TPropertyStruct.h"
#include "resources/LanguageIds.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/TBlockCountingTest.h"

using namespace testing_support;

namespace {

owl::TModule* LanguageLibrary()
{
  // Loaded once from the binary folder. The dialog and message box texts compared below come from
  // this library.
  static owl::TModule strings((BinDir() + "qv_endll.dll").c_str());
  return &strings;
}

class PageOperationTest : public TBlockCountingTest {
protected:
  // A page of the collection, its bytes counting up.
  TVelmoraPage* AddPage(int width, int height, int bits)
  {
    // Each pixel byte is i * 13 + 1, so neighbouring bytes differ. The block is released to the
    // page, which then owns it.
    owl::TGlobalHandle block = AllocPackedDib(width, height, bits, 300);
    {
      TDibLock lock(block.Get());
      const int n = DibRowBytes(width, bits) * height;
      for (int i = 0; i < n; ++i)
        lock.Get().Bits[i] = static_cast<BYTE>(i * 13 + 1);
    }
    auto* page = new TVelmoraPage(nullptr, Collection.get(), Collection->GetScroller(), "page.bmp", block.Release(), 300, nullptr);
    EXPECT_TRUE(Collection->AddPage(page));
    // Making the new page current lets the collection's commands reach it.
    Collection->SetClientWindow(page);
    return page;
  }
  static std::vector<BYTE> Bytes(const TVelmoraPage& page)
  {
    const owl::TDib& d = *page.Dib;
    // Copies the whole pixel area, row bytes times height, for before-and-after comparison.
    return std::vector<BYTE>(d.GetBits(), d.GetBits() + DibRowBytes(d.Width(), d.BitsPixel()) * d.Height());
  }
  void SetUp() override
  {
    TBlockCountingTest::SetUp();
    Collection = std::make_unique<TVelmoraPages>(nullptr, Name);
  }
  // The pages go before the blocks are counted.
  void TearDown() override
  {
    // The pages, and with them their blocks, go before the base class checks the count.
    Collection.reset();
    TBlockCountingTest::TearDown();
  }
  char Name[MAX_PATH] = "Document";
  std::unique_ptr<TVelmoraPages> Collection;
};

TEST_F(PageOperationTest, UndoStepsCoverTheRectangleInTheImagesBytes)
{
  // Rectangles are in pixels and expected extents in bytes; at 24 bits, columns 10 and 20 give
  // bytes 30 and 60. A reversed rectangle gives the same step as the ordered one. A zero-width
  // rectangle, or one beside the 40-pixel width, adds none.
  struct { int bits; RECT r; bool added; int left, top, right, bottom; } cases[] = {
    {24, {5, 5, 5, 20}, false, 0, 0, 0, 0},      // no width
    {24, {10, 0, 20, 5}, true, 30, 0, 60, 5},
    {24, {20, 5, 10, 0}, true, 30, 0, 60, 5},    // put in order
    {1, {9, 2, 20, 4}, true, 1, 2, 3, 4},
    {8, {30, 5, 100, 100}, true, 30, 5, 40, 9},  // cut at the last column and row
    {24, {50, 1, 60, 3}, false, 0, 0, 0, 0},     // beside the image
  };
  for (const auto& c : cases) {
    // Each case uses a fresh page and deletes it at the end, so the queue size is counted from
    // zero.
    TVelmoraPage* page = AddPage(40, 10, c.bits);
    page->AddToUndoQueue(c.r);
    ASSERT_EQ(c.added ? 1u : 0u, page->UndoQueue.size()) << c.bits << " " << c.r.left;
    if (c.added) {
      const TUndoAction& step = *page->UndoQueue.back();
      EXPECT_EQ(c.left, step.LeftByte);
      EXPECT_EQ(c.top, step.TopRow);
      EXPECT_EQ(c.right, step.RightByte);
      EXPECT_EQ(c.bottom, step.BottomRow);
      // The saved data must hold at least the covered bytes, for example 31 * 6 = 186 for the
      // second case.
      EXPECT_GE(::GlobalSize(step.Data.Get()), std::size_t(c.right - c.left + 1) * (c.bottom - c.top + 1));
    }
    Collection->DeletePage(page->Order);
  }
}

TEST_F(PageOperationTest, TwoDrawingsUndoneNewestFirstRestoreTheImage)
{
  TVelmoraPage* page = AddPage(40, 10, 24);
  const std::vector<BYTE> start = Bytes(*page);
  // "Drawing": the rows counted from the top lie bottom-up in the block.
  auto draw = [&](int topRow, BYTE value) {
    const int stride = DibRowBytes(40, 24);
    std::memset(page->Dib->GetBits() + (9 - topRow) * stride + 30, value, 30);
  };
  // Each step is saved before its drawing, so it holds the bytes the drawing then overwrites. The
  // second rectangle's rows 3 to 6 cover the row drawn at 5.
  page->AddToUndoQueue(owl::TRect(10, 2, 20, 4));
  draw(3, 0xAA);
  const std::vector<BYTE> afterFirst = Bytes(*page);
  page->AddToUndoQueue(owl::TRect(10, 3, 20, 6));
  draw(5, 0x55);
  EXPECT_TRUE(page->CanUndo());
  // The newest step is undone first and gives back the image as the first drawing left it.
  EXPECT_TRUE(page->Undo());
  EXPECT_EQ(afterFirst, Bytes(*page));
  EXPECT_TRUE(page->Undo());
  EXPECT_EQ(start, Bytes(*page));
  EXPECT_FALSE(page->Undo());
  EXPECT_FALSE(page->CanUndo());
  EXPECT_TRUE(page->Changed) << "what was taken back is not in the page's file either";
}

TEST_F(PageOperationTest, ShortMemoryGivesUpTheOldestStepsFirst)
{
  static std::uint64_t available = 0;
  const TAvailableMemoryQuery previous = SetAvailableMemoryQuery([] { return available; });
  TVelmoraPage* page = AddPage(40, 10, 8);
  // A gibibyte stays available while the first three steps, of 33, 63 and 93 bytes, are added.
  available = 1u << 30;
  page->AddToUndoQueue(owl::TRect(0, 0, 10, 2));  // 11 x 3
  page->AddToUndoQueue(owl::TRect(0, 0, 20, 2));  // 21 x 3
  page->AddToUndoQueue(owl::TRect(0, 0, 30, 2));  // 31 x 3
  available = 70; // room for the newest only once the two older are gone
  page->AddToUndoQueue(owl::TRect(0, 0, 20, 3));  // 21 x 4 = 84 bytes
  SetAvailableMemoryQuery(previous);
  // With little memory left, the oldest steps are dropped first until only the newest remains.
  ASSERT_EQ(1u, page->UndoQueue.size());
  EXPECT_EQ(20, page->UndoQueue.back()->RightByte);
  EXPECT_EQ(3, page->UndoQueue.back()->BottomRow);
}

TEST_F(PageOperationTest, RotatingSwapsTheSidesDropsTheSelectionAndEmptiesTheQueue)
{
  TVelmoraPage* page = AddPage(30, 7, 24);
  page->HasSelection = true;
  page->AddToUndoQueue(owl::TRect(0, 0, 5, 5));
  // A 90-degree turn makes the 30 x 7 image 7 x 30 and may bring a new block, so the handle must
  // follow. The selection and both undo queues are cleared.
  page->RotateImage(IDS_ROTATE_90_TITLE, 90.0f);
  EXPECT_EQ(7, page->Dib->Width());
  EXPECT_EQ(30, page->Dib->Height());
  EXPECT_EQ(page->GetDibHandle(), page->Dib->GetHandle());
  EXPECT_FALSE(page->HasSelection);
  EXPECT_FALSE(page->CanUndo());
  EXPECT_FALSE(Collection->CanUndo());
  EXPECT_TRUE(page->Changed) << "a turned page is a change to save";
}

TEST_F(PageOperationTest, GrayAndBlackWhiteChangeTheDepthAndTheHandleFollows)
{
  TVelmoraPage* page = AddPage(5, 3, 24);
  EXPECT_TRUE(page->CanMakeGray());
  page->GrayImage();
  EXPECT_EQ(8, page->Dib->BitsPixel());
  EXPECT_EQ(page->GetDibHandle(), page->Dib->GetHandle());
  // Once at 8 bits it can no longer be made gray, but it can still go to 1 bit.
  EXPECT_FALSE(page->CanMakeGray());
  EXPECT_TRUE(page->CanMakeBlackWhite());
  page->BWImage();
  EXPECT_EQ(1, page->Dib->BitsPixel());
  EXPECT_FALSE(page->CanMakeBlackWhite());
  EXPECT_EQ(page->GetDibHandle(), page->Dib->GetHandle());
}

TEST_F(PageOperationTest, ForcePageWithoutAPrinterTakesTheFallbackPaper)
{
  TVelmoraPage* page = AddPage(2480, 3508, 1);
  page->CmForcePage();
  EXPECT_TRUE(page->HasSelection);
  EXPECT_EQ(0, page->SelectionRect.left);
  EXPECT_EQ(0, page->SelectionRect.top);
  // With no printer the fallback sheet is used, giving 2400 by 3345 at 300 dpi.
  EXPECT_EQ(2400, page->SelectionRect.right);  // 8 inches at 300 dpi
  EXPECT_EQ(3345, page->SelectionRect.bottom); // 11.15 inches
}

TEST(ForcePage, SelectionThatFitsTheSheet)
{
  // Millimetres are turned into inches. 203 mm at 300 dpi is 2397.6, cut to 2397, and 267 mm gives
  // 3153. At zoom 50 both sides are doubled past the image and clipped to 2480 x 3508.
  const float inch = 0.03937007874015748f;
  struct { int zoom; float w, h; LONG right, bottom; } cases[] = {
    {100, 203 * inch, 267 * inch, 2397, 3153},
    {50, 203 * inch, 267 * inch, 2480, 3508},
    {0, 203 * inch, 267 * inch, 2397, 3153}, // no zoom: as 100
  };
  for (const auto& c : cases) {
    const RECT r = ForcePageSelection(2480, 3508, 300, c.w, c.h, c.zoom);
    EXPECT_EQ(0, r.left);
    EXPECT_EQ(0, r.top);
    EXPECT_EQ(c.right, r.right) << c.zoom;
    EXPECT_EQ(c.bottom, r.bottom) << c.zoom;
  }
}

TEST(PictureInformation, Texts)
{
  // 2550 pixels at 300 dpi is 8.50 inches, times 2.54 gives 21.59 cm. A resolution of 0 gives an
  // empty text.
  EXPECT_EQ("2550 pixels / 21.59 cm / 8.50 inch", TInformationDialog::SideText(2550, 300));
  EXPECT_EQ("3300 pixels / 27.94 cm / 11.00 inch", TInformationDialog::SideText(3300, 300));
  EXPECT_EQ("2480 pixels / 21.00 cm / 8.27 inch", TInformationDialog::SideText(2480, 300));
  EXPECT_EQ("3508 pixels / 29.70 cm / 11.69 inch", TInformationDialog::SideText(3508, 300));
  EXPECT_EQ("", TInformationDialog::SideText(100, 0));
  struct { unsigned long bytes; const char* text; } sizes[] = {
    {700, "700 bytes"}, {1023, "1023 bytes"}, {1024, "1.0 kb"}, {2048, "2.0 kb"},
    {1048576, "1.0 Mb"}, {26099520, "24.9 Mb"},
  };
  for (const auto& s : sizes)
    EXPECT_EQ(s.text, TInformationDialog::SizeText(s.bytes));
  char field[TInformationDialog::FieldBytes];
  // An 80-character text is cut to 49 characters in the field.
  TInformationDialog::SetField(field, std::string(80, 'x'));
  EXPECT_EQ(49u, std::strlen(field));
}

TEST(FormatCheck, OnlyOneConversionOfTheKindReachesPrintf)
{
  // True only for exactly one conversion of the given kind. "%%" is a literal percent and does not
  // count; a lone trailing % or a %n fails.
  struct { const char* format; char kind; bool safe; } cases[] = {
    {"Scan %d", 'd', true}, {"%d%%", 'd', true}, {"Scan", 'd', false}, {"%s %d", 'd', false},
    {"%d %d", 'd', false}, {"Rotating %s", 's', true}, {"%n", 's', false}, {"100%", 's', false},
  };
  for (const auto& c : cases) {
    const char kind[2] = {c.kind, '\0'};
    EXPECT_EQ(c.safe, FormatTakes(c.format, kind)) << c.format;
  }
}

TEST(DpiRule, HeaderThenSettingThenTheUser)
{
  TPropertyStruct assume{};
  assume.AssumeDPI = true;
  assume.AssumedDPI = 200;
  int asked = 0;
  auto yes = [&] { ++asked; return true; };
  auto no = [&] { ++asked; return false; };
  // A valid resolution from the header wins without asking. With AssumeDPI, 0 or 4801 give the
  // assumed 200, also without asking. Otherwise the user is asked: yes gives the fallback 75, and
  // no gives no value. That makes two questions in all.
  EXPECT_EQ(300, ResolvePageDpi(300, nullptr, no, 75));
  EXPECT_EQ(200, ResolvePageDpi(0, &assume, no, 75));
  EXPECT_EQ(200, ResolvePageDpi(4801, &assume, no, 75));
  EXPECT_EQ(0, asked);
  EXPECT_EQ(75, ResolvePageDpi(-3, nullptr, yes, 75));
  EXPECT_FALSE(ResolvePageDpi(0, nullptr, no, 75).has_value());
  EXPECT_EQ(2, asked);
}

class PictureInformationDialog : public PageOperationTest {
protected:
  void SetUp() override
  {
    PageOperationTest::SetUp();
    // The up-down control class must be registered before the dialog that holds a spin control is
    // created.
    INITCOMMONCONTROLSEX cc{sizeof cc, ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&cc);
  }
};

TEST_F(PictureInformationDialog, ShowsThePageAndTakesACheckedResolution)
{
  TVelmoraPage* page = AddPage(2550, 4, 8);
  TInformationDialog::TRecord record;
  page->FillInformation(record);
  EXPECT_STREQ("page.bmp", record.Name);
  EXPECT_STREQ("300", record.Resolution);
  std::string width, box;
  std::vector<std::string> outOfRangeBoxes, keptTexts;
  std::vector<bool> openAfterBoxes;
  int lower = 0, upper = 0;
  TInformationDialog dialog(nullptr, &record, LanguageLibrary());
  // Execute blocks, so the driver works the dialog from outside. It finds the window by class and
  // title, then types into it and presses its buttons.
  TDriver driver([&] {
    HWND d = WaitForProcessWindow(GetCurrentProcessId(), "#32770", "Picture information", 15000);
    if (!d)
      return;
    // The dialog is found as soon as it exists; its fields are filled when it is set up.
    char text[64] = "";
    // It waits up to 500 x 10 ms for the name field to be filled.
    for (int i = 0; i < 500 && !GetDlgItemTextA(d, IDC_INFO_NAME, text, sizeof text); ++i)
      Sleep(10);
    GetDlgItemTextA(d, IDC_INFO_WIDTH, text, sizeof text);
    width = text;
    SendMessageA(GetDlgItem(d, IDC_INFO_SPIN), UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower),
                 reinterpret_cast<LPARAM>(&upper));
    SetDlgItemTextA(d, IDC_INFO_RESOLUTION, "many");
    // The box watcher is set up before OK is pressed so the error box is caught; Wait returns its
    // text.
    TBoxAnswer answer("Error");
    PressDialogButton(d, IDOK);
    box = answer.Wait();
    // A number out of range is refused alike and never changed to another.
    for (const char* typed : {"6000", "0"}) {
      SetDlgItemTextA(d, IDC_INFO_RESOLUTION, typed);
      TBoxAnswer outOfRange("Error");
      PressDialogButton(d, IDOK);
      outOfRangeBoxes.push_back(outOfRange.Wait());
      openAfterBoxes.push_back(IsWindow(d) && IsWindowVisible(d));
      GetDlgItemTextA(d, IDC_INFO_RESOLUTION, text, sizeof text);
      keptTexts.push_back(text);
    }
    // 1, the lowest accepted value, closes the dialog with IDOK.
    SetDlgItemTextA(d, IDC_INFO_RESOLUTION, "1");
    PressDialogButton(d, IDOK);
  });
  ASSERT_EQ(IDOK, dialog.Execute());
  EXPECT_STREQ("page.bmp", record.Name);
  EXPECT_STREQ("2550 pixels / 21.59 cm / 8.50 inch", record.Width);
  EXPECT_EQ("2550 pixels / 21.59 cm / 8.50 inch", width);
  EXPECT_EQ(1, lower);
  EXPECT_EQ(4800, upper);
  EXPECT_EQ("The resolution must be a whole number of dots per inch from 1 to 4800.", box)
    << "the language library's text";
  const std::vector<std::string> refused = {"6000", "0"};
  EXPECT_EQ(std::vector<std::string>(2, box), outOfRangeBoxes) << "the range message for a number out of range";
  EXPECT_EQ(std::vector<bool>(2, true), openAfterBoxes) << "the dialog stays open";
  EXPECT_EQ(refused, keptTexts) << "the text stays as typed";
  EXPECT_STREQ("1", record.Resolution);
  // The resolution from the record sets both the page's Dpi and the header's pixels per metre.
  page->TakeInformation(record);
  EXPECT_EQ(1, page->Dpi);
  EXPECT_EQ(DpiToPelsPerMeter(1), page->Dib->GetInfoHeader()->biXPelsPerMeter);
}

TEST_F(PageOperationTest, SaveTypesFollowTheDepth)
{
  struct { int bits; bool pcx, gray, colour, bmp; } cases[] = {
    {1, true, false, false, true}, {8, false, true, false, true}, {24, false, false, true, true},
  };
  for (const auto& c : cases) {
    TVelmoraPage* page = AddPage(3, 2, c.bits);
    // 1 bit suits PCX, 8 bits gray JPEG and 24 bits colour JPEG; BMP suits each depth, and the
    // unknown type 7 suits none.
    EXPECT_EQ(c.pcx, page->SaveTypeSuits(TVelmoraPage::SavePcx)) << c.bits;
    EXPECT_EQ(c.gray, page->SaveTypeSuits(TVelmoraPage::SaveJpegGray)) << c.bits;
    EXPECT_EQ(c.colour, page->SaveTypeSuits(TVelmoraPage::SaveJpegColour)) << c.bits;
    EXPECT_EQ(c.bmp, page->SaveTypeSuits(TVelmoraPage::SaveBmp)) << c.bits;
    EXPECT_FALSE(page->SaveTypeSuits(7));
    Collection->DeletePage(page->Order);
  }
}

TEST_F(PageOperationTest, BmpSaveWritesTheImageAndClearsTheMarkOnlyWhenWritten)
{
  const std::string folder = MakeScratchFolder("page-save");
  const std::string target = folder + "page.bmp";
  TVelmoraPage* page = AddPage(3, 2, 24);
  const std::vector<BYTE> pixels = Bytes(*page);

  // A type that does not suit the page writes nothing, keeps the old file
  // and says so.
  {
    // A file with known contents shows that a refused save leaves it as it was.
    FILE* f = std::fopen(target.c_str(), "wb");
    std::fputs("old", f);
    std::fclose(f);
  }
  page->Changed = true;
  {
    TBoxAnswer refused("Velmora");
    // PCX does not suit a 24-bit page, so nothing is written and Changed stays set.
    EXPECT_FALSE(page->SaveFile(target.c_str(), TVelmoraPage::SavePcx, LanguageLibrary()));
    EXPECT_EQ("The page cannot be saved as " + target + ": that file type cannot hold it. Choose another type with Save As.",
              refused.Wait());
  }
  std::string content;
  ASSERT_TRUE(ReadWholeFile(target, &content));
  EXPECT_EQ("old", content);
  EXPECT_TRUE(page->Changed);

  EXPECT_TRUE(page->SaveFile(target.c_str(), TVelmoraPage::SaveBmp, LanguageLibrary()));
  EXPECT_FALSE(page->Changed);
  TEnhDib back(target.c_str());
  // The block read back from the file is handed to an owner that frees it.
  owl::TGlobalHandle owner(back.GetHandle());
  EXPECT_EQ(3, back.Width());
  EXPECT_EQ(2, back.Height());
  EXPECT_EQ(24, back.BitsPixel());
  // The pixels read back must equal those taken before saving.
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), back.GetBits()));

  // A folder that does not exist: reported, and the page stays changed.
  page->Changed = true;
  TBoxAnswer answer("Velmora");
  const std::string missing = folder + "no such folder\\page.bmp";
  // The message names the missing folder, no file is created, and the page stays changed.
  EXPECT_FALSE(page->SaveFile(missing.c_str(), TVelmoraPage::SaveBmp, LanguageLibrary()));
  EXPECT_NE(std::string::npos, answer.Wait().find("no such folder"));
  EXPECT_TRUE(page->Changed);
  EXPECT_FALSE(FileExists(missing));
}

} // namespace
