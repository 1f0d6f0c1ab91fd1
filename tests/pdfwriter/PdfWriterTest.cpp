// qv_pdf.dll as the program uses it: loaded by full path, bound by export
// name, called through the QvPDF table. The files written here stay in the
// build tree for check-pdf-files.sh, which reads them with qpdf and poppler.
#include <gtest/gtest.h>
#include <zlib.h>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>
#include "owl/Handles.h"
#include "pdfwriter/PdfDate.h"
#include "pdfwriter/QvPdf.h"
#include "pdfwriter/TDibBitmap.h"
#include <psapi.h>
#include <jpeglib.h>
#include "tests/support/TestSupport.h"

using namespace testing_support;

namespace {

// x counts from the left, y from the top; the result is a palette index, or
// 0xRRGGBB for 24 bits.
using TPixelFn = std::function<unsigned(int x, int y)>;

// Writes PDF files through the writer library and checks what lands on disk, byte by byte. Each
// page starts as a TDibSpec, which MakeDib turns into a movable global block laid out as a packed
// DIB. WritePdf hands those blocks to AddPage with a JPEG quality and saves them, and TWrittenPdf
// reads the file back through its own cross-reference table so tests can pick out objects and
// stream bytes. The tests rely on a fixed object layout: 1 to 4 are catalog, page tree, outlines
// and info, and from 5 each page with an image takes three objects (page, image, content), which
// puts the images at 6, 9, 12 and 15. JPEG streams are decoded with libjpeg and Flate streams with
// zlib; the remaining tests cover failed saves, lock counts and memory release.
struct TDibSpec {
  int width;
  int height;
  int bits;
  std::vector<RGBQUAD> palette;
  TPixelFn pixel;
  bool headerOnly = false; // a block that claims rows it does not hold
  DWORD headerBytes = sizeof(BITMAPINFOHEADER); // V4/V5 headers are longer
};

// RGBQUAD holds blue, green, red, reserved in that order, so the arguments are turned around;
// Rgb(0, 0, 255) is a blue entry.
RGBQUAD Rgb(BYTE r, BYTE g, BYTE b) { return RGBQUAD{b, g, r, 0}; }
const std::vector<RGBQUAD> WhiteBlack{Rgb(255, 255, 255), Rgb(0, 0, 0)};
const std::vector<RGBQUAD> BlackWhite{Rgb(0, 0, 0), Rgb(255, 255, 255)};
const std::vector<RGBQUAD> BlueWhite{Rgb(0, 0, 255), Rgb(255, 255, 255)};

std::vector<RGBQUAD> GrayRamp(int entries)
{
  std::vector<RGBQUAD> p;
  for (int i = 0; i < entries; ++i) {
    // Entry i gets i * 255 / (entries - 1): with 16 entries the step is 17 and the last is 255;
    // with 256 entries index i is gray level i, which the quality test relies on.
    const BYTE v = static_cast<BYTE>(i * 255 / (entries - 1));
    p.push_back(Rgb(v, v, v));
  }
  return p;
}

// The patterns check-pdf-files.sh looks for on the rendered pages: 3 x 2
// blocks of 16 x 16 pixels, and a checkerboard of 2 x 2 pixel cells.
unsigned ColourBlocks(int x, int y)
{
  static const unsigned colours[2][3] = {{0xFF0000, 0x00FF00, 0x0000FF}, {0xFFFF00, 0x000000, 0xFFFFFF}};
  // y / 16 picks the row and x / 16 the column, so pixel (20, 5) is 0x00FF00; coordinates must
  // stay inside 48 x 32.
  return colours[y / 16][x / 16];
}
unsigned GrayBlocks(int x, int y)
{
  static const unsigned levels[2][3] = {{0, 96, 160}, {224, 48, 255}};
  return levels[y / 16][x / 16];
}
// Black on the even cells; blackIndex is black's entry in the palette.
unsigned Checker(int x, int y, unsigned blackIndex)
{
  // Cells are 2 x 2 pixels: (0, 0) and (3, 3) give even sums and so black, while (2, 0) gives 1
  // and so the other index.
  return ((x / 2 + y / 2) % 2 == 0) ? blackIndex : 1 - blackIndex;
}

// With no pixel function every pixel is index 0, white in WhiteBlack; used where only the page
// size matters.
TDibSpec Bw(int w, int h, TPixelFn f = [](int, int) { return 0u; }) { return {w, h, 1, WhiteBlack, f}; }
TDibSpec Checker16x8(const std::vector<RGBQUAD>& palette)
{
  // The entry with no red is taken as black, so in BlueWhite the blue entry 0 plays black.
  const unsigned black = palette[0].rgbRed == 0 ? 0 : 1;
  return {16, 8, 1, palette, [black](int x, int y) { return Checker(x, y, black); }};
}
TDibSpec Colour48x32() { return {48, 32, 24, {}, ColourBlocks}; }
TDibSpec Gray48x32() { return {48, 32, 8, GrayRamp(256), GrayBlocks}; }

// A movable block laid out as the program's PackedDib: header, colour
// table, bottom-up rows padded to 4 bytes.
owl::TGlobalHandle MakeDib(const TDibSpec& s)
{
  // Rows are padded to whole 32-bit words: 16 pixels at 1 bit give 4 bytes, 9 pixels at 1 bit
  // still 4, and 48 pixels at 24 bits give 144.
  const size_t stride = ((static_cast<size_t>(s.width) * s.bits + 31) / 32) * 4;
  const size_t table = s.palette.size() * sizeof(RGBQUAD);
  // A header-only block is just the base header, yet biHeight and biSizeImage below still claim
  // the rows.
  const size_t bytes = s.headerOnly ? sizeof(BITMAPINFOHEADER) : s.headerBytes + table + stride * s.height;
  // Zero fill matters: 1- and 4-bit pixels are ORed into their bytes, and a longer header's fields
  // past the base ones stay zero.
  owl::TGlobalHandle block(::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes));
  owl::TGlobalLock<BYTE> p(block.Get());
  BITMAPINFOHEADER h{};
  // biSize announces the longer header even though only the base fields are copied, so a reader
  // has to skip by biSize to find the colour table.
  h.biSize = s.headerBytes;
  h.biWidth = s.width;
  h.biHeight = s.height;
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(s.bits);
  h.biSizeImage = static_cast<DWORD>(stride * s.height);
  h.biXPelsPerMeter = h.biYPelsPerMeter = 11811;
  h.biClrUsed = static_cast<DWORD>(s.palette.size());
  std::memcpy(p.Get(), &h, sizeof h);
  if (s.headerOnly)
    return block;
  std::memcpy(p.Get() + s.headerBytes, s.palette.data(), table);
  BYTE* rows = p.Get() + s.headerBytes + table;
  for (int y = 0; y < s.height; ++y) {
    // y counts from the top, but the first stored row is the bottom one, so y = 0 goes to the last
    // row.
    BYTE* row = rows + (s.height - 1 - y) * stride;
    for (int x = 0; x < s.width; ++x) {
      const unsigned v = s.pixel(x, y);
      if (s.bits == 24) {
        // 0xRRGGBB is stored blue, green, red: 0xFF0000 becomes bytes 00 00 FF.
        row[3 * x] = static_cast<BYTE>(v);
        row[3 * x + 1] = static_cast<BYTE>(v >> 8);
        row[3 * x + 2] = static_cast<BYTE>(v >> 16);
      } else {
        const int perByte = 8 / s.bits;
        // The leftmost pixel takes the high bits: at 1 bit, x = 0 shifts by 7 and x = 7 by 0; at 4
        // bits, x = 0 shifts by 4.
        row[x / perByte] |= static_cast<BYTE>(v << (8 - s.bits * (x % perByte + 1)));
      }
    }
  }
  return block;
}

