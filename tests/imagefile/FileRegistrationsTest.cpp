// File associations in the user's classes and the Still Image registration,
// read back from the registry.
#include <windows.h>
#include <shellapi.h>
#include <gtest/gtest.h>
#include <cctype>
#include <string>
#include <vector>
#include "base/SettingsStore.h"
#include "base/TStillImageService.h"
#include "imagefile/FileRegistrations.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

namespace {

// The six extensions the program can take over; Clean deletes each one's key under the user's
// classes, so every test starts from an extension with no type at all.
const char* const Extensions[] = {".pcx", ".bmp", ".jpg", ".jpeg", ".tif", ".tiff"};

// Paths are relative to HKEY_CURRENT_USER, for example ".pcx" becomes "Software\\Classes\\.pcx".
std::string UserClasses(const std::string& key) { return "Software\\Classes\\" + key; }

// The default (or named) text value under the user's classes, "<none>" when missing.
std::string Text(const std::string& key, const char* name = nullptr)
{
  std::vector<BYTE> data;
  DWORD type = 0;
  if (!QueryRegistry(HKEY_CURRENT_USER, UserClasses(key), name, &type, &data))
    return "<none>";
  EXPECT_EQ(static_cast<DWORD>(REG_SZ), type) << key;
  // The string stops at the first zero byte, which for REG_SZ data is the stored terminator.
  return std::string(reinterpret_cast<const char*>(data.data()));
}

void SetText(const std::string& key, const char* name, const char* text)
{
  HKEY h = nullptr;
  // RegCreateKeyExA opens the key if it exists and creates it, with any missing parents, if not;
  // the ASSERT leaves the helper early when that fails.
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, UserClasses(key).c_str(), 0, nullptr, 0,
                                           KEY_ALL_ACCESS, nullptr, &h, nullptr));
  // The size counts the terminating zero, as REG_SZ data holds it; a null name writes the key's
  // default value.
  RegSetValueExA(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), static_cast<DWORD>(strlen(text) + 1));
  RegCloseKey(h);
}

std::string ModuleFile()
{
  char module[MAX_PATH];
  // The running executable's path, which is the path the registrations are expected to name in
  // commands and icon entries.
  GetModuleFileNameA(nullptr, module, MAX_PATH);
  return module;
}

class FileAssociationTest : public ::testing::Test {
protected:
  // Cleaning before as well as after means a test that failed midway cannot leave associations
  // that change the next test's result.
  void SetUp() override { Clean(); }
  void TearDown() override { Clean(); }
  static void Clean()
  {
    for (const char* e : Extensions)
      DeleteRegistryTree(HKEY_CURRENT_USER, UserClasses(e));
    DeleteRegistryTree(HKEY_CURRENT_USER, UserClasses(BlackWhiteFileType));
    DeleteRegistryTree(HKEY_CURRENT_USER, UserClasses(ColourFileType));
  }
};

TEST_F(FileAssociationTest, AssociatingNamesTheTypeAndWritesBothTypesInFull)
{
  Associate(".pcx");
  Associate(".jpg");
  EXPECT_EQ("VelmoraImageBW", Text(".pcx"));
  EXPECT_EQ("VelmoraImageCLR", Text(".jpg"));
  // Both parts are quoted so paths with spaces survive; the shell puts the opened file's path in
  // place of %1.
  const std::string command = "\"" + ModuleFile() + "\" \"%1\"";
  for (const char* type : {BlackWhiteFileType, ColourFileType}) {
    EXPECT_EQ("Velmora Image", Text(type));
    EXPECT_EQ(command, Text(std::string(type) + "\\shell\\open\\command"));
  }
  // Places among the program's icons: the page and the document icon.
  EXPECT_EQ(ModuleFile() + ",2", Text(std::string(BlackWhiteFileType) + "\\DefaultIcon"));
  EXPECT_EQ(ModuleFile() + ",1", Text(std::string(ColourFileType) + "\\DefaultIcon"));
  EXPECT_TRUE(IsAssociated(".pcx"));
  EXPECT_TRUE(IsAssociated(".jpg"));
  // Associate works on one extension only: taking .jpg leaves .jpeg unassociated.
  EXPECT_FALSE(IsAssociated(".jpeg"));
}

