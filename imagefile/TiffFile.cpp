#include "imagefile/TiffFile.h"
#include "imagefile/RgbRows.h"
#include "image/PackedDib.h"
#include "imagefile/TImageFileReporter.h"
#include "imagefile/TJobProgress.h"
#include "owl/TStdioFile.h"
#include "resources/LanguageIds.h"
#include "owl/TReplacingFile.h"
#include "owl/Handles.h"
#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <vector>
#include <tiffio.h>

namespace {

using TTiff = std::unique_ptr<TIFF, decltype(&TIFFClose)>;

// The handle's own handlers: the first error is the reason a use failed;
// warnings leave the image readable and are not shown.
int KeepFirstError(TIFF*, void* reason, const char* module, const char* format, va_list args)
{
  auto* text = static_cast<std::string*>(reason);
  if (text && text->empty()) {
    char message[512];
    std::vsnprintf(message, sizeof message, format, args);
    *text = module && *module ? std::string(module) + ": " + message : std::string(message);
  }
  return 1;
}

int IgnoreWarning(TIFF*, void*, const char*, const char*, va_list)
{
  return 1;
}

using TOptions = std::unique_ptr<TIFFOpenOptions, decltype(&TIFFOpenOptionsFree)>;

// Each use gets its own handlers, so threads never share what they collect
// and nothing goes to the console, which a windowed program has not.
TOptions Handlers(std::string* reason)
{
  TOptions options(TIFFOpenOptionsAlloc(), &TIFFOpenOptionsFree);
  if (options) {
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), &KeepFirstError, reason);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), &IgnoreWarning, nullptr);
  }
  return options;
}

TTiff OpenTiff(const char* fileName, const char* mode, std::string* reason)
{
  TOptions options = Handlers(reason);
  if (!options)
    return TTiff(nullptr, &TIFFClose);
  return TTiff(TIFFOpenExt(fileName, mode, options.get()), &TIFFClose);
}

// libtiff's file calls on a handle the caller keeps open (the replacing
// file's temporary file): closing the TIFF leaves it open.
tmsize_t HandleRead(thandle_t file, void* data, tmsize_t bytes)
{
  tmsize_t done = 0;
  while (done < bytes) {
    const DWORD chunk = static_cast<DWORD>(std::min<tmsize_t>(bytes - done, 0x40000000));
    DWORD got = 0;
    if (!::ReadFile(static_cast<HANDLE>(file), static_cast<BYTE*>(data) + done, chunk, &got, nullptr))
      return -1;
    done += got;
    if (got < chunk)
      break;
  }
  return done;
}

tmsize_t HandleWrite(thandle_t file, void* data, tmsize_t bytes)
{
  tmsize_t done = 0;
  while (done < bytes) {
    const DWORD chunk = static_cast<DWORD>(std::min<tmsize_t>(bytes - done, 0x40000000));
    DWORD put = 0;
    if (!::WriteFile(static_cast<HANDLE>(file), static_cast<const BYTE*>(data) + done, chunk, &put, nullptr) ||
        put != chunk)
      return -1;
    done += put;
  }
  return done;
}

toff_t HandleSeek(thandle_t file, toff_t offset, int whence)
{
  LARGE_INTEGER to, at;
  to.QuadPart = static_cast<LONGLONG>(offset);
  const DWORD method = whence == SEEK_CUR ? FILE_CURRENT : whence == SEEK_END ? FILE_END : FILE_BEGIN;
  if (!::SetFilePointerEx(static_cast<HANDLE>(file), to, &at, method))
    return static_cast<toff_t>(-1);
  return static_cast<toff_t>(at.QuadPart);
}

int HandleKeep(thandle_t)
{
  return 0;
}

toff_t HandleSize(thandle_t file)
{
  LARGE_INTEGER size;
  return ::GetFileSizeEx(static_cast<HANDLE>(file), &size) ? static_cast<toff_t>(size.QuadPart) : 0;
}

int NoMap(thandle_t, void**, toff_t*)
{
  return 0;
}

void NoUnmap(thandle_t, void*, toff_t)
{
}

// A TIFF written through file; name is the one its messages give.
TTiff WriteTiffThrough(HANDLE file, const char* name, std::string* reason)
{
  TOptions options = Handlers(reason);
  if (!options)
    return TTiff(nullptr, &TIFFClose);
  return TTiff(TIFFClientOpenExt(name, "w", static_cast<thandle_t>(file), &HandleRead, &HandleWrite, &HandleSeek,
                                 &HandleKeep, &HandleSize, &NoMap, &NoUnmap, options.get()),
               &TIFFClose);
}