std::string FilesDir() { return WinePath(PDF_FILES_UNIX); }

std::string Inflate(const std::string& data)
{
  // The output buffer starts at 4096 bytes and grows fourfold on each Z_BUF_ERROR until the stream
  // fits; any other error returns a marker text so comparisons fail visibly.
  for (uLongf size = 4096;; size *= 4) {
    std::string out(size, '\0');
    uLongf n = size;
    const int rc = uncompress(reinterpret_cast<Bytef*>(&out[0]), &n,
                              reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()));
    if (rc == Z_OK)
      return out.substr(0, n);
    if (rc != Z_BUF_ERROR)
      return "<not a zlib stream>";
  }
}

// A written file read back through its own cross-reference table.
class TWrittenPdf {
public:
  explicit TWrittenPdf(const std::string& path) { Ok = ReadWholeFile(path, &Bytes); }

  // Checks the table and trailer and finds every object; records a fatal
  // failure when the file is not laid out as it must be.
  void Parse()
  {
    ASSERT_TRUE(Ok);
    // The header must start the file and be exactly these 15 bytes.
    ASSERT_EQ(0u, Bytes.find(std::string("%PDF-1.4\r\x25\xE2\xE3\xCF\xD3\x0A", 15)));
    const size_t sx = Bytes.rfind("startxref\r");
    ASSERT_NE(std::string::npos, sx);
    // Adding 10 skips "startxref\r"; stoul then reads the table's offset.
    const size_t xref = std::stoul(Bytes.substr(sx + 10));
    ASSERT_EQ(xref, Bytes.find("xref\r0 ", xref));
    // Adding 7 skips "xref\r0 ", which leaves the count of entries, object 0 included.
    size_t pos = xref + 7;
    const int count = std::stoi(Bytes.substr(pos));
    pos = Bytes.find('\r', pos) + 1;
    // Entry 0 is the free-list head; every entry is exactly 20 bytes, so entry i sits at pos + 20
    // * i.
    ASSERT_EQ("0000000000 65535 f\r\n", Bytes.substr(pos, 20));
    for (int i = 1; i < count; ++i) {
      const std::string entry = Bytes.substr(pos + 20 * i, 20);
      ASSERT_EQ(" 00000 n\r\n", entry.substr(10)) << "entry " << i;
      const size_t offset = std::stoul(entry.substr(0, 10));
      // The 11 counts " 0 obj\r" and "<< \r" after the number: object 12 is checked over 13 bytes
      // as "12 0 obj\r<< \r".
      ASSERT_EQ(std::to_string(i) + " 0 obj\r<< \r", Bytes.substr(offset, std::to_string(i).size() + 11))
        << "object " << i << " is not where the table says";
      Offsets[i] = offset;
    }
    const std::string trailer = "trailer\r<<\r/Size " + std::to_string(count) + "\r/Root 1 0 R\r/Info 4 0 R\r>>\r" +
                                "startxref\r" + std::to_string(xref) + "\r%%EOF";
    // The table must end exactly where the trailer begins, and the trailer must end the file.
    ASSERT_EQ(pos + 20 * count, Bytes.size() - trailer.size());
    ASSERT_EQ(trailer, Bytes.substr(pos + 20 * count));
    // Count leaves out object 0, so it equals the highest object number.
    Count = count - 1;
  }

