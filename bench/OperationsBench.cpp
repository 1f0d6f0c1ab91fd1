// How fast the image operations are on a Letter page (2550 x 3300) and an A4
// page (2480 x 3508, rows whose strides do not keep them in step with memory)
// at 300 dpi, at every depth each operation takes, on every kernel path this
// processor has: each operation's row work in the dialogs' 20-row steps,
// against copying that page once with memcpy. Prints "path page name bits
// seconds memcpy-seconds" lines, the best of repetitions taken in turns with
// the memcpy over a few sweeps of the whole set, and the step dialogs' own
// time apart from the work;
// bench/operations-bench.sh adds ImageMagick's figures for the colour pages
// and prints the ratios.
//   velmora_operations_bench [PPM-FOLDER] [--bits 1,4] [--path avx2]
#include "bench/BenchClock.h"
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include "image/PackedDib.h"
#include "owl/Handles.h"
#include "image/TDibLock.h"
#include "image/TEnhDib.h"
#include "imagefile/ImageOperations.h"
#include "imagefile/KernelPath.h"
#include "imagefile/TGrayImage.h"
#include "imagefile/TImageOperation.h"
#include "imagefile/TRotateImage.h"

namespace {

struct TPage {
  const char* Name;
  int Width, Height;
};
const TPage Pages[] = {{"letter", 2550, 3300}, {"a4", 2480, 3508}};
int Width = 2550;
int Height = 3300;
const char* PageName = "letter";
const char* PathName = "none";
const int Repeats = 5;
const int Step = 20;
// The whole set of operations runs this many times, and each keeps its best:
// a slow spell of a shared machine then meets one pass, not every sample
// of an operation.
const int Sweeps = 4;

// The best times of an operation and of the page's memcpy, taken in turns
// so that both see the same machine: other work on a shared machine slows
// one run down, not the ratio.
struct TPair {
  double Work = 1e9, Copy = 1e9;
};

TPair BestPair(const std::function<void()>& prepare, const std::function<void()>& work,
               const std::function<void()>& copy)
{
  TPair best;
  for (int i = 0; i < 3 * Repeats; ++i) {
    prepare();
    double start = Seconds();
    copy();
    best.Copy = std::min(best.Copy, Seconds() - start);
    prepare();
    start = Seconds();
    work();
    best.Work = std::min(best.Work, Seconds() - start);
  }
  return best;
}

// Each operation's best pair over the sweeps, in the order first met.
struct TResult {
  std::string Key;
  TPair Best;
};
std::vector<TResult> Results;

void Keep(const std::string& key, const TPair& pair)
{
  for (TResult& r : Results)
    if (r.Key == key) {
      r.Best.Work = std::min(r.Best.Work, pair.Work);
      r.Best.Copy = std::min(r.Best.Copy, pair.Copy);
      return;
    }
  Results.push_back({key, pair});
}

// The same pixels for ImageMagick, as a binary PPM (top row first, R G B).
void WritePpm(const char* path, const std::vector<BYTE>& image, int stride)
{
  std::FILE* f = std::fopen(path, "wb");
  if (!f)
    return;
  std::fprintf(f, "P6\n%d %d\n255\n", Width, Height);
  std::vector<BYTE> row(3 * Width);
  for (int y = Height - 1; y >= 0; --y) {
    const BYTE* in = image.data() + static_cast<std::size_t>(y) * stride;
    for (int x = 0; x < Width; ++x) {
      row[3 * x] = in[3 * x + 2];
      row[3 * x + 1] = in[3 * x + 1];
      row[3 * x + 2] = in[3 * x];
    }
    std::fwrite(row.data(), 1, row.size(), f);
  }
  std::fclose(f);
}

// The rows of a page image where the program has them: in a movable block,
// after the header and the colour table, so that the kernels meet the
// alignment a user's page gives them.
class TPageRows {
public:
  TPageRows(int width, int height, int bits)
    : Header(sizeof(BITMAPINFOHEADER) + (bits <= 8 ? sizeof(RGBQUAD) << bits : 0)),
      Block(::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT,
                          Header + static_cast<std::size_t>(DibRowBytes(width, bits)) * height)),
      Lock(Block.Get())
  {
    if (!Lock)
      std::abort();
  }
  BYTE* Bits() const { return Lock.Get() + Header; }

private:
  std::size_t Header;
  owl::TGlobalHandle Block;
  owl::TGlobalLock<BYTE> Lock;
};

