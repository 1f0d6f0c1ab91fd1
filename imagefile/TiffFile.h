// Multi-page TIFF files through libtiff: one directory per page. Written
// pages: 1 bit PackBits, 8 bit gray and 24 bit RGB JPEG. The header reader
// runs on the main thread, load and save on a job's worker thread, each with
// its own handle, whose error handler keeps the library's first error text
// in reason (when given) for the caller to show.
#pragma once
#include "imagefile/ImagefileCharacteristics.h"
#include <string>

class TImageFileReporter;
class TJobProgress;

// One record per image directory; Dib and Header stay empty. False, said
// through report, when the file does not open (1034) or libtiff refuses it
// ("Error reading Tiff" with the library's reason).
bool ReadTIFFFileInfo(const char* fileName, ImagefileCharacteristics* out, TImageFileReporter& report);

// Decodes each directory into the block of its record (allocated, locked and
// owned by the caller, of the size and depth the header reader gave).
// Returns the job status: 0, or -1 on failure (pages read so far stay).
int LoadTIFFFile(const char* fileName, const ImagefileCharacteristics& pages, TJobProgress& progress,
                 std::string* reason = nullptr);

// Writes every record's block as one directory, in order; quality is the JPEG
// quality of gray and colour pages. A page that fails ends the save as failed
// and no file is kept: a document saved without some of its pages would look
// saved, and the file it was to replace stays as it was.
int SaveTIFFFile(const char* fileName, const ImagefileCharacteristics& pages, int quality,
                 TJobProgress& progress, std::string* reason = nullptr);