  int ObjectCount() const { return Count; }
  std::string Object(int n) const
  {
    const size_t start = Offsets.at(n);
    // The slice includes "endobj\r" itself, hence the 7.
    return Bytes.substr(start, Bytes.find("endobj\r", start) + 7 - start);
  }
  bool HasStream(int n) const { return Object(n).find("stream\r\n") != std::string::npos; }
  // The stream's bytes, checked against its /Length and its end keyword.
  std::string Stream(int n) const
  {
    const std::string o = Object(n);
    const size_t length = o.find("/Length ");
    const size_t start = o.find(" >> \rstream\r\n");
    if (length == std::string::npos || start == std::string::npos)
      return "<no stream>";
    const size_t bytes = std::stoul(o.substr(length + 8));
    // 13 is the length of " >> \rstream\r\n"; after exactly /Length bytes the object must close
    // with these keywords and nothing else.
    if (o.substr(start + 13 + bytes) != "\rendstream\rendobj\r")
      return "<length does not match>";
    return o.substr(start + 13, bytes);
  }

  bool Ok = false;
  std::string Bytes;

private:
  int Count = 0;
  std::map<int, size_t> Offsets;
};

std::string Placement(int w, int h)
{
  // The content stream scales the unit image to w by h points and places it at (10, 10). The table
  // below expects 48 x 32 at 592 x 394 (592 * 32 / 48 cut to a whole number) and 2480 x 3508 at
  // 545 x 772, where the height limit applies.
  return "q\r" + std::to_string(w) + " 0 0 " + std::to_string(h) + " 10 10 cm\r/Image1 Do\rQ\r";
}

class PdfWriterTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    // The library is loaded by full path from the binary folder, and both exports must bind before
    // any test runs.
    Library.Reset(::LoadLibraryA((BinDir() + "qv_pdf.dll").c_str()));
    ASSERT_TRUE(Library) << "qv_pdf.dll not loaded from " << BinDir();
    Make = reinterpret_cast<TMakePDF>(
      reinterpret_cast<void (*)()>(::GetProcAddress(Library.Get(), QV_PDF_MAKE_EXPORT)));
    ReleaseFn = reinterpret_cast<TReleasePDF>(
      reinterpret_cast<void (*)()>(::GetProcAddress(Library.Get(), QV_PDF_RELEASE_EXPORT)));
    ASSERT_NE(nullptr, Make);
    ASSERT_NE(nullptr, ReleaseFn);
  }

  // One page per description, saved to name in the files folder; returns the path.
  std::string WritePdf(const std::string& name, const std::vector<TDibSpec>& pages, int quality = 90)
  {
    const std::string path = FilesDir() + name;
    ::DeleteFileA(path.c_str());
    QvPDF* pdf = Make();
    EXPECT_NE(nullptr, pdf);
    // The path is returned anyway, so the caller's Parse fails on the missing file.
    if (!pdf)
      return path;
    for (const TDibSpec& spec : pages) {
      owl::TGlobalHandle block = MakeDib(spec);
      // A page without an image is added, but reported.
      EXPECT_EQ(!spec.headerOnly, pdf->AddPage(block.Get(), quality));
    }
    EXPECT_TRUE(pdf->SaveToFile(path.c_str()));
    pdf->Release();
    return path;
  }

  owl::TLibraryHandle Library;
  TMakePDF Make = nullptr;
  TReleasePDF ReleaseFn = nullptr;
};

struct TFileCase {
  const char* file;
  std::vector<TDibSpec> pages;
  // Per page: the inflated content stream, "" for a page left without image.
  std::vector<std::string> contents;
};

// gtest prints only the file name for a case.
void PrintTo(const TFileCase& c, std::ostream* os) { *os << c.file; }

// Each page's contents give the expected placement; the last case is a header-only block, which
// gets a page object but neither image nor content.
const TFileCase FileCases[] = {
  {"rgb24.pdf", {Colour48x32()}, {Placement(592, 394)}},
  {"gray8.pdf", {Gray48x32()}, {Placement(592, 394)}},
  {"bw1.pdf", {Checker16x8(WhiteBlack)}, {Placement(592, 296)}},
  {"bw1_black_first.pdf", {Checker16x8(BlackWhite)}, {Placement(592, 296)}},
  {"three_pages.pdf", {Checker16x8(WhiteBlack), Gray48x32(), Colour48x32()},
   {Placement(592, 296), Placement(592, 394), Placement(592, 394)}},
  {"placement.pdf",
   {Bw(2550, 3300), Bw(2480, 3508), Bw(3508, 2480), Bw(100, 100), Bw(592, 772), Bw(1, 1000)},
   {Placement(592, 766), Placement(545, 772), Placement(592, 418), Placement(592, 592), Placement(592, 771),
    Placement(1, 772)}},
  {"palette4.pdf", {{16, 8, 4, GrayRamp(16), [](int x, int) { return unsigned(x); }}}, {Placement(592, 296)}},
  {"no_image.pdf", {{1000, 1000, 24, {}, nullptr, true}}, {""}},
};

