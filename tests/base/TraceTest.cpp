// The trace log, byte for byte, in c:\velmora_trace.log of the Wine prefix.
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include "base/SettingsStore.h"
#include "base/TTrace.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

namespace {

// Path of the trace file. SetUp and TearDown both delete it, so each case starts with no file and
// leaves none behind for the next.
const char* const LogPath = "c:\\velmora_trace.log";

// One case: the DoTrace and TraceDepth settings written before the writer is made, the calls made
// on it, the exact file bytes, and the TraceDepth read back afterwards.
struct TraceCase {
  const char* name;
  int doTrace;
  int startDepth;
  std::function<void(TTrace&)> calls;
  std::string expected; // the file's bytes ("" = no file at all)
  int endDepth;
};

class TraceTest : public ::testing::TestWithParam<TraceCase> {
protected:
  // The file is deleted first because an empty expected string means the file must not exist at
  // all, so a file left by an earlier case would fail it.
  void SetUp() override { ::DeleteFileA(LogPath); }
  void TearDown() override
  {
    ::DeleteFileA(LogPath);
    // Both settings go back to 0, so one case's switch and depth do not reach the next case.
    WriteSettingInt("FilePage", "DoTrace", 0);
    WriteSettingInt("FilePage", "TraceDepth", 0);
  }
};

TEST_P(TraceTest, WritesExactlyTheseBytes)
{
  const TraceCase& c = GetParam();
  // The settings are written before TTrace is built. In "LabelForms" a start depth of 1 makes a
  // Write come out with two tabs and the End with none.
  WriteSettingInt("FilePage", "DoTrace", c.doTrace);
  WriteSettingInt("FilePage", "TraceDepth", c.startDepth);
  TTrace trace("TVelmoraApp");
  c.calls(trace);

  std::string content;
  // Whether the file exists is checked apart from its bytes, because a case with tracing off must
  // leave no file, not an empty one.
  bool exists = ReadWholeFile(LogPath, &content);
  if (c.expected.empty()) {
    EXPECT_FALSE(exists) << content;
  } else {
    ASSERT_TRUE(exists);
    EXPECT_EQ(c.expected, content);
  }
  // The default of -99 makes a missing TraceDepth value fail every case, since each endDepth is 0
  // or more.
  EXPECT_EQ(c.endDepth, ReadSettingInt("FilePage", "TraceDepth", -99));
}

// The log is a text file: each line break is CR LF on disk.
const TraceCase Cases[] = {
  {"TheExample", 1, 0,
   [](TTrace& t) { t.Begin("CanClose"); t.End("CanClose", true); },
   "begin TVelmoraApp::CanClose\r\nend TVelmoraApp::CanClosetrue\r\n\r\n", 0},
  {"WriteAtDepthZero", 1, 0,
   [](TTrace& t) { t.Write("hello"); },
   "\thello\r\n\r\n", 0},
  {"EndAtDepthZeroStaysZero", 1, 0,
   [](TTrace& t) { t.End("Orphan"); },
   "end TVelmoraApp::Orphan\r\n", 0},
  {"Nesting", 1, 0,
   [](TTrace& t) { t.Begin("A"); t.Begin("B"); t.Write("x"); t.End("B"); t.End("A"); },
   "begin TVelmoraApp::A\r\n\tbegin TVelmoraApp::B\r\n\t\t\tx\r\n\tend TVelmoraApp::B\r\nend TVelmoraApp::A\r\n\r\n", 0},
  {"LabelForms", 1, 1,
   [](TTrace& t) { t.Write("Version= ", "1.23"); t.End("MessageLoop: iResult=", -5); },
   "\t\tVersion= 1.23\r\nend TVelmoraApp::MessageLoop: iResult=-5\r\n\r\n", 0},
  {"LabelAndTextEnd", 1, 2,
   [](TTrace& t) { t.End("Load ", "done"); t.End("Flag", false); },
   "\tend TVelmoraApp::Load done\r\nend TVelmoraApp::Flagfalse\r\n\r\n", 0},
  {"TracingOff", 0, 0,
   [](TTrace& t) { t.Begin("A"); t.Write("x"); t.End("A"); },
   "", 0},
  {"SwitchedOffWriterKeepsTheDepth", 1, 3,
   [](TTrace& t) { t.enabled = false; t.Begin("A"); t.End("A"); },
   "", 3},
  {"ForcedWriterWritesWhenOff", 0, 0,
   [](TTrace& t) { t.force = true; t.Begin("A"); },
   "begin TVelmoraApp::A\r\n", 1},
  {"LongTextIsCutKeepingTheLineBreak", 1, 0,
   [](TTrace& t) { t.Write(std::string(300, 'x').c_str()); },
   "\t" + std::string(249, 'x') + "\r\n\r\n", 0},
};

// The name generator turns each case's name field into the test's suffix, so a failure is reported
// by case name rather than by index.
INSTANTIATE_TEST_SUITE_P(Lines, TraceTest, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<TraceCase>& i) { return std::string(i.param.name); });

} // namespace
