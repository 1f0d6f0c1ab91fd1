// Language texts used as printf formats are used so only when they ask for
// exactly the values passed; the program's own ids fall back to its own
// English texts when a language library lacks them.
#include <windows.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "base/TextFormat.h"
#include "owl/Handles.h"
#include "owl/TModule.h"
#include "resources/LanguageIds.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

namespace {

TEST(TextFormat, AFormatIsUsedOnlyWithExactlyTheConversionsItsUsePasses)
{
  struct { const char* format; const char* wanted; bool takes; } cases[] = {
    {"Scan %d", "d", true},
    {"%i. Scan", "d", true},
    {"Scan %3d of 100%%", "d", true},
    {"Scan", "d", false},               // too few
    {"Scan %d %d", "d", false},         // too many
    {"Scan %s", "d", false},            // a text where an int goes
    {"Scan %n", "d", false},
    {"Scan %ld", "d", false},           // length modifiers change what is read
    {"Scan %*d", "d", false},
    {"Scan %", "d", false},
    {"%-20s %d %d %5.1d %s", "sddds", true},
    {"%s %d %d %d", "sddds", false},
    {"%d %s %d %d %s", "sddds", false}, // order matters
    {"Printing %s ...", "s", true},
    {"100%% done", "", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.takes, FormatTakes(c.format, c.wanted)) << c.format;
}

TEST(TextFormat, AnUnfitTextIsShownAsItStands)
{
  char out[64];
  FormatText(out, sizeof out, "Scan %d", "d", 7);
  EXPECT_STREQ("Scan 7", out);
  FormatText(out, sizeof out, "Scan %s%s%s", "d", 7);
  EXPECT_STREQ("Scan %s%s%s", out);
  FormatText(out, 5, "Printing %s", "s", "a long name");
  EXPECT_STREQ("Prin", out);
  FormatText(out, sizeof out, nullptr, "d", 7);
  EXPECT_STREQ("", out);
}

TEST(ProgramStrings, TheProgramsOwnIdsFallBackToItsOwnEnglishTexts)
{
  // The program's resources, read as data: its code is not run here.
  owl::TLibraryHandle file(::LoadLibraryExA((BinDir() + "velmora.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
  ASSERT_TRUE(file);
  owl::TModule program("velmora", file.Get());
  owl::TModule english((BinDir() + "qv_endll.dll").c_str());
  // A library with no strings stands for a language library that lacks them.
  owl::TModule other((BinDir() + "qv_pdf.dll").c_str());
  other.SetStringFallback(&program);
  // Every id the program added, as the English library holds them.
  std::vector<UINT> added;
  char probe[8];
  for (UINT id = IDS_FIRST_OWN_STRING; id <= 0xFFFF; ++id)
    if (::LoadStringA(english.GetHandle(), id, probe, sizeof probe) > 0)
      added.push_back(id);
  for (UINT id : {IDS_PAGE_NAME_TOO_LONG, IDS_SCAN_DEVICE_NOT_FOUND, IDS_HELP_FILE_MISSING})
    EXPECT_NE(added.end(), std::find(added.begin(), added.end(), id)) << id;
  for (UINT id : added) {
    const std::string text = other.LoadString(id);
    EXPECT_FALSE(text.empty()) << id;
    EXPECT_EQ(english.LoadString(id), text) << id;
  }
  // Texts every language library has are not the program's to give.
  EXPECT_EQ("", other.LoadString(IDS_MESSAGE_CAPTION));
  char small[8];
  EXPECT_EQ(7, other.LoadString(IDS_SCAN_SOURCE_NOT_STARTED, small, sizeof small));
  EXPECT_STREQ("The sca", small);
}

} // namespace