class PdfFileTest : public PdfWriterTest, public ::testing::WithParamInterface<TFileCase> {};

TEST_P(PdfFileTest, ObjectsTableAndPlacement)
{
  const TFileCase& c = GetParam();
  TWrittenPdf pdf(WritePdf(c.file, c.pages));
  ASSERT_NO_FATAL_FAILURE(pdf.Parse());

  // Catalog and outlines must match byte for byte, whatever the pages are.
  EXPECT_EQ("1 0 obj\r<< \r/Type /Catalog\r/Pages 2 0 R\r/Outlines 3 0 R\r >> \rendobj\r", pdf.Object(1));
  EXPECT_EQ("3 0 obj\r<< \r/Type /Outlines\r/Count 0\r >> \rendobj\r", pdf.Object(3));
  std::string kids;
  // Page objects begin at 5, right after the four fixed objects.
  int number = 5;
  for (size_t page = 0; page < c.pages.size(); ++page) {
    kids += std::to_string(number) + " 0 R\r";
    const std::string dict = pdf.Object(number);
    EXPECT_NE(std::string::npos, dict.find("/Type /Page\r/Parent 2 0 R\r")) << dict;
    if (c.contents[page].empty()) {
      EXPECT_EQ(std::string::npos, dict.find("/Contents")) << dict;
      // A page without an image takes a single object, so the next page's number goes up by one,
      // not three.
      ++number;
      continue;
    }
    // Each page points to its content at number + 2 and to its image at number + 1.
    EXPECT_NE(std::string::npos, dict.find("/Contents " + std::to_string(number + 2) + " 0 R\r")) << dict;
    EXPECT_NE(std::string::npos, dict.find("/XObject << /Image1 " + std::to_string(number + 1) + " 0 R\r")) << dict;
    EXPECT_NE(std::string::npos, pdf.Object(number + 1).find("/Subtype /Image\r"));
    EXPECT_EQ(c.contents[page], Inflate(pdf.Stream(number + 2))) << "page " << page + 1;
    number += 3;
  }
  // After the loop, number is one past the last object, so for three image pages the count is 4 +
  // 9 = 13.
  EXPECT_EQ(number - 1, pdf.ObjectCount());
  EXPECT_NE(std::string::npos,
            pdf.Object(2).find("/Kids [ " + kids + "]\r/Count " + std::to_string(c.pages.size()) + "\r"))
    << pdf.Object(2);
}

INSTANTIATE_TEST_SUITE_P(Files, PdfFileTest, ::testing::ValuesIn(FileCases),
                         [](const ::testing::TestParamInfo<TFileCase>& info) {
                           // "rgb24.pdf" becomes the test name rgb24.
                           std::string name = info.param.file;
                           return name.substr(0, name.find('.'));
                         });

TEST_F(PdfWriterTest, ImageDictionariesByDepth)
{
  TWrittenPdf pdf(WritePdf("depths.pdf", {Checker16x8(WhiteBlack), Gray48x32(), Colour48x32()}));
  ASSERT_NO_FATAL_FAILURE(pdf.Parse());
  // The 1-bit page is stored as Flate gray at 1 bit per component, while the 8- and 24-bit pages
  // become DCT RGB.
  EXPECT_NE(std::string::npos, pdf.Object(6).find("/Width 16\r/Height 8\r/Filter /FlateDecode\r"
                                                  "/ColorSpace /DeviceGray\r/BitsPerComponent 1\r"));
  for (int image : {9, 12}) {
    EXPECT_NE(std::string::npos, pdf.Object(image).find("/Width 48\r/Height 32\r/Filter [ /DCTDecode ]\r"
                                                        "/ColorSpace /DeviceRGB\r/BitsPerComponent 8\r"));
    // A gray page is a three-component JPEG too (SOF0 component count).
    const std::string jpeg = pdf.Stream(image);
    const size_t sof = jpeg.find("\xFF\xC0");
    ASSERT_NE(std::string::npos, sof);
    // After the SOF0 marker come the 2-byte length, 1-byte precision, 2-byte height and 2-byte
    // width, so the component count is at offset 2 + 2 + 1 + 2 + 2 = 9.
    EXPECT_EQ(3, jpeg[sof + 9]);
  }
}

// A page image's JPEG stream decoded by libjpeg: its size, its RGB samples
// and the first entry of its luminance quantization table.
struct TDecodedJpeg {
  bool Ok = false;
  int Width = 0, Height = 0, Components = 0;
  unsigned FirstQuant = 0;
  std::vector<BYTE> Rgb;
};

struct TJumpingError {
  // Manager comes first, so the err pointer libjpeg passes back can be cast to the whole struct to
  // reach Back.
  jpeg_error_mgr Manager;
  std::jmp_buf Back;
};

void JumpBack(j_common_ptr info)
{
  // Jumps to the setjmp in DecodeJpeg instead of letting libjpeg's default error exit end the
  // process.
  std::longjmp(reinterpret_cast<TJumpingError*>(info->err)->Back, 1);
}

