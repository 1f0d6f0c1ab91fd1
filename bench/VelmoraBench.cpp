// How fast the program's JPEG and TIFF codecs and qv_pdf are, against the
// libraries' own tools on the same 2550 x 3300 colour page (Letter at
// 300 dpi). Every figure is the best of a few repetitions in this one run;
// the tools' times are shown as measured and without their process start,
// which is measured separately.
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include <jpeglib.h>
#include <tiffio.h>
#include "document/image/PackedDib.h"
#include "document/image/TDibLock.h"
#include "imagefile/TImageFileReporter.h"
#include "imagefile/JpegFile.h"
#include "imagefile/RgbRows.h"
#include "imagefile/TJobProgress.h"
#include "imagefile/TiffFile.h"
#include "pdfwriter/QvPdf.h"

namespace {

const int Width = 2550;
const int Height = 3300;
const int Quality = 75;
const int Repeats = 3;
const int PdfPages = 20;

std::string WinPath(const char* unixPath)
{
  std::string p = std::string("Z:") + unixPath;
  std::replace(p.begin(), p.end(), '/', '\\');
  return p + "\\";
}

const std::string Tools = WinPath(BENCH_TOOLS_UNIX);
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

double Seconds()
{
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    ::QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now;
  ::QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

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

void RunTool(const std::string& commandLine)
{
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  std::vector<char> line(commandLine.begin(), commandLine.end());
  line.push_back('\0');
  if (!::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    std::printf("cannot run %s\n", commandLine.c_str());
    return;
  }
  ::WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 0;
  ::GetExitCodeProcess(pi.hProcess, &code);
  if (code != 0)
    std::printf("%s ended with %lu\n", commandLine.c_str(), static_cast<unsigned long>(code));
  ::CloseHandle(pi.hProcess);
  ::CloseHandle(pi.hThread);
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

// The same pixels as an uncompressed RGB TIFF for tiffcp.
void WriteRawTiff(const TDibParts& page, const std::string& path)
{
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(Width));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(Height));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 8);
  const std::size_t stride = static_cast<std::size_t>(DibRowBytes(Width, 24));
  std::vector<BYTE> rgb(static_cast<std::size_t>(Width) * 3);
  for (int y = 0; y < Height; ++y) {
    const BYTE* src = page.Bits + static_cast<std::size_t>(Height - 1 - y) * stride;
    SwapRedBlue(rgb.data(), src, static_cast<std::size_t>(Width));
    TIFFWriteScanline(tif, rgb.data(), static_cast<uint32_t>(y), 0);
  }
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

void Report(const char* what, double ours, double tool, double start)
{
  const double toolWork = std::max(tool - start, 1e-6);
  std::printf("%-34s ours %7.3f s  reference %7.3f s (%.3f s without process start)  ratio %.2f (%.2f)\n", what, ours,
              tool, toolWork, ours / tool, ours / toolWork);
}

} // namespace

