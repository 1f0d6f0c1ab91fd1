// Black-and-white PCX files: version 3, one plane of 1 bit, run-length
// encoded, 128-byte header. The load and save cores run on a job's worker
// thread; the header readers on the main thread.
#pragma once
#include <windows.h>
#include <cstdint>
#include <cstdio>
#include "image/PackedDib.h"

class TImageFileReporter;
class TJobProgress;

// The run a reader or writer carries over: Count 0 means none pending.
struct TPCXRun {
  int Value = 0;
  int Count = 0;
};

const int PcxHeaderBytes = 128;

// Width, height (from Xmin..Xmax, Ymin..Ymax) and horizontal dpi of the header.
bool ReadPCXFileInfo(const char* fileName, std::uint16_t* width, std::uint16_t* height,
                     std::uint16_t* dpi, TImageFileReporter& report);
// Palette entries 0 and 1 of the header as two colour table entries.
bool ReadPCXPalette(const char* fileName, RGBQUAD* colours, TImageFileReporter& report);

// The next run of the current row, at most bytesLeft long; the rest stays
// pending for the next row. With no file it empties the pending run and
// returns -1, else 1. Past the end of the file runs read as 63 x 0xFF.
int ReadPCXRun(TPCXRun& pending, std::uint16_t* value, std::uint16_t* count,
               std::FILE* file, unsigned bytesLeft);
// Feeds one byte to the encoder; -1 writes out the pending run. False when
// writing failed.
bool PutPCXByte(TPCXRun& pending, int value, std::FILE* file);
// Writes one run as count bytes of 63 or less; false when writing failed.
bool WritePCXRun(int value, int count, std::FILE* file);

// Decodes the file into the 1-bit page (locked by the caller, who owns it),
// whose size must be the file's. Returns the job status: 0, or -1 on failure.
int LoadPCXFile(const char* fileName, const TDibParts& page, TJobProgress& progress,
                TImageFileReporter& report);
// Writes the 1-bit page (locked by the caller) as a PCX file of dpi.
int SavePCXFile(const char* fileName, const TDibParts& page, int dpi, TJobProgress& progress,
                TImageFileReporter& report);