template <class T>
T Tag(TIFF* tif, ttag_t tag)
{
  T value{};
  TIFFGetField(tif, tag, &value);
  return value;
}

template <class T>
T DefaultedTag(TIFF* tif, ttag_t tag)
{
  T value{};
  TIFFGetFieldDefaulted(tif, tag, &value);
  return value;
}

// Bits per pixel of the directory as the page will hold it.
std::int32_t DirectoryDepth(TIFF* tif)
{
  return static_cast<std::int32_t>(DefaultedTag<uint16_t>(tif, TIFFTAG_BITSPERSAMPLE)) *
         static_cast<std::int32_t>(DefaultedTag<uint16_t>(tif, TIFFTAG_SAMPLESPERPIXEL));
}

// XResolution in dots per inch; 0 when the file gives none (unit 1 is only
// an aspect ratio), centimetres converted.
std::int32_t DirectoryDpi(TIFF* tif)
{
  float x = 0;
  if (!TIFFGetField(tif, TIFFTAG_XRESOLUTION, &x) || !(x > 0) || x > 1e6f)
    return 0;
  switch (DefaultedTag<uint16_t>(tif, TIFFTAG_RESOLUTIONUNIT)) {
  case RESUNIT_INCH: return static_cast<std::int32_t>(x);
  case RESUNIT_CENTIMETER: return static_cast<std::int32_t>(x * 2.54f + 0.5f);
  default: return 0;
  }
}

// JPEG pages stored as YCbCr are subsampled; let the codec hand out RGB so
// that rows have the size and order of a 24-bit page.
void AskForRgb(TIFF* tif)
{
  if (Tag<uint16_t>(tif, TIFFTAG_COMPRESSION) == COMPRESSION_JPEG &&
      Tag<uint16_t>(tif, TIFFTAG_PHOTOMETRIC) == PHOTOMETRIC_YCBCR)
    TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
}

TDibParts PartsOf(const ImageCharacteristics& page)
{
  TDibParts parts;
  parts.Handle = page.Dib;
  parts.Info = page.Header;
  LocateDibParts(parts);
  return parts;
}

bool WhiteFirst(const TDibParts& parts)
{
  return parts.NumColors > 0 && parts.Colors[0].rgbRed == 255 && parts.Colors[0].rgbGreen == 255 &&
         parts.Colors[0].rgbBlue == 255;
}

void FillGrayTable(uint16_t bitsPerSample, const TDibParts& parts, bool whiteFirst);

void FillColorTable(TIFF* tif, uint16_t photometric, uint16_t bitsPerSample, const TDibParts& parts)
{
  if (bitsPerSample > 8 || !parts.Colors)
    return;
  if (photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK) {
    FillGrayTable(bitsPerSample, parts, photometric == PHOTOMETRIC_MINISWHITE);
    return;
  }
  if (photometric == PHOTOMETRIC_PALETTE) {
    uint16_t* red = nullptr;
    uint16_t* green = nullptr;
    uint16_t* blue = nullptr;
    // A palette page without its ColorMap is shown as gray rather than from
    // memory the library never filled.
    if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue) || !red || !green || !blue) {
      FillGrayTable(bitsPerSample, parts, false);
      return;
    }
    const int n = std::min(1 << bitsPerSample, parts.NumColors);
    for (int i = 0; i < n; ++i)
      parts.Colors[i] = RGBQUAD{static_cast<BYTE>(blue[i] >> 8), static_cast<BYTE>(green[i] >> 8),
                                static_cast<BYTE>(red[i] >> 8), 0};
    return;
  }
  // Any other 1- or 8-bit page still gets a table: every reader of a page expects one.
  FillGrayTable(bitsPerSample, parts, false);
}

void FillGrayTable(uint16_t bitsPerSample, const TDibParts& parts, bool whiteFirst)
{
  // Never more entries than the page's block holds.
  const int n = std::min(1 << bitsPerSample, parts.NumColors);
  const int steps = (1 << bitsPerSample) - 1;
  for (int i = 0; i < n; ++i) {
    const int level = steps ? i * 255 / steps : 0;
    if (whiteFirst) {
      const BYTE v = static_cast<BYTE>(255 - level);
      parts.Colors[i] = RGBQUAD{v, v, v, 255};
    } else {
      const BYTE v = static_cast<BYTE>(level);
      parts.Colors[i] = RGBQUAD{v, v, v, 0};
    }
  }
}

