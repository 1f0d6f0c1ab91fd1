// Opening an image file as pages of a document.
#include "document/TImageFileOpener.h"
#include <algorithm>
#include <cctype>
#include <cstring>
#include "base/MessageBoxes.h"
#include "document/DpiRule.h"
#include "document/PathParts.h"
#include "image/PackedDib.h"
#include "image/TDibLock.h"
#include "image/TEnhDib.h"
#include "imagefile/BmpFileInfo.h"
#include "imagefile/FileJobs.h"
#include "imagefile/JpegFile.h"
#include "imagefile/PcxFile.h"
#include "imagefile/TiffFile.h"
#include "owl/GdiExceptions.h"
#include "owl/TApplication.h"
#include "owl/TFrameWindow.h"
#include "owl/TModule.h"
#include "print/TPropertyStruct.h"
#include "resources/LanguageIds.h"

namespace {

// Blocks beyond these the program's int-sized arithmetic and the 32-bit
// header fields cannot describe; a damaged header claiming such a size is
// refused before anything is allocated.
const std::uint64_t MaxBlockBytes = 0x7FFFFFFF;

// Turns a failed allocation into an exception, so readers never hold an empty block.
owl::TGlobalHandle NewBlock(int width, int height, int bits, int dpi)
{
  owl::TGlobalHandle block = AllocPackedDib(width, height, bits, dpi);
  if (!block)
    throw owl::TXOutOfMemory();
  return block;
}

// Owner of the opener's message boxes; null when no application is current.
owl::TWindow* MainWindow()
{
  owl::TApplication* app = owl::TApplication::Current();
  return app ? app->GetMainWindow() : nullptr;
}

} // namespace

// Report is bound to the given reporter or else to Boxes, which is declared, and so built, before
// Report; the type is fixed here from the name.
TImageFileOpener::TImageFileOpener(const char* fileName, const TPropertyStruct* settings, owl::TModule* strings,
                                   TImageFileReporter* reporter)
  : FileName(fileName), Settings(settings), Strings(strings), Owner(MainWindow()),
    Boxes(strings, &ShowMessageByIdEx), Seam(reporter), Report(reporter ? *reporter : Boxes),
    Type(TypeOf(fileName))
{
}

void TImageFileOpener::Say(UINT id)
{
  // With a reporter the message goes there alone; otherwise a box owned by the main window shows
  // it.
  if (Seam)
    Seam->IdMessage(id);
  else
    ShowMessageById(Owner, static_cast<int>(id), Strings, false);
}

bool TImageFileOpener::Ask(UINT id)
{
  return Seam ? Seam->AskYesNo(id) : ShowMessageById(Owner, static_cast<int>(id), Strings, true) == IDYES;
}

TImageFileOpener::~TImageFileOpener() = default;

TImageFileOpener::TFileType TImageFileOpener::TypeOf(const char* fileName)
{
  // A null name counts as empty; any ending not listed gives UnknownType, which Read reports as an
  // unknown file type.
  const std::string end = TypeEnding(fileName ? fileName : "");
  if (end == ".pcx")
    return PcxType;
  if (end == ".jpg" || end == "jpeg")
    return JpegType;
  if (end == ".bmp")
    return BmpType;
  if (end == ".tif" || end == "tiff")
    return TiffType;
  return UnknownType;
}

bool TImageFileOpener::Refuse(const char* why)
{
  Reason = why;
  return false;
}

bool TImageFileOpener::Read()
{
  try {
    // Each reader answers false through Refuse, so Why names the step that stopped it.
    switch (Type) {
    case PcxType: return ReadPcx();
    case JpegType: return ReadJpeg();
    case BmpType: return ReadBmp();
    case TiffType: return ReadTiff();
    default:
      Say(IDS_UNKNOWN_FILE_TYPE);
      return Refuse("unknown type");
    }
  } catch (const std::exception&) {
    // The class library's BMP reader refused the file, or memory ran out;
    // blocks not yet handed to a page go with the opener.
    Found.clear();
    Say(IDS_FILE_READ_FAILED);
    return Refuse("exception");
  }
}

