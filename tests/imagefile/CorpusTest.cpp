// Damaged files opened by the program's own opener (TVelmoraDocument::LoadFile
// with its real probes, job dialogs and workers), its messages and questions
// recorded through the reporter seam. Files are cut, altered byte by byte and
// damaged at every field of their headers. None may crash or hang, and every
// file that is not loaded must have told the user why.
#include "document/TVelmoraClient.h"
#include "document/TVelmoraDocument.h"
#include "document/TVelmoraPages.h"
#include "image/PackedDib.h"
#include "owl/TModule.h"
#include "print/TPropertyStruct.h"
#include "resources/LanguageIds.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/TRecordingReporter.h"
#include "tests/support/TestSupport.h"
#include <gtest/gtest.h>
#include <cctype>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using namespace fixtures;

namespace {

owl::TModule* LanguageLibrary()
{
  static owl::TModule strings((testing_support::BinDir() + "qv_endll.dll").c_str());
  return &strings;
}

// Images that would take more than this are "short of memory": the opener
// asks, and the answer is No, so a damaged header never allocates gigabytes.
std::uint64_t SmallMemory() { return 96u << 20; }

// Yes to the resolution questions, No to going on with little memory.
class TCorpusReporter : public TRecordingReporter {
public:
  bool AskYesNo(UINT id) override
  {
    Entries.push_back({"ask", id, ""});
    return id != IDS_LOW_MEMORY_QUESTION;
  }
};

struct TVariant {
  std::string Name;
  std::string Bytes;
};

std::uint32_t NextRandom(std::uint32_t& state)
{
  state = state * 1664525u + 1013904223u;
  return state >> 8;
}

void PutLittle(std::string& b, std::size_t at, int size, std::uint32_t v)
{
  for (int i = 0; i < size && at + i < b.size(); ++i)
    b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
void PutBig(std::string& b, std::size_t at, int size, std::uint32_t v)
{
  for (int i = 0; i < size && at + i < b.size(); ++i)
    b[at + i] = static_cast<char>((v >> (8 * (size - 1 - i))) & 0xFF);
}
unsigned GetLittle(const std::string& b, std::size_t at, int size)
{
  unsigned v = 0;
  for (int i = size - 1; i >= 0; --i)
    v = (v << 8) | (at + i < b.size() ? static_cast<BYTE>(b[at + i]) : 0);
  return v;
}

// One header field: where it is, how wide, and its byte order.
struct TField {
  std::string Name;
  std::size_t At;
  int Size;
  bool BigEndian;
};

// Every field set to values that describe no image, or one far too large.
void DamageFields(const std::string& whole, const std::vector<TField>& fields, std::vector<TVariant>& out)
{
  for (const TField& f : fields) {
    std::vector<std::uint32_t> values = {0, 1, 2, 3, 0x7F, 0xFF};
    if (f.Size >= 2)
      values.insert(values.end(), {0x7FFF, 0x8000, 0xFFFF});
    if (f.Size >= 4)
      values.insert(values.end(), {0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, static_cast<std::uint32_t>(whole.size())});
    for (std::uint32_t v : values) {
      std::string b = whole;
      if (f.BigEndian)
        PutBig(b, f.At, f.Size, v);
      else
        PutLittle(b, f.At, f.Size, v);
      if (b != whole)
        out.push_back({f.Name + " = " + std::to_string(v), b});
    }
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
  DamageFields(whole,
               {{"manufacturer", 0, 1, false}, {"version", 1, 1, false}, {"encoding", 2, 1, false},
                {"bits per pixel", 3, 1, false}, {"Xmin", 4, 2, false}, {"Ymin", 6, 2, false},
                {"Xmax", 8, 2, false}, {"Ymax", 10, 2, false}, {"horizontal dpi", 12, 2, false},
                {"vertical dpi", 14, 2, false}, {"palette entry 0", 16, 3, false}, {"reserved", 64, 1, false},
                {"planes", 65, 1, false}, {"bytes per line", 66, 2, false}, {"palette information", 68, 2, false}},
               out);
  return out;
}

std::vector<TVariant> BmpVariants(const std::string& whole)
{
  std::vector<TVariant> out = Generic(whole);
  DamageFields(whole,
               {{"signature", 0, 2, false}, {"file size", 2, 4, false}, {"pixel offset", 10, 4, false},
                {"header size", 14, 4, false}, {"width", 18, 4, false}, {"height", 22, 4, false},
                {"planes", 26, 2, false}, {"bits per pixel", 28, 2, false}, {"compression", 30, 4, false},
                {"image size", 34, 4, false}, {"pels per metre", 38, 4, false}, {"colours used", 46, 4, false},
                {"colours important", 50, 4, false}},
               out);
  return out;
}

// Every marker segment before the scan: its length and the first bytes of
// its contents (precision, sizes, component counts and ids, sampling
// factors, table classes, ids and counts, densities).
std::vector<TVariant> JpegVariants(const std::string& whole)
{
  std::vector<TVariant> out = Generic(whole);
  std::vector<TField> fields;
  std::size_t at = 2;
  while (at + 4 <= whole.size() && static_cast<BYTE>(whole[at]) == 0xFF) {
    const unsigned marker = static_cast<BYTE>(whole[at + 1]);
    const unsigned length = (static_cast<unsigned>(static_cast<BYTE>(whole[at + 2])) << 8) | static_cast<BYTE>(whole[at + 3]);
    char name[16];
    std::snprintf(name, sizeof name, "marker %02X", marker);
    fields.push_back({std::string(name) + " length", at + 2, 2, true});
    for (unsigned i = 0; i < std::min(length - 2, 12u); ++i)
      fields.push_back({std::string(name) + " byte " + std::to_string(i), at + 4 + i, 1, true});
    if (marker == 0xDA)
      break;
    at += 2 + length;
  }
  DamageFields(whole, fields, out);
  return out;
}

// Every entry of the first directory of a little-endian TIFF file: its tag,
// type, count and value or offset; and the directory's own offset and count.
std::vector<TVariant> TiffVariants(const std::string& whole)
{
  std::vector<TVariant> out = Generic(whole);
  if (whole.compare(0, 2, "II") != 0)
    return out;
  const std::size_t ifd = GetLittle(whole, 4, 4);
  const unsigned count = GetLittle(whole, ifd, 2);
  std::vector<TField> fields = {{"directory offset", 4, 4, false}, {"entry count", ifd, 2, false}};
  for (unsigned i = 0; i < count; ++i) {
    const std::size_t entry = ifd + 2 + 12 * i;
    const std::string tag = "tag " + std::to_string(GetLittle(whole, entry, 2));
    fields.push_back({tag + " type", entry + 2, 2, false});
    fields.push_back({tag + " count", entry + 4, 4, false});
    fields.push_back({tag + " value", entry + 8, 4, false});
  }
  fields.push_back({"next directory", ifd + 2 + 12 * count, 4, false});
  DamageFields(whole, fields, out);
  return out;
}

struct TCorpusCase {
  const char* fixture;
  std::function<std::vector<TVariant>(const std::string&)> variants;
};

class CorpusTest : public ::testing::TestWithParam<TCorpusCase> {
protected:
  CorpusTest() : Client(LanguageLibrary(), &Settings, "En") {}
  void SetUp() override { Previous = SetAvailableMemoryQuery(&SmallMemory); }
  void TearDown() override { SetAvailableMemoryQuery(Previous); }

  // Opens the file in a new document, the way the client opens a file.
  bool Open(const std::string& path, TCorpusReporter& report)
  {
    TVelmoraDocument document(&Client, LanguageLibrary(), "");
    document.SetFileReporter(&report);
    const bool loaded = document.LoadFile(path.c_str(), false);
    EXPECT_EQ(loaded, document.GetPages()->GetPageCount() > 0);
    return loaded;
  }

  TPropertyStruct Settings{};
  TVelmoraClient Client;
  TAvailableMemoryQuery Previous = nullptr;
};

TEST_P(CorpusTest, EveryDamagedFileIsLoadedOrExplained)
{
  const TCorpusCase& c = GetParam();
  std::string whole;
  ASSERT_TRUE(testing_support::ReadWholeFile(InputPath(c.fixture), &whole)) << c.fixture;
  ASSERT_FALSE(whole.empty());
  const std::string name = c.fixture;
  const std::string path = TempPath("corpus-" + name);
  int loaded = 0, refused = 0;
  double slowest = 0;
  std::string slowestName;
  for (const TVariant& v : c.variants(whole)) {
    SCOPED_TRACE(name + ": " + v.Name);
    WriteFile(path, v.Bytes);
    TCorpusReporter report;
    const DWORD start = ::GetTickCount();
    if (Open(path, report)) {
      ++loaded;
    } else {
      ++refused;
      EXPECT_FALSE(report.Entries.empty()) << "refused without a message";
    }
    const double seconds = (::GetTickCount() - start) / 1000.0;
    if (seconds > slowest) {
      slowest = seconds;
      slowestName = v.Name;
    }
  }
  ::DeleteFileA(path.c_str());
  // The untouched file loads (asked at most for a resolution it lacks).
  TCorpusReporter report;
  EXPECT_TRUE(Open(InputPath(c.fixture), report)) << report.Summary();
  std::printf("%s: %d damaged files loaded, %d refused with a message; slowest %.2f s (%s)\n", c.fixture, loaded,
              refused, slowest, slowestName.c_str());
}

const TCorpusCase Cases[] = {
  {"bw.pcx", PcxVariants},
  {"colour.bmp", BmpVariants},
  {"gray-150dpi.jpg", JpegVariants},
  {"colour-300dpi.jpg", JpegVariants},
  {"three-pages.tif", TiffVariants},
  {"palette.tif", TiffVariants},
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