// Reads the current directory into its page, adding its rows to the job's
// Done as they come; false on any failure.
bool LoadPage(TIFF* tif, const ImageCharacteristics& record, TJobProgress& progress)
{
  AskForRgb(tif);
  const uint32_t width = Tag<uint32_t>(tif, TIFFTAG_IMAGEWIDTH);
  const uint32_t length = Tag<uint32_t>(tif, TIFFTAG_IMAGELENGTH);
  const uint16_t bitsPerSample = Tag<uint16_t>(tif, TIFFTAG_BITSPERSAMPLE);
  const uint16_t photometric = Tag<uint16_t>(tif, TIFFTAG_PHOTOMETRIC);
  const tmsize_t scanline = TIFFScanlineSize(tif);
  // Separate colour planes cannot be read as rows of pixels.
  if (width == 0 || length == 0 || scanline <= 0 ||
      DefaultedTag<uint16_t>(tif, TIFFTAG_PLANARCONFIG) != PLANARCONFIG_CONTIG)
    return false;
  // Tiles at least as wide as the image are read one tile row at a time, like
  // strips whose rows are a tile row long; narrower tiles the opener refuses.
  const bool tiled = TIFFIsTiled(tif) != 0;
  const uint32_t tileWidth = tiled ? Tag<uint32_t>(tif, TIFFTAG_TILEWIDTH) : 0;
  const uint32_t tileLength = tiled ? Tag<uint32_t>(tif, TIFFTAG_TILELENGTH) : 0;
  if (tiled && (tileWidth < width || tileLength == 0))
    return false;
  const tmsize_t chunkRowBytes = tiled ? TIFFTileRowSize(tif) : scanline;
  if (chunkRowBytes < scanline)
    return false;
  const uint64_t bitsPerPixel = static_cast<uint64_t>(DirectoryDepth(tif));
  if (static_cast<uint64_t>(scanline) != (static_cast<uint64_t>(width) * bitsPerPixel + 7) / 8)
    return false;

  // The block was made from the header reader's record; a directory that does
  // not match it must not be written into it.
  const TDibParts parts = PartsOf(record);
  if (!DibFitsBlock(parts) || static_cast<uint32_t>(parts.Info->biWidth) != width ||
      static_cast<uint32_t>(parts.Info->biHeight) != length || parts.Info->biBitCount != bitsPerPixel)
    return false;
  const std::size_t stride = static_cast<std::size_t>(DibRowBytes(parts.Info->biWidth, parts.Info->biBitCount));
  if (static_cast<std::size_t>(scanline) > stride)
    return false;

  // Strips as libtiff lays them out: without RowsPerStrip the whole image is
  // one strip (and libtiff may have chopped an uncompressed one itself).
  const uint32_t rowsPerStrip = tiled ? tileLength
                                      : std::max<uint32_t>(1, std::min(DefaultedTag<uint32_t>(tif, TIFFTAG_ROWSPERSTRIP), length));
  const tmsize_t libraryChunk = tiled ? TIFFTileSize(tif) : TIFFStripSize(tif);
  const std::size_t stripBytes = std::max<std::size_t>(static_cast<std::size_t>(std::max<tmsize_t>(libraryChunk, 0)),
                                                       static_cast<std::size_t>(rowsPerStrip) * chunkRowBytes);
  owl::TGlobalHandle strip(::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, stripBytes));
  owl::TGlobalLock<BYTE> stripBits(strip.Get());
  if (!stripBits)
    return false;

  FillColorTable(tif, photometric, bitsPerSample, parts);

  BYTE* dest = parts.Bits + (static_cast<std::size_t>(length) - 1) * stride;
  uint32_t rowsDone = 0;
  while (rowsDone < length && !progress.StopRequested) {
    const uint32_t rows = std::min(rowsPerStrip, length - rowsDone);
    // A strip or tile that does not decode to all of its rows fails the page;
    // libtiff's handler has kept its reason.
    tmsize_t wanted = 0, read = 0;
    if (tiled) {
      wanted = libraryChunk;
      read = TIFFReadEncodedTile(tif, TIFFComputeTile(tif, 0, rowsDone, 0, 0), stripBits.Get(), wanted);
    } else {
      const uint32_t stripIndex = rowsDone / rowsPerStrip;
      if (stripIndex >= TIFFNumberOfStrips(tif))
        return false;
      wanted = static_cast<tmsize_t>(rows) * scanline;
      read = TIFFReadEncodedStrip(tif, stripIndex, stripBits.Get(), wanted);
    }
    if (read != wanted)
      return false;
    for (uint32_t r = 0; r < rows; ++r) {
      const BYTE* src = stripBits.Get() + static_cast<std::size_t>(r) * chunkRowBytes;
      if (bitsPerPixel == 24) {
        SwapRedBlue(dest, src, static_cast<std::size_t>(width));
      } else {
        std::memcpy(dest, src, static_cast<std::size_t>(scanline));
      }
      dest -= stride;
    }
    rowsDone += rows;
    progress.Done += static_cast<int>(rows);
  }
  return rowsDone == length;
}

