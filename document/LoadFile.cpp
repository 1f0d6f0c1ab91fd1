// Opening an image file as pages of a document: the reader by the name's
// ending, the header probe, memory and resolution checks, one block per
// image filled by the reader's job, then one page per image.
#include "document/TVelmoraDocument.h"
#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <vector>
#include "app/base/MessageBoxes.h"
#include "app/base/TTrace.h"
#include "document/image/PackedDib.h"
#include "imagefile/BmpFileInfo.h"
#include "document/image/TDibLock.h"
#include "document/image/TEnhDib.h"
#include "imagefile/TMessageBoxReporter.h"
#include "document/TVelmoraClient.h"
#include "document/TVelmoraPage.h"
#include "document/TVelmoraPages.h"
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

enum TFileType { UnknownType, PcxType, JpegType, BmpType, TiffType };

TFileType TypeOf(const char* fileName)
{
  const std::size_t n = fileName ? std::strlen(fileName) : 0;
  if (n <= 4)
    return UnknownType;
  std::string end(fileName + n - 4);
  for (char& c : end)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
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

// One image of the file: its block (owned until a page takes it) and the
// resolution it gets, or the TEnhDib a BMP file was read into.
struct TImage {
  owl::TGlobalHandle Block;
  std::unique_ptr<TEnhDib> Bmp;
  int Dpi = 0;
};

// Blocks beyond these the program's int-sized arithmetic and the 32-bit
// header fields cannot describe; a damaged header claiming such a size is
// refused before anything is allocated.
const std::uint64_t MaxBlockBytes = 0x7FFFFFFF;

} // namespace

