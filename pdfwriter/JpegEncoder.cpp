#include "pdfwriter/JpegEncoder.h"
#include <csetjmp>
#include <memory>
#include <cstdio>
#include <vector>
#include <jpeglib.h>
#include <jerror.h>

namespace {

struct TErrorManager {
  jpeg_error_mgr Base;
  std::jmp_buf Jump;
};

// libjpeg must not return from a fatal error: go back to EncodeJpeg.
void ErrorExit(j_common_ptr cinfo)
{
  std::longjmp(reinterpret_cast<TErrorManager*>(cinfo->err)->Jump, 1);
}

// The page may be encoded on a worker thread without a console: stay quiet.
void OutputMessage(j_common_ptr) {}

struct TStringDestination {
  jpeg_destination_mgr Base;
  std::string* Out;
  JOCTET Buffer[64 * 1024];
};

void InitDestination(j_compress_ptr cinfo)
{
  auto* d = reinterpret_cast<TStringDestination*>(cinfo->dest);
  d->Base.next_output_byte = d->Buffer;
  d->Base.free_in_buffer = sizeof d->Buffer;
}

// Called from inside libjpeg: an allocation failure must become a libjpeg
// error, not an exception running through C frames.
boolean Append(j_compress_ptr cinfo, size_t bytes)
{
  auto* d = reinterpret_cast<TStringDestination*>(cinfo->dest);
  bool ok = true;
  try {
    d->Out->append(reinterpret_cast<const char*>(d->Buffer), bytes);
  } catch (...) {
    ok = false;
  }
  if (!ok)
    ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
  return TRUE;
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo)
{
  Append(cinfo, sizeof(TStringDestination::Buffer));
  InitDestination(cinfo);
  return TRUE;
}

void TermDestination(j_compress_ptr cinfo)
{
  auto* d = reinterpret_cast<TStringDestination*>(cinfo->dest);
  Append(cinfo, sizeof d->Buffer - d->Base.free_in_buffer);
}

} // namespace

bool EncodeJpeg(const TDibBitmap& bitmap, int quality, std::string& out)
{
  // Everything with a destructor is made before setjmp, so the long jump
  // back here skips only libjpeg's own frames.
  std::vector<BYTE> rgb(static_cast<size_t>(bitmap.Width()) * 3);
  auto destination = std::make_unique<TStringDestination>();
  destination->Base.init_destination = InitDestination;
  destination->Base.empty_output_buffer = EmptyOutputBuffer;
  destination->Base.term_destination = TermDestination;
  destination->Out = &out;

  jpeg_compress_struct cinfo;
  TErrorManager error;
  cinfo.err = jpeg_std_error(&error.Base);
  error.Base.error_exit = ErrorExit;
  error.Base.output_message = OutputMessage;
  if (setjmp(error.Jump)) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  cinfo.dest = &destination->Base;
  cinfo.image_width = static_cast<JDIMENSION>(bitmap.Width());
  cinfo.image_height = static_cast<JDIMENSION>(bitmap.Height());
  cinfo.input_components = 3;
  // A 24-bit page's rows are read as they are (blue, green, red), with no copy.
  const bool bgr = bitmap.BitsPerPixel() == 24;
  cinfo.in_color_space = bgr ? JCS_EXT_BGR : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    const int y = static_cast<int>(cinfo.next_scanline);
    JSAMPROW row = rgb.data();
    if (bgr)
      row = const_cast<JSAMPROW>(bitmap.ScanLine(y)); // libjpeg only reads it
    else
      bitmap.RowToRgb(y, rgb.data());
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}