// Kept out of line, with no objects that have destructors, for the jump.
void DecodeInto(const std::string& data, jpeg_decompress_struct& cinfo, TDecodedJpeg& out)
{
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(data.data()), static_cast<unsigned long>(data.size()));
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK)
    return;
  // Read right after the header; table 0 is the luminance one.
  out.FirstQuant = cinfo.quant_tbl_ptrs[0] ? cinfo.quant_tbl_ptrs[0]->quantval[0] : 0;
  // Asking for RGB gives three samples per pixel even for a gray JPEG, so both pages compare the
  // same way.
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  out.Width = static_cast<int>(cinfo.output_width);
  out.Height = static_cast<int>(cinfo.output_height);
  out.Components = cinfo.output_components;
  out.Rgb.resize(static_cast<size_t>(out.Width) * out.Height * 3);
  while (cinfo.output_scanline < cinfo.output_height) {
    // Each scanline is decoded straight into its place in Rgb, at output_scanline * Width * 3.
    JSAMPROW row = out.Rgb.data() + static_cast<size_t>(cinfo.output_scanline) * out.Width * 3;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  out.Ok = true;
}

TDecodedJpeg DecodeJpeg(const std::string& data)
{
  TDecodedJpeg out;
  jpeg_decompress_struct cinfo{};
  TJumpingError error;
  cinfo.err = jpeg_std_error(&error.Manager);
  error.Manager.error_exit = JumpBack;
  // On a jump, out.Ok is false, and in both paths cinfo is destroyed exactly once below.
  if (setjmp(error.Back) == 0) {
    jpeg_create_decompress(&cinfo);
    DecodeInto(data, cinfo, out);
  } else {
    out.Ok = false;
  }
  jpeg_destroy_decompress(&cinfo);
  return out;
}

// A picture with detail in every block, so the quality shows in the samples.
unsigned Detailed(int x, int y)
{
  // Each channel mixes x and y differently, so every 8 x 8 block varies and lossy coding shows in
  // the samples.
  return (static_cast<unsigned>((x * 29 + y * 7) % 256) << 16) | (static_cast<unsigned>((x * y * 5) % 256) << 8) |
         static_cast<unsigned>((x * 3 + y * 41) % 256);
}

TEST_F(PdfWriterTest, JpegQualityReachesThePageImages)
{
  const TDibSpec colour{48, 32, 24, {}, Detailed};
  const TDibSpec gray{48, 32, 8, GrayRamp(256), [](int x, int y) { return Detailed(x, y) & 0xFF; }};
  // Under libjpeg's scaling, quality 20 is a scale of 5000 / 20 = 250 percent, turning 16 into 40;
  // quality 95 is 200 - 190 = 10 percent, turning 16 into 2 after rounding.
  struct { int quality; unsigned firstQuant; } const qualities[] = {{20, 40}, {95, 2}};
  std::string streams[2][2];
  double error[2][2] = {};
  for (int q = 0; q < 2; ++q) {
    SCOPED_TRACE("quality " + std::to_string(qualities[q].quality));
    TWrittenPdf pdf(WritePdf("quality" + std::to_string(qualities[q].quality) + ".pdf", {colour, gray},
                             qualities[q].quality));
    ASSERT_NO_FATAL_FAILURE(pdf.Parse());
    for (int page = 0; page < 2; ++page) {
      SCOPED_TRACE(page == 0 ? "colour" : "gray");
      // The two page images are objects 6 and 9.
      streams[q][page] = pdf.Stream(6 + 3 * page);
      const TDecodedJpeg jpeg = DecodeJpeg(streams[q][page]);
      ASSERT_TRUE(jpeg.Ok);
      ASSERT_EQ(48, jpeg.Width);
      ASSERT_EQ(32, jpeg.Height);
      // libjpeg's scaling of the standard table, whose first entry is 16.
      EXPECT_EQ(qualities[q].firstQuant, jpeg.FirstQuant);
      const TDibSpec& spec = page == 0 ? colour : gray;
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 48; ++x) {
          const unsigned v = spec.pixel(x, y);
          // A gray pixel's value is its palette index, and GrayRamp(256) makes that the gray
          // level, so all three channels expect v.
          const unsigned want[3] = {page == 0 ? v >> 16 & 0xFF : v, page == 0 ? v >> 8 & 0xFF : v, v & 0xFF};
          for (int c = 0; c < 3; ++c)
            error[q][page] += std::abs(static_cast<int>(jpeg.Rgb[(y * 48 + x) * 3 + c]) - static_cast<int>(want[c]));
        }
    }
  }
  for (int page = 0; page < 2; ++page) {
    // Different qualities must give different bytes, and the higher one must be closer to the
    // source in summed absolute error.
    EXPECT_NE(streams[0][page], streams[1][page]) << "page " << page;
    EXPECT_LT(error[1][page], error[0][page]) << "page " << page << ": the higher quality is not the closer picture";
  }
}