// The usable resolutions are 1 to 4800 dpi; otherwise the setting or the user
// decides. A file opened all the same gets the resolution the file settings
// name, not its header's unusable value: a page of 1 dpi would be shown,
// printed and saved hundreds of inches wide.
bool TImageFileOpener::ResolveDpi(int headerDpi, int* dpi)
{
  // BMP files ask the clipboard question and fall back to 75 dpi; others ask about the file and
  // fall back to the settings' assumed resolution. The question is asked only if ResolvePageDpi
  // calls the lambda.
  const int question = Type == BmpType ? IDS_ASK_CLIPBOARD_DPI : IDS_ASK_FILE_DPI;
  const std::optional<int> resolved = ResolvePageDpi(headerDpi, Settings, [&] {
    return Ask(question);
  }, Type == BmpType ? 75 : AssumedFileDpi(Settings));
  if (!resolved)
    return Refuse("no resolution");
  *dpi = *resolved;
  return true;
}

bool TImageFileOpener::SizeUsable(int width, int height, int bits)
{
  // Checked in order: each side within MaxDibSide, the block under MaxBlockBytes, then the memory
  // free for it; the first failure is shown and stops.
  if (width <= 0 || height <= 0 || width > MaxDibSide || height > MaxDibSide) {
    Say(IDS_FILE_READ_FAILED);
    return Refuse("refused");
  }
  if (PackedDibBytes(width, height, bits) > MaxBlockBytes) {
    Say(IDS_NOT_ENOUGH_MEMORY);
    return Refuse("refused");
  }
  // Refuse returns false, so this keeps CheckMemoryForImage's answer while recording the reason.
  return CheckMemoryForImage(width, height, bits, Report) || Refuse("refused");
}

std::string TImageFileOpener::Title(UINT id) const
{
  char text[50] = "";
  if (Strings)
    Strings->LoadString(id, text, sizeof text);
  return text;
}

bool TImageFileOpener::ReadPcx()
{
  // PCX pages are read as 1 bit per pixel.
  std::uint16_t width = 0, height = 0, headerDpi = 0;
  if (!ReadPCXFileInfo(FileName, &width, &height, &headerDpi, Report))
    return Refuse("refused");
  int dpi = 0;
  if (!SizeUsable(width, height, 1) || !ResolveDpi(headerDpi, &dpi))
    return false;
  TImage image;
  image.Block = NewBlock(width, height, 1, dpi);
  image.Dpi = dpi;
  TDibLock lock(image.Block.Get());
  // Without a readable palette the two entries become black for 0 and white for 1.
  if (!ReadPCXPalette(FileName, lock.Get().Colors, Report)) {
    lock.Get().Colors[0] = RGBQUAD{0, 0, 0, 0};
    lock.Get().Colors[1] = RGBQUAD{255, 255, 255, 0};
  }
  const std::string caption = Title(IDS_LOAD_PCX_TITLE);
  TLoadPCXFile job(Owner, caption.c_str(), lock.Get(), FileName, Strings);
  job.Worker().SetReporter(&Report);
  // Only an IDOK job keeps the image; otherwise its block is freed when image goes out of scope.
  if (job.Execute() != IDOK)
    return Refuse("job failed");
  Found.push_back(std::move(image));
  return true;
}

