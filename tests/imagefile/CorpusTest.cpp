// Damaged files: every reader is run the way the opener runs it over files
// cut and altered deterministically from the valid fixtures. None may crash
// or hang, and every file that is not loaded must have told the user why.
#include "imagefile/JpegFile.h"
#include "imagefile/PcxFile.h"
#include "imagefile/TJobProgress.h"
#include "imagefile/TiffFile.h"
#include "tests/support/TRecordingReporter.h"
#include "tests/support/ImageFixtures.h"
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <vector>

using namespace fixtures;

namespace {

// Blocks larger than this count as refused for memory, as the opener's
// memory question would; a damaged header must not make the test allocate gigabytes.
const std::size_t BlockCap = 64u << 20;

struct TVariant {
  std::string Name;
  std::string Bytes;
};

std::uint32_t NextRandom(std::uint32_t& state)
{
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

void Put16(std::string& b, std::size_t at, unsigned v)
{
  if (at + 2 <= b.size()) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
  }
}
void Put32(std::string& b, std::size_t at, std::uint32_t v)
{
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}
void PutBig16(std::string& b, std::size_t at, unsigned v)
{
  if (at + 2 <= b.size()) {
    b[at] = static_cast<char>((v >> 8) & 0xFF);
    b[at + 1] = static_cast<char>(v & 0xFF);
  }
}

// Cuts and scattered byte changes, the same for every format.
std::vector<TVariant> Generic(const std::string& whole)
{
  std::vector<TVariant> out;
  const std::size_t n = whole.size();
  for (std::size_t cut : {std::size_t(0), std::size_t(1), std::size_t(8), std::size_t(32), std::size_t(100),
                          std::size_t(127), std::size_t(128), std::size_t(129), n / 4, n / 2, n - 1})
    if (cut < n)
      out.push_back({"cut at " + std::to_string(cut), whole.substr(0, cut)});
  for (std::uint32_t seed = 1; seed <= 24; ++seed) {
    std::string b = whole;
    std::uint32_t state = seed;
    for (int i = 0; i < 8; ++i) {
      const std::size_t at = NextRandom(state) % n;
      b[at] = static_cast<char>(b[at] ^ (1 + NextRandom(state) % 255));
    }
    out.push_back({"scattered changes, seed " + std::to_string(seed), b});
  }
  return out;
}

std::vector<TVariant> PcxVariants(const std::string& whole)
{
  std::vector<TVariant> out = Generic(whole);
  auto with = [&](const std::string& name, std::function<void(std::string&)> change) {
    std::string b = whole;
    change(b);
    out.push_back({name, b});
  };
  with("width 65536", [](std::string& b) { Put16(b, 4, 0); Put16(b, 8, 0xFFFF); });
  with("width 65535", [](std::string& b) { Put16(b, 4, 0); Put16(b, 8, 0xFFFE); });
  with("65535 x 65535", [](std::string& b) { Put16(b, 8, 0xFFFE); Put16(b, 10, 0xFFFE); });
  with("Xmin above Xmax", [](std::string& b) { Put16(b, 4, 30); });
  with("bytes per line 0", [](std::string& b) { Put16(b, 66, 0); });
  with("bytes per line 65535", [](std::string& b) { Put16(b, 66, 0xFFFF); });
  with("8 bits", [](std::string& b) { b[3] = 8; });
  with("4 planes", [](std::string& b) { b[65] = 4; });
  with("zero planes", [](std::string& b) { b[65] = 0; });
  return out;
}

std::vector<TVariant> JpegVariants(const std::string& whole)
{
  std::vector<TVariant> out = Generic(whole);
  const std::size_t sof = whole.find("\xFF\xC0");
  if (sof == std::string::npos)
    return out;
  // SOF0: length (2), precision (1), height (2), width (2), components (1).
  auto with = [&](const std::string& name, std::function<void(std::string&)> change) {
    std::string b = whole;
    change(b);
    out.push_back({name, b});
  };
  with("height 0", [&](std::string& b) { PutBig16(b, sof + 5, 0); });
  with("width 0", [&](std::string& b) { PutBig16(b, sof + 7, 0); });
  with("65535 x 65535", [&](std::string& b) { PutBig16(b, sof + 5, 0xFFFF); PutBig16(b, sof + 7, 0xFFFF); });
  with("4 components", [&](std::string& b) { b[sof + 9] = 4; });
  with("2 components", [&](std::string& b) { b[sof + 9] = 2; });
  with("precision 12", [&](std::string& b) { b[sof + 4] = 12; });
  with("broken scan", [&](std::string& b) {
    const std::size_t sos = b.find("\xFF\xDA");
    for (std::size_t i = sos + 20; i + 1 < b.size(); i += 7)
      b[i] = static_cast<char>(0xA5);
  });
  return out;
}

// Changes the value of every entry of a tag in the first directory of a
// little-endian TIFF file, written as the entry's type.
void SetTiffTag(std::string& b, unsigned tag, std::uint32_t value)
{
  if (b.size() < 8 || b.compare(0, 2, "II") != 0)
    return;
  auto u16 = [&](std::size_t at) { return unsigned(BYTE(b[at])) | unsigned(BYTE(b[at + 1])) << 8; };
  const std::size_t ifd = u16(4) | std::size_t(u16(6)) << 16;
  if (ifd + 2 > b.size())
    return;
  const unsigned count = u16(ifd);
  for (unsigned i = 0; i < count && ifd + 2 + 12 * (i + 1) <= b.size(); ++i) {
    const std::size_t entry = ifd + 2 + 12 * i;
    if (u16(entry) != tag)
      continue;
    if (u16(entry + 2) == 3) // SHORT
      Put16(b, entry + 8, value);
    else
      Put32(b, entry + 8, value);
  }
}

std::vector<TVariant> TiffVariants(const std::string& whole)
{
  std::vector<TVariant> out = Generic(whole);
  struct { const char* name; unsigned tag; std::uint32_t value; } const tags[] = {
    {"width 0", 256, 0}, {"width 65535", 256, 0xFFFF}, {"width 4G", 256, 0xFFFFFFFF},
    {"length 0", 257, 0}, {"length 4G", 257, 0xFFFFFFFF},
    {"16 bits per sample", 258, 16}, {"3 bits per sample", 258, 3}, {"0 bits per sample", 258, 0},
    {"4 samples", 277, 4}, {"0 samples", 277, 0},
    {"strip beyond the file", 273, 0x7FFFFFF0}, {"strip of 4G bytes", 279, 0xFFFFFFFF},
    {"strip of 0 bytes", 279, 0}, {"0 rows per strip", 278, 0}, {"rows per strip 4G", 278, 0xFFFFFFFF},
    {"photometric palette", 262, 3}, {"photometric separated", 262, 5}, {"unknown compression", 259, 9999},
    {"planes separate", 284, 2}, {"tile width", 322, 16},
  };
  for (const auto& t : tags) {
    std::string b = whole;
    SetTiffTag(b, t.tag, t.value);
    out.push_back({t.name, b});
  }
  return out;
}

std::string ReadFixture(const char* name)
{
  std::string bytes;
  EXPECT_TRUE(testing_support::ReadWholeFile(InputPath(name), &bytes)) << name;
  return bytes;
}

std::string WriteVariant(const std::string& name, const TVariant& v)
{
  const std::string path = TempPath("corpus-" + name);
  WriteFile(path, v.Bytes);
  return path;
}

// What became of one file.
enum TOutcome { Loaded, Refused };

TOutcome OpenPcx(const std::string& path, TRecordingReporter& report)
{
  std::uint16_t width = 0, height = 0, dpi = 0;
  if (!ReadPCXFileInfo(path.c_str(), &width, &height, &dpi, report))
    return Refused;
  const std::size_t bytes = PackedDibBytes(width, height, 1);
  if (bytes == 0 || bytes > BlockCap) {
    report.IdMessage(1033);
    return Refused;
  }
  owl::TGlobalHandle block = AllocPackedDib(width, height, 1, dpi);
  TDibLock lock(block.Get());
  TJobProgress progress;
  return LoadPCXFile(path.c_str(), lock.Get(), progress, report) == 0 ? Loaded : Refused;
}

TOutcome OpenJpeg(const std::string& path, TRecordingReporter& report)
{
  int width = 0, height = 0;
  unsigned dpi = 0;
  bool colour = false;
  if (!ReadJPGFileInfo(path.c_str(), &width, &height, &dpi, &colour, report))
    return Refused;
  const std::size_t bytes = PackedDibBytes(width, height, colour ? 24 : 8);
  if (bytes == 0 || bytes > BlockCap) {
    report.IdMessage(1033);
    return Refused;
  }
  owl::TGlobalHandle block = AllocPackedDib(width, height, colour ? 24 : 8, 72);
  TDibLock lock(block.Get());
  TJobProgress progress;
  return LoadJPGFile(path.c_str(), lock.Get(), progress, report) == 0 ? Loaded : Refused;
}

// The opener's own messages for TIFF: the file cannot be read (1034), a
// depth (1031), tiles (1083), memory (1033), and "Error reading Tiff".
TOutcome OpenTiff(const std::string& path, TRecordingReporter& report)
{
  ImagefileCharacteristics info;
  if (!ReadTIFFFileInfo(path.c_str(), &info, report))
    return Refused;
  std::vector<owl::TGlobalHandle> blocks;
  std::vector<std::unique_ptr<TDibLock>> locks;
  for (ImageCharacteristics& page : info.Pages) {
    if (page.BitsPerPixel != 1 && page.BitsPerPixel != 8 && page.BitsPerPixel != 24) {
      report.IdMessage(1031);
      return Refused;
    }
    if (page.TileWidth != 0 && page.TileWidth < static_cast<std::uint32_t>(page.Width)) {
      report.IdMessage(1083);
      return Refused;
    }
    const std::size_t bytes = PackedDibBytes(page.Width, page.Height, page.BitsPerPixel);
    if (bytes == 0 || bytes > BlockCap) {
      report.IdMessage(1033);
      return Refused;
    }
    blocks.push_back(AllocPackedDib(page.Width, page.Height, page.BitsPerPixel, 72));
    locks.push_back(std::make_unique<TDibLock>(blocks.back().Get()));
    page.Dib = blocks.back().Get();
    page.Header = locks.back()->Get().Info;
  }
  TJobProgress progress;
  if (LoadTIFFFile(path.c_str(), info, progress) != 0) {
    report.IdMessage(0); // "Error reading Tiff"
    return Refused;
  }
  return Loaded;
}

struct TCorpusCase {
  const char* fixture;
  std::function<std::vector<TVariant>(const std::string&)> variants;
  std::function<TOutcome(const std::string&, TRecordingReporter&)> open;
};

class CorpusTest : public ::testing::TestWithParam<TCorpusCase> {};

TEST_P(CorpusTest, EveryDamagedFileIsLoadedOrExplained)
{
  const TCorpusCase& c = GetParam();
  const std::string whole = ReadFixture(c.fixture);
  ASSERT_FALSE(whole.empty());
  int loaded = 0, refused = 0;
  for (const TVariant& v : c.variants(whole)) {
    SCOPED_TRACE(std::string(c.fixture) + ": " + v.Name);
    const std::string path = WriteVariant(c.fixture, v);
    TRecordingReporter report;
    if (c.open(path, report) == Loaded) {
      ++loaded;
    } else {
      ++refused;
      EXPECT_FALSE(report.Entries.empty()) << "refused without a message";
    }
    ::DeleteFileA(path.c_str());
  }
  // The untouched file loads.
  TRecordingReporter report;
  EXPECT_EQ(Loaded, c.open(InputPath(c.fixture), report)) << report.Summary();
  std::printf("%s: %d damaged files loaded, %d refused with a message\n", c.fixture, loaded, refused);
}

const TCorpusCase Cases[] = {
  {"bw.pcx", PcxVariants, OpenPcx},
  {"gray-150dpi.jpg", JpegVariants, OpenJpeg},
  {"colour-300dpi.jpg", JpegVariants, OpenJpeg},
  {"three-pages.tif", TiffVariants, OpenTiff},
  {"palette.tif", TiffVariants, OpenTiff},
};

INSTANTIATE_TEST_SUITE_P(Fixtures, CorpusTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<TCorpusCase>& info) {
                           std::string name = info.param.fixture;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch)))
                               ch = '_';
                           return name;
                         });

} // namespace