TEST_F(PdfWriterTest, InfoNamesTheProgramAndTheLocalTime)
{
  TWrittenPdf pdf(WritePdf("info.pdf", {Checker16x8(WhiteBlack)}));
  ASSERT_NO_FATAL_FAILURE(pdf.Parse());
  // Creator and Producer are fixed texts; each date is 14 digits followed by a signed
  // hours'minutes' offset.
  const std::regex info("4 0 obj\r<< \r/Type /Info\r/Creator \\(Orvenwick Velmora\\)\r"
                        "/Producer \\(Orvenwick Velmora\\)\r/CreationDate \\((\\d{14}[+-]\\d\\d'\\d\\d')\\)\r"
                        "/ModDate \\((\\d{14}[+-]\\d\\d'\\d\\d')\\)\r >> \rendobj\r");
  std::smatch m;
  const std::string object = pdf.Object(4);
  ASSERT_TRUE(std::regex_match(object, m, info)) << object;
  // Both dates come from the same moment.
  EXPECT_EQ(m[1], m[2]);
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  // Only the year is checked against the clock here; the offset logic is tested on its own below.
  EXPECT_EQ(std::to_string(now.wYear), m[1].str().substr(0, 4));
}

TEST(PdfDate, OffsetIsTheOneInEffectDaylightSavingIncluded)
{
  // The local time stays fixed, so only the offset varies from case to case.
  const SYSTEMTIME local{2026, 7, 3, 15, 9, 5, 7, 0};
  // The offset is the negated total bias: -60 in standard gives +01'00'; daylight adds
  // DaylightBias, so -60 - 60 gives +02'00' and 300 - 60 gives -04'00'; unknown uses Bias alone;
  // invalid gives +00'00'.
  struct { DWORD zoneId; LONG bias, standardBias, daylightBias; const char* want; } const cases[] = {
    {TIME_ZONE_ID_STANDARD, -60, 0, -60, "20260715090507+01'00'"},
    {TIME_ZONE_ID_DAYLIGHT, -60, 0, -60, "20260715090507+02'00'"},
    {TIME_ZONE_ID_DAYLIGHT, 300, 0, -60, "20260715090507-04'00'"},
    {TIME_ZONE_ID_STANDARD, 300, 0, -60, "20260715090507-05'00'"},
    {TIME_ZONE_ID_UNKNOWN, -330, 0, -60, "20260715090507+05'30'"},
    {TIME_ZONE_ID_INVALID, -60, 0, -60, "20260715090507+00'00'"},
  };
  for (const auto& c : cases) {
    TIME_ZONE_INFORMATION zone{};
    zone.Bias = c.bias;
    zone.StandardBias = c.standardBias;
    zone.DaylightBias = c.daylightBias;
    EXPECT_EQ(c.want, PdfDateText(local, c.zoneId, zone)) << c.zoneId << " " << c.bias;
  }
}

TEST_F(PdfWriterTest, BlackAndWhiteSamplesDoNotDependOnPaletteOrder)
{
  TWrittenPdf whiteFirst(WritePdf("bw_white_first.pdf", {Checker16x8(WhiteBlack)}));
  TWrittenPdf blackFirst(WritePdf("bw_black_first.pdf", {Checker16x8(BlackWhite)}));
  TWrittenPdf blueFirst(WritePdf("bw_blue_first.pdf", {Checker16x8(BlueWhite)}));
  ASSERT_NO_FATAL_FAILURE(whiteFirst.Parse());
  ASSERT_NO_FATAL_FAILURE(blackFirst.Parse());
  ASSERT_NO_FATAL_FAILURE(blueFirst.Parse());
  // 16 bytes is 2 bytes per 16-pixel row times 8 rows, with no row padding.
  const std::string samples = Inflate(whiteFirst.Stream(6));
  // Rows of 2 bytes, 0 = black: 00110011 00110011, then the shifted pattern.
  ASSERT_EQ(16u, samples.size());
  EXPECT_EQ(std::string("\x33\x33\x33\x33\xCC\xCC\xCC\xCC", 8), samples.substr(0, 8));
  // Black-first palettes are remapped, so the samples match the white-first ones.
  EXPECT_EQ(samples, Inflate(blackFirst.Stream(6)));
  // Entry 0 has no red, so the samples are taken as they are: indices.
  EXPECT_EQ(samples, Inflate(blueFirst.Stream(6)));
}

TEST_F(PdfWriterTest, RowsAreFoundFromTheHeaderAndItsColourCount)
{
  // A longer header and a table shorter than the depth allows must not
  // shift the rows: the same picture gives the same image bytes.
  TDibSpec longHeader = Checker16x8(WhiteBlack);
  // The longer header moves the colour table and rows back by the difference in header size.
  longHeader.headerBytes = sizeof(BITMAPV5HEADER);
  // An 8-bit picture whose table has just two entries, so the rows start after 8 table bytes, not
  // 1024.
  const TDibSpec shortTable{16, 8, 8, BlackWhite, [](int x, int y) { return unsigned((x / 2 + y / 2) % 2); }};
  const TDibSpec sameInColour{16, 8, 24, {}, [](int x, int y) { return (x / 2 + y / 2) % 2 ? 0xFFFFFFu : 0u; }};
  TWrittenPdf pdf(WritePdf("headers.pdf", {Checker16x8(WhiteBlack), longHeader, shortTable, sameInColour}));
  ASSERT_NO_FATAL_FAILURE(pdf.Parse());
  // Compared after inflating, so only the samples have to match.
  EXPECT_EQ(Inflate(pdf.Stream(6)), Inflate(pdf.Stream(9)));
  EXPECT_FALSE(pdf.Stream(12).empty());
  // Compared as raw JPEG bytes: the short-table gray page and the 24-bit copy must encode
  // identically.
  EXPECT_EQ(pdf.Stream(15), pdf.Stream(12));
}

