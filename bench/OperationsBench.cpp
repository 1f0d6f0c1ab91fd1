// How fast the image operations are on a 2550 x 3300 colour page (Letter at
// 300 dpi): each operation's row work in the dialogs' 20-row steps, against
// copying the image once with memcpy. Prints "name seconds" lines, the best
// of a few repetitions; bench/operations-bench.sh adds ImageMagick's figures
// for the same pixels and prints the ratios.
#include "bench/BenchClock.h"
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>
#include "document/image/PackedDib.h"
#include "imagefile/ImageOperations.h"

namespace {

const int Width = 2550;
const int Height = 3300;
const int Repeats = 5;
const int Step = 20;

double Best(const std::function<void()>& prepare, const std::function<void()>& work)
{
  double best = 1e9;
  for (int i = 0; i < Repeats; ++i) {
    prepare();
    const double start = Seconds();
    work();
    best = std::min(best, Seconds() - start);
  }
  return best;
}

} // namespace

int main(int argc, char** argv)
{
  const int stride = DibRowBytes(Width, 24);
  const std::size_t bytes = static_cast<std::size_t>(stride) * Height;
  std::vector<BYTE> original(bytes);
  for (std::size_t i = 0; i < bytes; ++i)
    original[i] = static_cast<BYTE>((i * 2654435761u) >> 13);
  // The same pixels for ImageMagick, as a binary PPM (top row first, R G B).
  if (argc > 1) {
    if (std::FILE* f = std::fopen(argv[1], "wb")) {
      std::fprintf(f, "P6\n%d %d\n255\n", Width, Height);
      std::vector<BYTE> row(3 * Width);
      for (int y = Height - 1; y >= 0; --y) {
        const BYTE* in = original.data() + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < Width; ++x) {
          row[3 * x] = in[3 * x + 2];
          row[3 * x + 1] = in[3 * x + 1];
          row[3 * x + 2] = in[3 * x];
        }
        std::fwrite(row.data(), 1, row.size(), f);
      }
      std::fclose(f);
    }
  }
  std::vector<BYTE> image(bytes), other(bytes);
  auto reset = [&] { std::memcpy(image.data(), original.data(), bytes); };

  std::printf("memcpy %.6f\n", Best(reset, [&] { std::memcpy(other.data(), image.data(), bytes); }));

  const int turnedStride = DibRowBytes(Height, 24);
  std::vector<BYTE> turned(static_cast<std::size_t>(turnedStride) * Width);
  std::printf("rotate90 %.6f\n", Best(reset, [&] {
    TQuarterTurn t;
    t.Src = image.data(); t.SrcStride = stride; t.Width = Width; t.Height = Height; t.Bits = 24;
    t.Degrees = 90; t.Dst = turned.data(); t.DstStride = turnedStride;
    for (int y = 0; y < Width; y += Step)
      TurnRows(t, y, std::min(Width, y + Step));
  }));

  const int grayStride = DibRowBytes(Width, 8);
  std::printf("gray %.6f\n", Best(reset, [&] {
    for (int r = 0; r < Height; ++r)
      GrayRow(image.data() + static_cast<std::size_t>(r) * stride, image.data() + static_cast<std::size_t>(r) * grayStride,
              Width, grayStride);
  }));

  const int bwStride = DibRowBytes(Width, 1);
  std::printf("blackwhite %.6f\n", Best(reset, [&] {
    for (int r = 0; r < Height; ++r)
      BlackWhiteRow(image.data() + static_cast<std::size_t>(r) * stride, image.data() + static_cast<std::size_t>(r) * bwStride,
                    Width, r, nullptr, bwStride);
  }));

  std::printf("invert %.6f\n", Best(reset, [&] {
    for (int r = 0; r < Height; r += Step)
      InvertBytes(image.data() + static_cast<std::size_t>(r) * stride,
                  static_cast<std::size_t>(std::min(Step, Height - r)) * stride);
  }));

  std::vector<BYTE> row(stride);
  std::printf("flip %.6f\n", Best(reset, [&] {
    for (int k = 0; k < Height / 2; ++k)
      SwapRows(image.data() + static_cast<std::size_t>(k) * stride,
               image.data() + static_cast<std::size_t>(Height - 1 - k) * stride, row.data(), stride);
  }));
  return 0;
}
