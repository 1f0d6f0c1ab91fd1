#include "imagefile/JpegFile.h"
#include "imagefile/RgbRows.h"
#include "imagefile/TImageFileReporter.h"
#include "imagefile/TJobProgress.h"
#include "imagefile/TSaveJPGWriter.h"
#include "resources/LanguageIds.h"
#include "owl/TStdioFile.h"
#include <algorithm>
#include <jerror.h>
#include <cstring>
#include <memory>
#include <new>

// The functions that call setjmp keep only plain data between setjmp and the
// library calls, so a long jump skips no destructor; files and buffers are
// owned one level up.

namespace {

// The stored density as dots per inch; 0 when it is no resolution (unit 0
// gives only an aspect ratio, which is also what a file without JFIF says).
unsigned DensityDpi(const jpeg_decompress_struct& cinfo)
{
  if (cinfo.density_unit == 1)
    return cinfo.X_density;
  if (cinfo.density_unit == 2)
    return static_cast<unsigned>(cinfo.X_density * 2.54 + 0.5);
  return 0;
}

void InstallErrorManager(TJpegErrorManager& err, TImageFileReporter& report)
{
  jpeg_std_error(&err.Base);
  err.Base.error_exit = JpegErrorExit;
  err.Base.emit_message = JpegEmitMessage;
  err.Report = &report;
  err.ScannedComponents = 0;
  err.CorruptData = false;
  err.CorruptText[0] = '\0';
}

// The end of the file was met where the image may still be whole: in a
// sequential image's last scan, once each component had one. A Huffman scan
// cut short then draws a warning of its own (JWRN_HIT_MARKER); an arithmetic
// decoder fills a missing tail with zeros without a word, so there the end
// is only harmless once every row of the scan is in.
bool EndOfDataAfterWholeImage(j_common_ptr cinfo, const TJpegErrorManager& err)
{
  if (!cinfo->is_decompressor)
    return false;
  const auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->progressive_mode || d->num_components <= 0 || err.ScannedComponents < d->num_components)
    return false;
  return !d->arith_code || d->input_iMCU_row >= d->total_iMCU_rows;
}