bool TImageFileOpener::ReadJpeg()
{
  int width = 0, height = 0;
  unsigned headerDpi = 0;
  bool colour = false;
  if (!ReadJPGFileInfo(FileName, &width, &height, &headerDpi, &colour, Report))
    return Refuse("refused");
  // Grey JPEG files become 8-bit blocks, colour ones 24-bit.
  const int bits = colour ? 24 : 8;
  int dpi = 0;
  // The header's unsigned resolution is capped at the largest int so it cannot turn negative in
  // the conversion.
  if (!SizeUsable(width, height, bits) || !ResolveDpi(static_cast<int>(std::min(headerDpi, 0x7FFFFFFFu)), &dpi))
    return false;
  TImage image;
  image.Block = NewBlock(width, height, bits, dpi);
  image.Dpi = dpi;
  TDibLock lock(image.Block.Get());
  const std::string caption = Title(IDS_LOAD_JPG_TITLE);
  TLoadJPG job(Owner, caption.c_str(), lock.Get(), FileName, Strings);
  job.Worker().SetReporter(&Report);
  if (job.Execute() != IDOK)
    return Refuse("job failed");
  Found.push_back(std::move(image));
  return true;
}

bool TImageFileOpener::ReadBmp()
{
  int width = 0, height = 0, bits = 0, headerDpi = 0;
  if (!ReadBMPFileInfo(FileName, &width, &height, &bits, &headerDpi, Report))
    return Refuse("refused");
  const bool depthTaken = bits == 1 || bits == 8 || bits == 24;
  // Memory is checked even for a depth about to be refused, sized as 24-bit then; the height's
  // absolute value covers BMP's top-down rows stored with a negative height.
  if (!CheckMemoryForImage(width, std::abs(height), depthTaken ? bits : 24, Report))
    return Refuse("memory");
  if (!depthTaken) {
    Say(IDS_DEPTH_REFUSED);
    return Refuse("depth");
  }
  int dpi = 0;
  if (!ResolveDpi(headerDpi, &dpi))
    return false;
  TImage image;
  // A BMP image has no block: the TEnhDib reads the file itself and Block stays empty.
  image.Bmp = std::make_unique<TEnhDib>(FileName);
  image.Dpi = dpi;
  Found.push_back(std::move(image));
  return true;
}

bool TImageFileOpener::ReadTiff()
{
  ImagefileCharacteristics info;
  if (!ReadTIFFFileInfo(FileName, &info, Report))
    return Refuse("refused");
  // Each page's lock stays alive until the job has run, as the job writes through the Dib and
  // Header pointers taken from it.
  std::vector<std::unique_ptr<TDibLock>> locks;
  for (ImageCharacteristics& page : info.Pages) {
    if (page.BitsPerPixel != 1 && page.BitsPerPixel != 8 && page.BitsPerPixel != 24) {
      Say(IDS_DEPTH_REFUSED);
      return Refuse("depth");
    }
    // A tile width of 0 passes; any tile narrower than the page is refused.
    if (page.TileWidth != 0 && page.TileWidth < static_cast<std::uint32_t>(page.Width)) {
      Say(IDS_TILED_TIFF);
      return Refuse("tiles");
    }
    int dpi = 0;
    if (!SizeUsable(page.Width, page.Height, page.BitsPerPixel) || !ResolveDpi(page.Dpi, &dpi))
      return false;
    TImage image;
    // 1- and 8-bit pages always carry a table; the loader fills it.
    image.Block = NewBlock(page.Width, page.Height, page.BitsPerPixel, dpi);
    image.Dpi = dpi;
    locks.push_back(std::make_unique<TDibLock>(image.Block.Get()));
    page.Dib = image.Block.Get();
    page.Header = locks.back()->Get().Info;
    Found.push_back(std::move(image));
  }
  const std::string caption = Title(IDS_LOAD_TIFF_TITLE);
  // One job reads every page into the blocks that info.Pages points to.
  TLoadTIFFFile job(Owner, caption.c_str(), FileName, static_cast<int>(info.PageCount), info.Pages, Strings);
  job.Worker().SetReporter(&Report);
  if (job.Execute() != IDOK) {
    // Pages the job left half filled go now, their locks first.
    locks.clear();
    Found.clear();
    // The job's own reason goes to the reporter after the opener's blocks are gone.
    Report.TiffError(job.FailureReason().c_str());
    return Refuse("job failed");
  }
  // On success the locks are released here on return, leaving the filled pages in Found.
  return true;
}
