// A PackedDib is one movable global memory block: BITMAPINFOHEADER, colour
// table, pixel rows bottom row first, each row padded to 4 bytes; 1, 8 or 24
// bits per pixel. The block travels by its HGLOBAL.
//
// Ownership: a block has exactly one owner at a time, and that owner frees it
// once with GlobalFree. Whoever allocates a block owns it until it hands it
// over (to a page, the clipboard, an undo record, a caller). Code that locks a
// block releases its own locks and nothing else.
#pragma once
#include <windows.h>
#include <cstddef>
#include <cstdint>
#include "owl/Handles.h"

namespace owl { class TDib; }

// Pointers into one block that some owner keeps locked. Borrowed: a TDibParts
// neither locks nor frees; its pointers are valid while that lock is held.
struct TDibParts {
  HGLOBAL Handle = nullptr;
  BITMAPINFOHEADER* Info = nullptr;
  DWORD* Mask = nullptr;        // the three masks of a BI_BITFIELDS header, else none
  RGBQUAD* Colors = nullptr;    // none when NumColors is 0
  BYTE* Bits = nullptr;         // the bottom row
  int NumColors = 0;
};

// Bytes per pixel row: ((width x bitsPerPixel + 31) / 32) x 4; 0 for a
// negative size or one that does not fit an int.
int DibRowBytes(int width, int bitsPerPixel);

// The information header of an uncompressed bottom-up DIB: 40 bytes, one
// plane, BI_RGB, biSizeImage the padded rows, colorsUsed table entries. The
// resolution stays 0 for the caller to set.
BITMAPINFOHEADER PackedDibHeader(int width, int height, int bitsPerPixel, DWORD colorsUsed);

// Size of a whole block as the program builds it (header, table, rows); 0 when
// the depth is not 1, 8 or 24 or the size is not positive.
std::size_t PackedDibBytes(int width, int height, int bitsPerPixel);

// Builds a new zero-filled block with the program's header: gray ramp for 8
// bits, black then white for 1 bit, resolution from dpi. Empty on a refused
// size or when memory is short. The caller owns the block.
owl::TGlobalHandle AllocPackedDib(int width, int height, int bitsPerPixel, int dpi);

// Fills Mask, Colors, Bits and NumColors from the header at parts.Info; used
// after the header or the block changed in place.
void LocateDibParts(TDibParts& parts);

// Locks the block and locates its parts; Info is null when it does not lock.
// The caller unlocks parts.Handle once (TDibLock does it).
TDibParts LockDibParts(HGLOBAL block);


// Gives the block newBytes bytes, moving it when needed, and renews Handle and
// Info. The caller's one lock is released and taken again. On failure the old
// block stays as it was, locked, and the answer is false.
bool ResizeDibMemory(TDibParts& parts, std::size_t newBytes);

// The same for the block under a TDib: the TDib's one lock is released and
// taken again, and the TDib holds the (maybe new) handle and header afterwards.
// On failure the block keeps its old size and content and stays locked, the
// TDib is unchanged, and the answer is false: the caller must give up.
bool ResizeDibMemory(owl::TDib& dib, std::size_t newBytes);
// Finds mask, colour table, bits and colour count of a TDib from its header.
void LocateDibParts(owl::TDib& dib);

// Resolution: dots per inch to pels per metre and back, both truncated.
int DpiToPelsPerMeter(int dpi);
int PelsPerMeterToDpi(int pelsPerMeter);
// Writes biXPelsPerMeter only; biYPelsPerMeter stays as it is.
void SetDibDpi(BITMAPINFOHEADER& header, int dpi);

// Whether availableBytes still leaves more than 999999 bytes after 1.5 times
// the image's row bytes x height.
bool ImageFitsInMemory(std::uint64_t availableBytes, int width, int height, int bitsPerPixel);
// Bytes an image may still take: the smaller of the free physical memory and
// the commit charge still possible. A test may put its own figure in place.
using TAvailableMemoryQuery = std::uint64_t (*)();
std::uint64_t AvailableImageMemory();
// Installs query (null: the system's figures again); answers the previous one.
TAvailableMemoryQuery SetAvailableMemoryQuery(TAvailableMemoryQuery query);
// Whether the block really holds what its header says: a 40-byte header,
// a positive size, the colour table and every row inside GlobalSize. The
// codecs check this before they touch a block that came from elsewhere.
bool DibFitsBlock(const TDibParts& parts);

// Why a DIB from elsewhere was not taken.
enum TDibRefusal {
  DibTaken = 0,
  DibDepthRefused, // not 1, 8 or 24 bits per pixel
  DibMalformed,    // compressed, too large, or the header lies about the data
};

// Whether an information header describes its pixels in a form the program
// takes as they stand: BI_RGB, or BI_BITFIELDS whose masks are the BI_RGB
// layout of its depth (5-5-5 at 16 bits, 8-8-8 at 24 and 32), with no colour
// profile to apply. info/infoBytes: the header and what follows it (a 40-byte
// header's masks come after it). Neither depth nor sizes are judged here.
bool DibFormTaken(const BYTE* info, std::size_t infoBytes);

// Neither side of an image may exceed this many pixels.
constexpr int MaxDibSide = 200000;

// Copies a DIB that came from elsewhere (a clipboard block, the body of a BMP
// file) into a new block of the program's form: 40-byte header, BI_RGB,
// bottom-up rows, 1, 8 or 24 bits, no colour table for 24 bits, biSizeImage
// filled in; other forms than DibFormTaken's are refused as malformed.
// info/infoBytes: the information header and everything after it
// that belongs to the DIB; bits: the first row when the rows lie elsewhere
// (a file's bfOffBits), else null for a packed DIB whose rows follow the
// colour table. Headers of 12 (OS/2), 40, 52, 56, 108 and 124 bytes are read;
// every size is checked in 64 bits against the bytes given. Empty on refusal,
// with the reason in *why.
owl::TGlobalHandle ImportDib(const BYTE* info, std::size_t infoBytes, const BYTE* bits,
                             std::size_t bitsBytes, TDibRefusal* why);
