// Mailing a document from the running program: one PDF attachment of every
// page handed to the MAPI32.DLL stand-in with the compose dialog, read back
// with pdfinfo, and no file left behind; a missing library and a failing
// call are said so.
#include <windows.h>
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <string>
#include "base/SettingsStore.h"
#include "resources/CommandIds.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/MapiSupport.h"
#include "tests/support/PrintTestSupport.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;
using mail_tests::TMapiStandIn;

namespace {

const DWORD Patience = 30000;

// The document's window in the main window's MDI client.
HWND DocumentWindow(HWND main)
{
  return ::FindWindowExA(::FindWindowExA(main, nullptr, "MDIClient", nullptr), nullptr, "OwlMDIChild", nullptr);
}

bool HasPageView(HWND main)
{
  HWND child = DocumentWindow(main);
  return child && ::IsWindowVisible(child);
}

// The captions of the program's visible top-level windows, for a failure's message.
std::string ProgramWindows(DWORD pid)
{
  struct TCollect {
    DWORD Pid;
    std::string Text;
  } collect{pid, ""};
  ::EnumWindows([](HWND w, LPARAM p) -> BOOL {
    auto* c = reinterpret_cast<TCollect*>(p);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(w, &owner);
    if (owner == c->Pid && ::IsWindowVisible(w)) {
      char cls[64] = "", caption[128] = "";
      ::GetClassNameA(w, cls, sizeof cls);
      ::GetWindowTextA(w, caption, sizeof caption);
      c->Text += std::string("[") + cls + " \"" + caption + "\"] ";
    }
    return TRUE;
  }, reinterpret_cast<LPARAM>(&collect));
  HWND main = WaitForProcessWindow(pid, "Orvenwick.Velmora", nullptr, 100);
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (main && ::GetGUIThreadInfo(::GetWindowThreadProcessId(main, nullptr), &info)) {
    collect.Text += "focus";
    for (HWND w = info.hwndFocus; w; w = ::GetParent(w)) {
      char cls[64] = "";
      ::GetClassNameA(w, cls, sizeof cls);
      collect.Text += std::string(" < ") + cls;
    }
    char cls[64] = "";
    ::GetClassNameA(info.hwndActive, cls, sizeof cls);
    collect.Text += std::string(" active ") + cls;
  }
  char temp[MAX_PATH] = "";
  ::GetTempPathA(sizeof temp, temp);
  WIN32_FIND_DATAA found;
  HANDLE find = ::FindFirstFileA((std::string(temp) + "velmora_mail_*").c_str(), &found);
  if (find != INVALID_HANDLE_VALUE) {
    collect.Text += std::string(" mail folder ") + found.cFileName;
    ::FindClose(find);
  }
  return collect.Text;
}

int PdfPages(const std::string& windowsPath)
{
  std::string output;
  const std::string script = "pdfinfo '" + mail_tests::UnixPath(windowsPath) + "' | awk '/^Pages:/ {print $2}'";
  if (print_testing::RunUnixScript(script, 60000, &output) != 0)
    return -1;
  return std::atoi(output.c_str());
}

class MailTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    WriteSettingString("General", "Version", "2.00");
    // No scanner is looked for at start-up: the document alone is tested.
    WriteSettingInt("General", "AskForScanner", 1);
  }
  void TearDown() override
  {
    if (Main && Program.Running()) {
      ::PostMessageA(Main, WM_CLOSE, 0, 0);
      Program.WaitForExit(Patience);
    }
  }

  // The program with the three-page TIFF open as its one document.
  void StartWithDocument()
  {
    const std::string file = WinePath(VELMORA_IMAGE_FIXTURES_UNIX) + "three-pages.tif";
    ASSERT_TRUE(Program.Start(BinDir() + "velmora.exe", "\"" + file + "\""));
    Main = WaitForProcessWindow(Program.Id(), "Orvenwick.Velmora", nullptr, Patience);
    ASSERT_NE(nullptr, Main);
    ASSERT_TRUE(WaitUntil([&] { return HasPageView(Main); }, Patience)) << "the document did not open";
    // The user's click on the document window makes it the active one.
    HWND client = ::FindWindowExA(Main, nullptr, "MDIClient", nullptr);
    HWND child = DocumentWindow(Main);
    ::SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
    // A command posted from now on reaches this document: the frame gives
    // its commands to the active document window when it handles them, and
    // what the activation posted comes out of the queue before them.
    ASSERT_TRUE(WaitUntil([&] { return ::SendMessageA(client, WM_MDIGETACTIVE, 0, 0) ==
                                       reinterpret_cast<LRESULT>(child); }, Patience));
  }

  void Mail() { ::PostMessageA(Main, WM_COMMAND, MAKEWPARAM(CM_EMAIL, 0), 0); }

  // The next box of the program with that caption: its text, after OK.
  std::string AnswerBox(const char* caption)
  {
    HWND box = WaitForProcessWindow(Program.Id(), "#32770", caption, Patience);
    if (!box)
      return "<no box> " + ProgramWindows(Program.Id());
    const std::string text = MessageBoxText(box);
    PressDialogButton(box, IDOK);
    return text;
  }

  TestProcess Program;
  HWND Main = nullptr;
};

