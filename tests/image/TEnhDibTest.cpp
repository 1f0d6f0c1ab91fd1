// A page image read from a BMP file: only what the image itself takes is read.
#include "image/TEnhDib.h"
#include "owl/GdiExceptions.h"
#include "owl/Handles.h"
#include "tests/support/TBlockCountingTest.h"
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Each test writes its BMP to one temporary path, which is deleted afterwards.
class TEnhDibTest : public TBlockCountingTest {
protected:
  void SetUp() override
  {
    TBlockCountingTest::SetUp();
    char folder[MAX_PATH] = "";
    ::GetTempPathA(sizeof folder, folder);
    // The process id keeps runs in separate processes from sharing the file.
    Path = std::string(folder) + "velmora_enhdib_" + std::to_string(::GetCurrentProcessId()) + ".bmp";
  }
  void TearDown() override
  {
    ::DeleteFileA(Path.c_str());
    TBlockCountingTest::TearDown();
  }

  // A 3 x 2 24-bit file; byte i of the rows is i + 1; then tailBytes more
  // bytes that the file system keeps as a hole.
  void WriteImage(std::uint64_t tailBytes)
  {
    // Two rows of 3 pixels at 3 bytes are 9 bytes each, padded to 12.
    const DWORD rows = 2 * 12;
    std::vector<BYTE> bytes(14 + 40 + rows);
    bytes[0] = 'B';
    bytes[1] = 'M';
    const DWORD offset = 14 + 40;
    // The pixel offset at byte 10 points right after the 14-byte file header and the 40-byte
    // information header.
    std::memcpy(&bytes[10], &offset, 4);
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = 3;
    h.biHeight = 2;
    h.biPlanes = 1;
    h.biBitCount = 24;
    std::memcpy(&bytes[14], &h, sizeof h);
    for (DWORD i = 0; i < rows; ++i)
      bytes[offset + i] = static_cast<BYTE>(i + 1);
    owl::TFileHandle file(::CreateFileA(Path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file);
    DWORD written = 0;
    ASSERT_TRUE(::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    LARGE_INTEGER end;
    // Moving the end of the file past the written bytes lengthens it by tailBytes without writing
    // them.
    end.QuadPart = static_cast<LONGLONG>(bytes.size() + tailBytes);
    ASSERT_TRUE(::SetFilePointerEx(file.Get(), end, nullptr, FILE_BEGIN));
    ASSERT_TRUE(::SetEndOfFile(file.Get()));
  }

  std::string Path;
};

TEST_F(TEnhDibTest, ASmallImageIsReadWhateverFollowsItInTheFile)
{
  // The 5 GiB tail takes the file's size beyond 32 bits.
  const std::uint64_t tails[] = {0, 1000, 5ULL * 1024 * 1024 * 1024};
  for (std::uint64_t tail : tails) {
    SCOPED_TRACE(tail);
    WriteImage(tail);
    HGLOBAL block = nullptr;
    try {
      TEnhDib dib(Path.c_str());
      block = dib.GetHandle();
      EXPECT_EQ(3, dib.Width());
      EXPECT_EQ(2, dib.Height());
      EXPECT_EQ(24, dib.BitsPixel());
      // The first and last of the 24 row bytes, written as 1 and 24.
      EXPECT_EQ(1, dib.GetBits()[0]);
      EXPECT_EQ(24, dib.GetBits()[23]);
    } catch (const owl::TXGdi& e) {
      ADD_FAILURE() << "refused: " << e.what();
    }
    // The block's handle outlives dib and is given to a TGlobalHandle, which frees it at the end
    // of each pass.
    owl::TGlobalHandle owned(block);
  }
}

TEST_F(TEnhDibTest, AnImageLargerThanItsFileIsRefused)
{
  WriteImage(0);
  // The header now speaks of 3 x 2000 pixels that the file does not hold.
  {
    owl::TFileHandle file(::CreateFileA(Path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file);
    // Offset 14 + 8 is biHeight, which follows biSize and biWidth.
    ASSERT_NE(INVALID_SET_FILE_POINTER, ::SetFilePointer(file.Get(), 14 + 8, nullptr, FILE_BEGIN));
    const LONG height = 2000;
    DWORD written = 0;
    ASSERT_TRUE(::WriteFile(file.Get(), &height, sizeof height, &written, nullptr));
  }
  // 2000 rows of 12 bytes need 24000 bytes, and the file holds 24.
  EXPECT_THROW(TEnhDib refused(Path.c_str()), owl::TXGdi);
}

} // namespace