bool ProbeHeader(std::FILE* file, int* width, int* height, unsigned* dpi, bool* colour,
                 TImageFileReporter& report)
{
  jpeg_decompress_struct cinfo;
  TJpegErrorManager err;
  InstallErrorManager(err, report);
  cinfo.err = &err.Base;
  if (setjmp(err.Jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, file);
  jpeg_read_header(&cinfo, TRUE);
  // The output components without decoding a single row.
  jpeg_calc_output_dimensions(&cinfo);
  // CMYK and other spaces would leave the page's memory undecoded.
  if (cinfo.output_components != 3 && cinfo.output_components != 1) {
    jpeg_destroy_decompress(&cinfo);
    report.IdMessage(IDS_DEPTH_REFUSED);
    return false;
  }
  *width = static_cast<int>(cinfo.image_width);
  *height = static_cast<int>(cinfo.image_height);
  *dpi = DensityDpi(cinfo);
  *colour = cinfo.output_components == 3;
  jpeg_destroy_decompress(&cinfo);
  return true;
}

// 0 when every row was decoded without warnings, -1 otherwise.
int DecodeRows(std::FILE* file, const TDibParts& page, TJobProgress& progress, TImageFileReporter& report)
{
  jpeg_decompress_struct cinfo;
  TJpegErrorManager err;
  InstallErrorManager(err, report);
  cinfo.err = &err.Base;
  if (setjmp(err.Jump)) {
    jpeg_destroy_decompress(&cinfo);
    return -1;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, file);
  jpeg_read_header(&cinfo, TRUE);
  // Colour comes out as blue, green, red, so rows go straight into the page.
  if (cinfo.out_color_space == JCS_RGB)
    cinfo.out_color_space = JCS_EXT_BGR;
  jpeg_start_decompress(&cinfo);

  // The page was made from the probe; a file that does not match it (changed
  // since, or neither gray nor RGB) must not be written into it.
  const int depth = cinfo.output_components == 3 ? 24 : cinfo.output_components == 1 ? 8 : 0;
  if (!DibFitsBlock(page) || depth == 0 || page.Info->biBitCount != depth ||
      page.Info->biWidth != static_cast<LONG>(cinfo.output_width) ||
      page.Info->biHeight != static_cast<LONG>(cinfo.output_height)) {
    jpeg_destroy_decompress(&cinfo);
    return -1;
  }
  const std::size_t stride = static_cast<std::size_t>(DibRowBytes(page.Info->biWidth, depth));
  progress.Total = static_cast<int>(cinfo.output_height);
  // Sixteen rows a call: the decoder then writes whole row groups straight
  // into the page instead of one row at a time through a spare row.
  const int height = static_cast<int>(cinfo.output_height);
  while (cinfo.output_scanline < cinfo.output_height && !progress.StopRequested) {
    const int next = static_cast<int>(cinfo.output_scanline);
    const int count = std::min(16, height - next);
    JSAMPROW targets[16];
    // The file's first row goes to the last (topmost) row of the bottom-up page.
    for (int i = 0; i < count; ++i)
      targets[i] = page.Bits + static_cast<std::size_t>(height - 1 - next - i) * stride;
    jpeg_read_scanlines(&cinfo, targets, static_cast<JDIMENSION>(count));
    progress.Done = static_cast<int>(cinfo.output_scanline);
  }
  // A stop leaves rows unread; finishing would then complain.
  if (cinfo.output_scanline == cinfo.output_height)
    jpeg_finish_decompress(&cinfo);
  const bool clean = !err.CorruptData && cinfo.output_scanline == cinfo.output_height;
  // Damaged pixels that drew only a warning are still a failed load: say why,
  // in the library's words, or the page would vanish without a word.
  if (err.CorruptData)
    report.JpegFatalError(err.CorruptText);
  jpeg_destroy_decompress(&cinfo);
  return clean ? 0 : -1;
}

// The coder's bytes go into the writer's ring, which its thread writes to
// the file while the coder goes on.
struct TFileDestination {
  jpeg_destination_mgr Base; // first: the library's pointer is to it
  TSaveJPGWriter* Writer;
};

TFileDestination& DestinationOf(j_compress_ptr cinfo)
{
  return *reinterpret_cast<TFileDestination*>(cinfo->dest);
}

void StartDestination(j_compress_ptr cinfo)
{
  TFileDestination& d = DestinationOf(cinfo);
  d.Base.next_output_byte = d.Writer->First();
  d.Base.free_in_buffer = TSaveJPGWriter::BufferBytes;
}

// A failed write is the library's error, in its words; a file that could
// not be created is reported by the saver, so the coder only stops.
void WriterFailed(j_compress_ptr cinfo, const TSaveJPGWriter& writer)
{
  if (writer.CouldNotCreate())
    reinterpret_cast<TJpegErrorManager*>(cinfo->err)->Report = nullptr;
  ERREXIT(cinfo, JERR_FILE_WRITE);
}

boolean EmptyDestination(j_compress_ptr cinfo)
{
  TFileDestination& d = DestinationOf(cinfo);
  JOCTET* next = d.Writer->Hand(TSaveJPGWriter::BufferBytes);
  if (!next)
    WriterFailed(cinfo, *d.Writer);
  d.Base.next_output_byte = next;
  d.Base.free_in_buffer = TSaveJPGWriter::BufferBytes;
  return TRUE;
}

void TermDestination(j_compress_ptr cinfo)
{
  TFileDestination& d = DestinationOf(cinfo);
  if (!d.Writer->Finish(TSaveJPGWriter::BufferBytes - d.Base.free_in_buffer))
    WriterFailed(cinfo, *d.Writer);
}

int EncodeRows(TSaveJPGWriter& writer, const TDibParts& page, int dpi, int quality, JSAMPLE* rowBuffer,
               TJobProgress& progress, TImageFileReporter& report)
{
  jpeg_compress_struct cinfo;
  TJpegErrorManager err;
  InstallErrorManager(err, report);
  cinfo.err = &err.Base;
  if (setjmp(err.Jump)) {
    jpeg_destroy_compress(&cinfo);
    return -1;
  }
  jpeg_create_compress(&cinfo);
  TFileDestination destination;
  destination.Base.init_destination = StartDestination;
  destination.Base.empty_output_buffer = EmptyDestination;
  destination.Base.term_destination = TermDestination;
  destination.Writer = &writer;
  cinfo.dest = &destination.Base;
  const int width = page.Info->biWidth;
  const int height = page.Info->biHeight;
  const bool direct = page.Info->biBitCount == 24;
  const TEightBitTable table = direct ? ColourTable : EightBitTableOf(page);
  const bool colour = table == ColourTable;
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = colour ? 3 : 1;
  // A 24-bit page's rows (blue, green, red) and gray ramp rows are read as they are.
  cinfo.in_color_space = direct ? JCS_EXT_BGR : colour ? JCS_RGB : JCS_GRAYSCALE;
  const bool asTheyAre = direct || table == GrayRampTable;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  cinfo.density_unit = 1;
  cinfo.X_density = static_cast<UINT16>(std::clamp(dpi, 0, 0xFFFF));
  cinfo.Y_density = cinfo.X_density;
  jpeg_start_compress(&cinfo, TRUE);
  const std::size_t stride = static_cast<std::size_t>(DibRowBytes(width, page.Info->biBitCount));
  progress.Total = height;
  // Rows that go as they are are handed over a group at a time (the coder
  // works in groups of 16 rows); looked-up rows pass through the one buffer.
  const int group = asTheyAre ? 16 : 1;
  while (cinfo.next_scanline < cinfo.image_height && !progress.StopRequested) {
    const int next = static_cast<int>(cinfo.next_scanline);
    const int count = std::min(group, height - next);
    JSAMPROW rows[16];
    for (int i = 0; i < count; ++i) {
      const BYTE* src = page.Bits + static_cast<std::size_t>(height - 1 - next - i) * stride;
      // libjpeg only reads the rows it is given.
      rows[i] = const_cast<JSAMPLE*>(src);
    }
    if (!asTheyAre) {
      LookUpRow(rowBuffer, rows[0], static_cast<std::size_t>(width), page, !colour);
      rows[0] = rowBuffer;
    }
    jpeg_write_scanlines(&cinfo, rows, static_cast<JDIMENSION>(count));
    progress.Done = static_cast<int>(cinfo.next_scanline);
  }
  const bool complete = cinfo.next_scanline == cinfo.image_height;
  if (complete)
    jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return complete ? 0 : -1;
}

} // namespace

