// JPEG encoding of gray and colour pages through libjpeg.
#pragma once
#include <string>
#include "pdfwriter/TDibBitmap.h"

// Appends one complete baseline JPEG stream of three colour components (a
// gray page is written as colour too) to out. False when libjpeg fails; out
// may then hold part of a stream.
bool EncodeJpeg(const TDibBitmap& bitmap, int quality, std::string& out);
