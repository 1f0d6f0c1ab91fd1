// The settings record against the real registry: every value, its default,
// its section and name.
#include <windows.h>
#include <gtest/gtest.h>
#include <cstdint>
#include "base/SettingsStore.h"
#include "print/TPropertyStruct.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

namespace {

// One row per stored setting: the registry section and value name, the default the loader must
// give when nothing is stored, an accessor for the loaded member, and a value different from the
// default so that a read from the wrong place shows up.
struct Field {
  const char* section;
  const char* name;
  int def;
  int (*get)(const TPropertyStruct&);
  int other; // a stored value other than the default
};

// Each row's accessor is a capture-free lambda that converts to the function pointer in Field; the
// cast to int lets bool flags and int fields be compared with the same EXPECT_EQ.
#define F(sec, nm, def, expr, other) \
  { sec, nm, def, [](const TPropertyStruct& s) -> int { return static_cast<int>(s.expr); }, other }

const Field Fields[] = {
  F("PrintPage", "HLeft", 1, PrintAlign.HLeft, 0),
  F("PrintPage", "HCenter", 0, PrintAlign.HCenter, 1),
  F("PrintPage", "HRight", 0, PrintAlign.HRight, 1),
  F("PrintPage", "VTop", 1, PrintAlign.VTop, 0),
  F("PrintPage", "VCenter", 0, PrintAlign.VCenter, 1),
  F("PrintPage", "VBottom", 0, PrintAlign.VBottom, 1),
  F("PrintPage", "LargeStretch", 0, PrintClip.LargeStretch, 1),
  F("PrintPage", "LargeClip", 1, PrintClip.LargeClip, 0),
  F("PrintPage", "SmallStretch", 0, PrintClip.SmallStretch, 1),
  F("PrintPage", "Zoom", 100, PrintCopy.Zoom, 250),
  F("PrintPage", "MultiImages", 0, PrintCopy.MultiImages, 1),
  F("PrintPage", "MultiPage", 0, PrintCopy.MultiPage, 1),
  F("PrintPage", "Copies", 1, PrintCopy.Copies, 7),
  F("FilePage", "ScanInverted", 0, ScanInverted, 1),
  F("FilePage", "JPEGCompression", 75, JPEGCompression, 40),
  F("FilePage", "AssumeDPI", 0, AssumeDPI, 1),
  F("FilePage", "Warning", 1, Warning, 0),
  F("FilePage", "AssumedDPI", 200, AssumedDPI, 300),
  F("FilePage", "TWAINError", 1, TWAINError, 0),
  F("FilePage", "DoTrace", 0, DoTrace, 1),
  F("General", "AlwaysShowInterface", 0, AlwaysShowInterface, 1),
  F("TWPage", "NegRes", 1, NegRes, 0),
  F("TWPage", "NegBri", 1, NegBri, 0),
  F("TWPage", "NegCon", 1, NegCon, 0),
  F("TWPage", "NegOri", 1, NegOri, 0),
  F("TWPage", "NegCol", 1, NegCol, 0),
  F("TWPage", "NegPage", 0, NegPage, 1),
  F("TWPage", "UsePage", 0, UsePage, 1),
  F("TWPage", "UseRes", 1, UseRes, 0),
  F("TWPage", "UseBri", 1, UseBri, 0),
  F("TWPage", "UseCon", 1, UseCon, 0),
  F("TWPage", "UseOri", 1, UseOri, 0),
  F("TWPage", "UseCol", 1, UseCol, 0),
};

class PropertyStructTest : public ::testing::Test {
protected:
  // Deleting the whole settings tree before and after each test makes every load start from an
  // empty registry and leaves nothing behind for the next test.
  void SetUp() override { DeleteRegistryTree(HKEY_CURRENT_USER, "Software\\Orvenwick\\Velmora"); }
  void TearDown() override { DeleteRegistryTree(HKEY_CURRENT_USER, "Software\\Orvenwick\\Velmora"); }
};

// Pins the sizes of the record and its parts, so any padding between members or a changed member
// type moves one of these numbers.
TEST_F(PropertyStructTest, TheRecordIsBytePacked)
{
  EXPECT_EQ(6u, sizeof(TPrintAlignStruct));
  EXPECT_EQ(3u, sizeof(TPrintClipStruct));
  EXPECT_EQ(14u, sizeof(TPrintCopyStruct));
  EXPECT_EQ(49u, sizeof(TPropertyStruct));
}

TEST_F(PropertyStructTest, AnEmptyRegistryGivesEveryDefault)
{
  TPropertyStruct s{};
  // JobCopies has no row and no stored value, so the load must leave it at 42.
  s.PrintCopy.JobCopies = 42;
  LoadPropertyStruct(s);
  for (const Field& f : Fields)
    EXPECT_EQ(f.def, f.get(s)) << f.section << "/" << f.name;
  EXPECT_EQ(42, s.PrintCopy.JobCopies);
}

TEST_F(PropertyStructTest, EveryValueIsReadFromItsSectionAndName)
{
  // Each row's other value is written under its own section and name, so a loader that reads the
  // wrong name or section returns the default and fails that row.
  for (const Field& f : Fields)
    WriteSettingInt(f.section, f.name, f.other);
  TPropertyStruct s{};
  LoadPropertyStruct(s);
  for (const Field& f : Fields)
    EXPECT_EQ(f.other, f.get(s)) << f.section << "/" << f.name;
}

TEST_F(PropertyStructTest, AnyNonZeroFlagLoadsAsOne)
{
  // 5 and -3 are neither 0 nor 1, so they show that any nonzero stored flag loads as true rather
  // than as the stored number.
  WriteSettingInt("PrintPage", "HCenter", 5);
  WriteSettingInt("TWPage", "NegPage", -3);
  TPropertyStruct s{};
  LoadPropertyStruct(s);
  EXPECT_EQ(1, static_cast<int>(s.PrintAlign.HCenter));
  EXPECT_EQ(1, static_cast<int>(s.NegPage));
}

TEST_F(PropertyStructTest, ZoomAndCopiesLoadWithinWhatThePageShows)
{
  // The copy count as the panel and the page take it: at most 250.
  const struct { int stored, zoom, copies; } cases[] = {
    {0, 1, 1}, {-5, 1, 1}, {1, 1, 1}, {250, 250, 250}, {251, 251, 250}, {500, 500, 250},
    {999, 999, 250}, {1000, 999, 250}, {0x7fffffff, 999, 250},
  };
  // Both values are stored equal: Zoom keeps 1 to 999 and Copies keeps 1 to 250, so 1000 loads as
  // Zoom 999 and Copies 250, and 0 or -5 load as 1 for both.
  for (const auto& c : cases) {
    WriteSettingInt("PrintPage", "Zoom", c.stored);
    WriteSettingInt("PrintPage", "Copies", c.stored);
    TPrintCopyStruct copy{};
    LoadPrintCopyStruct(copy);
    EXPECT_EQ(c.zoom, copy.Zoom) << c.stored;
    EXPECT_EQ(c.copies, copy.Copies) << c.stored;
  }
}

TEST_F(PropertyStructTest, AnAssumedResolutionNoPageMayHaveLoadsAsTheDefault)
{
  // Only 1 to 4800 is kept; 0, -72 and 4801 fall back to the default 200 rather than being clamped
  // to the nearer end.
  const struct { int stored, loaded; } cases[] = {{0, 200}, {-72, 200}, {1, 1}, {4800, 4800}, {4801, 200}};
  for (const auto& c : cases) {
    WriteSettingInt("FilePage", "AssumedDPI", c.stored);
    TPropertyStruct s{};
    LoadPropertyStruct(s);
    EXPECT_EQ(c.loaded, s.AssumedDPI) << c.stored;
  }
}

TEST_F(PropertyStructTest, TheWritersStoreWhatTheLoadersRead)
{
  TPropertyStruct s{};
  // Loading first fills the record with the defaults, so the fields not changed below are saved at
  // their defaults too.
  LoadPropertyStruct(s);
  s.PrintAlign = TPrintAlignStruct{false, false, true, false, true, false};
  s.PrintClip = TPrintClipStruct{true, false, true};
  s.PrintCopy.Zoom = 33;
  s.PrintCopy.Copies = 4;
  s.PrintCopy.MultiPage = true;
  // JobCopies is set on the saved record but must not come back: back keeps 1, and the checks
  // below find neither a JobCopies key nor a JobCopies value under PrintPage.
  s.PrintCopy.JobCopies = 9;
  s.ScanInverted = true;
  s.AssumedDPI = 600;
  s.JPEGCompression = 90;
  s.AlwaysShowInterface = true;
  s.UsePage = true;
  s.NegRes = false;
  SavePrintAlignStruct(s.PrintAlign);
  SavePrintClipStruct(s.PrintClip);
  SavePrintCopyStruct(s.PrintCopy);
  SaveFileSettings(s);
  SaveScannerSettings(s);

  TPropertyStruct back{};
  back.PrintCopy.JobCopies = 1;
  LoadPropertyStruct(back);
  // Every row read back must equal what was saved, whether it was changed above or left at its
  // default.
  for (const Field& f : Fields)
    EXPECT_EQ(f.get(s), f.get(back)) << f.section << "/" << f.name;
  EXPECT_EQ(1, back.PrintCopy.JobCopies);
  EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, "Software\\Orvenwick\\Velmora\\PrintPage\\JobCopies"));
  std::vector<BYTE> data;
  EXPECT_FALSE(QueryRegistry(HKEY_CURRENT_USER, "Software\\Orvenwick\\Velmora\\PrintPage", "JobCopies", nullptr, &data));
}

} // namespace