// The 32 x 32 pixels of an icon, colour and mask, as 32-bit rows.
std::vector<DWORD> IconPixels(HICON icon)
{
  std::vector<DWORD> pixels;
  ICONINFO info{};
  // GetIconInfo creates copies of the colour and mask bitmaps, which this function must delete.
  if (!icon || !GetIconInfo(icon, &info))
    return pixels;
  HDC dc = GetDC(nullptr);
  for (HBITMAP bitmap : {info.hbmColor, info.hbmMask}) {
    BITMAPINFO bi{};
    // A negative height asks for rows from the top and 32 bits a pixel, so two icons compare equal
    // whatever format each was stored in.
    bi.bmiHeader = {sizeof bi.bmiHeader, 32, -32, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<DWORD> rows(32 * 32);
    // Only a read of all 32 rows is kept; a failed read leaves that bitmap out, and the shorter
    // vector then fails the comparison.
    if (bitmap && GetDIBits(dc, bitmap, 0, 32, rows.data(), &bi, DIB_RGB_COLORS) == 32)
      pixels.insert(pixels.end(), rows.begin(), rows.end());
    if (bitmap)
      DeleteObject(bitmap);
  }
  ReleaseDC(nullptr, dc);
  return pixels;
}

// The types' icon entries count the program's icons by place: what the
// shell shows for them is the page icon (5) and the document icon (2), not
// the program's own.
TEST(FileTypeIcons, TheEntriesNameThePageAndTheDocumentIconOfTheProgram)
{
  const std::string program = BinDir() + "velmora.exe";
  // Loaded as a data file, so LoadImageA can read the program's resources without running its
  // code.
  HMODULE file = LoadLibraryExA(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_TRUE(file) << program;
  // Each pair is the place given to ExtractIconExA and the resource id expected there, for example
  // place 2 shows icon 5.
  const struct { int index; int id; } cases[] = {{2, 5}, {1, 2}};
  for (const auto& c : cases) {
    HICON shown = nullptr;
    // ExtractIconExA returns how many icons it extracted; one large icon was asked for.
    ASSERT_EQ(1u, ExtractIconExA(program.c_str(), c.index, &shown, nullptr, 1)) << c.index;
    HICON own = static_cast<HICON>(LoadImageA(file, MAKEINTRESOURCEA(c.id), IMAGE_ICON, 32, 32, 0));
    const std::vector<DWORD> shownPixels = IconPixels(shown), ownPixels = IconPixels(own);
    EXPECT_FALSE(shownPixels.empty()) << c.index;
    // Equal colour and mask pixels show that the place in the entry leads to the icon with that
    // id.
    EXPECT_TRUE(shownPixels == ownPixels) << "index " << c.index << " is icon " << c.id;
    DestroyIcon(shown);
    DestroyIcon(own);
  }
  FreeLibrary(file);
}

TEST_F(FileAssociationTest, RemovingGivesBackThePreviousTypeAndKeepsTheOtherEntries)
{
  SetText(".tif", nullptr, "OtherViewer.Tiff");
  SetText(".tif\\OpenWithProgids", "OtherViewer.Tiff", "");
  // Another program's state: its type as the default value, its OpenWithProgids entry and a
  // content type, none of which may be lost.
  SetText(".tif", "Content Type", "image/tiff");
  Associate(".tif");
  // A second Associate must not overwrite the remembered type with the program's own; otherwise
  // removing would restore VelmoraImageCLR.
  Associate(".tif"); // again: the other program's type stays remembered
  EXPECT_EQ("VelmoraImageCLR", Text(".tif"));

  Unassociate(".tif");
  EXPECT_EQ("OtherViewer.Tiff", Text(".tif"));
  EXPECT_EQ("image/tiff", Text(".tif", "Content Type"));
  EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, UserClasses(".tif\\OpenWithProgids")));
  // Once the previous type is given back, the remembered value is deleted.
  EXPECT_EQ("<none>", Text(".tif", PreviousTypeValue));
  EXPECT_FALSE(IsAssociated(".tif"));
  // The file types stay for the other extensions.
  EXPECT_EQ("Velmora Image", Text(ColourFileType));
}

TEST_F(FileAssociationTest, RemovingAnExtensionWithoutAPreviousTypeLeavesItsKeyWithoutType)
{
  for (const char* e : {".bmp", ".jpeg"}) {
    Associate(e);
    // A ShellNew subkey shows that removing clears only the default value and keeps the
    // extension's key and its other entries.
    SetText(std::string(e) + "\\ShellNew", "NullFile", "");
    Unassociate(e);
    EXPECT_EQ("<none>", Text(e)) << e;
    EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, UserClasses(std::string(e) + "\\ShellNew"))) << e;
  }
}

