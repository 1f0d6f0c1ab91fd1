// The page image: DIBs taken from elsewhere, TEnhDib and its one lock, the
// page's ownership of its block, resizing in place, the free-memory seam,
// and the page collection's orders, numbers and file names.
#include <windows.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>
#include "image/PackedDib.h"
#include "imagefile/BmpFileInfo.h"
#include "image/TDibLock.h"
#include "image/TEnhDib.h"
#include "document/PathParts.h"
#include "document/TVelmoraPage.h"
#include "document/TVelmoraPages.h"
#include "owl/GdiExceptions.h"
#include "tests/support/TBlockCountingTest.h"
#include "tests/support/TRecordingReporter.h"
#include "tests/support/TestSupport.h"

namespace {

class PageImageTest : public TBlockCountingTest {};

int Stride(int width, int bits) { return ((width * bits + 31) / 32) * 4; }

// Put32 writes nothing when the four bytes would run past the end of the vector, so a field offset
// beyond a short header is skipped instead of written out of range.
void Put32(std::vector<BYTE>& v, std::size_t at, std::uint32_t x)
{
  if (at + 4 <= v.size())
    std::memcpy(v.data() + at, &x, 4); // little-endian, as the files are
}

// A packed DIB whose row r holds the bytes r * 16 + i + 1.
std::vector<BYTE> PackedDib(int bits, int width, int height, DWORD headerSize = 40, DWORD clrUsed = 0)
{
  // At 24 bits the table has exactly clrUsed entries, which is zero unless an optimal palette is
  // asked for. At other depths it is clrUsed if set, else the full 1 << bits. So 8 bits with
  // clrUsed 17 gives 17 entries, and 1 bit with none gives 2.
  const int colours = bits == 24 ? static_cast<int>(clrUsed) : (clrUsed ? static_cast<int>(clrUsed) : 1 << bits);
  // A negative height marks a top-down DIB; the byte count uses its magnitude.
  const int rows = height < 0 ? -height : height;
  const int stride = Stride(width, bits);
  // Header, then 4 bytes per colour, then stride * rows, all zeroed. For example 24 bits, 3 x 2,
  // 40-byte header: 40 + 0 + 12 * 2 = 64 bytes.
  std::vector<BYTE> dib(headerSize + colours * 4 + stride * rows, 0);
  Put32(dib, 0, headerSize);
  Put32(dib, 4, static_cast<std::uint32_t>(width));
  Put32(dib, 8, static_cast<std::uint32_t>(height));
  // Offset 12 is the plane count and 14 the bit count. The zero bytes at 16 leave the compression
  // at BI_RGB.
  dib[12] = 1;
  dib[14] = static_cast<BYTE>(bits);
  Put32(dib, 24, 11811);
  Put32(dib, 28, 11811);
  Put32(dib, 32, clrUsed);
  // Each entry's blue byte is its index plus 7, so the first colour can be checked as 7 after
  // import.
  for (int i = 0; i < colours; ++i)
    dib[headerSize + 4 * i] = static_cast<BYTE>(i + 7);
  BYTE* px = dib.data() + headerSize + colours * 4;
  // Row r starts with byte r * 16 + 1, so row 0 begins 1 and row 1 begins 17, and the first byte
  // of a row shows where that row ended up.
  for (int r = 0; r < rows; ++r)
    for (int i = 0; i < stride; ++i)
      px[r * stride + i] = static_cast<BYTE>(r * 16 + i + 1);
  return dib;
}

// The vector is taken by value, so each call patches and returns a copy and leaves a shared source
// unchanged.
std::vector<BYTE> With(std::vector<BYTE> dib, std::size_t at, std::uint32_t value)
{
  Put32(dib, at, value);
  return dib;
}

// BI_BITFIELDS with the masks of BI_RGB at 24 bits: inside a longer header,
// or in the 12 bytes after a 40-byte one (made as a 3-entry table, then uncounted).
std::vector<BYTE> BitFields(DWORD headerSize, std::uint32_t red = 0xFF0000)
{
  // For a 40-byte header, three colour entries reserve the 12 bytes after it, and clrUsed is then
  // set back to 0 so those bytes read as masks, not colours. For 108 or 124 bytes, offsets 40, 44
  // and 48 are the header's own red, green and blue mask fields.
  std::vector<BYTE> dib = headerSize == 40 ? With(PackedDib(24, 3, 2, 40, 3), 32, 0) : PackedDib(24, 3, 2, headerSize);
  // The compression becomes BI_BITFIELDS. Green 0xFF00 and blue 0xFF are fixed; a red other than
  // 0xFF0000 makes the masks differ from BI_RGB's.
  return With(With(With(With(dib, 16, BI_BITFIELDS), 40, red), 44, 0xFF00), 48, 0xFF);
}

// The two further arguments are passed as null and zero. `why` receives the verdict whether or not
// a block comes back.
owl::TGlobalHandle Import(const std::vector<BYTE>& dib, TDibRefusal* why)
{
  return ImportDib(dib.data(), dib.size(), nullptr, 0, why);
}

TEST_F(PageImageTest, ImportedDibsTakeTheProgramsForm)
{
  // Each case gives the depth and colour count expected after import, and whether the source rows
  // run top-down, so imported rows come out swapped.
  struct { const char* what; std::vector<BYTE> dib; int bits, colours; bool flipped; } const cases[] = {
    {"1 bit", PackedDib(1, 3, 2), 1, 2, false},
    {"8 bits, short palette", PackedDib(8, 5, 2, 40, 17), 8, 17, false},
    {"24 bits", PackedDib(24, 3, 2), 24, 0, false},
    {"24 bits with an optimal palette", PackedDib(24, 3, 2, 40, 5), 24, 0, false},
    {"top-down", PackedDib(24, 3, -2), 24, 0, true},
    {"version 4 header", PackedDib(8, 3, 2, 108), 8, 256, false},
    {"version 5 header", PackedDib(24, 3, 2, 124), 24, 0, false},
    {"version 5 header naming sRGB", With(PackedDib(24, 3, 2, 124), 56, 0x73524742), 24, 0, false},
    {"standard bit fields after a 40-byte header", BitFields(40), 24, 0, false},
    {"standard bit fields in a version 4 header", BitFields(108), 24, 0, false},
    {"standard bit fields in a version 5 header", BitFields(124), 24, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // `why` starts as a refusal so that a success must overwrite it with DibTaken.
    TDibRefusal why = DibMalformed;
    owl::TGlobalHandle block = Import(c.dib, &why);
    ASSERT_TRUE(block);
    EXPECT_EQ(DibTaken, why);
    TDibLock lock(block.Get());
    const TDibParts& p = lock.Get();
    EXPECT_TRUE(DibFitsBlock(p));
    // Whatever header came in, the imported block carries a 40-byte header and a positive,
    // bottom-up height.
    EXPECT_EQ(40u, p.Info->biSize);
    EXPECT_GT(p.Info->biHeight, 0);
    EXPECT_EQ(c.bits, p.Info->biBitCount);
    EXPECT_EQ(c.colours, p.NumColors);
    EXPECT_EQ(11811, p.Info->biXPelsPerMeter);
    const int width = p.Info->biWidth, stride = Stride(width, c.bits);
    EXPECT_EQ(static_cast<DWORD>(stride * 2), p.Info->biSizeImage);
    // The header size is read from its two low bytes, little-endian, which is enough for every
    // size used here.
    const DWORD headerSize = c.dib[0] | (c.dib[1] << 8);
    // The source table size is recovered from the bytes left after the header and two rows. For
    // BitFields(40) this gives 3, the mask bytes, so the rows are found after them.
    const std::size_t sourceColours = (c.dib.size() - headerSize - 2 * stride) / 4;
    const BYTE* rows = c.dib.data() + headerSize + sourceColours * 4;
    for (int r = 0; r < 2; ++r)
      EXPECT_EQ(0, std::memcmp(p.Bits + r * stride, rows + (c.flipped ? 1 - r : r) * stride, stride)) << r;
    if (c.colours) {
      // Only kept palettes are checked; the 24-bit case with an optimal palette expects none to
      // survive.
      EXPECT_EQ(7, p.Colors[0].rgbBlue);
    }
  }
}

TEST_F(PageImageTest, ImportRefusesWhatItCannotTrust)
{
  auto with = [](std::vector<BYTE> dib, std::size_t at, std::uint32_t value) {
    Put32(dib, at, value);
    return dib;
  };
  const std::vector<BYTE> sound = PackedDib(24, 3, 2);
  // Each case damages one field of a sound DIB. A 32-bit write at 12 packs planes in the low word
  // and bits in the high word, so 1 | (32 << 16) is one plane at 32 bits. The overflow case is
  // 100000 x 100000 at 24 bits: 300000 bytes per row times 100000 rows is 3e10, past 32 bits.
  struct { const char* what; std::vector<BYTE> dib; TDibRefusal why; } const cases[] = {
    {"4 bits", PackedDib(4, 3, 2), DibDepthRefused},
    {"32 bits", with(sound, 12, 1 | (32u << 16)), DibDepthRefused},
    {"16 bits with bit fields", with(with(sound, 12, 1 | (16u << 16)), 16, BI_BITFIELDS), DibDepthRefused},
    {"run-length coded", with(PackedDib(8, 3, 2), 16, BI_RLE8), DibMalformed},
    {"zero width", with(sound, 4, 0), DibMalformed},
    {"negative width", with(sound, 4, 0xFFFFFFFD), DibMalformed},
    {"rows beyond the block", with(sound, 8, 3), DibMalformed},
    {"taller than any image", with(sound, 8, MaxDibSide + 1), DibMalformed},
    {"size overflowing 32 bits", with(with(sound, 4, 100000), 8, 100000), DibMalformed},
    {"colour table beyond the block", with(PackedDib(8, 3, 2), 32, 0x40000000), DibMalformed},
    {"more colours than the depth has", with(PackedDib(1, 3, 2), 32, 3), DibMalformed},
    {"odd header size", with(sound, 0, 64), DibMalformed},
    {"two planes", with(sound, 12, 2 | (24u << 16)), DibMalformed},
    {"other bit fields", BitFields(108, 0xFF), DibMalformed},
    {"other bit fields after a 40-byte header", BitFields(40, 0xFE0000), DibMalformed},
    {"an alpha mask at 24 bits", With(BitFields(124), 52, 0xFF000000), DibMalformed},
    {"an embedded colour profile", With(PackedDib(24, 3, 2, 124), 56, 0x4D424544 /* 'MBED' */), DibMalformed},
    {"a linked colour profile", With(PackedDib(8, 3, 2, 108), 56, 0x4C494E4B /* 'LINK' */), DibMalformed},
    {"32 bits with standard bit fields", With(With(BitFields(124), 12, 1 | (32u << 16)), 52, 0xFF000000), DibDepthRefused},
    {"cut inside the header", std::vector<BYTE>(sound.begin(), sound.begin() + 30), DibMalformed},
  };
  for (const auto& c : cases) {
    // `why` starts as DibTaken so that each refusal must write its own reason.
    TDibRefusal why = DibTaken;
    EXPECT_FALSE(Import(c.dib, &why)) << c.what;
    EXPECT_EQ(c.why, why) << c.what;
  }
}

TEST_F(PageImageTest, EnhDibHoldsOneLockAndFreesNothing)
{
  owl::TGlobalHandle block = AllocPackedDib(3, 2, 8, 300);
  {
    TEnhDib dib(block.Get());
    // While alive, TEnhDib holds exactly one lock on the block it was given.
    EXPECT_EQ(1u, ::GlobalFlags(block.Get()) & GMEM_LOCKCOUNT);
    EXPECT_EQ(3, dib.Width());
    EXPECT_EQ(256, dib.NumColors());
    // The bits follow the 40-byte header and 256 entries of 4 bytes each: 40 + 1024.
    EXPECT_EQ(reinterpret_cast<BYTE*>(dib.GetInfoHeader()) + 40 + 1024, dib.GetBits());
  }
  // Destruction drops the lock but does not free the block. A non-zero GlobalSize shows it is
  // still allocated.
  EXPECT_EQ(0u, ::GlobalFlags(block.Get()) & GMEM_LOCKCOUNT);
  EXPECT_NE(0u, ::GlobalSize(block.Get())) << "the block stays for its owner";

  // Another header size: refused, and the lock is given back.
  {
    TDibLock lock(block.Get());
    // The lock's scope ends before the TEnhDib constructor runs, so the lock count is back to zero
    // when the 108-byte header is refused.
    lock.Get().Info->biSize = 108;
  }
  EXPECT_THROW(TEnhDib refused(block.Get()), owl::TXGdi);
  // A refused construction gives its lock back too.
  EXPECT_EQ(0u, ::GlobalFlags(block.Get()) & GMEM_LOCKCOUNT);
}

TEST_F(PageImageTest, EnhDibReadsBmpFiles)
{
  const std::string folder = testing_support::MakeScratchFolder("enhdib");
  // Wraps a packed DIB in a 14-byte file header: 'BM', the total size at offset 2 and the pixel
  // offset at 10. extraGap bytes of 0xEE go between the table and the rows, with the offset moved
  // past them, so the reader must honour the offset.
  auto file = [](const std::vector<BYTE>& dib, DWORD extraGap = 0) {
    const DWORD headerSize = dib[0] | (dib[1] << 8);
    const int bits = headerSize == 12 ? dib[10] : dib[14];
    const DWORD clrUsed = headerSize >= 40 ? (dib[32] | (dib[33] << 8)) : 0;
    // A 12-byte header takes the full table unless it has 24 bits, at 3 bytes per entry. Longer
    // headers take clrUsed, or the full table at 4 bytes per entry. For 8 bits with a 40-byte
    // header the offset is 14 + 40 + 1024 = 1078.
    const DWORD colours = headerSize == 12 ? (bits == 24 ? 0 : 1u << bits) : (clrUsed ? clrUsed : (bits == 24 ? 0 : 1u << bits));
    std::vector<BYTE> f(14, 0);
    f[0] = 'B';
    f[1] = 'M';
    const DWORD offset = 14 + headerSize + colours * (headerSize == 12 ? 3 : 4) + extraGap;
    Put32(f, 2, static_cast<std::uint32_t>(14 + dib.size() + extraGap));
    Put32(f, 10, offset);
    const std::size_t tableEnd = headerSize + colours * (headerSize == 12 ? 3 : 4);
    f.insert(f.end(), dib.begin(), dib.begin() + static_cast<std::ptrdiff_t>(tableEnd));
    f.insert(f.end(), extraGap, 0xEE);
    f.insert(f.end(), dib.begin() + static_cast<std::ptrdiff_t>(tableEnd), dib.end());
    return f;
  };
  // A 12-byte core header with 16-bit fields: width 3 at offset 4, height 2 at 6, one plane at 8,
  // 1 bit at 10. Then two 3-byte colours (6 bytes) and two 4-byte rows follow.
  std::vector<BYTE> os2(12 + 2 * 3 + Stride(3, 1) * 2, 0);
  Put32(os2, 0, 12);
  os2[4] = 3;
  os2[6] = 2;
  os2[8] = 1;
  os2[10] = 1;
  // In a bottom-up file the first stored row is the bottom row, so 0x80 at 12 + 6 is what must
  // come back as the first pixel byte.
  os2[12 + 6] = 0x80; // the first pixel of the bottom row
  // firstByte: the first byte of the bottom row once read.
  struct { const char* what; std::vector<BYTE> bytes; bool ok; int bits; int firstByte; } const cases[] = {
    {"8 bits", file(PackedDib(8, 3, 2)), true, 8, 1},
    {"24 bits, gap before the rows", file(PackedDib(24, 3, 2), 6), true, 24, 1},
    {"top-down", file(PackedDib(24, 3, -2)), true, 24, 17},
    {"OS/2 header", file(os2), true, 1, 0x80},
    {"4 bits", file(PackedDib(4, 3, 2)), false, 0, 0},
    {"cut short", [&] { auto f = file(PackedDib(24, 3, 2)); f.resize(f.size() - 5); return f; }(), false, 0, 0},
    {"not a bitmap", [&] { auto f = file(PackedDib(24, 3, 2)); f[0] = 'X'; return f; }(), false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = folder + "image.bmp";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, f);
    std::fwrite(c.bytes.data(), 1, c.bytes.size(), f);
    std::fclose(f);
    // A refused read must leave the live block count where it was. A successful one leaves exactly
    // one more block, which the loop frees itself.
    const std::size_t live = TGlobalBlockCounter::Live();
    if (!c.ok) {
      EXPECT_THROW(TEnhDib refused(path.c_str()), owl::TXGdi);
      EXPECT_EQ(live, TGlobalBlockCounter::Live());
      continue;
    }
    HGLOBAL block = nullptr;
    {
      // Reading a file allocates a new block that TEnhDib does not free. Its handle is kept before
      // destruction so the loop can free it afterwards.
      TEnhDib dib(path.c_str());
      block = dib.GetHandle();
      EXPECT_EQ(c.bits, dib.BitsPixel());
      EXPECT_EQ(3, dib.Width());
      EXPECT_EQ(2, dib.Height());
      EXPECT_EQ(40u, dib.GetInfoHeader()->biSize);
      // For the top-down file the bottom row is the file's second row, whose bytes start at 17.
      EXPECT_EQ(c.firstByte, dib.GetBits()[0]);
    }
    EXPECT_EQ(live + 1, TGlobalBlockCounter::Live()) << "the new block is the taker's";
    ::GlobalFree(block);
  }
  EXPECT_THROW(TEnhDib missing((folder + "none.bmp").c_str()), owl::TXGdi);
}

TEST_F(PageImageTest, PageFreesItsBlockOnceAndFollowsResizes)
{
  const std::size_t live = TGlobalBlockCounter::Live();
  {
    // The page takes the released block: one more live block, locked once by the page's Dib.
    TVelmoraPage page(nullptr, nullptr, nullptr, "scan.bmp", AllocPackedDib(3, 2, 24, 300).Release(), 300, nullptr);
    EXPECT_EQ(live + 1, TGlobalBlockCounter::Live());
    EXPECT_EQ(1u, ::GlobalFlags(page.GetDibHandle()) & GMEM_LOCKCOUNT);
    EXPECT_EQ(-1.0f, page.ZoomDivisor);
    EXPECT_EQ(1, page.View);
    EXPECT_EQ(1, page.Tool);
    EXPECT_EQ(-1, page.DrawTool);
    EXPECT_STREQ("scan.bmp", page.FileName);
    // A marker byte shows later whether resizing kept the contents.
    page.Dib->GetBits()[0] = 0x42;

    // Growing in place: the page's handle follows the block wherever it went.
    page.ResizeImage(40 + 1024 + 2 * 4);
    // Resizing may move the block; the page's handle must equal the Dib's again, with the lock
    // count still one.
    EXPECT_EQ(page.Dib->GetHandle(), page.GetDibHandle());
    EXPECT_EQ(40u + 1024 + 8, ::GlobalSize(page.GetDibHandle()));
    EXPECT_EQ(1u, ::GlobalFlags(page.GetDibHandle()) & GMEM_LOCKCOUNT);
    // A reallocation that fails changes nothing.
    HGLOBAL before = page.GetDibHandle();
    // A quarter of the largest size_t can never be allocated. The throw must leave the handle,
    // size, marker byte and block count untouched.
    EXPECT_THROW(page.ResizeImage(std::numeric_limits<std::size_t>::max() / 4), owl::TXOutOfMemory);
    EXPECT_EQ(before, page.GetDibHandle());
    EXPECT_EQ(40u + 1024 + 8, ::GlobalSize(page.GetDibHandle()));
    EXPECT_EQ(0x42, page.Dib->GetBits()[0]);
    EXPECT_EQ(live + 1, TGlobalBlockCounter::Live());

    // A new image: the old block is freed, the new one is the page's.
    page.ReplaceImage(AllocPackedDib(5, 5, 1, 300).Release(), nullptr);
    EXPECT_EQ(live + 1, TGlobalBlockCounter::Live());
    EXPECT_EQ(5, page.Dib->Width());
  }
  // Destroying the page frees its block.
  EXPECT_EQ(live, TGlobalBlockCounter::Live());

  // A block the page cannot stand on is still the page's to free.
  owl::TGlobalHandle odd = AllocPackedDib(3, 2, 24, 300);
  {
    TDibLock lock(odd.Get());
    lock.Get().Info->biSize = 124;
  }
  // A 124-byte header makes the constructor throw, yet the block it was handed is freed, so the
  // count returns to the start.
  EXPECT_THROW(TVelmoraPage refused(nullptr, nullptr, nullptr, "", odd.Release(), 300, nullptr), owl::TXGdi);
  EXPECT_EQ(live, TGlobalBlockCounter::Live());
}

TEST_F(PageImageTest, MemoryQuestionComesWithLessThanAMillionBytesLeft)
{
  // static, so the captureless lambda can read it while the test changes it between calls.
  static std::uint64_t available = 0;
  const TAvailableMemoryQuery previous = SetAvailableMemoryQuery([] { return available; });
  // 100 x 100 at 24 bits: 30000 bytes, 1.5 times that is 45000.
  TRecordingReporter report;
  // The limit is 45000 + 1000000 = 1045000. At that figure the check passes without asking; one
  // byte fewer asks the reporter, and its Answer becomes the result.
  available = 1045000;
  EXPECT_TRUE(CheckMemoryForImage(100, 100, 24, report));
  EXPECT_EQ("", report.Summary());
  available = 1044999;
  report.Answer = false;
  EXPECT_FALSE(CheckMemoryForImage(100, 100, 24, report));
  report.Answer = true;
  EXPECT_TRUE(CheckMemoryForImage(100, 100, 24, report));
  EXPECT_EQ("ask 1033,ask 1033", report.Summary());
  // The previous query is put back so that the lines below and later tests see the system's
  // figures.
  SetAvailableMemoryQuery(previous);
  // The system's figures: real memory, not the address space.
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  ASSERT_TRUE(::GlobalMemoryStatusEx(&status));
  // AvailableImageMemory may not exceed free physical memory and must stay below free virtual
  // address space.
  EXPECT_LE(AvailableImageMemory(), status.ullAvailPhys);
  EXPECT_LT(AvailableImageMemory(), status.ullAvailVirtual);
}

TVelmoraPage* NewPage(TVelmoraPages& pages, const char* name, int height = 2)
{
  // The page owns its 3-column, 8-bit block; the collection owns the page once AddPage accepts it.
  return new TVelmoraPage(nullptr, &pages, pages.GetScroller(), name, AllocPackedDib(3, height, 8, 300).Release(), 300, nullptr);
}

TEST_F(PageImageTest, CollectionKeepsOrdersContiguousAndNumbersStable)
{
  const char documentName[MAX_PATH] = "Scan 1";
  TVelmoraPages pages(nullptr, documentName);
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(pages.AddPage(NewPage(pages, "Scan 1", 2 + i)));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(i, pages.GetPage(i)->Number);
    EXPECT_EQ(i, pages.GetPage(i)->Order);
    EXPECT_EQ(pages.GetPage(i), pages.GetPageByOrder(i));
  }
  // An index outside 0 to count - 1 gives null rather than a page.
  EXPECT_EQ(nullptr, pages.GetPage(-1));
  EXPECT_EQ(nullptr, pages.GetPage(3));
  EXPECT_EQ(nullptr, pages.GetPageByOrder(3));
  EXPECT_EQ(nullptr, pages.GetPageByHTreeItem(nullptr));
  EXPECT_EQ(nullptr, pages.GetCurrentPage());
  // With no current page set, the collection reports 75.
  EXPECT_EQ(75, pages.GetDPI());

  const std::size_t live = TGlobalBlockCounter::Live();
  // DeletePage takes an order; deleting frees the page's block. Order 7 does not exist and returns
  // false.
  EXPECT_TRUE(pages.DeletePage(0));
  EXPECT_EQ(live - 1, TGlobalBlockCounter::Live());
  EXPECT_FALSE(pages.DeletePage(7));
  ASSERT_EQ(2, pages.GetPageCount());
  // Orders close up to 0 and 1, while the numbers 1 and 2 stay with their pages.
  EXPECT_EQ(0, pages.GetPageByOrder(0)->Order);
  EXPECT_EQ(1, pages.GetPageByOrder(0)->Number);
  EXPECT_EQ(2, pages.GetPageByOrder(1)->Number);
  // A deleted page leaves the collection in no file as it stands, until saved.
  EXPECT_TRUE(pages.Changed());
  pages.MarkSaved();
  EXPECT_FALSE(pages.Changed());

  // A new page takes the current page's tools.
  pages.SetClientWindow(pages.GetPage(0));
  pages.SetTool(0);
  pages.SetDrawTool(3);
  TVelmoraPage* added = NewPage(pages, "Scan 1");
  ASSERT_TRUE(pages.AddPage(added));
  // The new page takes the next order and number 2. Number 0, freed by the deletion, is not handed
  // out again.
  EXPECT_EQ(2, added->Order);
  EXPECT_EQ(2, added->Number);
  EXPECT_EQ(0, added->Tool);
  EXPECT_EQ(3, added->DrawTool);
  EXPECT_EQ(pages.GetPage(0), pages.GetCurrentPage()) << "adding keeps the current page";
  // Adding a page does not mark the collection changed; a page's own Changed flag does.
  EXPECT_FALSE(pages.Changed());
  added->Changed = true;
  EXPECT_TRUE(pages.Changed());
}

TEST_F(PageImageTest, FileNamesGetAnOrderSuffixOnEveryClash)
{
  char documentName[MAX_PATH] = "C:\\docs\\other.tif";
  TVelmoraPages pages(nullptr, documentName);
  TVelmoraPage* first = NewPage(pages, "C:\\docs\\scan.jpg");
  TVelmoraPage* second = NewPage(pages, "C:\\docs\\scan.jpg");
  ASSERT_TRUE(pages.AddPage(first));
  ASSERT_TRUE(pages.AddPage(second));
  EXPECT_STREQ("C:\\docs\\scan.jpg", first->FileName);
  // The second page with the same name gets _2 before the extension.
  EXPECT_STREQ("C:\\docs\\scan_2.jpg", second->FileName);
  // A name that repeats another page's after the suffix gets one more.
  std::snprintf(first->FileName, sizeof first->FileName, "C:\\docs\\scan_2.jpg");
  pages.SetPageFileName(second, "C:\\docs\\scan.jpg");
  EXPECT_STREQ("C:\\docs\\scan.jpg", second->FileName);
  pages.SetPageFileName(second, "C:\\docs\\scan_2.jpg");
  // scan_2.jpg is taken by the first page, so one more suffix makes it scan_2_2.jpg.
  EXPECT_STREQ("C:\\docs\\scan_2_2.jpg", second->FileName);
  // The document's own name counts as taken once there is another page.
  pages.SetPageFileName(second, "C:\\docs\\other.tif");
  EXPECT_STREQ("C:\\docs\\other_2.tif", second->FileName);
  // No name at all leaves the page as it was.
  pages.SetPageFileName(second, "");
  EXPECT_STREQ("C:\\docs\\other_2.tif", second->FileName);
}

// A file's type is named by the last four characters of a name longer than
// four, whatever their case; the opener and the save command read it alike.
TEST(TypeEnding, IsTheLastFourCharactersOfALongerNameInLowerCase)
{
  // Names of four characters or fewer, such as ".pcx" and "tiff", give an empty ending.
  struct { const char* name; const char* ending; } const cases[] = {
    {"scan.TIF", ".tif"}, {"C:\\a\\photo.JPEG", "jpeg"}, {"x.Bmp", ".bmp"}, {"a.pcx", ".pcx"},
    {".pcx", ""}, {"tiff", ""}, {"", ""}, {"picture.jpe", ".jpe"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.ending, TypeEnding(c.name)) << c.name;
}

} // namespace
