// The page commands on the whole image: the image operations in their
// progress dialogs, force page, the picture information and saving a page.
#include <cstdio>
#include <string>
#include "base/TextFormat.h"
#include "base/MessageBoxes.h"
#include "document/DocumentTitle.h"
#include "document/DpiRule.h"
#include "document/ForcePage.h"
#include "document/TInformationDialog.h"
#include "document/TVelmoraClient.h"
#include "document/TVelmoraPage.h"
#include "document/TVelmoraPages.h"
#include "image/PackedDib.h"
#include "image/TDibLock.h"
#include "image/TEnhDib.h"
#include "imagefile/FileJobs.h"
#include "imagefile/TBlackWhiteImage.h"
#include "imagefile/TFlipImage.h"
#include "imagefile/TGrayImage.h"
#include "imagefile/THorizontalFlipImage.h"
#include "imagefile/TInvertImage.h"
#include "imagefile/TMessageBoxReporter.h"
#include "imagefile/TRotateImage.h"
#include "owl/Handles.h"
#include "owl/TApplication.h"
#include "owl/TFrameWindow.h"
#include "owl/TModule.h"
#include "print/PageLayout.h"
#include "print/TMyPrinter.h"
#include "print/TPropertyStruct.h"
#include "resources/LanguageIds.h"

namespace {

owl::TWindow* MainWindow()
{
  owl::TApplication* app = owl::TApplication::Current();
  return app ? app->GetMainWindow() : nullptr;
}

} // namespace

owl::TModule* TVelmoraPage::Strings() const
{
  return Client ? Client->GetLanguageModule() : nullptr;
}

std::string TVelmoraPage::OperationText(int stringId)
{
  char format[260] = "";
  if (owl::TModule* strings = Strings())
    strings->LoadString(static_cast<UINT>(stringId), format, sizeof format);
  const char* name = GetDisplayName();
  char text[260];
  // The library's text is a printf format: only the page's name may reach it.
  if (FormatTakes(format, "s"))
    std::snprintf(text, sizeof text, format, name);
  else
    std::snprintf(text, sizeof text, "%s %s", format, name);
  return text;
}

// After an operation changed the image in place: the shown copy is made anew.
void TVelmoraPage::ImageChanged()
{
  // Not only drawing is a change: a turned, inverted or grayed page that
  // closed without a question would lose what was done to it.
  Changed = true;
  if (View != ImageView && Dib) {
    ShownWidth = Dib->Width();
    ShownHeight = Dib->Height();
  }
  MakeBitmap();
  InvalidateWindow();
}

void TVelmoraPage::ReportNoMemory()
{
  ShowMessageById(MainWindow(), IDS_NOT_ENOUGH_MEMORY, Strings(), false);
}

void TVelmoraPage::InvertImage()
{
  if (!Dib)
    return;
  ClearUndoQueue();
  const std::string text = OperationText(IDS_INVERT_TITLE);
  TInvertImage dialog(MainWindow(), text.c_str(), Dib->GetBits(), Dib->Width(), Dib->Height(), Dib->BitsPixel(),
                      Strings());
  if (dialog.Execute() == IDOK)
    ImageChanged();
}

void TVelmoraPage::FlipImage()
{
  if (!Dib)
    return;
  ClearUndoQueue();
  const std::string text = OperationText(IDS_FLIP_TITLE);
  TFlipImage dialog(MainWindow(), text.c_str(), Dib->GetBits(), Dib->Width(), Dib->Height(), Dib->BitsPixel(),
                    Strings());
  if (dialog.Execute() == IDCANCEL)
    ReportNoMemory();
  else
    ImageChanged();
}

void TVelmoraPage::HorFlipImage()
{
  if (!Dib)
    return;
  ClearUndoQueue();
  const std::string text = OperationText(IDS_MIRROR_TITLE);
  THorizontalFlipImage dialog(MainWindow(), text.c_str(), Dib->GetBits(), Dib->Width(), Dib->Height(),
                              Dib->BitsPixel(), Strings());
  if (dialog.Execute() == IDCANCEL)
    ReportNoMemory();
  else
    ImageChanged();
}

bool TVelmoraPage::CanMakeGray() const
{
  return Dib && Dib->BitsPixel() == 24;
}

bool TVelmoraPage::CanMakeBlackWhite() const
{
  return Dib && (Dib->BitsPixel() == 8 || Dib->BitsPixel() == 24);
}

// Gray and black and white give the image a new depth in its own block.
template <class TDialog>
void TVelmoraPage::ReduceDepth(int stringId)
{
  ClearUndoQueue();
  const std::string text = OperationText(stringId);
  TDialog dialog(MainWindow(), text.c_str(), Dib, Strings());
  if (dialog.Execute() == IDCANCEL)
    ReportNoMemory();
  ImageChanged();
}

void TVelmoraPage::GrayImage()
{
  if (CanMakeGray())
    ReduceDepth<TGrayImage>(IDS_GRAY_TITLE);
}

void TVelmoraPage::BWImage()
{
  if (CanMakeBlackWhite())
    ReduceDepth<TBlackWhiteImage>(IDS_BLACK_WHITE_TITLE);
}

void TVelmoraPage::RotateImage(int stringId, float degrees)
{
  if (!Dib)
    return;
  const std::string text = OperationText(stringId);
  ClearUndoQueue();
  TRotateImage dialog(MainWindow(), text.c_str(), Dib, degrees, Strings());
  if (dialog.Execute() != IDOK) {
    ReportNoMemory();
    return;
  }
  // The rotated block is the page's from here on; the old one is freed.
  ReplaceImage(dialog.TakeResult(), nullptr);
  // Marked as drawing is: a turned page closed without the question would
  // lose the turn.
  Changed = true;
  HasSelection = false;
  ShownWidth = Dib->Width();
  ShownHeight = Dib->Height();
  MakeBitmap();
  // Width and height changed places: the scroll ranges follow.
  AdjustScroller(ViewClientSize());
  SizeToFit();
  if (Pages && Pages->GetHandle())
    Pages->Invalidate(true);
}