// Every operation that takes this depth.
void Depth(int bits, const char* ppm)
{
  const int stride = DibRowBytes(Width, bits);
  const std::size_t bytes = static_cast<std::size_t>(stride) * Height;
  std::vector<BYTE> original(bytes);
  for (std::size_t i = 0; i < bytes; ++i)
    original[i] = static_cast<BYTE>((i * 2654435761u) >> 13);
  if (bits == 24 && ppm)
    WritePpm(ppm, original, stride);
  const TPageRows page(Width, Height, bits), other(Width, Height, bits);
  BYTE* const image = page.Bits();
  auto reset = [&] { std::memcpy(image, original.data(), bytes); };
  auto copy = [&] { std::memcpy(other.Bits(), image, bytes); };
  auto line = [&](const char* name, const std::function<void()>& work) {
    char key[100];
    std::snprintf(key, sizeof key, "%s %s %s %d", PathName, PageName, name, bits);
    Keep(key, BestPair(reset, work, copy));
  };

  // A quarter turn's result and a half turn's, in blocks as the rotation makes them.
  const TPageRows turned(Height, Width, bits), halfTurned(Width, Height, bits);
  for (int degrees : {90, 180, 270}) {
    const int resultWidth = degrees == 180 ? Width : Height;
    const int resultStride = DibRowBytes(resultWidth, bits), resultHeight = degrees == 180 ? Height : Width;
    const char* name = degrees == 90 ? "rotate90" : degrees == 180 ? "rotate180" : "rotate270";
    line(name, [&] {
      TQuarterTurn t;
      t.Src = image; t.SrcStride = stride; t.Width = Width; t.Height = Height; t.Bits = bits;
      t.Degrees = degrees; t.Dst = (degrees == 180 ? halfTurned : turned).Bits(); t.DstStride = resultStride;
      for (int y = 0; y < resultHeight; y += Step)
        TurnRows(t, y, std::min(resultHeight, y + Step));
    });
  }
  if (bits == 1 || bits == 8 || bits == 24) {
    line("invert", [&] {
      for (int r = 0; r < Height; r += Step)
        InvertBytes(image + static_cast<std::size_t>(r) * stride,
                    static_cast<std::size_t>(std::min(Step, Height - r)) * stride);
    });
    std::vector<BYTE> row(stride);
    line("flip", [&] {
      for (int k = 0; k < Height / 2; ++k)
        SwapRows(image + static_cast<std::size_t>(k) * stride,
                 image + static_cast<std::size_t>(Height - 1 - k) * stride, row.data(), stride);
    });
    line("mirror", [&] {
      for (int r = 0; r < Height; ++r)
        MirrorRow(image + static_cast<std::size_t>(r) * stride, Width, bits);
    });
  }
  if (bits == 24) {
    const int grayStride = DibRowBytes(Width, 8);
    line("gray", [&] {
      for (int r = 0; r < Height; ++r)
        GrayRow(image + static_cast<std::size_t>(r) * stride,
                image + static_cast<std::size_t>(r) * grayStride, Width, grayStride);
    });
  }
  if (bits == 24 || bits == 8) {
    const int bwStride = DibRowBytes(Width, 1);
    // An 8-bit page with the gray ramp (what gray pages and gray files have), and one with a palette.
    BYTE ramp[256], palette[256];
    for (int i = 0; i < 256; ++i) {
      ramp[i] = static_cast<BYTE>(i);
      palette[i] = static_cast<BYTE>(i * 97);
    }
    TBlackWhiteIndices rampIndices, paletteIndices;
    PrepareBlackWhite(ramp, rampIndices);
    PrepareBlackWhite(palette, paletteIndices);
    auto blackWhite = [&](const TBlackWhiteIndices* indices) {
      return [&, indices] {
        for (int r = 0; r < Height; ++r)
          BlackWhiteRow(image + static_cast<std::size_t>(r) * stride,
                        image + static_cast<std::size_t>(r) * bwStride, Width, r, indices, bwStride);
      };
    };
    line("blackwhite", blackWhite(bits == 8 ? &rampIndices : nullptr));
    if (bits == 8)
      line("blackwhite-palette", blackWhite(&paletteIndices));
  }
}

// The time of a rotation dialog's whole run on a page.
double DialogSeconds(HGLOBAL page)
{
  TEnhDib dib(page);
  const double start = Seconds();
  TRotateImage rotate(nullptr, "Rotating", &dib, 90.0f, nullptr);
  rotate.Execute();
  owl::TGlobalHandle result(rotate.TakeResult());
  return Seconds() - start;
}

// An operation dialog whose steps do no work: what its step messages,
// label and window cost by themselves.
class TIdleOperation : public TImageOperation {
public:
  explicit TIdleOperation(int rows) : TImageOperation(nullptr, "Idle", nullptr), Rows(rows) {}

protected:
  int Prepare() override { return 0; }
  int RowCount() const override { return Rows; }
  void WorkRows(int, int) override {}

private:
  int Rows;
};

double IdleDialogSeconds(int rows)
{
  const double start = Seconds();
  TIdleOperation idle(rows);
  idle.Execute();
  return Seconds() - start;
}

// The rotation's work alone in steps, into a new block as the dialog's;
// with a call to the Wine server (one queue look) between the steps when
// asked: what such a call does to the work that follows it.
double WorkSeconds(const BYTE* bits, bool serverCalls)
{
  const double start = Seconds();
  owl::TGlobalHandle result = AllocPackedDib(Height, Width, 24, 300);
  TDibLock resultLock(result.Get());
  TQuarterTurn t;
  t.Src = bits; t.SrcStride = DibRowBytes(Width, 24); t.Width = Width; t.Height = Height; t.Bits = 24;
  t.Degrees = 90; t.Dst = resultLock.Get().Bits; t.DstStride = DibRowBytes(Height, 24);
  for (int y = 0; y < Width; y += Step) {
    TurnRows(t, y, std::min(Width, y + Step));
    if (serverCalls)
      ::GetQueueStatus(QS_ALLINPUT);
  }
  return Seconds() - start;
}

