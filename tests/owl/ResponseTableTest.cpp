// Response tables and command routing of the class layer, with real windows.
#include <windows.h>
#include <gtest/gtest.h>
#include <string>
#include "owl/TApplication.h"
#include "owl/TCommandEnabler.h"
#include "owl/TFrameWindow.h"
#include "owl/TMDIChild.h"
#include "owl/TMDIClient.h"
#include "owl/TMDIFrame.h"

namespace {

std::string Calls;

class TChild : public owl::TWindow {
public:
  explicit TChild(owl::TWindow* parent) : owl::TWindow(parent) { Attr.Style |= WS_TABSTOP; }
  void CmChild() { Calls += "child;"; }
  void EvSize(UINT, const owl::TSize& s) { Calls += "size" + std::to_string(s.cx) + ";"; }
  DECLARE_RESPONSE_TABLE(TChild);
};
DEFINE_RESPONSE_TABLE1(TChild, owl::TWindow)
  EV_COMMAND(1002, CmChild),
  EV_WM_SIZE,
END_RESPONSE_TABLE;

class TFrame : public owl::TFrameWindow {
public:
  TFrame() : owl::TFrameWindow(nullptr, "frame") {}
  void CmFrame() { Calls += "frame;"; }
  void CmChildAtFrame() { Calls += "frame-child;"; }
  void CeFrame(owl::TCommandEnabler& ce) { ce.Enable(false); }
  DECLARE_RESPONSE_TABLE(TFrame);
};
DEFINE_RESPONSE_TABLE1(TFrame, owl::TFrameWindow)
  EV_COMMAND(1001, CmFrame),
  EV_COMMAND(1002, CmChildAtFrame),
  EV_COMMAND_ENABLE(1005, CeFrame),
END_RESPONSE_TABLE;

class TApp : public owl::TApplication {
public:
  void CmApp() { Calls += "app;"; }
  LRESULT EvUser(WPARAM wp, LPARAM) { Calls += "user" + std::to_string(wp) + ";"; return 7; }
  DECLARE_RESPONSE_TABLE(TApp);
};
DEFINE_RESPONSE_TABLE1(TApp, owl::TApplication)
  EV_COMMAND(1003, CmApp),
  EV_MESSAGE(WM_USER, EvUser),
  EV_COMMAND(1005, CmApp),
END_RESPONSE_TABLE;

class RoutingTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    Calls.clear();
    Frame = new TFrame;
    Child = new TChild(Frame);
    Frame->SetClientWindow(Child);
    App.SetMainWindow(Frame);
    ASSERT_TRUE(Frame->Create());
    Frame->ShowWindow(SW_SHOW);
    SetFocus(Child->GetHandle());
    Calls.clear();
  }
  bool Enabled(UINT id)
  {
    owl::TCommandEnabler ce(id);
    Frame->EvCommandEnable(ce);
    return ce.IsEnabled();
  }
  TApp App;
  TFrame* Frame = nullptr; // owned by App
  TChild* Child = nullptr; // owned by Frame
};

TEST_F(RoutingTest, CommandsGoToTheFocusChainThenTheFrameThenTheApplication)
{
  struct { UINT id; const char* calls; } cases[] = {
    {1002, "child;"},  // the focus window first, though the frame handles it too
    {1001, "frame;"},
    {1003, "app;"},
    {1004, ""},        // nobody: default handling, nothing called
  };
  for (auto& c : cases) {
    Calls.clear();
    SendMessageA(Frame->GetHandle(), WM_COMMAND, MAKEWPARAM(c.id, 0), 0);
    EXPECT_EQ(c.calls, Calls) << c.id;
  }
}