bool TVelmoraDocument::LoadFile(const char* fileName, bool rebuildTree)
{
  Trace->Begin("LoadFile");
  owl::TApplication* app = owl::TApplication::Current();
  owl::TWindow* owner = app ? app->GetMainWindow() : nullptr;
  TMessageBoxReporter boxes(Strings, &ShowMessageByIdEx);
  TImageFileReporter& report = FileReporter ? *FileReporter : boxes;
  // The opener's own messages and questions, owned by the main window.
  auto say = [&](int id) {
    if (FileReporter)
      FileReporter->IdMessage(static_cast<UINT>(id));
    else
      ShowMessageById(owner, id, Strings, false);
  };
  auto ask = [&](int id) {
    return FileReporter ? FileReporter->AskYesNo(static_cast<UINT>(id))
                        : ShowMessageById(owner, id, Strings, true) == IDYES;
  };
  const TPropertyStruct* settings = Client ? Client->GetSettings() : nullptr;

  const TFileType type = TypeOf(fileName);
  if (type == UnknownType) {
    say(IDS_UNKNOWN_FILE_TYPE);
    Trace->End("LoadFile: unknown type");
    return false;
  }

  // The usable resolutions are 1 to 4800 dpi; otherwise the setting or the user decides.
  auto resolve = [&](int headerDpi, int* dpi) {
    if (headerDpi >= 1 && headerDpi <= 4800) {
      *dpi = headerDpi;
      return true;
    }
    if (settings && settings->AssumeDPI) {
      *dpi = settings->AssumedDPI;
      return true;
    }
    const int question = type == BmpType ? IDS_ASK_CLIPBOARD_DPI : IDS_ASK_FILE_DPI;
    if (!ask(question))
      return false;
    *dpi = type == BmpType ? 75 : std::max(headerDpi, 1);
    return true;
  };
  // Size, memory and depth of one image before its block is made.
  auto sizeUsable = [&](int width, int height, int bits) {
    if (width <= 0 || height <= 0 || width > MaxDibSide || height > MaxDibSide) {
      say(IDS_FILE_READ_FAILED);
      return false;
    }
    if (PackedDibBytes(width, height, bits) > MaxBlockBytes) {
      say(IDS_NOT_ENOUGH_MEMORY);
      return false;
    }
    return CheckMemoryForImage(width, height, bits, report);
  };
  auto newBlock = [](int width, int height, int bits, int dpi) {
    owl::TGlobalHandle block = AllocPackedDib(width, height, bits, dpi);
    if (!block)
      throw owl::TXOutOfMemory();
    return block;
  };
  auto title = [&](UINT id) {
    char text[50] = "";
    if (Strings)
      Strings->LoadString(id, text, sizeof text);
    return std::string(text);
  };

  std::vector<TImage> images;
  try {
    if (type == PcxType) {
      std::uint16_t width = 0, height = 0, headerDpi = 0;
      if (!ReadPCXFileInfo(fileName, &width, &height, &headerDpi, report) || !sizeUsable(width, height, 1))
        return Trace->End("LoadFile: refused"), false;
      int dpi = 0;
      if (!resolve(headerDpi, &dpi))
        return Trace->End("LoadFile: no resolution"), false;
      TImage image;
      image.Block = newBlock(width, height, 1, dpi);
      image.Dpi = dpi;
      TDibLock lock(image.Block.Get());
      if (!ReadPCXPalette(fileName, lock.Get().Colors, report)) {
        lock.Get().Colors[0] = RGBQUAD{0, 0, 0, 0};
        lock.Get().Colors[1] = RGBQUAD{255, 255, 255, 0};
      }
      const std::string caption = title(IDS_LOAD_PCX_TITLE);
      TLoadPCXFile job(owner, caption.c_str(), lock.Get(), fileName, Strings);
      job.Worker().SetReporter(&report);
      if (job.Execute() != IDOK)
        return Trace->End("LoadFile: job failed"), false;
      images.push_back(std::move(image));
    } else if (type == JpegType) {
      int width = 0, height = 0;
      unsigned headerDpi = 0;
      bool colour = false;
      if (!ReadJPGFileInfo(fileName, &width, &height, &headerDpi, &colour, report))
        return Trace->End("LoadFile: refused"), false;
      const int bits = colour ? 24 : 8;
      if (!sizeUsable(width, height, bits))
        return Trace->End("LoadFile: refused"), false;
      int dpi = 0;
      if (!resolve(static_cast<int>(std::min(headerDpi, 0x7FFFFFFFu)), &dpi))
        return Trace->End("LoadFile: no resolution"), false;
      TImage image;
      image.Block = newBlock(width, height, bits, dpi);
      image.Dpi = dpi;
      TDibLock lock(image.Block.Get());
      const std::string caption = title(IDS_LOAD_JPG_TITLE);
      TLoadJPG job(owner, caption.c_str(), lock.Get(), fileName, Strings);
      job.Worker().SetReporter(&report);
      if (job.Execute() != IDOK)
        return Trace->End("LoadFile: job failed"), false;
      images.push_back(std::move(image));
    } else if (type == BmpType) {
      int width = 0, height = 0, bits = 0, headerDpi = 0;
      if (!ReadBMPFileInfo(fileName, &width, &height, &bits, &headerDpi, report))
        return Trace->End("LoadFile: refused"), false;
      if (!CheckMemoryForImage(width, std::abs(height), bits == 1 || bits == 8 || bits == 24 ? bits : 24, report))
        return Trace->End("LoadFile: memory"), false;
      if (bits != 1 && bits != 8 && bits != 24) {
        say(IDS_DEPTH_REFUSED);
        return Trace->End("LoadFile: depth"), false;
      }
      int dpi = 0;
      if (!resolve(headerDpi, &dpi))
        return Trace->End("LoadFile: no resolution"), false;
      TImage image;
      image.Bmp = std::make_unique<TEnhDib>(fileName);
      image.Dpi = dpi;
      images.push_back(std::move(image));
    } else {
      ImagefileCharacteristics info;
      if (!ReadTIFFFileInfo(fileName, &info, report))
        return Trace->End("LoadFile: refused"), false;
      std::vector<std::unique_ptr<TDibLock>> locks;
      for (ImageCharacteristics& page : info.Pages) {
        if (page.BitsPerPixel != 1 && page.BitsPerPixel != 8 && page.BitsPerPixel != 24) {
          say(IDS_DEPTH_REFUSED);
          return Trace->End("LoadFile: depth"), false;
        }
        if (page.TileWidth != 0 && page.TileWidth < static_cast<std::uint32_t>(page.Width)) {
          say(IDS_TILED_TIFF);
          return Trace->End("LoadFile: tiles"), false;
        }
        if (!sizeUsable(page.Width, page.Height, page.BitsPerPixel))
          return Trace->End("LoadFile: refused"), false;
        int dpi = 0;
        if (!resolve(page.Dpi, &dpi))
          return Trace->End("LoadFile: no resolution"), false;
        TImage image;
        // 1- and 8-bit pages always carry a table; the loader fills it.
        image.Block = newBlock(page.Width, page.Height, page.BitsPerPixel, dpi);
        image.Dpi = dpi;
        locks.push_back(std::make_unique<TDibLock>(image.Block.Get()));
        page.Dib = image.Block.Get();
        page.Header = locks.back()->Get().Info;
        images.push_back(std::move(image));
      }
      const std::string caption = title(IDS_LOAD_TIFF_TITLE);
      TLoadTIFFFile job(owner, caption.c_str(), fileName, static_cast<int>(info.PageCount), info.Pages, Strings);
      job.Worker().SetReporter(&report);
      if (job.Execute() != IDOK) {
        report.TiffError(job.FailureReason().c_str());
        return Trace->End("LoadFile: job failed"), false;
      }
    }
  } catch (const std::exception&) {
    // The class library's BMP reader refused the file, or memory ran out;
    // blocks not yet handed to a page go with images.
    say(IDS_FILE_READ_FAILED);
    Trace->End("LoadFile: exception");
    return false;
  }

  int added = 0;
  const bool single = images.size() == 1;
  for (TImage& image : images) {
    TEnhDib* dib = image.Bmp.release();
    const HGLOBAL block = dib ? dib->GetHandle() : image.Block.Release();
    TVelmoraPage* page = nullptr;
    try {
      // The page owns the block (and the BMP reader's TEnhDib) from here on.
      page = new TVelmoraPage(Client, Pages, Pages->GetScroller(), fileName, block, image.Dpi, dib);
    } catch (const std::exception&) {
      continue;
    }
    if (!Pages->AddPage(page)) {
      delete page;
      continue;
    }
    page->OwnFile = single;
    ++added;
  }
  if (added && rebuildTree) {
    BuildTree();
    UpdateTextGadget();
  }
  Trace->End("LoadFile");
  return added > 0;
}