TEST_F(PdfWriterTest, FailedSaveKeepsTheOldFile)
{
  const std::string path = FilesDir() + "kept.pdf";
  ::DeleteFileA(path.c_str());
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fputs("old contents", f);
    std::fclose(f);
  }
  owl::TGlobalHandle block = MakeDib(Checker16x8(WhiteBlack));
  QvPDF* pdf = Make();
  ASSERT_NE(nullptr, pdf);
  {
    // Held open without sharing, the old file cannot be replaced.
    owl::TFileHandle held(::CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    // Opened with sharing mode 0, the file cannot be opened for replacing, so the save must fail.
    ASSERT_TRUE(held);
    EXPECT_TRUE(pdf->AddPage(block.Get(), 90));
    EXPECT_FALSE(pdf->SaveToFile(path.c_str()));
  }
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(path, &bytes));
  EXPECT_EQ("old contents", bytes);
  // Nothing of the attempt is left beside it.
  WIN32_FIND_DATAA found;
  // No temporary file matching this pattern may remain in the folder.
  HANDLE search = ::FindFirstFileA((FilesDir() + "vel*.tmp").c_str(), &found);
  EXPECT_EQ(INVALID_HANDLE_VALUE, search);
  if (search != INVALID_HANDLE_VALUE)
    ::FindClose(search);

  // The page is added again before saving, since the other tests show a failed save leaves no
  // document.
  EXPECT_TRUE(pdf->AddPage(block.Get(), 90));
  EXPECT_TRUE(pdf->SaveToFile(path.c_str()));
  pdf->Release();
  ASSERT_TRUE(ReadWholeFile(path, &bytes));
  EXPECT_EQ("%PDF-1.4", bytes.substr(0, 8));
}

TEST_F(PdfWriterTest, BlackAndWhiteRowsArePackedWithoutPadding)
{
  TWrittenPdf pdf(WritePdf("bw_rows.pdf", {Bw(8, 3), Bw(9, 3)}));
  ASSERT_NO_FATAL_FAILURE(pdf.Parse());
  // 8 pixels pack into 1 byte per row and 9 into 2, with 3 rows each, though the DIB rows were 4
  // bytes.
  EXPECT_EQ(3u, Inflate(pdf.Stream(6)).size());
  EXPECT_EQ(6u, Inflate(pdf.Stream(9)).size());
}

TEST_F(PdfWriterTest, EveryStreamKeywordEndsWithCrLf)
{
  TWrittenPdf pdf(WritePdf("crlf.pdf", {Checker16x8(WhiteBlack), Colour48x32()}));
  ASSERT_TRUE(pdf.Ok);
  size_t count = 0;
  for (size_t at = pdf.Bytes.find("stream"); at != std::string::npos; at = pdf.Bytes.find("stream", at + 1)) {
    // "endstream" contains "stream"; a preceding 'd' marks that keyword, which is skipped.
    if (at > 0 && pdf.Bytes[at - 1] == 'd')
      continue; // endstream
    EXPECT_EQ("stream\r\n", pdf.Bytes.substr(at, 8)) << "at " << at;
    ++count;
  }
  // Two pages, each with an image stream and a content stream.
  EXPECT_EQ(4u, count);
}

// The encoders read the page's rows where they lie: nothing can write them
// through the bitmap that reads them, whether it is held const or not.
static_assert(std::is_same_v<decltype(std::declval<TDibBitmap&>().ScanLine(0)), const BYTE*>,
              "a page's rows are only read");

TEST_F(PdfWriterTest, BlockIsOnlyReadAndKeepsItsLockCount)
{
  for (int locksBefore : {0, 1}) {
    owl::TGlobalHandle block = MakeDib(Colour48x32());
    // Also run with a lock already held, to show the writer's own lock and unlock leave the
    // caller's count alone.
    if (locksBefore)
      ::GlobalLock(block.Get());
    const SIZE_T size = ::GlobalSize(block.Get());
    // Snapshot of every byte of the block, to prove AddPage wrote none of them.
    std::string before(static_cast<const char*>(::GlobalLock(block.Get())), size);
    ::GlobalUnlock(block.Get());

    QvPDF* pdf = Make();
    ASSERT_NE(nullptr, pdf);
    EXPECT_TRUE(pdf->AddPage(block.Get(), 75));
    // The lock count reads the same right after AddPage, before release.
    EXPECT_EQ(UINT(locksBefore), ::GlobalFlags(block.Get()) & GMEM_LOCKCOUNT);
    ReleaseFn(pdf);

    EXPECT_EQ(size, ::GlobalSize(block.Get()));
    EXPECT_EQ(before, std::string(static_cast<const char*>(::GlobalLock(block.Get())), size));
    ::GlobalUnlock(block.Get());
    if (locksBefore)
      ::GlobalUnlock(block.Get());
  }
}

