// The settings store against Wine's real registry, read back with the
// registry functions directly.
#include <gtest/gtest.h>
#include <cstdint>
#include <cstring>
#include <string>
#include "base/SettingsStore.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

namespace {

// The store's key under HKEY_CURRENT_USER, with its trailing backslash, so Root + Section is a key
// path; the test at 682 ties it to SettingsRootKey.
const std::string Root = "Software\\Orvenwick\\Velmora\\";
const char* const Section = "StoreTest";

class SettingsStoreTest : public ::testing::Test {
protected:
  // The section is deleted before and after each test, so each starts without it and a failed test
  // leaves nothing behind.
  void SetUp() override { DeleteRegistryTree(HKEY_CURRENT_USER, Root + Section); }
  void TearDown() override { DeleteRegistryTree(HKEY_CURRENT_USER, Root + Section); }
};

TEST_F(SettingsStoreTest, IntegersAreSignedDwords)
{
  // The values include both ends of the 32-bit range. Each is read back through the store and then
  // as raw bytes: a REG_DWORD of 4 bytes holding the signed value, so -1 reads back as -1 and not
  // as 4294967295.
  for (int value : {-4, -1, 0, 1, 254, 1000, INT32_MIN, INT32_MAX}) {
    WriteSettingInt(Section, "Left", value);
    EXPECT_EQ(value, ReadSettingInt(Section, "Left", 7)) << value;

    DWORD type = 0;
    std::vector<BYTE> data;
    ASSERT_TRUE(QueryRegistry(HKEY_CURRENT_USER, Root + Section, "Left", &type, &data));
    EXPECT_EQ(static_cast<DWORD>(REG_DWORD), type);
    ASSERT_EQ(4u, data.size());
    int32_t stored;
    std::memcpy(&stored, data.data(), 4);
    EXPECT_EQ(value, stored);
  }
}

TEST_F(SettingsStoreTest, MissingValuesGiveTheDefaultUnchanged)
{
  // 254, 255 and negatives come back as given, so no default is treated as a marker.
  for (int def : {-1, 0, 254, 255, 1000})
    EXPECT_EQ(def, ReadSettingInt(Section, "Never", def));
  char buffer[20];
  EXPECT_STREQ("1.13", ReadSettingString(Section, "Never", "1.13", buffer, sizeof buffer));
}

TEST_F(SettingsStoreTest, ReadingAMissingSectionCreatesItsKey)
{
  ASSERT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, Root + Section));
  // A read alone is enough to create the section's key.
  ReadSettingInt(Section, "Anything", 0);
  EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, Root + Section));
}

TEST_F(SettingsStoreTest, SectionsMayNameSubkeys)
{
  // Backslashes in a section name make nested subkeys.
  std::string sub = std::string(Section) + "\\ToolBar\\Main";
  WriteSettingInt(sub.c_str(), "Top", -12);
  EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, Root + sub));
  EXPECT_EQ(-12, ReadSettingInt(sub.c_str(), "Top", 0));
}

TEST_F(SettingsStoreTest, DeletingAllSettingsRemovesTheProgramsKeyAndNothingAboveIt)
{
  EXPECT_EQ(Root, SettingsRootKey) << "the store's key is not the one read back here";
  WriteSettingInt(Section, "Left", 1);
  WriteSettingInt("StoreTest\\Deeper", "Right", 2);
  DeleteAllSettings();
  // Root without its trailing backslash is the program's key. It goes with all its subkeys, its
  // parent stays, and a later read gives the default 9.
  EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, Root.substr(0, Root.size() - 1)));
  EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, "Software\\Orvenwick"));
  EXPECT_EQ(ReadSettingInt(Section, "Left", 9), 9);
}

TEST_F(SettingsStoreTest, TextsAreStoredWithTheirTerminatingZero)
{
  WriteSettingString(Section, "Version", "2.00");
  DWORD type = 0;
  std::vector<BYTE> data;
  ASSERT_TRUE(QueryRegistry(HKEY_CURRENT_USER, Root + Section, "Version", &type, &data));
  EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
  // Four characters plus the terminating zero.
  ASSERT_EQ(5u, data.size());
  EXPECT_EQ(0, std::memcmp("2.00", data.data(), 5));

  char buffer[10];
  EXPECT_STREQ("2.00", ReadSettingString(Section, "Version", "1.13", buffer, sizeof buffer));
}

TEST_F(SettingsStoreTest, ATextThatDoesNotFitGivesTheDefaultNotACutText)
{
  WriteSettingString(Section, "Language", "English");
  // A 3-byte buffer holds two characters and a zero. "English" needs 8 bytes, so the default is
  // returned; "Nl" needs exactly 3 and is read.
  char buffer[3];
  EXPECT_STREQ("En", ReadSettingString(Section, "Language", "En", buffer, sizeof buffer));
  // Exactly filling the buffer with its zero fits.
  WriteSettingString(Section, "Language", "Nl");
  EXPECT_STREQ("Nl", ReadSettingString(Section, "Language", "En", buffer, sizeof buffer));
}