void JpegErrorExit(j_common_ptr cinfo)
{
  auto* err = reinterpret_cast<TJpegErrorManager*>(cinfo->err);
  char text[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, text);
  if (err->Report)
    err->Report->JpegFatalError(text);
  std::longjmp(err->Jump, 1);
}

void JpegEmitMessage(j_common_ptr cinfo, int level)
{
  auto* err = reinterpret_cast<TJpegErrorManager*>(cinfo->err);
  // Every start of scan is traced, whatever the trace level: its component count.
  if (level > 0 && err->Base.msg_code == JTRC_SOS)
    err->ScannedComponents += err->Base.msg_parm.i[0];
  if (level >= 0)
    return;
  ++err->Base.num_warnings;
  const int code = err->Base.msg_code;
  if (code == JWRN_EXTRANEOUS_DATA || err->CorruptData)
    return;
  if (code == JWRN_JPEG_EOF && EndOfDataAfterWholeImage(cinfo, *err))
    return;
  err->CorruptData = true;
  (*err->Base.format_message)(cinfo, err->CorruptText);
}

void CopyRGBLine(const std::uint8_t* samples, int width, std::uint8_t* bits, int rowIndex)
{
  std::uint8_t* row = bits + static_cast<std::size_t>(rowIndex) * static_cast<std::size_t>(DibRowBytes(width, 24));
  SwapRedBlue(row, samples, static_cast<std::size_t>(width));
}

void CopyGrayLine(const std::uint8_t* samples, int width, std::uint8_t* bits, int rowIndex)
{
  std::uint8_t* row = bits + static_cast<std::size_t>(rowIndex) * static_cast<std::size_t>(DibRowBytes(width, 8));
  std::memcpy(row, samples, static_cast<std::size_t>(width));
}

bool ReadJPGFileInfo(const char* fileName, int* width, int* height, unsigned* dpi, bool* colour,
                     TImageFileReporter& report)
{
  TStdioFile file(fileName, "rb");
  if (!file) {
    report.FileMessage(IDS_CANNOT_OPEN_FILE, fileName);
    return false;
  }
  return ProbeHeader(file.Get(), width, height, dpi, colour, report);
}

int LoadJPGFile(const char* fileName, const TDibParts& page, TJobProgress& progress,
                TImageFileReporter& report)
{
  TStdioFile file(fileName, "rb");
  if (!file) {
    report.FileMessage(IDS_CANNOT_OPEN_FILE, fileName);
    return -1;
  }
  return DecodeRows(file.Get(), page, progress, report);
}

int SaveJPGFile(const char* fileName, const TDibParts& page, int dpi, int quality,
                TJobProgress& progress, TImageFileReporter& report)
{
  if (!DibFitsBlock(page) || (page.Info->biBitCount != 8 && page.Info->biBitCount != 24))
    return -1;
  quality = std::clamp(quality, 1, 100);
  // Room for a row of RGB samples, also from an 8-bit page with colours.
  const std::size_t samples = static_cast<std::size_t>(page.Info->biWidth) * 3;
  std::unique_ptr<JSAMPLE[]> rowBuffer(new (std::nothrow) JSAMPLE[samples]);
  // The old file stays until the new one is complete.
  TSaveJPGWriter writer(fileName);
  if (!rowBuffer || !writer.Start()) {
    report.IdMessage(IDS_NOT_ENOUGH_MEMORY);
    return -1;
  }
  int status = EncodeRows(writer, page, dpi, quality, rowBuffer.get(), progress, report);
  // A failed write has had its message from the library.
  if ((status != 0 && writer.CouldNotCreate()) || (status == 0 && !writer.Commit())) {
    report.FileMessage(IDS_CANNOT_CREATE_FILE, fileName);
    status = -1;
  }
  return status;
}
