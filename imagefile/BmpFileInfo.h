// The BMP file-header reader and the memory question before a large image,
// both of which speak through the image file reporter.
#pragma once
#include <windows.h>

class TImageFileReporter;

// ImageFitsInMemory against AvailableImageMemory; when short, asks question 1033 and
// answers true only for Yes.
bool CheckMemoryForImage(int width, int height, int bitsPerPixel, TImageFileReporter& report);

// Reads the file and information headers of a BMP file, not its pixels.
// Headers of 12, 40, 52, 56, 108 and 124 bytes are read. 1034 when it cannot
// be opened, 1035 when it is no BMP, is cut short, its header cannot describe
// an image (planes other than 1, no width or height, a side beyond the
// program's limit) or its pixels are in a form DibFormTaken refuses.
bool ReadBMPFileInfo(const char* fileName, int* width, int* height, int* bitsPerPixel,
                     int* dpi, TImageFileReporter& report);