// Values written by something else: the type is not examined.
TEST_F(SettingsStoreTest, ForeignValuesAreReadByTheirBytes)
{
  // Values written directly as REG_BINARY, a type the store would not write itself.
  HKEY key;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, (Root + Section).c_str(), 0, nullptr, 0,
                                           KEY_ALL_ACCESS, nullptr, &key, nullptr));
  const BYTE two[2] = {0x34, 0x12};
  RegSetValueExA(key, "Short", 0, REG_BINARY, two, 2);
  const BYTE eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  RegSetValueExA(key, "Long", 0, REG_BINARY, eight, 8);
  const BYTE noZero[3] = {'a', 'b', 'c'};
  RegSetValueExA(key, "NoZero", 0, REG_BINARY, noZero, 3);
  RegCloseKey(key);

  // The two bytes 0x34, 0x12 read little-endian as 0x1234. Eight bytes do not fit an int and give
  // the default.
  EXPECT_EQ(0x1234, ReadSettingInt(Section, "Short", -1));
  EXPECT_EQ(-1, ReadSettingInt(Section, "Long", -1));
  char buffer[10];
  // Bytes without a zero come back as a string when the buffer has room to add one. tight has 3
  // bytes, no room for "abc" and a zero, so the default comes back.
  EXPECT_STREQ("abc", ReadSettingString(Section, "NoZero", "x", buffer, sizeof buffer));
  char tight[3];
  EXPECT_STREQ("x", ReadSettingString(Section, "NoZero", "x", tight, sizeof tight));
}

// The classes values are read back under HKEY_CURRENT_USER\Software\Classes, where the store is
// expected to write them.
class ClassesRootTest : public ::testing::Test {
protected:
  void SetUp() override { DeleteRegistryTree(HKEY_CURRENT_USER, UserPath()); }
  void TearDown() override { DeleteRegistryTree(HKEY_CURRENT_USER, UserPath()); }
  std::string UserPath(const std::string& sub = "") const
  {
    return std::string("Software\\Classes\\") + Type + sub;
  }
  const char* Type = "VelmoraStoreTestType";
};

TEST_F(ClassesRootTest, EmptyKeyPathSetsTheDefaultValueOfTheNamedKey)
{
  // An empty key path with the type as the value name sets the type key's default value.
  SetClassesRootValue("", Type, "Velmora Image");
  char buffer[50];
  EXPECT_STREQ("Velmora Image", ReadClassesRootValue(Type, "", "none", buffer, sizeof buffer));

  DWORD type = 0;
  std::vector<BYTE> data;
  ASSERT_TRUE(QueryRegistry(HKEY_CURRENT_USER, UserPath(), nullptr, &type, &data));
  EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
  // "Velmora Image" is 13 characters plus the zero.
  EXPECT_EQ(14u, data.size());
}

TEST_F(ClassesRootTest, NamedValuesAndMissingOnes)
{
  SetClassesRootValue(Type, "Extra", "x");
  DWORD type = 0;
  std::vector<BYTE> data;
  ASSERT_TRUE(QueryRegistry(HKEY_CURRENT_USER, UserPath(), "Extra", &type, &data));
  char buffer[10];
  EXPECT_TRUE(ReadClassesRootNamedValue(Type, "Extra", buffer, sizeof buffer));
  EXPECT_STREQ("x", buffer);
  EXPECT_FALSE(ReadClassesRootNamedValue(Type, "Other", buffer, sizeof buffer));
  // A missing subkey gives the default, and unlike ReadSettingInt at 668 it creates no key.
  EXPECT_STREQ("none", ReadClassesRootValue(Type, "Missing", "none", buffer, sizeof buffer));
  // Reading a missing key makes none.
  EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, UserPath("\\Missing")));
}

TEST_F(ClassesRootTest, DeletingAValueKeepsTheKeyAndTheOtherValues)
{
  SetClassesRootValue("", Type, "Velmora Image");
  SetClassesRootValue(Type, "Extra", "x");
  // nullptr names the key's default value, the one deleted.
  DeleteClassesRootValue(Type, nullptr);
  char buffer[20];
  EXPECT_STREQ("none", ReadClassesRootValue(Type, "", "none", buffer, sizeof buffer));
  EXPECT_TRUE(ReadClassesRootNamedValue(Type, "Extra", buffer, sizeof buffer));
}

TEST_F(ClassesRootTest, DeletingAKeyRemovesItsSubkeys)
{
  std::string command = std::string(Type) + "\\shell\\open\\command";
  // A nested path creates the intermediate keys.
  SetClassesRootValue("", command.c_str(), "\"velmora.exe\" \"%1\"");
  ASSERT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, UserPath("\\shell\\open\\command")));
  DeleteClassesRootKey(Type);
  EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, UserPath("\\shell")));
  EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, UserPath()));
}

TEST(ProgramFolder, IsTheExecutablesFolderWithATrailingBackslash)
{
  char folder[MAX_PATH];
  GetProgramFolder(folder);
  std::string f(folder);
  ASSERT_FALSE(f.empty());
  EXPECT_EQ('\\', f.back());
  EXPECT_EQ(0, _stricmp(TestBinDir().c_str(), f.c_str())) << f;
  // The folder is the one of the program's own file.
  const std::string program = GetProgramPath();
  // The folder is a leading part of the program's path, with no further backslash after it, and
  // the path ends in ".exe" in any case.
  EXPECT_EQ(0, _strnicmp(f.c_str(), program.c_str(), f.size())) << program;
  EXPECT_EQ(std::string::npos, program.find('\\', f.size())) << program;
  EXPECT_EQ(0, _stricmp(".exe", program.substr(program.size() - 4).c_str())) << program;
}

} // namespace