// Writes one page as the current directory; false when any part failed.
bool SavePage(TIFF* tif, const ImageCharacteristics& record, int pageIndex, int pageCount, int quality,
              TJobProgress& progress)
{
  const TDibParts parts = PartsOf(record);
  if (!DibFitsBlock(parts))
    return false;
  const int width = parts.Info->biWidth;
  const int height = parts.Info->biHeight;
  const int bitsPerPixel = parts.Info->biBitCount;
  // An 8-bit page stays gray when its table is: the ramp and the white-first
  // ramp keep their indexes, other gray tables are written as their levels;
  // a page with colours is written in colour, so it keeps them.
  const TEightBitTable table = bitsPerPixel == 8 ? EightBitTableOf(parts) : ColourTable;
  const bool paletteAsRgb = bitsPerPixel == 8 && table == ColourTable;

  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height));
  TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  TIFFSetField(tif, TIFFTAG_PAGENUMBER, pageIndex, pageCount);
  TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<double>(record.Dpi));
  TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<double>(record.Dpi));
  TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 1);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  const int grayPhotometric = bitsPerPixel == 8 ? (table == WhiteFirstTable ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK)
                                                : (WhiteFirst(parts) ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK);
  if (bitsPerPixel == 1) {
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, grayPhotometric);
  } else if (bitsPerPixel == 8 && !paletteAsRgb) {
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
    TIFFSetField(tif, TIFFTAG_JPEGQUALITY, quality);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, grayPhotometric);
  } else {
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
    TIFFSetField(tif, TIFFTAG_JPEGQUALITY, quality);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 8);
  }

  const std::size_t rowLength = static_cast<std::size_t>(DibRowBytes(width, bitsPerPixel));
  const std::size_t bufferLength = paletteAsRgb ? static_cast<std::size_t>(width) * 3 : rowLength;
  std::unique_ptr<BYTE[]> row(new (std::nothrow) BYTE[bufferLength]);
  if (!row)
    return false;
  progress.Total = height;
  progress.Done = 0;
  bool ok = true;
  const BYTE* src = parts.Bits + static_cast<std::size_t>(height - 1) * rowLength;
  for (int rowsDone = 0; rowsDone < height && !progress.StopRequested; ++rowsDone) {
    if (bitsPerPixel == 24) {
      SwapRedBlue(row.get(), src, static_cast<std::size_t>(width));
    } else if (paletteAsRgb || table == OtherGrayTable) {
      LookUpRow(row.get(), src, static_cast<std::size_t>(width), parts, !paletteAsRgb);
    } else {
      std::memcpy(row.get(), src, rowLength);
    }
    if (TIFFWriteScanline(tif, row.get(), static_cast<uint32_t>(rowsDone), 0) < 0) {
      ok = false;
      break;
    }
    progress.Done = rowsDone + 1;
    src -= rowLength;
  }
  // The directory also flushes the page's data: its failure is the page's.
  return TIFFWriteDirectory(tif) && ok;
}

} // namespace

bool ReadTIFFFileInfo(const char* fileName, ImagefileCharacteristics* out, TImageFileReporter& report)
{
  // A file that does not open at all is named; one libtiff refuses gets its reason.
  if (!TStdioFile(fileName, "rb")) {
    report.FileMessage(IDS_CANNOT_OPEN_FILE, fileName);
    return false;
  }
  std::string reason;
  TTiff tif = OpenTiff(fileName, "r", &reason);
  if (!tif) {
    report.TiffError(reason.c_str());
    return false;
  }
  out->Pages.clear();
  do {
    AskForRgb(tif.get());
    ImageCharacteristics page;
    page.Width = static_cast<std::int32_t>(Tag<uint32_t>(tif.get(), TIFFTAG_IMAGEWIDTH));
    page.TileWidth = Tag<uint32_t>(tif.get(), TIFFTAG_TILEWIDTH);
    page.Height = static_cast<std::int32_t>(Tag<uint32_t>(tif.get(), TIFFTAG_IMAGELENGTH));
    const uint16_t photometric = Tag<uint16_t>(tif.get(), TIFFTAG_PHOTOMETRIC);
    page.HasColorTable = (photometric == PHOTOMETRIC_MINISWHITE || photometric == PHOTOMETRIC_MINISBLACK ||
                          photometric == PHOTOMETRIC_PALETTE) ? 1 : 0;
    page.Dpi = DirectoryDpi(tif.get());
    // From the samples, not the scanline: a directory without a width would divide by zero.
    page.BitsPerPixel = DirectoryDepth(tif.get());
    // A size that no page can have is no page (and keeps the int fields sane).
    if (Tag<uint32_t>(tif.get(), TIFFTAG_IMAGEWIDTH) > 0x7FFFFFFF || Tag<uint32_t>(tif.get(), TIFFTAG_IMAGELENGTH) > 0x7FFFFFFF)
      page.Width = page.Height = 0;
    out->Pages.push_back(page);
  } while (TIFFReadDirectory(tif.get()));
  out->PageCount = static_cast<std::uint32_t>(out->Pages.size());
  return true;
}

