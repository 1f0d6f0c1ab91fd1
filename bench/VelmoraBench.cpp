// How fast the program's codecs, qv_pdf and the file jobs are. With
// --inputs it writes the page as the native tools' inputs (page.ppm,
// page-raw.tif) and ends; with --codecs it times our JPEG and TIFF codecs and
// prints "RESULT name seconds" lines for bench/run, which times tjbench, djpeg
// and tiffcp on the same page in turn with it (a Unix process that Wine
// starts cannot be waited for from here); with --rest it compares qv_pdf with
// libjpeg alone on the same pages and every file job with its dialog against
// its worker's own work; with --open it opens many-page files as documents,
// with --tile it tiles 1 to 16 document windows (VELMORA_TILE_PROFILE=1 also
// prints where the time after one tile goes, VELMORA_TILE_COUNTS=1 the
// messages sent in it). Without an option it does
// the codecs, qv_pdf and the jobs. Every figure is the best of a few
// repetitions.
#include "bench/BenchClock.h"
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <cstdlib>
#include <string>
#include <vector>
#include <jpeglib.h>
#include <tiffio.h>
#include "image/PackedDib.h"
#include "image/TDibLock.h"
#include "imagefile/FileJobs.h"
#include "imagefile/PcxFile.h"
#include "imagefile/PdfJob.h"
#include "imagefile/TImageFileReporter.h"
#include "imagefile/JpegFile.h"
#include "imagefile/RgbRows.h"
#include "imagefile/TJobProgress.h"
#include "imagefile/TiffFile.h"
#include "pdfwriter/QvPdf.h"
#include "owl/TReplacingFile.h"
#include <memory>
#include "document/TVelmoraClient.h"
#include "document/TVelmoraDocument.h"
#include "resources/CommandIds.h"
#include "owl/TApplication.h"
#include "owl/TMDIFrame.h"
#include "owl/TModule.h"
#include "print/TPropertyStruct.h"

namespace {

const int Width = 2550;
const int Height = 3300;
const int Quality = 75;
const int Repeats = 3;
const int PdfPairs = 7;
const int JpegPairs = 9;
const int PdfPages = 20;

std::string WinPath(const char* unixPath)
{
  std::string p = std::string("Z:") + unixPath;
  std::replace(p.begin(), p.end(), '/', '\\');
  return p + "\\";
}

const std::string Dir = WinPath(BENCH_DIR_UNIX);
const std::string Bin = WinPath(BENCH_BIN_UNIX);

class TQuiet : public TImageFileReporter {
public:
  void FileMessage(UINT id, const char* name) override { std::printf("message %u %s\n", id, name); }
  void IdMessage(UINT id) override { std::printf("message %u\n", id); }
  bool AskYesNo(UINT) override { return true; }
  void JpegFatalError(const char* text) override { std::printf("JPEG: %s\n", text); }
  void TiffError(const char* text) override { std::printf("TIFF: %s\n", text); }
};

double Best(const std::function<void()>& work)
{
  double best = 1e30;
  for (int i = 0; i < Repeats; ++i) {
    const double start = Seconds();
    work();
    best = std::min(best, Seconds() - start);
  }
  return best;
}

// A page with smooth areas, edges and fine detail, so the coders have real work.
owl::TGlobalHandle MakeColourPage(int seed)
{
  owl::TGlobalHandle block = AllocPackedDib(Width, Height, 24, 300);
  TDibLock lock(block.Get());
  const std::size_t stride = static_cast<std::size_t>(DibRowBytes(Width, 24));
  unsigned state = 12345u + static_cast<unsigned>(seed);
  for (int y = 0; y < Height; ++y) {
    BYTE* row = lock.Get().Bits + static_cast<std::size_t>(y) * stride;
    for (int x = 0; x < Width; ++x) {
      state = state * 1103515245u + 12345u;
      const int noise = static_cast<int>((state >> 16) & 15);
      const bool text = ((x / 6 + y / 11 + seed) % 7 == 0) && (y % 40 < 24);
      row[3 * x] = static_cast<BYTE>(text ? 20 : (x * 255 / Width + noise) & 0xFF);
      row[3 * x + 1] = static_cast<BYTE>(text ? 20 : (y * 255 / Height + noise) & 0xFF);
      row[3 * x + 2] = static_cast<BYTE>(text ? 20 : ((x + y) / 23 * 37 + noise) & 0xFF);
    }
  }
  return block;
}

owl::TGlobalHandle MakeBwPage()
{
  owl::TGlobalHandle block = AllocPackedDib(Width, Height, 1, 300);
  TDibLock lock(block.Get());
  const std::size_t stride = static_cast<std::size_t>(DibRowBytes(Width, 1));
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x)
      if ((x / 6 + y / 11) % 7 == 0 && y % 40 < 24)
        lock.Get().Bits[static_cast<std::size_t>(y) * stride + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
  return block;
}

// The same pixels as a binary PPM (top row first) for cjpeg.
void WritePpm(const TDibParts& page, const std::string& path)
{
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fprintf(f, "P6\n%d %d\n255\n", Width, Height);
  const std::size_t stride = static_cast<std::size_t>(DibRowBytes(Width, 24));
  std::vector<BYTE> rgb(static_cast<std::size_t>(Width) * 3);
  for (int y = Height - 1; y >= 0; --y) {
    const BYTE* src = page.Bits + static_cast<std::size_t>(y) * stride;
    SwapRedBlue(rgb.data(), src, static_cast<std::size_t>(Width));
    std::fwrite(rgb.data(), 1, rgb.size(), f);
  }
  std::fclose(f);
}

// The page's pixels as one RGB directory of tif (top row first).
void WriteRgbDirectory(TIFF* tif, const TDibParts& page, uint16_t compression, uint32_t rowsPerStrip)
{
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(Width));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(Height));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
  TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  TIFFSetField(tif, TIFFTAG_XRESOLUTION, 300.0);
  TIFFSetField(tif, TIFFTAG_YRESOLUTION, 300.0);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rowsPerStrip ? rowsPerStrip : TIFFDefaultStripSize(tif, 0));
  const std::size_t stride = static_cast<std::size_t>(DibRowBytes(Width, 24));
  std::vector<BYTE> rgb(static_cast<std::size_t>(Width) * 3);
  for (int y = 0; y < Height; ++y) {
    const BYTE* src = page.Bits + static_cast<std::size_t>(Height - 1 - y) * stride;
    SwapRedBlue(rgb.data(), src, static_cast<std::size_t>(Width));
    TIFFWriteScanline(tif, rgb.data(), static_cast<uint32_t>(y), 0);
  }
  TIFFWriteDirectory(tif);
}