// A message posted to this thread and taken off its queue, with no window,
// no dialog and no work: what the system itself takes for each step message.
double BareMessageSeconds(int count)
{
  const UINT bare = WM_APP + 0x2E;
  const DWORD thread = ::GetCurrentThreadId();
  MSG msg;
  const double start = Seconds();
  for (int i = 0; i < count; ++i) {
    ::PostThreadMessageA(thread, bare, 0, 0);
    ::GetMessageA(&msg, nullptr, bare, bare);
  }
  return (Seconds() - start) / count;
}

// A dialog's whole run against its work alone on the same colour page, and
// its run on a page of one step: what the window costs once, and what each
// step message with its label costs.
void Dialogs()
{
  owl::TGlobalHandle page = AllocPackedDib(Width, Height, 24, 300);
  owl::TGlobalHandle small = AllocPackedDib(Step, Step, 24, 300);
  TDibLock lock(page.Get());
  const std::size_t bytes = static_cast<std::size_t>(DibRowBytes(Width, 24)) * Height;
  for (std::size_t i = 0; i < bytes; ++i)
    lock.Get().Bits[i] = static_cast<BYTE>((i * 2654435761u) >> 13);
  double dialog = 1e9, once = 1e9, work = 1e9, called = 1e9, idle = 1e9, idleLong = 1e9, bare = 1e9;
  for (int i = 0; i < Repeats; ++i) {
    dialog = std::min(dialog, DialogSeconds(page.Get()));
    once = std::min(once, DialogSeconds(small.Get()));
    // The work alone makes its result in a new block too, as the dialog
    // does: the first touch of fresh memory is the work's, not the dialog's.
    work = std::min(work, WorkSeconds(lock.Get().Bits, false));
    called = std::min(called, WorkSeconds(lock.Get().Bits, true));
    idle = std::min(idle, IdleDialogSeconds(Width));
    idleLong = std::min(idleLong, IdleDialogSeconds(10 * Width));
    bare = std::min(bare, BareMessageSeconds(Width / Step));
  }
  // Prepare, the work steps and the finish: one message each.
  auto stepsOf = [](int rows) { return (rows + Step - 1) / Step + 2; };
  const int steps = stepsOf(Width);
  std::printf("dialog rotate90 %.6f work %.6f steps %d once %.6f idlestep %.7f callstep %.7f baremessage %.7f\n", dialog,
              work, steps, once, (idleLong - idle) / (stepsOf(10 * Width) - steps), (called - work) / (steps - 2), bare);
}

} // namespace

int main(int argc, char** argv)
{
  const char* folder = nullptr;
  int onlyBits[6] = {}, bitsCount = 0;
  const char* onlyPath = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--bits") == 0 && i + 1 < argc) {
      for (const char* p = argv[++i]; *p && bitsCount < 6;) {
        onlyBits[bitsCount++] = std::atoi(p);
        while (*p && *p != ',')
          ++p;
        if (*p == ',')
          ++p;
      }
    } else if (std::strcmp(argv[i], "--path") == 0 && i + 1 < argc) {
      onlyPath = argv[++i];
    } else {
      folder = argv[i];
    }
  }
  auto wanted = [&](int bits) { return bitsCount == 0 || std::find(onlyBits, onlyBits + bitsCount, bits) != onlyBits + bitsCount; };
  for (int sweep = 0; sweep < Sweeps; ++sweep)
    for (const TPage& page : Pages) {
      Width = page.Width;
      Height = page.Height;
      PageName = page.Name;
      char ppm[MAX_PATH] = "";
      if (folder && sweep == 0)
        std::snprintf(ppm, sizeof ppm, "%s\\%s.ppm", folder, page.Name);
      bool written = false;
      for (TKernelPath path : {TKernelPath::Plain, TKernelPath::Ssse3, TKernelPath::Avx2, TKernelPath::Avx512}) {
        if (!ProcessorHasPath(path) || (onlyPath && std::strcmp(onlyPath, KernelPathName(path)) != 0))
          continue;
        CapKernelPath(path);
        // Under VELMORA_SIMD a path above it would run the kernels of the
        // path below: it has no table.
        if (KernelPath() != path)
          continue;
        PathName = KernelPathName(path);
        for (int bits : {1, 4, 8, 16, 24, 32})
          if (wanted(bits)) {
            Depth(bits, ppm[0] && !written ? ppm : nullptr);
            written = written || bits == 24;
          }
      }
      CapKernelPath(TKernelPath::Avx512);
    }
  for (const TResult& r : Results)
    std::printf("%s %.7f %.7f\n", r.Key.c_str(), r.Best.Work, r.Best.Copy);
  Width = Pages[0].Width;
  Height = Pages[0].Height;
  if (wanted(24))
    Dialogs();
  return 0;
}