// A command entry answers a click: a menu's, an accelerator's, a control's
// BN_CLICKED; none of a control's other notifications, so that a double
// click on a button is not one command more, nor a change of a list's
// selection (whose code is the accelerator's) a command.
TEST_F(RoutingTest, ACommandEntryAnswersClicksOnly)
{
  HWND button = CreateWindowA("BUTTON", "b", WS_CHILD | BS_OWNERDRAW, 0, 0, 20, 20, Child->GetHandle(),
                              reinterpret_cast<HMENU>(1002), GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(nullptr, button);
  const struct { const char* What; UINT Code; HWND Control; const char* Calls; } cases[] = {
    {"a menu's choice", 0, nullptr, "child;"},
    {"an accelerator", 1, nullptr, "child;"},
    {"a button's click", BN_CLICKED, button, "child;"},
    {"a button's double click", BN_DOUBLECLICKED, button, ""},
    {"a button losing the focus", BN_KILLFOCUS, button, ""},
    {"a list's change of selection", CBN_SELCHANGE, button, ""},
    {"an edit's change of text", EN_CHANGE, button, ""},
  };
  for (const auto& c : cases) {
    Calls.clear();
    SendMessageA(Child->GetHandle(), WM_COMMAND, MAKEWPARAM(1002, c.Code), reinterpret_cast<LPARAM>(c.Control));
    EXPECT_EQ(c.Calls, Calls) << c.What;
  }
  DestroyWindow(button);
}

// A key's command (an accelerator's code 1) runs only while the command is
// on, whether or not a menu lists it; a menu's choice is the menu's to gray.
TEST_F(RoutingTest, AKeysCommandRunsOnlyWhileItIsOn)
{
  const struct { UINT Id; UINT Code; const char* Calls; } cases[] = {
    {1005, 1, ""},     // its enabler says no
    {1004, 1, ""},     // nobody handles it
    {1003, 1, "app;"}, // on: handled, no enabler
    {1005, 0, "app;"},
  };
  for (const auto& c : cases) {
    Calls.clear();
    SendMessageA(Frame->GetHandle(), WM_COMMAND, MAKEWPARAM(c.Id, c.Code), 0);
    EXPECT_EQ(c.Calls, Calls) << c.Id << " code " << c.Code;
  }
}

TEST_F(RoutingTest, MessagesTheMainWindowDoesNotHandleReachTheApplication)
{
  EXPECT_EQ(7, SendMessageA(Frame->GetHandle(), WM_USER, 4, 0));
  EXPECT_EQ("user4;", Calls);
}

TEST_F(RoutingTest, CrackedMessagesReachTheirHandler)
{
  SetWindowPos(Frame->GetHandle(), nullptr, 0, 0, 300, 200, SWP_NOZORDER);
  RECT r;
  GetClientRect(Frame->GetHandle(), &r);
  EXPECT_NE(std::string::npos, Calls.find("size" + std::to_string(r.right) + ";")) << Calls;
}

TEST_F(RoutingTest, CommandsWithoutAnEnablerAreEnabledExactlyWhenHandled)
{
  EXPECT_TRUE(Enabled(1001));
  EXPECT_TRUE(Enabled(1002));
  EXPECT_TRUE(Enabled(1003));
  EXPECT_FALSE(Enabled(1004));
  EXPECT_FALSE(Enabled(1005)); // its enabler says no, though the application handles it
  EXPECT_EQ("", Calls);        // asking calls no command handler
}

// An MDI frame of its own application, shown.
class MdiFrameTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    Calls.clear();
    Client = new owl::TMDIClient;
    Frame = new owl::TMDIFrame("mdi frame", 0, *Client);
    App.SetMainWindow(Frame);
    ASSERT_TRUE(Frame->Create());
    Frame->ShowWindow(SW_SHOW);
  }
  // A document window whose client is a TChild, not yet created.
  owl::TMDIChild* NewDocument()
  {
    auto* child = new owl::TMDIChild(*Client, "document");
    child->SetClientWindow(new TChild(child));
    return child;
  }
  TApp App;
  owl::TMDIClient* Client = nullptr; // owned by Frame
  owl::TMDIFrame* Frame = nullptr;   // owned by App
};
class MdiRoutingTest : public MdiFrameTest {};
class MdiCaptionTest : public MdiFrameTest {};

