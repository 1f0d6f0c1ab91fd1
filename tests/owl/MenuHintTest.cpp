// Menu hints of the decorated frame: a real open menu, its highlighted entry
// and what the message bar shows meanwhile.
#include <windows.h>
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "owl/TApplication.h"
#include "owl/TDecoratedMDIFrame.h"
#include "owl/TMDIClient.h"
#include "owl/TMessageBar.h"
#include "tests/support/MenuDriver.h"

namespace {

constexpr UINT CmOpen = 101, CmSave = 102, CmClose = 103;

// Fixed placement; track is passed to the base frame and is the test's parameter.
class THintFrame : public owl::TDecoratedMDIFrame {
public:
  THintFrame(owl::TMDIClient& client, bool track) : owl::TDecoratedMDIFrame("hints", 0, client, track)
  {
    Attr.X = 20;
    Attr.Y = 20;
    Attr.W = 400;
    Attr.H = 300;
  }
  // Gives a hint only for HintStatus, as "hint of <id>" cut to size, and returns the length
  // actually written; any other kind gives 0.
  int GetHintText(UINT id, char* buffer, int size, int hintKind) const override
  {
    if (hintKind != HintStatus)
      return 0;
    std::snprintf(buffer, static_cast<std::size_t>(size), "hint of %u", id);
    return static_cast<int>(std::strlen(buffer));
  }
};

struct TSeen {
  UINT Id;
  std::string Text;
};

class MenuHintTest : public ::testing::TestWithParam<bool> {
protected:
  // The bar is inserted before Create so that it is made along with the frame. The menu is built
  // and set only once the frame has a handle.
  void SetUp() override
  {
    Client = new owl::TMDIClient;
    Frame = new THintFrame(*Client, GetParam());
    App.SetMainWindow(Frame);
    Bar = new owl::TMessageBar(Frame);
    Frame->Insert(*Bar, owl::alBottom);
    ASSERT_TRUE(Frame->Create());
    // Kept in a field because WalkTheMenu reads the highlighted position and the ids from this
    // popup.
    File = ::CreatePopupMenu();
    ::AppendMenuA(File, MF_STRING, CmOpen, "&Open");
    ::AppendMenuA(File, MF_STRING, CmSave, "&Save");
    ::AppendMenuA(File, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuA(File, MF_STRING, CmClose, "&Close");
    HMENU bar = ::CreateMenu();
    ::AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(File), "&File");
    ASSERT_TRUE(Frame->SetMenu(bar));
    Frame->ShowWindow(SW_SHOW);
    Frame->UpdateWindow();
  }

  // Walks down the open File menu, noting each highlighted entry and what
  // the bar shows while it is highlighted.
  std::vector<TSeen> WalkTheMenu()
  {
    std::vector<TSeen> seen;
    HWND frame = Frame->GetHandle();
    // 'f' is the mnemonic of "&File". The callback may run more than once per highlight, so an id
    // equal to the last one noted is skipped; returning true stops the walk.
    const bool ran = testing_support::RunInOpenMenu(frame, 'f', [&] {
      const int pos = testing_support::HighlightedEntry(File);
      if (pos >= 0) {
        const UINT id = ::GetMenuItemID(File, pos);
        if (seen.empty() || seen.back().Id != id)
          seen.push_back({id, Bar->GetText()});
      }
      if (seen.size() >= 3)
        return true;
      // Down steps over the separator, so Open, Save and Close are highlighted in turn.
      testing_support::PressMenuKey(frame, VK_DOWN);
      return false;
    });
    EXPECT_TRUE(ran) << "the menu did not open and close";
    return seen;
  }

  owl::TApplication App{"menu hints"};
  owl::TMDIClient* Client = nullptr;
  THintFrame* Frame = nullptr;
  owl::TMessageBar* Bar = nullptr;
  HMENU File = nullptr;
};

// With tracking off the bar keeps "ready" throughout. Either way, "ready" is back once the menu
// closes.
TEST_P(MenuHintTest, TheBarShowsTheHighlightedEntrysHintUntilTheMenuCloses)
{
  const bool tracking = GetParam();
  Bar->SetText("ready");
  const std::vector<TSeen> seen = WalkTheMenu();
  // Open, Save, then Close (the separator is never highlighted).
  ASSERT_EQ(3u, seen.size());
  EXPECT_EQ(CmOpen, seen[0].Id);
  EXPECT_EQ(CmSave, seen[1].Id);
  EXPECT_EQ(CmClose, seen[2].Id);
  for (const TSeen& s : seen)
    EXPECT_EQ(tracking ? "hint of " + std::to_string(s.Id) : std::string("ready"), s.Text) << s.Id;
  EXPECT_STREQ("ready", Bar->GetText());
}

// Names the two runs with the suffixes On and Off.
INSTANTIATE_TEST_SUITE_P(Tracking, MenuHintTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });

// Text set while a hint shows is kept underneath it; clearing the hint with nullptr brings back
// the latest text, "two", not "one".
TEST(MessageBarTest, TextSetUnderAHintShowsWhenTheHintGoes)
{
  owl::TMessageBar bar(nullptr);
  bar.SetText("one");
  bar.SetHintText("hint");
  EXPECT_STREQ("hint", bar.GetText());
  bar.SetText("two");
  EXPECT_STREQ("hint", bar.GetText());
  bar.SetHintText(nullptr);
  EXPECT_STREQ("two", bar.GetText());
}

} // namespace
