// Files of every kind the program opens, made by other tools, opened through
// the program's own opener (TVelmoraDocument::LoadFile with its real probes,
// job dialogs and workers), and compared pixel by pixel with what another
// reader decodes from the same file (make-fidelity-files.sh writes both).
// A file the program cannot hold must be refused, with its message.
#include "document/TVelmoraClient.h"
#include "document/TVelmoraDocument.h"
#include "document/TVelmoraPage.h"
#include "document/TVelmoraPages.h"
#include "image/PackedDib.h"
#include "image/TEnhDib.h"
#include "owl/TModule.h"
#include "print/TPropertyStruct.h"
#include "resources/LanguageIds.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/LanguageLibrary.h"
#include "tests/support/TRecordingReporter.h"
#include "tests/support/TestSupport.h"
#include <gtest/gtest.h>
#include <cctype>
#include <cstdio>
#include <sstream>
#include <string>

using namespace fixtures;

namespace {

std::string FidelityPath(const std::string& name)
{
  return testing_support::WinePath(VELMORA_FIDELITY_FILES_UNIX) + name;
}

// An 8-bit binary PPM as the other reader wrote it.
struct TReference {
  int Width = 0, Height = 0;
  std::string Rgb;
};

bool ReadReference(const std::string& path, TReference* out)
{
  std::string bytes;
  if (!testing_support::ReadWholeFile(path, &bytes))
    return false;
  std::istringstream header(bytes);
  std::string magic;
  int maximum = 0;
  header >> magic >> out->Width >> out->Height >> maximum;
  if (magic != "P6" || maximum != 255 || out->Width <= 0 || out->Height <= 0)
    return false;
  const std::size_t start = static_cast<std::size_t>(header.tellg()) + 1; // one white-space byte
  const std::size_t size = static_cast<std::size_t>(out->Width) * out->Height * 3;
  if (bytes.size() < start + size)
    return false;
  out->Rgb = bytes.substr(start, size);
  return true;
}

// The page's pixel at x, y (y from the top) as red, green, blue.
RGBQUAD PixelOf(const TDibParts& p, int x, int y)
{
  switch (p.Info->biBitCount) {
  case 1: return p.Colors[Bit(p, x, y) ? 1 : 0];
  case 8: return p.Colors[Row(p, y)[x]];
  default: return Bgr(p, x, y);
  }
}

// What the opener must do with a file: open it (0) or refuse it with this
// entry of the recorded messages.
struct TFidelityCase {
  const char* File;
  const char* Refusal;
};

const TFidelityCase Cases[] = {
  {"bmp-1bit.bmp", nullptr},
  {"bmp-1bit-v4.bmp", nullptr},
  {"bmp-8bit.bmp", nullptr},
  {"bmp-8bit-v5.bmp", nullptr},
  {"bmp-24bit.bmp", nullptr},
  {"bmp-24bit-v5.bmp", nullptr},
  {"bmp-32bit-alpha.bmp", "id 1031"},
  {"bmp-8bit-rle.bmp", "file 1035"},
  {"jpeg-baseline.jpg", nullptr},
  {"jpeg-progressive.jpg", nullptr},
  {"jpeg-gray.jpg", nullptr},
  {"tiff-none.tif", nullptr},
  {"tiff-gray.tif", nullptr},
  {"tiff-packbits-bw.tif", nullptr},
  {"tiff-packbits-colour.tif", nullptr},
  {"tiff-lzw.tif", nullptr},
  {"tiff-lzw-predictor.tif", nullptr},
  {"tiff-lzw-predictor-gray.tif", nullptr},
  {"tiff-deflate.tif", nullptr},
  {"tiff-deflate-gray.tif", nullptr},
  {"tiff-jpeg.tif", nullptr},
  {"tiff-jpeg-gray.tif", nullptr},
  {"tiff-g3.tif", nullptr},
  {"tiff-g4.tif", nullptr},
  {"tiff-palette.tif", nullptr},
  {"tiff-white-is-zero.tif", nullptr},
  {"tiff-white-is-zero-bw.tif", nullptr},
  {"tiff-no-rows-per-strip.tif", nullptr},
  {"tiff-no-rows-per-strip-lzw.tif", nullptr},
  {"tiff-multi-page.tif", nullptr},
  {"tiff-16bit.tif", "id 1031"},
  {"tiff-4bit.tif", "id 1031"},
  {"tiff-narrow-tiles.tif", "id 1083"},
};

class FidelityTest : public ::testing::TestWithParam<TFidelityCase> {
protected:
  FidelityTest() : Client(testing_support::EnglishLanguageLibrary(), &Settings, "En") {}
  TPropertyStruct Settings{};
  TVelmoraClient Client;
};

TEST_P(FidelityTest, OpensWithTheOtherReadersPixelsOrIsRefusedWithItsMessage)
{
  const TFidelityCase& c = GetParam();
  TVelmoraDocument document(&Client, testing_support::EnglishLanguageLibrary(), "");
  TRecordingReporter report;
  report.Answer = true; // yes to a resolution question
  document.SetFileReporter(&report);
  const bool loaded = document.LoadFile(FidelityPath(c.File).c_str(), false);
  // Only questions may have come; a message means the file was not taken as it is.
  std::string messages;
  for (const TRecordingReporter::TEntry& e : report.Entries)
    if (e.Kind != "ask")
      messages += (messages.empty() ? "" : ",") + e.Kind + (e.Kind == "tiff" ? ": " + e.Text : " " + std::to_string(e.Id));
  if (c.Refusal) {
    EXPECT_FALSE(loaded);
    EXPECT_EQ(c.Refusal, messages);
    EXPECT_EQ(0, document.GetPages()->GetPageCount());
    return;
  }
  ASSERT_TRUE(loaded) << messages;
  EXPECT_EQ("", messages);
  TVelmoraPages& pages = *document.GetPages();
  int referenced = 0;
  TReference reference;
  while (ReadReference(FidelityPath(std::string(c.File) + "." + std::to_string(referenced) + ".ppm"), &reference)) {
    SCOPED_TRACE("page " + std::to_string(referenced));
    ASSERT_LT(referenced, pages.GetPageCount());
    TVelmoraPage* page = pages.GetPageByOrder(referenced);
    ASSERT_NE(nullptr, page);
    TDibParts p;
    p.Handle = page->GetDibHandle();
    p.Info = page->Dib->GetInfoHeader();
    LocateDibParts(p);
    ASSERT_TRUE(DibFitsBlock(p));
    ASSERT_EQ(reference.Width, p.Info->biWidth);
    ASSERT_EQ(reference.Height, p.Info->biHeight);
    int wrong = 0;
    std::string first;
    for (int y = 0; y < reference.Height; ++y)
      for (int x = 0; x < reference.Width; ++x) {
        const BYTE* want = reinterpret_cast<const BYTE*>(reference.Rgb.data()) + (static_cast<std::size_t>(y) * reference.Width + x) * 3;
        const RGBQUAD got = PixelOf(p, x, y);
        if (got.rgbRed != want[0] || got.rgbGreen != want[1] || got.rgbBlue != want[2]) {
          if (wrong++ == 0) {
            char text[120];
            std::snprintf(text, sizeof text, "at %d,%d: %d %d %d, the other reader %d %d %d", x, y, got.rgbRed,
                          got.rgbGreen, got.rgbBlue, want[0], want[1], want[2]);
            first = text;
          }
        }
      }
    EXPECT_EQ(0, wrong) << "pixels differ, first " << first;
    ++referenced;
  }
  EXPECT_GT(referenced, 0) << "no reference for " << c.File;
  EXPECT_EQ(referenced, pages.GetPageCount());
}

INSTANTIATE_TEST_SUITE_P(Files, FidelityTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<TFidelityCase>& info) {
                           std::string name = info.param.File;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch)))
                               ch = '_';
                           return name;
                         });

} // namespace