TEST_F(MailTest, ADocumentIsMailedAsOnePdfOfItsPagesAndNoFileStays)
{
  TMapiStandIn mapi(true);
  ASSERT_TRUE(mapi.IsInstalled());
  StartWithDocument();
  Mail();
  ASSERT_TRUE(WaitUntil([&] { return mapi.Count("COPIED") == 1; }, 60000))
    << "nothing was mailed; windows: " << ProgramWindows(Program.Id());

  EXPECT_EQ(1, mapi.Count("MAPISendMail"));
  const std::string call = mapi.Find("MAPISendMail ");
  EXPECT_NE(std::string::npos, call.find("session=0 ")) << call;
  EXPECT_NE(std::string::npos, call.find("parent=set parentIsWindow=1")) << "the main window is the parent: " << call;
  EXPECT_NE(std::string::npos, call.find("flags=8 reserved=0")) << "MAPI_DIALOG: " << call;
  EXPECT_EQ("reserved=0 flags=0 recips=0 files=1 originator=none", mapi.Find("MESSAGE "));
  for (const char* empty : {"SUBJECT ", "TEXT ", "TYPE ", "DATE ", "CONVERSATION "})
    EXPECT_EQ("null", mapi.Find(empty)) << empty;
  EXPECT_EQ("reserved=0 flags=0 position=-1 type=none", mapi.Find("FILE "));
  EXPECT_EQ("\"three-pages.pdf\"", mapi.Find("NAME "));
  const std::string path = mapi.Find("PATH ");
  EXPECT_NE(std::string::npos, path.find("\\three-pages.pdf\"")) << path;

  EXPECT_EQ(3, PdfPages(mapi.CopiesFolder() + "three-pages.pdf")) << "the attachment is not the document's pages";
  const std::string attached = path.size() > 2 ? path.substr(1, path.size() - 2) : path;
  EXPECT_TRUE(WaitUntil([&] { return !FileExists(attached); }, Patience)) << "the attachment stayed";
  const std::string folder = attached.substr(0, attached.find_last_of('\\'));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, ::GetFileAttributesA(folder.c_str())) << "its folder stayed";
  EXPECT_TRUE(HasPageView(Main)) << "the document stays open";
}

TEST_F(MailTest, WithoutTheMailLibraryMailingSaysSoAndLeavesNothing)
{
  TMapiStandIn mapi(false);
  ASSERT_FALSE(FileExists(mail_tests::SystemMapiPath()));
  StartWithDocument();
  Mail();
  EXPECT_EQ("Unable to find MAPI32 Library", AnswerBox("Error"));
  EXPECT_EQ(0, mapi.Count("MAPISendMail"));
  EXPECT_TRUE(HasPageView(Main));
}

TEST_F(MailTest, AFailingCallShowsItsText)
{
  TMapiStandIn mapi(true, "2");
  ASSERT_TRUE(mapi.IsInstalled());
  StartWithDocument();
  Mail();
  EXPECT_EQ("Undefined Failure", AnswerBox("Error"));
  EXPECT_EQ(1, mapi.Count("MAPISendMail"));
}

} // namespace