int main()
{
  TQuiet quiet;
  owl::TGlobalHandle colour = MakeColourPage(0);
  TDibLock colourLock(colour.Get());
  const TDibParts& page = colourLock.Get();
  const std::string ppm = Dir + "page.ppm", rawTif = Dir + "page-raw.tif";
  WritePpm(page, ppm);
  WriteRawTiff(page, rawTif);
  std::printf("page %d x %d, 24 bits, JPEG quality %d; best of %d\n", Width, Height, Quality, Repeats);

  // A tool's process start under this system, to show its work alone.
  const double start = Best([&] { RunTool("\"" + Tools + "djpeg.exe\" -version"); });
  std::printf("process start of a tool: %.3f s\n", start);

  // JPEG save: our saver against cjpeg on the same pixels and quality.
  const std::string ours = Dir + "ours.jpg", theirs = Dir + "cjpeg.jpg";
  const double save = Best([&] {
    TJobProgress progress;
    if (SaveJPGFile(ours.c_str(), page, 300, Quality, progress, quiet) != 0)
      std::printf("JPEG save failed\n");
  });
  const double cjpeg = Best([&] {
    RunTool("\"" + Tools + "cjpeg.exe\" -quality " + std::to_string(Quality) + " -baseline -outfile \"" + theirs +
            "\" \"" + ppm + "\"");
  });
  Report("JPEG save vs cjpeg", save, cjpeg, start);

  // JPEG load: our loader against djpeg on cjpeg's file.
  owl::TGlobalHandle back = AllocPackedDib(Width, Height, 24, 300);
  TDibLock backLock(back.Get());
  const double load = Best([&] {
    TJobProgress progress;
    if (LoadJPGFile(theirs.c_str(), backLock.Get(), progress, quiet) != 0)
      std::printf("JPEG load failed\n");
  });
  const std::string djpegOut = Dir + "djpeg.ppm";
  const double djpeg = Best([&] { RunTool("\"" + Tools + "djpeg.exe\" -outfile \"" + djpegOut + "\" \"" + theirs + "\""); });
  Report("JPEG load vs djpeg", load, djpeg, start);

  // TIFF with JPEG compression: our saver and loader against tiffcp.
  ImagefileCharacteristics pages;
  ImageCharacteristics record;
  record.Width = Width;
  record.Height = Height;
  record.BitsPerPixel = 24;
  record.Dpi = 300;
  record.Dib = page.Handle;
  record.Header = page.Info;
  pages.Pages.push_back(record);
  pages.PageCount = 1;
  const std::string ourTif = Dir + "ours.tif", cpTif = Dir + "tiffcp.tif", cpRaw = Dir + "tiffcp-raw.tif";
  const double tiffSave = Best([&] {
    TJobProgress progress;
    if (SaveTIFFFile(ourTif.c_str(), pages, Quality, progress) != 0)
      std::printf("TIFF save failed\n");
  });
  const double tiffcpSave = Best([&] {
    RunTool("\"" + Dir + "tiffcp.exe\" -c jpeg:" + std::to_string(Quality) + " -r 16 \"" + rawTif + "\" \"" + cpTif + "\"");
  });
  Report("TIFF save vs tiffcp -c jpeg", tiffSave, tiffcpSave, start);
  ImagefileCharacteristics loadPages = pages;
  loadPages.Pages[0].Dib = backLock.Get().Handle;
  loadPages.Pages[0].Header = backLock.Get().Info;
  const double tiffLoad = Best([&] {
    TJobProgress progress;
    if (LoadTIFFFile(cpTif.c_str(), loadPages, progress) != 0)
      std::printf("TIFF load failed\n");
  });
  const double tiffcpLoad = Best([&] { RunTool("\"" + Dir + "tiffcp.exe\" -c none \"" + cpTif + "\" \"" + cpRaw + "\""); });
  Report("TIFF load vs tiffcp -c none", tiffLoad, tiffcpLoad, start);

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
  double adding = 0, saving = 0;
  auto writePdf = [&](const std::vector<owl::TGlobalHandle>& blocks) {
    QvPDF* pdf = make();
    const double t0 = Seconds();
    for (const owl::TGlobalHandle& b : blocks)
      pdf->AddPage(b.Get(), Quality);
    const double t1 = Seconds();
    pdf->SaveToFile(pdfPath.c_str());
    saving = Seconds() - t1;
    adding = t1 - t0;
    pdf->Release();
  };
  // Alternated, so that neither side alone pays for the first touch of the pages.
  double pdf = 1e30, libjpeg = 1e30;
  for (int i = 0; i < Repeats; ++i) {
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
  std::printf("%-34s ours %7.3f s  libjpeg alone %7.3f s  ratio %.2f (last run: pages %.3f s, file %.3f s)\n",
              "PDF of 20 colour pages", pdf, libjpeg, pdf / libjpeg, adding, saving);

  // 1-bit pages go through zlib at its default level.
  std::vector<owl::TGlobalHandle> bw;
  for (int i = 0; i < PdfPages; ++i)
    bw.push_back(MakeBwPage());
  const double bwPdf = Best([&] { writePdf(bw); });
  std::printf("%-34s ours %7.3f s  (%.3f s a page)\n", "PDF of 20 black-and-white pages", bwPdf, bwPdf / PdfPages);
  ::FreeLibrary(library);
  return 0;
}
