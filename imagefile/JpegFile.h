// JPEG files through libjpeg (API 62): the stdio source, and a destination
// that hands the coder's bytes to TSaveJPGWriter. A page is 24-bit colour
// (blue, green, red) or 8-bit gray with the gray ramp. The probe runs on the
// main thread, load and save on a job's worker thread; each use has its own
// library object, error manager and jump buffer.
#pragma once
#include <windows.h>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <jpeglib.h>
#include "image/PackedDib.h"

class TImageFileReporter;
class TJobProgress;

// libjpeg's error manager with the jump buffer that JpegErrorExit returns to,
// the components of the scans read so far and the first warning that says
// the pixels are damaged.
struct TJpegErrorManager {
  jpeg_error_mgr Base;
  std::jmp_buf Jump;
  TImageFileReporter* Report;
  int ScannedComponents;
  bool CorruptData;
  char CorruptText[JMSG_LENGTH_MAX];
};

// The library's emit_message: counts warnings and keeps the first one that
// damages pixels. Bytes before a marker do not; the data ending does not only
// when every component's one scan was read before (a sequential image that
// lacks just its end marker). A progressive image that ends early is missing
// scans, however many it has: the library would show it blurred, so it is
// damaged.
void JpegEmitMessage(j_common_ptr cinfo, int level);

// The library's error_exit: shows its message as "JPEG Fatal Error", then
// jumps back to the buffer kept with the error manager. Never returns.
void JpegErrorExit(j_common_ptr cinfo);

// One decoded RGB row into 24-bit row rowIndex of an image width wide, as
// blue, green, red.
void CopyRGBLine(const std::uint8_t* samples, int width, std::uint8_t* bits, int rowIndex);
// One decoded gray row into 8-bit row rowIndex.
void CopyGrayLine(const std::uint8_t* samples, int width, std::uint8_t* bits, int rowIndex);

// Size, X density as stored (1 without a JFIF marker) and whether the image
// is colour (3 components) or gray (1); other counts leave colour alone.
bool ReadJPGFileInfo(const char* fileName, int* width, int* height, unsigned* dpi, bool* colour,
                     TImageFileReporter& report);

// Decodes the file into the page (locked and owned by the caller), whose size
// and depth must be the file's. Returns the job status: 0, or -1 on failure
// and after a warning of corrupt data (the rows stay written).
int LoadJPGFile(const char* fileName, const TDibParts& page, TJobProgress& progress,
                TImageFileReporter& report);
// Writes a 24-bit page and an 8-bit page with a colour table as RGB, an 8-bit
// gray page as gray (its table's levels), quality clamped to 1..100 with
// baseline forced, density dpi in dots per inch. An old file of the name
// stays until the new one is complete, and stays when the save fails.
int SaveJPGFile(const char* fileName, const TDibParts& page, int dpi, int quality,
                TJobProgress& progress, TImageFileReporter& report);