namespace {

// One of the threads of a many-page load: its own handle on the file, and
// the next page no thread has taken yet, until none is left or one failed.
struct TPageLoad {
  const char* FileName;
  const ImagefileCharacteristics& Pages;
  int PageCount;
  TJobProgress& Progress;
  std::atomic<int> Next{0};
  std::atomic<bool> Failed{false};

  // reason: the first libtiff error of this thread's handle.
  void Run(std::string* reason)
  {
    TTiff tif = OpenTiff(FileName, "r", reason);
    if (!tif) {
      Failed = true;
      return;
    }
    for (int page = Next++; page < PageCount && !Failed && !Progress.StopRequested; page = Next++) {
      if (!TIFFSetDirectory(tif.get(), static_cast<tdir_t>(page)) || !LoadPage(tif.get(), Pages.Pages[page], Progress)) {
        Failed = true;
        return;
      }
      ++Progress.PagesDone;
    }
  }
};

// Threads a load of pageCount pages uses: the pages are independent and
// the decoding is the work, so several are decoded at once, each page by one
// thread (and a page's first touch of its fresh block is paid in parallel too).
int LoadThreads(int pageCount)
{
  const int processors = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  return std::max(1, std::min({pageCount, processors, 4}));
}

} // namespace

int LoadTIFFFile(const char* fileName, const ImagefileCharacteristics& pages, TJobProgress& progress,
                 std::string* reason)
{
  const int pageCount = static_cast<int>(std::min<std::size_t>(pages.PageCount, pages.Pages.size()));
  // One percentage over the rows of every page, whichever thread reads them.
  long long rows = 0;
  for (int i = 0; i < pageCount; ++i)
    rows += std::max(0, pages.Pages[i].Height);
  progress.PageCount = 0;
  progress.PagesDone = 0;
  progress.Done = 0;
  progress.Total = static_cast<int>(std::min<long long>(rows, 0x7FFFFFFF));
  TPageLoad load{fileName, pages, pageCount, progress};
  const int threadCount = LoadThreads(pageCount);
  std::vector<std::string> reasons(static_cast<std::size_t>(threadCount));
  std::vector<std::thread> helpers;
  for (int i = 1; i < threadCount; ++i) {
    try {
      helpers.emplace_back([&load, &reasons, i] { load.Run(&reasons[static_cast<std::size_t>(i)]); });
    } catch (const std::system_error&) {
      break; // fewer threads, the same pages
    }
  }
  load.Run(&reasons[0]);
  for (std::thread& helper : helpers)
    helper.join();
  if (!load.Failed)
    return 0;
  if (reason)
    for (const std::string& text : reasons)
      if (!text.empty()) {
        *reason = text;
        break;
      }
  return -1;
}

int SaveTIFFFile(const char* fileName, const ImagefileCharacteristics& pages, int quality, TJobProgress& progress,
                 std::string* reason)
{
  // The old file stays until the new one is complete.
  TReplacingFile target(fileName);
  if (!target)
    return -1;
  TTiff tif = WriteTiffThrough(target.Handle(), fileName, reason);
  if (!tif)
    return -1;
  TIFFWriteBufferSetup(tif.get(), nullptr, 0x20000);
  const int pageCount = static_cast<int>(std::min<std::size_t>(pages.PageCount, pages.Pages.size()));
  progress.PageCount = pageCount;
  int status = 0;
  for (int pageIndex = 0; pageIndex < pageCount && !progress.StopRequested; ++pageIndex) {
    if (!SavePage(tif.get(), pages.Pages[pageIndex], pageIndex, pageCount, quality, progress)) {
      status = -1;
      break; // the file goes: the pages after it would only be thrown away
    }
    progress.Done = 0;
    progress.PagesDone = pageIndex + 1;
  }
  tif.reset();
  if (status == 0 && (progress.StopRequested || !target.Commit()))
    status = -1;
  return status;
}