// A document window's own client takes its commands even when no window of
// the program has the focus (a menu chosen while another program is active).
TEST_F(MdiRoutingTest, TheActiveDocumentsClientGetsCommandsWithoutTheFocus)
{
  owl::TMDIChild* child = NewDocument();
  ASSERT_TRUE(child->Create());
  child->ShowWindow(SW_SHOW);
  SetFocus(nullptr);
  ASSERT_EQ(nullptr, GetFocus());
  Calls.clear();
  SendMessageA(Frame->GetHandle(), WM_COMMAND, MAKEWPARAM(1002, 0), 0);
  EXPECT_EQ("child;", Calls);
  Calls.clear();
  SendMessageA(Frame->GetHandle(), WM_COMMAND, MAKEWPARAM(1003, 0), 0);
  EXPECT_EQ("app;", Calls);
}

// A window of the frame outside the client, as a bar or a panel is, whose
// own control id 1002 is not the frame's command 1002.
class TBar : public owl::TWindow {
public:
  explicit TBar(owl::TWindow* parent) : owl::TWindow(parent) {}
  void CmBar() { Calls += "bar;"; }
  DECLARE_RESPONSE_TABLE(TBar);
};
DEFINE_RESPONSE_TABLE1(TBar, owl::TWindow)
  EV_COMMAND(1002, CmBar),
END_RESPONSE_TABLE;

// With the focus in such a window the commands still go to the active
// document, and are enabled by it.
TEST_F(MdiRoutingTest, WithTheFocusOutsideTheClientTheActiveDocumentGetsTheCommands)
{
  auto* bar = new TBar(Frame);
  ASSERT_TRUE(bar->Create());
  owl::TMDIChild* child = NewDocument();
  ASSERT_TRUE(child->Create());
  child->ShowWindow(SW_SHOW);
  SetFocus(bar->GetHandle());
  ASSERT_EQ(bar->GetHandle(), GetFocus());
  Calls.clear();
  SendMessageA(Frame->GetHandle(), WM_COMMAND, MAKEWPARAM(1002, 0), 0);
  EXPECT_EQ("child;", Calls);
  SendMessageA(Frame->GetHandle(), WM_COMMAND, MAKEWPARAM(1003, 0), 0);
  EXPECT_EQ("child;app;", Calls);
  // Without a document the bar is not taken for one.
  child->Destroy();
  SetFocus(bar->GetHandle());
  Calls.clear();
  SendMessageA(Frame->GetHandle(), WM_COMMAND, MAKEWPARAM(1002, 0), 0);
  EXPECT_EQ("", Calls);
  owl::TCommandEnabler ce(1002);
  Frame->EvCommandEnable(ce);
  EXPECT_FALSE(ce.IsEnabled());
}

// Over maximized documents the frame's caption names the active one, also
// right after a new maximized one was made (the system takes the title
// before the new window is active).
TEST_F(MdiCaptionTest, TheCaptionNamesTheActiveMaximizedDocument)
{
  auto caption = [this] {
    char text[128] = "";
    GetWindowTextA(Frame->GetHandle(), text, sizeof text);
    return std::string(text);
  };
  auto open = [this](const char* title) {
    auto* child = new owl::TMDIChild(*Client, title);
    child->Attr.Style |= WS_MAXIMIZE;
    EXPECT_TRUE(child->Create());
    return child;
  };
  open("first");
  EXPECT_EQ("mdi frame - [first]", caption());
  owl::TMDIChild* second = open("second");
  EXPECT_EQ("mdi frame - [second]", caption());
  second->SetCaption("renamed");
  EXPECT_EQ("mdi frame - [renamed]", caption());
  second->Destroy();
  EXPECT_EQ("mdi frame - [first]", caption());
}

TEST_F(RoutingTest, ClosingTheMainWindowAsksTheApplicationAndEndsTheLoop)
{
  PostMessageA(Frame->GetHandle(), WM_CLOSE, 0, 0);
  EXPECT_EQ(0, App.MessageLoop());
  EXPECT_EQ(nullptr, Frame->GetHandle());
}

} // namespace