void TVelmoraPage::CmForcePage()
{
  if (!Dib)
    return;
  // Without a printer the client's fallback paper stands in for the sheet.
  float widthInches = Client && Client->PaperWidth > 0 ? Client->PaperWidth / 100.0f : 8.0f;
  float heightInches = Client && Client->PaperHeight > 0 ? Client->PaperHeight / 100.0f : 11.15f;
  if (TMyPrinter* printer = Client ? Client->Printer : nullptr) {
    const owl::TPrintDialogData& setup = printer->GetSetup();
    owl::TDcHandle dc(::CreateDCA(setup.GetDriverName(), setup.GetDeviceName(),
                                  setup.GetOutputName()[0] ? setup.GetOutputName() : nullptr, setup.GetDevMode()));
    const int horz = dc ? ::GetDeviceCaps(dc.Get(), HORZSIZE) : 0;
    const int vert = dc ? ::GetDeviceCaps(dc.Get(), VERTSIZE) : 0;
    if (horz > 0 && vert > 0) {
      // The area one page is printed into, as printing lays it out.
      const TSheetArea area = ComputeSheetArea(horz, vert, printer->MinMargins, printer->Margins, false, 100, 0);
      widthInches = area.Width;
      heightInches = area.Height;
    }
  }
  const TPropertyStruct* settings = Client ? Client->GetSettings() : nullptr;
  const int zoom = settings ? settings->PrintCopy.Zoom : 100;
  SelectionRect = ForcePageSelection(Dib->Width(), Dib->Height(), Dpi, widthInches, heightInches, zoom);
  HasSelection = true;
  InvalidateWindow();
}

void TVelmoraPage::FillInformation(TInformationDialog::TRecord& record)
{
  record = TInformationDialog::TRecord{};
  TInformationDialog::SetField(record.Name, GetDisplayName());
  if (Dib) {
    TInformationDialog::SetField(record.Width, TInformationDialog::SideText(Dib->Width(), Dpi));
    TInformationDialog::SetField(record.Height, TInformationDialog::SideText(Dib->Height(), Dpi));
    const BITMAPINFOHEADER* h = Dib->GetInfoHeader();
    TInformationDialog::SetField(record.Size, TInformationDialog::SizeText(h ? h->biSizeImage : 0));
  }
  TInformationDialog::SetField(record.Resolution, std::to_string(Dpi));
}

void TVelmoraPage::TakeInformation(const TInformationDialog::TRecord& record)
{
  // The dialog let only a whole number through; the range holds anyway.
  int dpi = std::atoi(record.Resolution);
  dpi = dpi < MinPageDpi ? MinPageDpi : dpi > MaxPageDpi ? MaxPageDpi : dpi;
  // The file holds the resolution too: a new one is a change to save.
  if (dpi != Dpi)
    Changed = true;
  Dpi = dpi;
  if (Dib && Dib->GetInfoHeader())
    SetDibDpi(*Dib->GetInfoHeader(), Dpi);
  if (Pages && Pages->GetHandle())
    Pages->Invalidate(true);
}

void TVelmoraPage::PictureInformation()
{
  TInformationDialog::TRecord record;
  FillInformation(record);
  TInformationDialog dialog(MainWindow(), &record, Strings());
  if (dialog.Execute() == IDOK)
    TakeInformation(record);
}

bool TVelmoraPage::SaveTypeSuits(int type) const
{
  const int bits = Dib ? Dib->BitsPixel() : 0;
  switch (type) {
  case SavePcx: return bits == 1;
  case SaveJpegGray: return bits == 8;
  case SaveJpegColour: return bits == 24;
  case SaveBmp: return bits != 0;
  default: return false;
  }
}

bool TVelmoraPage::SaveFile(const char* fileName, int type, owl::TModule* strings)
{
  if (!Dib || !fileName || !*fileName)
    return false;
  if (!SaveTypeSuits(type)) {
    TMessageBoxReporter(strings, &ShowMessageByIdEx).FileMessage(IDS_PAGE_TYPE_UNSUITED, fileName);
    return false;
  }
  char title[50] = "";
  bool saved = false;
  if (type == SaveBmp) {
    saved = Dib->WriteFile(fileName);
    if (!saved)
      TMessageBoxReporter(strings, &ShowMessageByIdEx).FileMessage(IDS_CANNOT_CREATE_FILE, fileName);
  } else {
    TDibLock lock(GetDibHandle());
    if (!lock)
      return false;
    if (strings)
      strings->LoadString(type == SavePcx ? IDS_SAVE_PCX_TITLE : IDS_SAVE_JPG_TITLE, title, sizeof title);
    if (type == SavePcx) {
      saved = TSavePCXFile(MainWindow(), title, lock.Get(), Dpi, fileName, strings).Execute() == IDOK;
    } else {
      const TPropertyStruct* settings = Client ? Client->GetSettings() : nullptr;
      const int quality = settings ? settings->JPEGCompression : 75;
      saved = TSaveJPG(MainWindow(), title, lock.Get(), fileName, Dpi, quality, strings).Execute() == IDOK;
    }
  }
  // The savers report their own failures; only a written file clears the mark.
  if (saved)
    Changed = false;
  return saved;
}
