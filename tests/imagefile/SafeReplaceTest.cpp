// Every saver writes through the one replacing file: a finished save takes
// the old file's place, a save that cannot take it (another program holds
// the target open) or that dies on the way keeps the old file, and none
// leaves anything beside it.
#include "imagefile/JpegFile.h"
#include "imagefile/PcxFile.h"
#include "imagefile/TiffFile.h"
#include "imagefile/TJobProgress.h"
#include "owl/TDib.h"
#include "owl/TReplacingFile.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/TBlockCountingTest.h"
#include "tests/support/TRecordingReporter.h"
#include "tests/support/TestSupport.h"
#include <functional>
#include <string>
#include <vector>

using namespace fixtures;

namespace {

// SetUp makes the folder and deletes whatever an earlier run left in it. TearDown empties the
// folder before RemoveDirectoryA, which needs it empty. The base SetUp runs first and the base
// TearDown last.
class SafeReplaceTest : public TBlockCountingTest {
protected:
  void SetUp() override
  {
    TBlockCountingTest::SetUp();
    ::CreateDirectoryA(Folder.c_str(), nullptr);
    for (const std::string& name : Names())
      ::DeleteFileA((Folder + name).c_str());
  }
  void TearDown() override
  {
    for (const std::string& name : Names())
      ::DeleteFileA((Folder + name).c_str());
    ::RemoveDirectoryA(Folder.c_str());
    TBlockCountingTest::TearDown();
  }

  // Every name in the folder.
  std::vector<std::string> Names() const
  {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    // A failed search, as for a missing folder, gives an empty list.
    HANDLE search = ::FindFirstFileA((Folder + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
      return names;
    do {
      const std::string n = found.cFileName;
      // The two dot entries of every listing are not files the tests made.
      if (n != "." && n != "..")
        names.push_back(n);
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
    return names;
  }

  static std::string Contents(const std::string& path)
  {
    std::string bytes;
    EXPECT_TRUE(testing_support::ReadWholeFile(path, &bytes));
    return bytes;
  }

  // The trailing backslash lets file names be appended directly.
  const std::string Folder = TempPath("safe-replace\\");
};

TEST_F(SafeReplaceTest, EverySaverReplacesTheOldFileOnlyWhenItsSaveIsComplete)
{
  owl::TGlobalHandle bw = BwPage(40, 30, true, 72);
  owl::TGlobalHandle colour = ColourPage(72);
  TDibLock bwLock(bw.Get()), colourLock(colour.Get());
  ImagefileCharacteristics pages;
  ImageCharacteristics record;
  record.Width = colourLock.Get().Info->biWidth;
  record.Height = colourLock.Get().Info->biHeight;
  record.BitsPerPixel = 24;
  record.Dpi = 72;
  record.Dib = colour.Get();
  record.Header = colourLock.Get().Info;
  // The TIFF saver gets a two-page document made from one colour page record used twice.
  pages.Pages = {record, record};
  pages.PageCount = 2;
  TRecordingReporter report;
  TJobProgress progress;
  struct {
    const char* name;
    const char* file;
    // Each saver gives true only on success, so the same checks run against PCX, JPEG, TIFF and
    // BMP.
    std::function<bool(const std::string&)> save;
  } const savers[] = {
    {"PCX", "page.pcx", [&](const std::string& path) { return SavePCXFile(path.c_str(), bwLock.Get(), 72, progress, report) == 0; }},
    {"JPEG", "page.jpg", [&](const std::string& path) { return SaveJPGFile(path.c_str(), colourLock.Get(), 72, 75, progress, report) == 0; }},
    {"TIFF", "pages.tif", [&](const std::string& path) { return SaveTIFFFile(path.c_str(), pages, 75, progress) == 0; }},
    {"BMP", "page.bmp", [&](const std::string& path) { return owl::TDib(colour.Get()).WriteFile(path.c_str()); }},
  };
  for (const auto& saver : savers) {
    SCOPED_TRACE(saver.name);
    const std::string path = Folder + saver.file;
    WriteFile(path, "old contents");
    {
      // Held open without sharing: the old file cannot be replaced.
      owl::TFileHandle held(::CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
      ASSERT_TRUE(held);
      // The save must fail while the handle is open; the handle closes at the end of this block,
      // before the old contents are read.
      EXPECT_FALSE(saver.save(path));
    }
    EXPECT_EQ("old contents", Contents(path));
    EXPECT_EQ(std::vector<std::string>{saver.file}, Names()) << "nothing of the attempt is left beside it";
    EXPECT_TRUE(saver.save(path));
    const std::string written = Contents(path);
    // More than 100 bytes and not the old text: the new image took the file's place.
    EXPECT_GT(written.size(), 100u);
    EXPECT_NE("old contents", written);
    EXPECT_EQ(std::vector<std::string>{saver.file}, Names());
    ::DeleteFileA(path.c_str());
  }
}

TEST_F(SafeReplaceTest, ReplacingFileGoesUnlessCommittedAndNamesARelativeTargetInTheCurrentFolder)
{
  const std::string path = Folder + "target.bin";
  WriteFile(path, "old contents");
  {
    // Until Commit, writes go to a temporary file beside the target; leaving the scope without
    // Commit keeps the old contents and removes the temporary file.
    TReplacingFile file(path.c_str());
    ASSERT_TRUE(file);
    DWORD written = 0;
    ASSERT_TRUE(::WriteFile(file.Handle(), "new", 3, &written, nullptr));
    EXPECT_EQ(2u, Names().size()) << "the temporary file is beside the target";
  }
  EXPECT_EQ("old contents", Contents(path));
  EXPECT_EQ(std::vector<std::string>{"target.bin"}, Names());

  char before[MAX_PATH];
  ::GetCurrentDirectoryA(MAX_PATH, before);
  // With the folder current, the relative name resolves to the same target, and its temporary file
  // is made in the same folder.
  ASSERT_TRUE(::SetCurrentDirectoryA(Folder.c_str()));
  {
    TReplacingFile file("target.bin");
    DWORD written = 0;
    ASSERT_TRUE(file && ::WriteFile(file.Handle(), "new", 3, &written, nullptr));
    // Commit puts the new contents in the target's place.
    EXPECT_TRUE(file.Commit());
  }
  ::SetCurrentDirectoryA(before);
  EXPECT_EQ("new", Contents(path));
  EXPECT_EQ(std::vector<std::string>{"target.bin"}, Names());
  // A folder that is not there gives no file.
  EXPECT_FALSE(TReplacingFile((Folder + "no such folder\\x.bin").c_str()));
}

TEST_F(SafeReplaceTest, ASaveThatDiesBeforeItsRenameLeavesOnlyTheOldFile)
{
  const std::string path = Folder + "target.bin";
  WriteFile(path, "old contents");
  // The program ends by force in the middle of a save (the system closes its
  // handles), as when it is killed.
  EXPECT_EXIT(
      {
        TReplacingFile file(path.c_str());
        DWORD written = 0;
        if (file && ::WriteFile(file.Handle(), "new", 3, &written, nullptr))
          ::TerminateProcess(::GetCurrentProcess(), 7);
        ::ExitProcess(1);
      },
      ::testing::ExitedWithCode(7), "");
  // Exit code 7 comes only from the TerminateProcess after a successful write, and ExitProcess(1)
  // would fail the match, so the kill happened mid-save. Afterwards the target keeps its old
  // contents and nothing else is left in the folder.
  EXPECT_EQ("old contents", Contents(path));
  EXPECT_EQ(std::vector<std::string>{"target.bin"}, Names());
}

} // namespace