TEST_F(FileAssociationTest, AnotherProgramsExtensionIsNeverTouched)
{
  SetText(".jpeg", nullptr, "OtherViewer.Jpeg");
  // The default names another program, so Unassociate leaves both the default and the remembered
  // value as they are.
  SetText(".jpeg", PreviousTypeValue, "Stale");
  Unassociate(".jpeg");
  EXPECT_EQ("OtherViewer.Jpeg", Text(".jpeg"));
  EXPECT_EQ("Stale", Text(".jpeg", PreviousTypeValue));
}

TEST_F(FileAssociationTest, AStaleRememberedTypeIsForgottenWhenTheExtensionHadNone)
{
  // A remembered type left from earlier must not outlive an Associate onto an extension with no
  // type; otherwise removing would bring back "Gone.Viewer".
  SetText(".tiff", PreviousTypeValue, "Gone.Viewer");
  Associate(".tiff");
  Unassociate(".tiff");
  EXPECT_EQ("<none>", Text(".tiff"));
}

const char* const RegisteredApps = "Software\\Microsoft\\Windows\\CurrentVersion\\StillImage\\Registered Applications";

class StillImageRegistrationTest : public ::testing::Test {
protected:
  // Removing the program's settings key leaves the Still Image switch unset at the start.
  void SetUp() override { DeleteRegistryTree(HKEY_CURRENT_USER, "Software\\Orvenwick\\Velmora"); }
  void TearDown() override
  {
    // Disabling also in TearDown keeps a machine-wide record from outlasting a test that fails
    // after enabling.
    DisableStillImage();
    DeleteRegistryTree(HKEY_CURRENT_USER, "Software\\Orvenwick\\Velmora");
  }
};

TEST_F(StillImageRegistrationTest, TheLaunchCommandIsTheProgramsOwnFileQuoted)
{
  // This test program is the program here: its file where CTest put it.
  std::string expected = "\"" + TestBinDir() + "file_registrations_test.exe\"";
  std::string command = StillImageLaunchCommand();
  // Both sides are lowercased because the same path can be returned with different letter case.
  for (std::string* s : {&expected, &command})
    for (char& c : *s)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(expected, command);
}

TEST_F(StillImageRegistrationTest, EnablingAndDisablingWriteTheSwitch)
{
  EXPECT_TRUE(EnableStillImage());
  // The default of -1 makes a missing value fail rather than pass as 0 or 1.
  EXPECT_EQ(1, ReadSettingInt("General", "StillImage", -1));
  // The service's own record: the program's file, quoted, then its arguments.
  std::vector<BYTE> data;
  ASSERT_TRUE(QueryRegistry(HKEY_LOCAL_MACHINE, RegisteredApps, "Velmora", nullptr, &data));
  // Position 0 means the record begins with the quoted program path followed by a space before its
  // arguments.
  EXPECT_EQ(0u, std::string(reinterpret_cast<const char*>(data.data())).find("\"" + ModuleFile() + "\" "));
  EXPECT_TRUE(DisableStillImage());
  EXPECT_EQ(0, ReadSettingInt("General", "StillImage", -1));
  EXPECT_FALSE(QueryRegistry(HKEY_LOCAL_MACHINE, RegisteredApps, "Velmora", nullptr, &data));
  // Switched off, nothing is registered.
  EXPECT_FALSE(RegisterStillImage());
}

TEST(StillImageSystems, ButtonEventsNeedWindows98OrWindows2000)
{
  // Platform, major and minor version, and whether button events are offered: 4.10 on the Windows
  // platform and 5.0 on NT are the lowest that pass, and 4.0 on either does not.
  const struct { DWORD platform, major, minor; bool offered; } cases[] = {
    {VER_PLATFORM_WIN32s, 3, 10, false},
    {VER_PLATFORM_WIN32_WINDOWS, 4, 0, false},
    {VER_PLATFORM_WIN32_WINDOWS, 4, 10, true},
    {VER_PLATFORM_WIN32_NT, 4, 0, false},
    {VER_PLATFORM_WIN32_NT, 5, 0, true},
    {VER_PLATFORM_WIN32_NT, 10, 0, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.offered, StillImageEventsOffered(c.platform, c.major, c.minor)) << c.major << "." << c.minor;
}

} // namespace
