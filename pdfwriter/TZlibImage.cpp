/*
 * Packs a 1-bit bitmap's rows without their padding, top row first, inverts them when the bitmap
 * is so marked, and appends their zlib compression to the target. When the buffer is too small,
 * compression is tried once more with twice the data plus 5000 bytes. Other zlib failures are
 * shown in a message box and append nothing.
 */
#include "pdfwriter/TZlibImage.h"
#include <zlib.h>

namespace {

void ShowError(const char* text)
{
  ::MessageBoxA(nullptr, text, "error", MB_OK);
}

int Compress(std::string& buffer, uLongf* bytes, const std::string& source)
{
  // zlib counts in 32 bits on Windows.
  const size_t limit = static_cast<uLong>(-1);
  if (buffer.size() > limit || source.size() > limit)
    return Z_MEM_ERROR;
  *bytes = static_cast<uLongf>(buffer.size());
  return compress(reinterpret_cast<Bytef*>(&buffer[0]), bytes,
                  reinterpret_cast<const Bytef*>(source.data()), static_cast<uLong>(source.size()));
}

} // namespace

void TZlibImage::SaveToStream(std::string& target) const
{
  if (!Bitmap)
    return;
  const int bits = Bitmap->BitsPerPixel();
  const int b = bits == 1 || bits == 8 || bits == 24 ? bits : 0;
  // These are the bytes that hold one row's pixels: a 10-pixel 1-bit row needs 2, though its
  // padded stride is 4.
  const size_t rowBytes = (static_cast<size_t>(b) * Bitmap->Width() + 7) / 8;

  std::string rows;
  rows.reserve(rowBytes * Bitmap->Height());
  for (int row = 0; row < Bitmap->Height(); ++row)
    rows.append(reinterpret_cast<const char*>(Bitmap->ScanLine(row)), rowBytes);
  if (Bitmap->InvertSamples())
    for (char& c : rows)
      c = static_cast<char>(~c);
  const size_t n = rows.size();

  std::string buffer(static_cast<size_t>(n * 1.1 + 20), '\0');
  uLongf bytes = 0;
  int rc = Compress(buffer, &bytes, rows);
  if (rc == Z_BUF_ERROR) {
    buffer.assign(2 * n + 5000, '\0');
    rc = Compress(buffer, &bytes, rows);
    if (rc == Z_BUF_ERROR)
      ShowError("not enough room in the output buffer");
    if (rc != Z_OK)
      return;
  } else if (rc == Z_MEM_ERROR) {
    ShowError("not enough memory");
  } else if (rc == Z_STREAM_ERROR) {
    ShowError("level parameter is invalid");
  }
  if (rc == Z_OK)
    target.append(buffer.data(), bytes);
}