TEST_F(PdfWriterTest, SavingStartsTheNextDocumentFromObjectOne)
{
  QvPDF* pdf = Make();
  ASSERT_NE(nullptr, pdf);
  const std::string first = FilesDir() + "first.pdf";
  const std::string second = FilesDir() + "second.pdf";
  owl::TGlobalHandle bw = MakeDib(Checker16x8(WhiteBlack));
  owl::TGlobalHandle colour = MakeDib(Colour48x32());
  // Two pages in the first document give 4 + 2 * 3 = 10 objects; the third AddPage starts a new
  // document with 4 + 3 = 7.
  pdf->AddPage(bw.Get(), 90);
  pdf->AddPage(colour.Get(), 90);
  EXPECT_TRUE(pdf->SaveToFile(first.c_str()));
  std::string firstBytes;
  ASSERT_TRUE(ReadWholeFile(first, &firstBytes));

  pdf->AddPage(colour.Get(), 90);
  EXPECT_TRUE(pdf->SaveToFile(second.c_str()));
  pdf->Release();

  TWrittenPdf one(first);
  TWrittenPdf two(second);
  ASSERT_NO_FATAL_FAILURE(one.Parse());
  ASSERT_NO_FATAL_FAILURE(two.Parse());
  EXPECT_EQ(10, one.ObjectCount());
  EXPECT_EQ(7, two.ObjectCount());
  // Nothing touches the first file after it is saved.
  EXPECT_EQ(firstBytes, one.Bytes);
}

TEST_F(PdfWriterTest, SaveIntoMissingFolderFailsAndDropsTheDocument)
{
  const std::string missing = FilesDir() + "no such folder\\lost.pdf";
  QvPDF* pdf = Make();
  ASSERT_NE(nullptr, pdf);
  owl::TGlobalHandle block = MakeDib(Checker16x8(WhiteBlack));
  pdf->AddPage(block.Get(), 90);
  pdf->AddPage(block.Get(), 90);
  // The failed save drops its two pages, so the next save holds only the single page added after
  // it, giving 7 objects.
  EXPECT_FALSE(pdf->SaveToFile(missing.c_str()));
  EXPECT_FALSE(FileExists(missing));

  const std::string after = FilesDir() + "after_failed_save.pdf";
  pdf->AddPage(block.Get(), 90);
  EXPECT_TRUE(pdf->SaveToFile(after.c_str()));
  pdf->Release();
  TWrittenPdf written(after);
  ASSERT_NO_FATAL_FAILURE(written.Parse());
  EXPECT_EQ(7, written.ObjectCount());
}

TEST_F(PdfWriterTest, SaveWithoutPagesWritesNothing)
{
  const std::string path = FilesDir() + "no_pages.pdf";
  ::DeleteFileA(path.c_str());
  QvPDF* pdf = Make();
  ASSERT_NE(nullptr, pdf);
  // With no pages the save fails and creates no file.
  EXPECT_FALSE(pdf->SaveToFile(path.c_str()));
  EXPECT_FALSE(FileExists(path));
  owl::TGlobalHandle block = MakeDib(Checker16x8(WhiteBlack));
  pdf->AddPage(block.Get(), 90);
  EXPECT_TRUE(pdf->SaveToFile(path.c_str()));
  // A second save in a row has no document left.
  EXPECT_FALSE(pdf->SaveToFile((path + ".again").c_str()));
  EXPECT_FALSE(FileExists(path + ".again"));
  pdf->Release();
  ::DeleteFileA(path.c_str());
}

TEST_F(PdfWriterTest, ReleaseDestroysAnUnsavedDocument)
{
  owl::TGlobalHandle block = MakeDib(Colour48x32());
  QvPDF* byOperation = Make();
  QvPDF* byExport = Make();
  ASSERT_NE(nullptr, byOperation);
  ASSERT_NE(nullptr, byExport);
  // Each Make returns a separate writer.
  EXPECT_NE(byOperation, byExport);
  byOperation->AddPage(block.Get(), 50);
  byExport->AddPage(block.Get(), 50);
  byOperation->Release();
  ReleaseFn(byExport);
  // Releasing null through the export is called and must return without harm.
  ReleaseFn(nullptr);
  // The block is still the caller's to free.
  EXPECT_EQ(0u, ::GlobalFlags(block.Get()) & GMEM_LOCKCOUNT);

  // Each way of releasing gives back the memory of the pages it held.
  auto privateBytes = [] {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters);
    // PagefileUsage stands in for the process's private bytes.
    return static_cast<double>(counters.PagefileUsage);
  };
  // Pseudo-random colours so the JPEG at quality 100 stays large; 12 such pages must hold more
  // than 8 MB.
  owl::TGlobalHandle noise = MakeDib({1200, 1200, 24, {}, [](int x, int y) {
    return static_cast<unsigned>((x * 2654435761u) ^ (y * 40503u) ^ (x * y * 97u)) & 0xFFFFFF;
  }});
  for (int byExportFn : {0, 1}) {
    SCOPED_TRACE(byExportFn ? "_ReleasePDF" : "Release");
    const double start = privateBytes();
    QvPDF* pdf = Make();
    ASSERT_NE(nullptr, pdf);
    for (int i = 0; i < 12; ++i)
      ASSERT_TRUE(pdf->AddPage(noise.Get(), 100));
    const double held = privateBytes() - start;
    ASSERT_GT(held, 8e6) << "the pages' images are kept until saved or released";
    if (byExportFn)
      ReleaseFn(pdf);
    else
      pdf->Release();
    // After release less than a quarter of that growth may remain, by either way of releasing.
    EXPECT_LT(privateBytes() - start, held / 4) << "released writer kept its document";
  }
}

} // namespace