// The same pixels as an uncompressed RGB TIFF for tiffcp.
void WriteRawTiff(const TDibParts& page, const std::string& path)
{
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  WriteRgbDirectory(tif, page, COMPRESSION_NONE, 8);
  TIFFClose(tif);
}

// libjpeg alone: the page's rows as RGB into memory, as qv_pdf must at least do.
std::size_t EncodeWithLibjpeg(const TDibParts& page)
{
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long outBytes = 0;
  jpeg_mem_dest(&cinfo, &out, &outBytes);
  cinfo.image_width = Width;
  cinfo.image_height = Height;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, Quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  const std::size_t stride = static_cast<std::size_t>(DibRowBytes(Width, 24));
  std::vector<BYTE> rgb(static_cast<std::size_t>(Width) * 3);
  while (cinfo.next_scanline < cinfo.image_height) {
    const BYTE* src = page.Bits + static_cast<std::size_t>(Height - 1 - cinfo.next_scanline) * stride;
    SwapRedBlue(rgb.data(), src, static_cast<std::size_t>(Width));
    JSAMPROW row = rgb.data();
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::free(out);
  return outBytes;
}

// Our libjpeg build on the page's own rows (blue, green, red, bottom-up),
// sixteen a call, into memory: what the saver costs without its file.
std::size_t EncodePageInMemory(const TDibParts& page, const unsigned char** bytes = nullptr)
{
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  // Room for the whole file at once, so the destination never grows.
  static std::vector<unsigned char> room(static_cast<std::size_t>(Width) * Height);
  unsigned char* out = room.data();
  unsigned long outBytes = static_cast<unsigned long>(room.size());
  jpeg_mem_dest(&cinfo, &out, &outBytes);
  cinfo.image_width = Width;
  cinfo.image_height = Height;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, Quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  const std::size_t stride = static_cast<std::size_t>(DibRowBytes(Width, 24));
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW rows[16];
    const int count = std::min(16, Height - static_cast<int>(cinfo.next_scanline));
    for (int i = 0; i < count; ++i)
      rows[i] = page.Bits + static_cast<std::size_t>(Height - 1 - static_cast<int>(cinfo.next_scanline) - i) * stride;
    jpeg_write_scanlines(&cinfo, rows, static_cast<JDIMENSION>(count));
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  if (out != room.data())
    std::free(out);
  if (bytes)
    *bytes = room.data();
  return outBytes;
}

void Result(const char* name, double seconds)
{
  std::printf("RESULT %s %.4f\n", name, seconds);
  std::fflush(stdout);
}

// A colour page of any size, with the same kind of content.
owl::TGlobalHandle MakePage(int width, int height, int bits)
{
  owl::TGlobalHandle block = AllocPackedDib(width, height, bits, 300);
  TDibLock lock(block.Get());
  const std::size_t stride = static_cast<std::size_t>(DibRowBytes(width, bits));
  unsigned state = 777u;
  for (int y = 0; y < height; ++y) {
    BYTE* row = lock.Get().Bits + static_cast<std::size_t>(y) * stride;
    for (int x = 0; x < width; ++x) {
      state = state * 1103515245u + 12345u;
      const bool text = (x / 6 + y / 11) % 7 == 0 && y % 40 < 24;
      if (bits == 1) {
        if (text)
          row[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
      } else {
        row[3 * x] = static_cast<BYTE>(text ? 20 : (x * 255 / width + ((state >> 16) & 15)) & 0xFF);
        row[3 * x + 1] = static_cast<BYTE>(text ? 20 : y * 255 / height);
        row[3 * x + 2] = static_cast<BYTE>(text ? 20 : (x + y) / 23 * 37);
      }
    }
  }
  if (bits == 1) {
    lock.Get().Colors[0] = RGBQUAD{255, 255, 255, 0};
    lock.Get().Colors[1] = RGBQUAD{0, 0, 0, 0};
  }
  return block;
}

ImagefileCharacteristics OnePage(const TDibParts& page)
{
  ImageCharacteristics record;
  record.Width = page.Info->biWidth;
  record.Height = page.Info->biHeight;
  record.BitsPerPixel = page.Info->biBitCount;
  record.Dpi = 300;
  record.Dib = page.Handle;
  record.Header = page.Info;
  return ImagefileCharacteristics{1, {record}};
}

// One job: its dialog's time from construction to the end of Execute
// against its worker's own work done directly, both best of a few.
int JobLine(const char* what, const std::function<int()>& job, const std::function<void()>& work)
{
  double jobBest = 1e30;
  int result = 0;
  for (int i = 0; i < Repeats; ++i) {
    const double start = Seconds();
    result = job();
    jobBest = std::min(jobBest, Seconds() - start);
  }
  const double workBest = Best(work);
  const double over = (jobBest - workBest) * 1000;
  std::printf("%-28s job %8.1f ms  work %8.1f ms  over %6.1f ms  %s%s\n", what, jobBest * 1000, workBest * 1000,
              over, over <= 50 ? "ok" : "OVER 50 ms", result == IDOK ? "" : "  (job failed)");
  return over <= 50 && result == IDOK ? 0 : 1;
}

// Every file job on a small and a full-page file of its format.
int JobBench(TImageFileReporter& quiet)
{
  std::printf("file jobs with their dialogs against their workers' own work (goal: at most 50 ms over)\n");
  int failures = 0;
  struct { const char* name; int width, height; } const sizes[] = {{"320 x 240", 320, 240}, {"2550 x 3300", Width, Height}};
  for (const auto& size : sizes) {
    owl::TGlobalHandle colour = MakePage(size.width, size.height, 24);
    owl::TGlobalHandle bw = MakePage(size.width, size.height, 1);
    owl::TGlobalHandle back = AllocPackedDib(size.width, size.height, 24, 300);
    owl::TGlobalHandle bwBack = AllocPackedDib(size.width, size.height, 1, 300);
    TDibLock colourLock(colour.Get()), bwLock(bw.Get()), backLock(back.Get()), bwBackLock(bwBack.Get());
    const std::string jpg = Dir + "job.jpg", pcx = Dir + "job.pcx", tif = Dir + "job.tif", pdf = Dir + "job.pdf";
    const std::string label = std::string(" ") + size.name;
    TJobProgress progress;
    failures += JobLine(("JPEG save" + label).c_str(),
      [&] { return TSaveJPG(nullptr, "Saving JPEG file", colourLock.Get(), jpg.c_str(), 300, Quality, nullptr).Execute(); },
      [&] { SaveJPGFile(jpg.c_str(), colourLock.Get(), 300, Quality, progress, quiet); });
    failures += JobLine(("JPEG load" + label).c_str(),
      [&] { return TLoadJPG(nullptr, "Loading JPEG file", backLock.Get(), jpg.c_str(), nullptr).Execute(); },
      [&] { LoadJPGFile(jpg.c_str(), backLock.Get(), progress, quiet); });
    failures += JobLine(("PCX save" + label).c_str(),
      [&] { return TSavePCXFile(nullptr, "Saving PCX file", bwLock.Get(), 300, pcx.c_str(), nullptr).Execute(); },
      [&] { SavePCXFile(pcx.c_str(), bwLock.Get(), 300, progress, quiet); });
    failures += JobLine(("PCX load" + label).c_str(),
      [&] { return TLoadPCXFile(nullptr, "Loading PCX file", bwBackLock.Get(), pcx.c_str(), nullptr).Execute(); },
      [&] { LoadPCXFile(pcx.c_str(), bwBackLock.Get(), progress, quiet); });
    const ImagefileCharacteristics saved = OnePage(colourLock.Get()), loaded = OnePage(backLock.Get());
    failures += JobLine(("TIFF save" + label).c_str(),
      [&] { return TSaveTIFFFile(nullptr, "Saving TIFF file", tif.c_str(), 1, saved.Pages, Quality, nullptr).Execute(); },
      [&] { SaveTIFFFile(tif.c_str(), saved, Quality, progress); });
    failures += JobLine(("TIFF load" + label).c_str(),
      [&] { return TLoadTIFFFile(nullptr, "Loading TIFF file", tif.c_str(), 1, loaded.Pages, nullptr).Execute(); },
      [&] { LoadTIFFFile(tif.c_str(), loaded, progress); });
    const std::string library = Bin + "qv_pdf.dll";
    failures += JobLine(("PDF save" + label).c_str(),
      [&] { return TSavePDFFile(nullptr, "Saving PDF file", pdf.c_str(), 1, saved.Pages, Quality, nullptr, library).Execute(); },
      [&] {
        // What the worker does: bind the library, write, free it.
        HMODULE dll = ::LoadLibraryA(library.c_str());
        auto make = reinterpret_cast<TMakePDF>(reinterpret_cast<void (*)()>(::GetProcAddress(dll, QV_PDF_MAKE_EXPORT)));
        QvPDF* writer = make();
        writer->AddPage(colourLock.Get().Handle, Quality);
        writer->SaveToFile(pdf.c_str());
        writer->Release();
        ::FreeLibrary(dll);
      });
    for (const std::string& f : {jpg, pcx, tif, pdf})
      ::DeleteFileA(f.c_str());
  }
  return failures;
}

// A colour LZW TIFF of pageCount pages in strips of libtiff's default size,
// as scanners write them; each page its own content.
void WriteLzwTiff(const std::string& path, int pageCount)
{
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  for (int p = 0; p < pageCount; ++p) {
    owl::TGlobalHandle block = MakeColourPage(p);
    TDibLock lock(block.Get());
    WriteRgbDirectory(tif, lock.Get(), COMPRESSION_LZW, 0);
  }
  TIFFClose(tif);
}

const int OpenSizes[] = {1, 10, 20};

std::string OpenFileName(int pages)
{
  return Dir + "open-" + std::to_string(pages) + ".tif";
}

// Opening a many-page file as the program's command line does: the
// document with its real job dialog under a frame, its window, and the
// messages that follow until the queue is empty; the window is closed
// again outside the time.
int OpenBench()
{
  owl::TApplication app("VelmoraBench");
  owl::TModule strings((Bin + "qv_endll.dll").c_str());
  TPropertyStruct settings{};
  auto* client = new TVelmoraClient(&strings, &settings, "En");
  auto* frame = new owl::TMDIFrame("Velmora open bench", 0, *client);
  app.SetMainWindow(frame);
  if (!frame->Create()) {
    std::printf("no frame\n");
    return 1;
  }
  frame->SetWindowPos(nullptr, 0, 0, 900, 700, SWP_NOZORDER);
  frame->ShowWindow(SW_SHOW);
  app.PumpWaitingMessages();
  auto documents = [&] {
    int n = 0;
    for (HWND child = ::GetWindow(client->GetHandle(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
      ++n;
    return n;
  };
  auto closeAll = [&] {
    for (HWND child = ::GetWindow(client->GetHandle(), GW_CHILD); child;
         child = ::GetWindow(client->GetHandle(), GW_CHILD)) {
      ::SendMessageA(client->GetHandle(), WM_MDIDESTROY, reinterpret_cast<WPARAM>(child), 0);
      app.PumpWaitingMessages();
    }
  };
  double best[3] = {1e30, 1e30, 1e30};
  int failures = 0;
  // Alternated, the sizes one after another in every repetition.
  for (int r = 0; r < Repeats + 1; ++r)
    for (int i = 0; i < 3; ++i) {
      const std::string name = OpenFileName(OpenSizes[i]);
      const double start = Seconds();
      client->LoadFile(name.c_str());
      app.PumpWaitingMessages();
      const double t = Seconds() - start;
      if (documents() != 1) {
        std::printf("open of %s failed\n", name.c_str());
        ++failures;
      }
      closeAll();
      best[i] = std::min(best[i], t);
    }
  for (int i = 0; i < 3; ++i)
    Result(("open_" + std::to_string(OpenSizes[i])).c_str(), best[i]);
  // The frame and its client live until the process ends.
  return failures;
}

// Window > Tile with n documents of one scanned Letter page each, shown at
// the divisor a new document opens with: from the cascaded windows, the
// command and the messages that follow until the queue is empty (every
// window painted) and the screen has taken what they drew, best of a few,
// each after a cascade outside the time.
// The part spent inside the command itself is given apart: with nothing
// painted in it, the windows move at once and are drawn together. Eleven
// documents are also tiled by the system's own MDI tiling, which moves one
// window at a time and draws what each move uncovers at once. Four are also
// tiled in a smaller client, each window the size of one among sixteen, for
// the goal: a document costs the same however many there are.
const int TileCounts[] = {1, 2, 4, 8, 11, 16};
// More rounds than the other lines: a shared machine slows single rounds.
const int TileRounds = 6;

// Paints of page views taken off the queue: inside the command, and after it.
int TilePaints[2] = {};
bool InTileCommand = false;

LRESULT CALLBACK CountTilePaints(int code, WPARAM wParam, LPARAM lParam)
{
  const auto* msg = reinterpret_cast<const MSG*>(lParam);
  if (code == HC_ACTION && wParam == PM_REMOVE && msg->message == WM_PAINT) {
    char name[64] = "";
    ::GetClassNameA(msg->hwnd, name, sizeof name);
    if (std::strcmp(name, "Orvenwick.Velmora.Child") == 0)
      ++TilePaints[InTileCommand ? 0 : 1];
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// Sent messages by class during one tile (diagnosis, VELMORA_TILE_COUNTS=1).
std::map<std::string, std::map<UINT, int>> TileSent;
LRESULT CALLBACK CountTileSent(int code, WPARAM wParam, LPARAM lParam)
{
  const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION) {
    char name[64] = "";
    ::GetClassNameA(cwp->hwnd, name, sizeof name);
    ++TileSent[name][cwp->message];
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// Where the time after one tile goes (diagnosis, VELMORA_TILE_PROFILE=1):
// each dispatched message and each sent one by window class and message,
// inclusive (a message sent inside another counts in both), and the time in
// PeekMessage itself, where Wine copies what was drawn to the screen.
struct TProfileEntry {
  double Seconds = 0;
  int Count = 0;
};
std::map<std::string, TProfileEntry> Profile;
std::vector<std::pair<std::string, double>> ProfileStack;

std::string ProfileKey(HWND window, UINT message)
{
  char name[64] = "";
  ::GetClassNameA(window, name, sizeof name);
  char key[96];
  std::snprintf(key, sizeof key, "%s %04x", name, message);
  return key;
}

LRESULT CALLBACK ProfileSentStart(int code, WPARAM wParam, LPARAM lParam)
{
  if (code == HC_ACTION) {
    const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
    ProfileStack.emplace_back(ProfileKey(cwp->hwnd, cwp->message), Seconds());
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK ProfileSentEnd(int code, WPARAM wParam, LPARAM lParam)
{
  if (code == HC_ACTION && !ProfileStack.empty()) {
    TProfileEntry& e = Profile["sent " + ProfileStack.back().first];
    e.Seconds += Seconds() - ProfileStack.back().second;
    ++e.Count;
    ProfileStack.pop_back();
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

void ProfiledPump()
{
  HHOOK start = ::SetWindowsHookExA(WH_CALLWNDPROC, &ProfileSentStart, nullptr, ::GetCurrentThreadId());
  HHOOK end = ::SetWindowsHookExA(WH_CALLWNDPROCRET, &ProfileSentEnd, nullptr, ::GetCurrentThreadId());
  for (;;) {
    MSG msg;
    const double t0 = Seconds();
    const BOOL got = ::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
    const double t1 = Seconds();
    TProfileEntry& peek = Profile["(PeekMessage)"];
    peek.Seconds += t1 - t0;
    ++peek.Count;
    if (!got)
      break;
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
    TProfileEntry& e = Profile["posted " + ProfileKey(msg.hwnd, msg.message)];
    e.Seconds += Seconds() - t1;
    ++e.Count;
  }
  ::UnhookWindowsHookEx(start);
  ::UnhookWindowsHookEx(end);
}

void PrintProfile(int n)
{
  std::vector<std::pair<double, std::string>> rows;
  for (const auto& [key, e] : Profile)
    rows.emplace_back(e.Seconds, key);
  std::sort(rows.rbegin(), rows.rend());
  std::printf("profile n=%d\n", n);
  for (const auto& [seconds, key] : rows)
    if (seconds >= 0.0005)
      std::printf("  %-50s %4d  %8.1f ms\n", key.c_str(), Profile[key].Count, seconds * 1000);
}

// Each part of a document window drawn again on its own, best of three,
// its client alone and with its frame (borders and scroll bars).
void PrintPartRedraws(HWND window)
{
  for (HWND c = ::GetWindow(window, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    char name[64] = "";
    ::GetClassNameA(c, name, sizeof name);
    RECT cr, wr;
    ::GetClientRect(c, &cr);
    ::GetWindowRect(c, &wr);
    double best[2] = {1e30, 1e30};
    for (int k = 0; k < 3; ++k)
      for (int f = 0; f < 2; ++f) {
        const double a = Seconds();
        ::RedrawWindow(c, nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_NOCHILDREN | (f ? RDW_FRAME : 0));
        best[f] = std::min(best[f], Seconds() - a);
      }
    const LONG_PTR style = ::GetWindowLongPtrA(c, GWL_STYLE);
    std::printf("  redraw %-26s client %4ldx%-4ld%s%s: %6.2f ms, with its frame %6.2f ms\n", name, cr.right,
                cr.bottom, style & WS_HSCROLL ? " h-bar" : "", style & WS_VSCROLL ? " v-bar" : "", best[0] * 1000,
                best[1] * 1000);
    PrintPartRedraws(c);
  }
}

// Waits until the screen has taken what was drawn: Wine copies the drawn
// windows to the X server as the queue empties, and a pixel read from the
// screen comes back only after the server has done all that came before.
void WaitForScreen()
{
  HDC screen = ::GetDC(nullptr);
  ::GetPixel(screen, 0, 0);
  ::ReleaseDC(nullptr, screen);
}

// What one scroll bar drawn costs: the page view's own, set again with
// drawing asked for, best of five.
double ScrollBarDrawSeconds(HWND window)
{
  std::function<HWND(HWND)> find = [&](HWND w) -> HWND {
    for (HWND c = ::GetWindow(w, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
      char name[64] = "";
      ::GetClassNameA(c, name, sizeof name);
      if (std::strcmp(name, "Orvenwick.Velmora.Child") == 0)
        return c;
      if (HWND inner = find(c))
        return inner;
    }
    return nullptr;
  };
  HWND view = find(window);
  if (!view)
    return 0;
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  ::GetScrollInfo(view, SB_VERT, &si);
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  double best = 1e30;
  for (int k = 0; k < 5; ++k) {
    const double a = Seconds();
    ::SetScrollInfo(view, SB_VERT, &si, TRUE);
    best = std::min(best, Seconds() - a);
  }
  return best;
}

int TileBench()
{
  owl::TApplication app("VelmoraBench");
  owl::TModule strings((Bin + "qv_endll.dll").c_str());
  TPropertyStruct settings{};
  auto* client = new TVelmoraClient(&strings, &settings, "En");
  auto* frame = new owl::TMDIFrame("Velmora tile bench", 0, *client);
  app.SetMainWindow(frame);
  if (!frame->Create()) {
    std::printf("no frame\n");
    return 1;
  }
  frame->SetWindowPos(nullptr, 0, 0, 1200, 900, SWP_NOZORDER);
  frame->ShowWindow(SW_SHOW);
  app.PumpWaitingMessages();
  HWND mdi = client->GetHandle();
  const owl::TGlobalHandle page = MakePage(Width, Height, 24);
  const SIZE_T pageBytes = ::GlobalSize(page.Get());
  auto copyOfPage = [&] {
    HGLOBAL copy = ::GlobalAlloc(GMEM_MOVEABLE, pageBytes);
    std::memcpy(::GlobalLock(copy), ::GlobalLock(page.Get()), pageBytes);
    ::GlobalUnlock(page.Get());
    ::GlobalUnlock(copy);
    return copy;
  };
  auto command = [&](UINT id) { ::SendMessageA(mdi, WM_COMMAND, id, 0); };
  int failures = 0;
  double total[6] = {}, inside[6] = {};
  int paints[6][2] = {};
  double systemTile = 1e30, scrollBar = 0, fourSmall = 1e30;
  HHOOK hook = ::SetWindowsHookExA(WH_GETMESSAGE, &CountTilePaints, nullptr, ::GetCurrentThreadId());
  for (int i = 0; i < 6; ++i) {
    const int n = TileCounts[i];
    for (int d = 0; d < n; ++d) {
      auto* doc = new TVelmoraDocument(client, &strings, "Tile");
      doc->AddPage("Tile", copyOfPage(), 300, false);
      client->OpenDocumentWindow(doc, ("Tile " + std::to_string(d + 1)).c_str());
      app.PumpWaitingMessages();
    }
    total[i] = inside[i] = 1e30;
    for (int r = 0; r < TileRounds; ++r) {
      command(CM_CASCADE_CHILDREN);
      app.PumpWaitingMessages();
      WaitForScreen();
      TilePaints[0] = TilePaints[1] = 0;
      const double start = Seconds();
      InTileCommand = true;
      command(CM_TILE_CHILDREN);
      InTileCommand = false;
      const double returned = Seconds();
      app.PumpWaitingMessages();
      WaitForScreen();
      const double end = Seconds();
      paints[i][0] = TilePaints[0];
      paints[i][1] = TilePaints[1];
      total[i] = std::min(total[i], end - start);
      inside[i] = std::min(inside[i], returned - start);
      if (r == TileRounds - 1 && std::getenv("VELMORA_TILE_PROFILE")) {
        command(CM_CASCADE_CHILDREN);
        app.PumpWaitingMessages();
        Profile.clear();
        const double t0 = Seconds();
        command(CM_TILE_CHILDREN);
        TProfileEntry& c = Profile["(command)"];
        c.Seconds = Seconds() - t0;
        c.Count = 1;
        ProfiledPump();
        PrintProfile(n);
        PrintPartRedraws(::GetWindow(mdi, GW_CHILD));
      }
      if (r == TileRounds - 1 && std::getenv("VELMORA_TILE_COUNTS")) {
        TileSent.clear();
        command(CM_CASCADE_CHILDREN);
        app.PumpWaitingMessages();
        TileSent.clear();
        HHOOK h2 = ::SetWindowsHookExA(WH_CALLWNDPROC, &CountTileSent, nullptr, ::GetCurrentThreadId());
        command(CM_TILE_CHILDREN);
        app.PumpWaitingMessages();
        ::UnhookWindowsHookEx(h2);
        std::printf("n=%d\n", n);
        for (auto& [cls, m] : TileSent) {
          std::printf("  %s:", cls.c_str());
          for (auto& [id, c] : m)
            if (id == WM_PAINT || id == WM_NCPAINT || id == WM_ERASEBKGND || id == WM_SIZE || id == WM_NCCALCSIZE ||
                id == WM_WINDOWPOSCHANGED || id == 0x3f /*sync paint*/ || id == WM_SETREDRAW)
              std::printf(" %04x=%d", id, c);
          std::printf("\n");
        }
      }
    }
    // The system's own tiling of the same windows, one window moved at a
    // time, for the figure of the eleven documents.
    if (n == 11) {
      const auto system = reinterpret_cast<WNDPROC>(::GetClassLongPtrA(mdi, GCLP_WNDPROC));
      for (int r = 0; r < TileRounds; ++r) {
        command(CM_CASCADE_CHILDREN);
        app.PumpWaitingMessages();
        WaitForScreen();
        const double start = Seconds();
        ::CallWindowProcA(system, mdi, WM_MDITILE, MDITILE_VERTICAL, 0);
        app.PumpWaitingMessages();
        WaitForScreen();
        systemTile = std::min(systemTile, Seconds() - start);
      }
    }
    // Four documents again in a client half as wide and half as high, so
    // that each window has the size it has among sixteen: what a document
    // costs as the count grows, apart from what its size costs.
    if (n == 4) {
      RECT frameRect, clientRect;
      ::GetWindowRect(frame->GetHandle(), &frameRect);
      ::GetClientRect(mdi, &clientRect);
      frame->SetWindowPos(nullptr, 0, 0, frameRect.right - frameRect.left - clientRect.right / 2,
                          frameRect.bottom - frameRect.top - clientRect.bottom / 2, SWP_NOZORDER | SWP_NOMOVE);
      app.PumpWaitingMessages();
      for (int r = 0; r < TileRounds; ++r) {
        command(CM_CASCADE_CHILDREN);
        app.PumpWaitingMessages();
        WaitForScreen();
        const double start = Seconds();
        command(CM_TILE_CHILDREN);
        app.PumpWaitingMessages();
        WaitForScreen();
        fourSmall = std::min(fourSmall, Seconds() - start);
      }
      frame->SetWindowPos(nullptr, 0, 0, frameRect.right - frameRect.left, frameRect.bottom - frameRect.top,
                          SWP_NOZORDER | SWP_NOMOVE);
      app.PumpWaitingMessages();
    }
    if (n == 1)
      scrollBar = ScrollBarDrawSeconds(::GetWindow(mdi, GW_CHILD));
    int shown = 0;
    for (HWND child = ::GetWindow(mdi, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
      shown += ::IsWindowVisible(child) ? 1 : 0;
    if (shown != n) {
      std::printf("tile: %d windows instead of %d\n", shown, n);
      ++failures;
    }
    for (HWND child = ::GetWindow(mdi, GW_CHILD); child; child = ::GetWindow(mdi, GW_CHILD)) {
      ::SendMessageA(mdi, WM_MDIDESTROY, reinterpret_cast<WPARAM>(child), 0);
      app.PumpWaitingMessages();
    }
  }
  ::UnhookWindowsHookEx(hook);
  std::printf("Window > Tile, a 2550 x 3300 colour page a document at 1/2 in a 1200 x 900 frame; best of %d\n",
              TileRounds);
  for (int i = 0; i < 6; ++i)
    std::printf("%-30s %8.1f ms  %6.1f ms a document  (%6.1f ms of it in the command; page views painted %d times"
                " in it, %d after)\n",
                ("tile " + std::to_string(TileCounts[i]) + (TileCounts[i] == 1 ? " document" : " documents")).c_str(),
                total[i] * 1000, total[i] * 1000 / TileCounts[i], inside[i] * 1000, paints[i][0], paints[i][1]);
  // A document's share of the tiling with 16 documents against with 4, each
  // window of the same size: the same when the cost of a document stays flat;
  // it grows with every window that is drawn again as the others move.
  const double flat = (total[5] / 16) / (fourSmall / 4);
  std::printf("%-30s 4 %7.1f ms  16 %7.1f ms  ratio %5.2f  goal 1.5  %s\n", "tile: a document, 4 and 16",
              fourSmall * 1000 / 4, total[5] * 1000 / 16, flat, flat <= 1.5 ? "ok" : "OVER");
  // The same with the four in the whole frame: their windows are four times
  // as large, and their trees wide enough to have no scroll bar.
  std::printf("%-30s 4 %7.1f ms  16 %7.1f ms  ratio %5.2f  (for information: a smaller window's trees have a"
              " scroll bar)\n", "tile: a document, one frame", total[2] * 1000 / 4, total[5] * 1000 / 16,
              (total[5] / 16) / (total[2] / 4));
  std::printf("%-30s ours %7.1f ms  the system's %7.1f ms  ratio %5.2f  (for information)\n",
              "tile: 11 documents", total[4] * 1000, systemTile * 1000, total[4] / systemTile);
  // Under Wine's visual style a scroll bar costs as much as a whole page, and
  // the tree view draws its own again in every paint: from 8 documents on the
  // trees are narrower than their labels and have one.
  std::printf("%-30s %7.2f ms  (for information: Wine draws it; a page view has two, a narrow tree one,"
              " drawn twice)\n", "tile: a scroll bar drawn", scrollBar * 1000);
  failures += flat <= 1.5 ? 0 : 1;
  return failures;
}

} // namespace

int main(int argc, char** argv)
{
  TQuiet quiet;
  const std::string mode = argc > 1 ? argv[1] : "";
  const bool codecsOnly = mode == "--codecs", restOnly = mode == "--rest", inputsOnly = mode == "--inputs";
  int failures = 0;
  if (mode == "--open")
    return OpenBench() == 0 ? 0 : 2;
  if (mode == "--tile")
    return TileBench() == 0 ? 0 : 2;
  if (!restOnly) {
  owl::TGlobalHandle colour = MakeColourPage(0);
  TDibLock colourLock(colour.Get());
  const TDibParts& page = colourLock.Get();
  // The inputs of the native tools, the same pixels as our page. bench/run
  // has them written once before its rounds and flushed: 50 MB going back to
  // the disk under the timings cost our codecs 5%.
  if (!codecsOnly) {
    WritePpm(page, Dir + "page.ppm");
    WriteRawTiff(page, Dir + "page-raw.tif");
    for (int pages : OpenSizes)
      WriteLzwTiff(OpenFileName(pages), pages);
  }
  if (inputsOnly)
    return 0;
  std::printf("page %d x %d, 24 bits, JPEG quality %d; best of %d\n", Width, Height, Quality, Repeats);

  // JPEG: our saver writes ours.jpg, which our loader and djpeg then read.
  const std::string ourJpg = Dir + "ours.jpg";
  // The save and the coder alone in memory alternated, in more pairs than
  // the other lines: their difference is the file's few milliseconds.
  {
    double save = 1e30, memory = 1e30;
    for (int i = 0; i < JpegPairs; ++i) {
      double t = Seconds();
      TJobProgress progress;
      if (SaveJPGFile(ourJpg.c_str(), page, 300, Quality, progress, quiet) != 0)
        std::printf("JPEG save failed\n");
      save = std::min(save, Seconds() - t);
      t = Seconds();
      EncodePageInMemory(page);
      memory = std::min(memory, Seconds() - t);
    }
    Result("jpeg_save", save);
    Result("jpeg_memory", memory);
  }
  // The file side of a save apart, with the same bytes: making the
  // temporary file, writing it, and its rename over the old file.
  {
    const unsigned char* bytes = nullptr;
    const std::size_t size = EncodePageInMemory(page, &bytes);
    double create = 1e30, write = 1e30, rename = 1e30, gone = 1e30;
    for (int i = 0; i < JpegPairs; ++i) {
      double t = Seconds();
      auto file = std::make_unique<TReplacingFile>(ourJpg.c_str());
      create = std::min(create, Seconds() - t);
      t = Seconds();
      for (std::size_t at = 0; at < size; at += 256 * 1024) {
        DWORD done = 0;
        ::WriteFile(file->Handle(), bytes + at, static_cast<DWORD>(std::min<std::size_t>(256 * 1024, size - at)), &done, nullptr);
      }
      write = std::min(write, Seconds() - t);
      t = Seconds();
      if (i % 2 == 0) {
        file->Commit();
        rename = std::min(rename, Seconds() - t);
      }
      t = Seconds();
      file.reset();
      if (i % 2 == 1)
        gone = std::min(gone, Seconds() - t);
    }
    Result("jpeg_file_create", create);
    Result("jpeg_file_write", write);
    Result("jpeg_file_rename", rename);
    Result("jpeg_file_discard", gone);
  }
  owl::TGlobalHandle back = AllocPackedDib(Width, Height, 24, 300);
  TDibLock backLock(back.Get());
  Result("jpeg_load", Best([&] {
    TJobProgress progress;
    if (LoadJPGFile(ourJpg.c_str(), backLock.Get(), progress, quiet) != 0)
      std::printf("JPEG load failed\n");
  }));

  // TIFF with JPEG compression, RGB in strips of 8 rows: ours.tif, which our
  // loader and tiffcp then read.
  const ImagefileCharacteristics pages = OnePage(page);
  const std::string ourTif = Dir + "ours.tif";
  Result("tiff_save", Best([&] {
    TJobProgress progress;
    if (SaveTIFFFile(ourTif.c_str(), pages, Quality, progress) != 0)
      std::printf("TIFF save failed\n");
  }));
  const ImagefileCharacteristics loadPages = OnePage(backLock.Get());
  Result("tiff_load", Best([&] {
    TJobProgress progress;
    if (LoadTIFFFile(ourTif.c_str(), loadPages, progress) != 0)
      std::printf("TIFF load failed\n");
  }));
  }

  if (!codecsOnly) {
  // PDF of 20 colour pages through qv_pdf against libjpeg alone on the same pages.
  std::vector<owl::TGlobalHandle> pdfPages;
  for (int i = 0; i < PdfPages; ++i)
    pdfPages.push_back(MakeColourPage(i));
  HMODULE library = ::LoadLibraryA((Bin + "qv_pdf.dll").c_str());
  auto make = library ? reinterpret_cast<TMakePDF>(reinterpret_cast<void (*)()>(::GetProcAddress(library, QV_PDF_MAKE_EXPORT)))
                      : nullptr;
  if (!make) {
    std::printf("qv_pdf.dll not found in %s\n", Bin.c_str());
    return 1;
  }
  const std::string pdfPath = Dir + "twenty.pdf";
  auto writePdf = [&](const std::vector<owl::TGlobalHandle>& blocks) {
    QvPDF* pdf = make();
    for (const owl::TGlobalHandle& b : blocks)
      pdf->AddPage(b.Get(), Quality);
    pdf->SaveToFile(pdfPath.c_str());
    pdf->Release();
  };
  // Alternated, so that neither side alone pays for the first touch of the
  // pages; each side takes a second, and a shared machine can be slower for
  // some seconds at a time: more pairs than the other lines, so that a slow
  // stretch meets both sides.
  double pdf = 1e30, libjpeg = 1e30;
  for (int i = 0; i < PdfPairs; ++i) {
    double t = Seconds();
    writePdf(pdfPages);
    pdf = std::min(pdf, Seconds() - t);
    t = Seconds();
    for (const owl::TGlobalHandle& b : pdfPages) {
      TDibLock lock(b.Get());
      EncodeWithLibjpeg(lock.Get());
    }
    libjpeg = std::min(libjpeg, Seconds() - t);
  }
  std::printf("%-30s ours %7.3f s  libjpeg alone %7.3f s  ratio %5.2f  goal 1.1  %s\n", "PDF of 20 colour pages",
              pdf, libjpeg, pdf / libjpeg, pdf / libjpeg <= 1.1 ? "ok" : "OVER");
  failures += pdf / libjpeg <= 1.1 ? 0 : 1;

  // 1-bit pages go through zlib at its default level.
  std::vector<owl::TGlobalHandle> bw;
  for (int i = 0; i < PdfPages; ++i)
    bw.push_back(MakeBwPage());
  const double bwPdf = Best([&] { writePdf(bw); });
  std::printf("%-34s ours %7.3f s  (%.3f s a page)\n", "PDF of 20 black-and-white pages", bwPdf, bwPdf / PdfPages);
  ::FreeLibrary(library);
  failures += JobBench(quiet);
  }
  return failures == 0 ? 0 : 2;
}
