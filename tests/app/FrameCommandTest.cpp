// The application object in this process with its real main window: the
// frame commands' enablers asked as a menu asks them, the commands sent as
// the menu sends them, the main window's messages and their answers; and
// the command line, request atoms and the help viewer's command line as
// plain functions.
#include <windows.h>
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>
#include "base/AppMessages.h"
#include "app/CommandLine.h"
#include "app/HelpFile.h"
#include "app/ScanDeviceAtom.h"
#include "base/SettingsStore.h"
#include "app/TVelmoraApp.h"
#include "image/PackedDib.h"
#include "document/TVelmoraClient.h"
#include "document/TVelmoraDocument.h"
#include "document/TVelmoraMDIChild.h"
#include "document/TVelmoraPages.h"
#include "owl/Handles.h"
#include "imagefile/FileRegistrations.h"
#include "owl/TCommandEnabler.h"
#include "owl/TFrameWindow.h"
#include "owl/TModule.h"
#include "print/TPropertyStruct.h"
#include "resources/CommandIds.h"
#include "resources/LanguageIds.h"
#include "scan/StillImage.h"
#include "scan/TTwain.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/InProcessApp.h"
#include "tests/support/SheetDriver.h"
#include "tests/support/TwainSupport.h"
#include "owl/TMDIClient.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

namespace {

class FrameCommandTest : public ::testing::Test {
protected:
  static void SetUpTestSuite()
  {
    PrepareInProcessStart();
    App = StartInProcessApp();
    Pump();
  }
  static void TearDownTestSuite()
  {
    delete App;
    App = nullptr;
    ForgetInProcessStart();
  }
  void SetUp() override
  {
    TTwain* twain = App->GetClient()->Twain;
    ASSERT_NE(nullptr, twain);
    twain->TwainAvailable = true;
    twain->DefaultSourceFound = true;
    WriteSettingInt("General", "AlwaysShowInterface", 0);
  }

  static void Pump() { App->PumpWaitingMessages(); }
  static HWND Main() { return App->GetMainWindow()->GetHandle(); }

  // What a menu would show for the command.
  static owl::TCommandEnabler Ask(UINT id)
  {
    owl::TCommandEnabler ce(id, Main());
    App->GetMainWindow()->EvCommandEnable(ce);
    return ce;
  }
  static void Command(UINT id)
  {
    ::SendMessageA(Main(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
    Pump();
  }

  static TVelmoraApp* App;
};

TVelmoraApp* FrameCommandTest::App = nullptr;

TEST_F(FrameCommandTest, ScannerCommandsNeedAScannerAndCopyAPrinterToo)
{
  TTwain* twain = App->GetClient()->Twain;
  const UINT scanning[] = {CM_ACQUIRE_MENU, CM_SELECT_SCANNER};
  const UINT settings[] = {CM_SCANNER_SETTINGS, CM_QUICK_SCANNER, CM_QUICK_RESOLUTION, CM_QUICK_RESOLUTION2,
                           CM_QUICK_COLOR, CM_QUICK_COLOR2};
  struct { bool available, found; int alwaysInterface; bool printer; bool scan, set, copy; } cases[] = {
    {true, true, 0, true, true, true, true},
    {true, true, 1, true, true, false, true},   // the interface always shows: no own settings
    {true, false, 0, true, false, false, false},
    {false, true, 0, true, false, false, false},
    {true, true, 0, false, true, true, false},  // no printer: no copy
  };
  TMyPrinter* printer = App->GetClient()->Printer;
  for (const auto& c : cases) {
    twain->TwainAvailable = c.available;
    twain->DefaultSourceFound = c.found;
    WriteSettingInt("General", "AlwaysShowInterface", c.alwaysInterface);
    App->GetClient()->Printer = c.printer ? (printer ? printer : reinterpret_cast<TMyPrinter*>(1)) : nullptr;
    for (UINT id : scanning) {
      owl::TCommandEnabler ce = Ask(id);
      EXPECT_TRUE(ce.WasHandled());
      EXPECT_EQ(c.scan, ce.IsEnabled()) << id;
    }
    // A settings sheet that is not part of the program yet stays grayed.
    for (UINT id : settings)
      EXPECT_EQ(c.set, Ask(id).IsEnabled()) << id;
    EXPECT_EQ(c.copy, Ask(CM_SCAN_AND_PRINT).IsEnabled());
  }
  App->GetClient()->Printer = printer;
  // Commands without an enabler stay available, whatever the scanner.
  twain->TwainAvailable = false;
  EXPECT_TRUE(Ask(CM_ACQUIRE).IsEnabled());
  EXPECT_TRUE(Ask(CM_FILE_OPEN).IsEnabled());
  EXPECT_TRUE(Ask(CM_SETUP_PRINTER).IsEnabled());
}

TEST_F(FrameCommandTest, OnAWiaSystemTheScannerChoiceIsOffWhileTheWiaLibraryIsBroken)
{
  TTwain* twain = App->GetClient()->Twain;
  SetWiaAvailableOverride(1);
  // No library at all: no WIA road, and the choice is TWAIN's.
  SetWiaLibraryFolder(MakeScratchFolder("frame_no_wia").c_str());
  EXPECT_FALSE(twain->WiaAvailable());
  EXPECT_TRUE(Ask(CM_SELECT_SCANNER).IsEnabled());
  // A library without its export is a broken installation.
  const std::string broken = MakeScratchFolder("frame_broken_wia");
  ASSERT_TRUE(::CopyFileA((BinDir() + "qv_pdf.dll").c_str(), (broken + "qv_wia.dll").c_str(), FALSE));
  SetWiaLibraryFolder(broken.c_str());
  {
    scan_tests::TBoxAnswerer box("GetLastError", IDOK);
    twain->CmSelectSource();
    EXPECT_NE("<no box>", box.Text());
  }
  EXPECT_FALSE(Ask(CM_SELECT_SCANNER).IsEnabled());
  EXPECT_TRUE(Ask(CM_ACQUIRE_MENU).IsEnabled()) << "only the choice needs the library";
  // The library is there again: the chooser opens (and is cancelled).
  SetEnvironmentVariableA("VELMORA_TEST_WIA", MakeScratchFolder("frame_wia_record").c_str());
  SetWiaLibraryFolder((TestBinDir() + "wia\\").c_str());
  twain->CmSelectSource();
  EXPECT_TRUE(Ask(CM_SELECT_SCANNER).IsEnabled());
  SetWiaLibraryFolder(nullptr);
  SetWiaAvailableOverride(-1);
}

TEST_F(FrameCommandTest, ARequestThatNamesAWiaDeviceByItsIdentifierOnlyScansWithThatDevice)
{
  const std::string record = MakeScratchFolder("frame_wia_id_request");
  scan_tests::WriteControlFile(record, "Wia", {{"Answer", "-3"}, {"Pages", "0"}});
  SetEnvironmentVariableA("VELMORA_TEST_WIA", record.c_str());
  SetWiaAvailableOverride(1);
  SetWiaLibraryFolder((TestBinDir() + "wia\\").c_str());
  WriteSettingString("General", "DefaultScanner", "Other");
  WriteSettingString("General", "DefaultScannerID", "{6BDD1FC6-810F-11D0-BEC7-08002BE2092F}\\0002");
  TScanDevice asked{};
  std::snprintf(asked.cScanningDeviceID, sizeof asked.cScanningDeviceID, "%s",
                "{6BDD1FC6-810F-11D0-BEC7-08002BE2092F}\\0001");
  for (WPARAM code : {WMU_SCAN, WMU_SCAN_AND_PRINT}) {
    SCOPED_TRACE(code);
    ::DeleteFileA((record + "record.txt").c_str());
    const std::string text = BuildScanDeviceAtom(asked);
    ASSERT_EQ(std::string::npos, text.find("name=")) << text;
    ATOM atom = ::GlobalAddAtomA(text.c_str());
    ASSERT_NE(0, atom);
    App->ProcessWMMessage(code, atom);
    Pump();
    std::vector<std::string> acquired;
    for (const std::string& line : scan_tests::FileLines(record + "record.txt"))
      if (line.compare(0, 8, "ACQUIRE ") == 0)
        acquired.push_back(line.substr(line.find(" name=")));
    EXPECT_EQ((std::vector<std::string>{" name= id={6BDD1FC6-810F-11D0-BEC7-08002BE2092F}\\0001 instance=1"}),
              acquired);
  }
  SetWiaLibraryFolder(nullptr);
  SetWiaAvailableOverride(-1);
  WriteSettingString("General", "DefaultScanner", "-");
  WriteSettingString("General", "DefaultScannerID", "-");
}

TEST_F(FrameCommandTest, TheScanCommandsPassTheirInterfaceChoiceToTheScanner)
{
  const std::string record = MakeScratchFolder("frame_wia_interface");
  scan_tests::WriteControlFile(record, "Wia", {{"Answer", "-3"}, {"Pages", "0"}});
  SetEnvironmentVariableA("VELMORA_TEST_WIA", record.c_str());
  SetWiaAvailableOverride(1);
  SetWiaLibraryFolder((TestBinDir() + "wia\\").c_str());
  WriteSettingString("General", "DefaultScanner", "Flatbed");
  WriteSettingString("General", "DefaultScannerID", "{6BDD1FC6-810F-11D0-BEC7-08002BE2092F}\\0001");
  TTwain* twain = App->GetClient()->Twain;
  // The menu's scan always shows the scanner's interface; the button and
  // the copy follow "always show the interface".
  const struct { UINT command; int always; bool shown; } cases[] = {
    {CM_ACQUIRE_MENU, 0, true}, {CM_ACQUIRE_MENU, 1, true},
    {CM_ACQUIRE, 0, false},     {CM_ACQUIRE, 1, true},
    {CM_SCAN_AND_PRINT, 0, false}, {CM_SCAN_AND_PRINT, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.command) + " always=" + std::to_string(c.always));
    WriteSettingInt("General", "AlwaysShowInterface", c.always);
    twain->LastShowInterface = !c.shown;
    ::DeleteFileA((record + "record.txt").c_str());
    Command(c.command);
    EXPECT_EQ(c.shown, twain->LastShowInterface);
    int acquired = 0;
    for (const std::string& line : scan_tests::FileLines(record + "record.txt"))
      acquired += line.compare(0, 8, "ACQUIRE ") == 0;
    EXPECT_EQ(1, acquired) << "the command did not scan";
  }
  SetWiaLibraryFolder(nullptr);
  SetWiaAvailableOverride(-1);
  WriteSettingInt("General", "AlwaysShowInterface", 0);
  WriteSettingString("General", "DefaultScanner", "-");
  WriteSettingString("General", "DefaultScannerID", "-");
}

TEST_F(FrameCommandTest, ScanCommandsDoNothingWithoutAScannerManager)
{
  TTwain* twain = App->GetClient()->Twain;
  twain->TwainAvailable = false;
  WriteSettingInt("General", "AcquireStart", 0);
  EXPECT_EQ(1, App->ProcessWMMessage(WMU_SCAN, 0));
  EXPECT_EQ(0, ReadSettingInt("General", "AcquireStart", 0));
  EXPECT_EQ(1, App->ProcessWMMessage(WMU_SCAN_AND_PRINT, 1));
  EXPECT_FALSE(twain->ScanRunning());
}

// Runs the application's messages until done answers true or ms pass.
bool PumpUntil(TVelmoraApp* app, const std::function<bool()>& done, DWORD ms)
{
  const ULONGLONG end = ::GetTickCount64() + ms;
  for (;;) {
    app->PumpWaitingMessages();
    if (done())
      return true;
    if (::GetTickCount64() >= end)
      return false;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

int RecordCount(const std::string& start)
{
  int n = 0;
  for (const std::string& line : scan_tests::RecordLines())
    n += line.compare(0, start.size(), start) == 0;
  return n;
}

TEST_F(FrameCommandTest, WhileASourceIsOpenScanAndCopyAreOffAndRequestsWaitForItToClose)
{
  ASSERT_TRUE(scan_tests::InstallTestSource());
  scan_tests::ConfigureSource({{"Sources", "Alpha"}, {"Pages", "1"}, {"CloseRequest", "1"}});
  WriteSettingString("General", "DefaultScanner", "Alpha");
  WriteSettingString("General", "DefaultScannerID", "-");
  WriteSettingInt("General", "AlwaysShowInterface", 1);
  TVelmoraClient* client = App->GetClient();
  TTwain* twain = client->Twain;
  TMyPrinter* printer = client->Printer;
  if (!printer)
    client->Printer = reinterpret_cast<TMyPrinter*>(1); // asked for, never used here
  client->Road.AwaitCommandLineCopy();

  // A plain scan with the source's own window open.
  Command(CM_ACQUIRE);
  ASSERT_TRUE(twain->ScanRunning());
  HWND ui = ::FindWindowA(nullptr, "Velmora Test Source");
  ASSERT_NE(nullptr, ui);
  EXPECT_TRUE(client->Road.CommandLineCopyWaits()) << "a scan took the command line's copy away";
  for (UINT id : {CM_ACQUIRE, CM_ACQUIRE_MENU, CM_SCAN_AND_PRINT})
    EXPECT_FALSE(Ask(id).IsEnabled()) << id;

  // A Copy press that still comes changes nothing; a fax request from
  // another program waits.
  Command(CM_SCAN_AND_PRINT);
  EXPECT_FALSE(client->Road.UnderWay().IsCopy()) << "the Copy press made the open scan a copy";
  EXPECT_EQ(1, App->ProcessWMMessage(WMU_SCAN_AND_PRINT, 1));
  EXPECT_FALSE(client->Road.UnderWay().IsCopy()) << "the request made the open scan a fax";
  Command(CM_ACQUIRE_MENU);
  // Nor does a document's scan of a new page take the open scan's pages.
  auto* other = new TVelmoraDocument(client, App->GetLanguageModule(), "Other");
  other->AddPage("Other", AllocPackedDib(4, 4, 8, 100).Release(), 100, false);
  client->OpenDocumentWindow(other, "Other");
  Pump();
  owl::TCommandEnabler newPage(CM_SCAN_NEW_PAGE, Main());
  other->CeScanNewPage(newPage);
  EXPECT_FALSE(newPage.IsEnabled());
  other->CmScanNewPage();
  EXPECT_FALSE(client->Road.WaitsForScan(other)) << "the open scan's pages would join the document";
  other->GetParentMDIChild()->Destroy(0);
  Pump();
  EXPECT_EQ(1, RecordCount("OPENDS ")) << "a second scan was asked of the source";
  EXPECT_EQ(1, RecordCount("ENABLEDS "));

  // The user closes the source's window: the waiting request scans then,
  // without the interface, and its source closes without a page.
  WriteSettingInt("General", "AlwaysShowInterface", 0);
  ::PostMessageA(ui, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  EXPECT_TRUE(PumpUntil(App, [&] {
    const std::vector<std::string> lines = scan_tests::RecordLines();
    return RecordCount("ENABLEDS ui=0") == 1 && !twain->ScanRunning() && lines.back().compare(0, 8, "CLOSEDS ") == 0;
  }, 15000)) << "the waiting request did not scan";
  App->PumpWaitingMessages();
  EXPECT_EQ(2, RecordCount("ENABLEDS ")) << "only the request waited";
  EXPECT_FALSE(client->Road.UnderWay().IsCopy()) << "the fax that got no page ended";
  for (UINT id : {CM_ACQUIRE, CM_ACQUIRE_MENU, CM_SCAN_AND_PRINT})
    EXPECT_TRUE(Ask(id).IsEnabled()) << id;

  client->Printer = printer;
  client->Road.CopyEndedWithoutScan();
  WriteSettingString("General", "DefaultScanner", "-");
}

TEST_F(FrameCommandTest, ToolbarToggleShowsAndHidesItsBarAndChecksWhenShown)
{
  HWND bar = ::CreateWindowExA(0, "STATIC", "bar", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, Main(), nullptr,
                               nullptr, nullptr);
  ASSERT_NE(nullptr, bar);
  App->SetToolbarWindow(CM_TOGGLE_COPY_BAR, bar);
  owl::TCommandEnabler shown = Ask(CM_TOGGLE_COPY_BAR);
  EXPECT_TRUE(shown.IsEnabled());
  EXPECT_EQ(owl::TCommandEnabler::Checked, shown.GetCheck());
  Command(CM_TOGGLE_COPY_BAR);
  EXPECT_FALSE(::IsWindowVisible(bar));
  EXPECT_EQ(owl::TCommandEnabler::Unchecked, Ask(CM_TOGGLE_COPY_BAR).GetCheck());
  // The program's own bar: checked while shown, hidden and shown again.
  EXPECT_TRUE(Ask(CM_TOGGLE_DRAWING_BAR).IsEnabled());
  EXPECT_EQ(owl::TCommandEnabler::Checked, Ask(CM_TOGGLE_DRAWING_BAR).GetCheck());
  Command(CM_TOGGLE_DRAWING_BAR);
  EXPECT_EQ(owl::TCommandEnabler::Unchecked, Ask(CM_TOGGLE_DRAWING_BAR).GetCheck());
  Command(CM_TOGGLE_DRAWING_BAR);
  EXPECT_EQ(owl::TCommandEnabler::Checked, Ask(CM_TOGGLE_DRAWING_BAR).GetCheck());
  App->SetToolbarWindow(CM_TOGGLE_COPY_BAR, nullptr);
  ::DestroyWindow(bar);
}

TEST_F(FrameCommandTest, ChoosingALanguageChecksOnlyItAndTakesEffectAtTheNextStart)
{
  HMENU menu = ::GetMenu(Main());
  ASSERT_NE(nullptr, menu);
  {
    scan_tests::TBoxAnswerer box("Language", IDOK);
    Command(CM_LANGUAGE_FR);
    EXPECT_EQ("The new language is used the next time Velmora starts.", box.Text());
  }
  {
    scan_tests::TBoxAnswerer box("Language", IDOK);
    Command(CM_LANGUAGE_NL);
    box.Text();
  }
  for (UINT id : {CM_LANGUAGE_DE, CM_LANGUAGE_FR, CM_LANGUAGE_IT, CM_LANGUAGE_NL, CM_LANGUAGE_EN})
    EXPECT_EQ(id == CM_LANGUAGE_NL, (::GetMenuState(menu, id, MF_BYCOMMAND) & MF_CHECKED) != 0) << id;
  char language[8];
  EXPECT_STREQ("Nl", ReadSettingString("General", "Language", "", language, sizeof language));
  EXPECT_STREQ("Nl", App->GetLanguage());
}

TEST_F(FrameCommandTest, AMissingHelpFileIsReportedAndNothingStarts)
{
  for (UINT id : {CM_HELP, CM_TROUBLESHOOTING}) {
    scan_tests::TBoxAnswerer box("Velmora", IDOK);
    Command(id);
    const std::string text = box.Text();
    EXPECT_NE(std::string::npos, text.find("velmora.chm")) << text;
    EXPECT_NE(std::string::npos, text.find("cannot be found")) << text;
  }
}

// Answers this process's open dialog from another thread: types name (when
// given) and presses the button.
class TOpenDialogAnswer {
public:
  TOpenDialogAnswer(const std::string& name, int button) : Name(name), Button(button)
  {
    Thread = ::CreateThread(nullptr, 0, Run, this, 0, nullptr);
  }
  ~TOpenDialogAnswer() { Wait(); }
  bool Wait()
  {
    if (Thread) {
      ::WaitForSingleObject(Thread, 30000);
      ::CloseHandle(Thread);
      Thread = nullptr;
    }
    return Answered;
  }

private:
  static DWORD WINAPI Run(void* p)
  {
    auto* self = static_cast<TOpenDialogAnswer*>(p);
    self->Dialog = WaitForProcessWindow(::GetCurrentProcessId(), "#32770", "Open", 20000);
    if (!self->Dialog)
      return 0;
    // The file name box (cmb13) once the dialog has set itself up.
    HWND nameBox = WaitForDialogControl(self->Dialog, 0x47c, 10000);
    if (!nameBox)
      return 0;
    if (!self->Name.empty())
      ::SendMessageA(nameBox, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(self->Name.c_str()));
    PressDialogButton(self->Dialog, self->Button);
    self->Answered = true;
    return 0;
  }
  std::string Name;
  int Button;
  HANDLE Thread = nullptr;
  HWND Dialog = nullptr;
  bool Answered = false;
};

// A 24-bit BMP file of 5 x 3 pixels.
std::string WriteBmp()
{
  const std::string path = MakeScratchFolder("frame_open") + "page.bmp";
  owl::TGlobalHandle block = AllocPackedDib(5, 3, 24, 200);
  const SIZE_T bytes = ::GlobalSize(block.Get());
  BITMAPFILEHEADER file{};
  file.bfType = 0x4D42;
  file.bfSize = static_cast<DWORD>(sizeof file + bytes);
  file.bfOffBits = sizeof file + sizeof(BITMAPINFOHEADER);
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(&file, sizeof file, 1, f);
  std::fwrite(::GlobalLock(block.Get()), bytes, 1, f);
  ::GlobalUnlock(block.Get());
  std::fclose(f);
  return path;
}

int DocumentWindows(HWND client)
{
  int n = 0;
  for (HWND c = ::GetWindow(client, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
    ++n;
  return n;
}

TEST_F(FrameCommandTest, OpeningAFileKeepsTheFilterOnlyWhenAFileWasChosen)
{
  HWND client = App->GetClient()->GetHandle();
  const int before = DocumentWindows(client);
  ::RegDeleteKeyValueA(HKEY_CURRENT_USER, "Software\\Orvenwick\\Velmora\\General", "LoadFilterIndex");
  {
    TOpenDialogAnswer answer("", IDCANCEL);
    Command(CM_FILE_OPEN);
    EXPECT_TRUE(answer.Wait());
  }
  EXPECT_EQ(-1, ReadSettingInt("General", "LoadFilterIndex", -1)) << "written although cancelled";
  EXPECT_EQ(before, DocumentWindows(client));

  // Still nothing stored: a chosen file stores the type the dialog ended on,
  // here the first, which it opens on by default.
  const std::string bmp = WriteBmp();
  {
    TOpenDialogAnswer answer(bmp, IDOK);
    Command(CM_FILE_OPEN);
    EXPECT_TRUE(answer.Wait());
  }
  Pump();
  EXPECT_EQ(before + 1, DocumentWindows(client)) << "the file opened as a document";
  EXPECT_EQ(1, ReadSettingInt("General", "LoadFilterIndex", -1)) << "not written although a file was chosen";
  ::SendMessageA(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(::GetWindow(client, GW_CHILD)), 0);
  Pump();
}

TEST_F(FrameCommandTest, MessageCodesAnswerOneAndOthersZero)
{
  for (WPARAM code : {WMU_INIT_EASY_DIALOG, WMU_SCAN_PRINT_SETTINGS, WMU_INITIAL_ACTIONS})
    EXPECT_EQ(1, App->ProcessWMMessage(code, 0)) << code;
  EXPECT_EQ(0, App->ProcessWMMessage(0, 0));
  EXPECT_EQ(0, App->ProcessWMMessage(7, 0));
}

TEST_F(FrameCommandTest, ASourceClosedWithoutImagesForgetsTheWaitingDocument)
{
  TVelmoraClient* client = App->GetClient();
  auto* doc = new TVelmoraDocument(client, App->GetLanguageModule(), "Waiting");
  doc->AddPage("Waiting", AllocPackedDib(4, 4, 8, 100).Release(), 100, false);
  client->OpenDocumentWindow(doc, "Waiting");
  Pump();
  // The end of a scan that did not start (no scanner manager), asked for
  // by the document.
  TTwain* twain = client->Twain;
  const bool available = twain->TwainAvailable;
  twain->TwainAvailable = true;
  const std::string folder = scan_tests::SourceFolder();
  SetTwainManagerFolder((folder + "none\\").c_str());
  WriteSettingInt("General", "AcquireStart", 1);
  {
    scan_tests::TBoxAnswerer box("Error", IDOK);
    doc->CmScanNewPageCore(false);
    box.Text();
  }
  SetTwainManagerFolder(nullptr);
  twain->TwainAvailable = available;
  EXPECT_TRUE(PumpUntil(App, [&] { return !client->Road.Busy(); }, 15000));
  EXPECT_FALSE(client->Road.WaitsForScan(doc));
  EXPECT_EQ(0, ReadSettingInt("General", "AcquireStart", 1));
  EXPECT_FALSE(client->Road.UnderWay().IsCopy()) << "the next Copy press prints";
  EXPECT_EQ(1, doc->GetPages()->GetPageCount()) << "the document itself stays";
  doc->GetParentMDIChild()->Destroy(0);
  Pump();
}

// The command ids a menu's items carry, through its submenus; the system's
// own items (a document window's menu in the bar) are not commands.
void CollectMenuIds(HMENU menu, std::set<UINT>& ids)
{
  for (int i = 0; menu && i < ::GetMenuItemCount(menu); ++i) {
    if (HMENU sub = ::GetSubMenu(menu, i)) {
      CollectMenuIds(sub, ids);
      continue;
    }
    const UINT id = ::GetMenuItemID(menu, i);
    if (id != 0 && id < SC_SIZE)
      ids.insert(id);
  }
}

// Lets owner prepare every popup of menu as when the user opens it.
void OpenPopups(HWND owner, HMENU menu)
{
  for (int i = 0; menu && i < ::GetMenuItemCount(menu); ++i)
    if (HMENU sub = ::GetSubMenu(menu, i)) {
      ::SendMessageA(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), MAKELPARAM(i, FALSE));
      OpenPopups(owner, sub);
    }
}

bool Grayed(HMENU menu, UINT id)
{
  const UINT state = ::GetMenuState(menu, id, MF_BYCOMMAND);
  EXPECT_NE(0xFFFFFFFFu, state) << id << " is in no menu";
  return state != 0xFFFFFFFFu && (state & MF_GRAYED) != 0;
}

// Buttons that only a tool bar, the simple-mode panel or a document's
// status bar carries: the bars check those.
const std::set<UINT> OnlyOnBars = {
  CM_QUICK_SCANNER, CM_QUICK_PRINT, CM_QUICK_PRINT2, CM_QUICK_RESOLUTION, CM_QUICK_RESOLUTION2,
  CM_QUICK_COLOR, CM_QUICK_COLOR2,
  CM_TOOL_ZOOM, CM_TOOL_SELECTION, CM_TOOL_DRAW, CM_VIEW_PREVIEW, CM_VIEW_IMAGE,
  CM_DRAW_PIPETTE, CM_DRAW_FREEHAND, CM_DRAW_LINE, CM_DRAW_RECTANGLE, CM_DRAW_ELLIPSE, CM_DRAW_TEXT,
  CM_CHANGE_COLOR, CM_CHANGE_PEN_SIZE, CM_UNDO, CM_NEXT_PAGE, CM_PREVIOUS_PAGE,
};

// Page-tree entries whose document commands are not part of the program
// yet: they are shown grayed until their work comes.
const std::set<UINT> AwaitingTheirWork = {CM_SCAN_NEW_PAGE, CM_NEW_PAGE_FROM_CLIPBOARD, CM_LOAD_NEW_PAGE};

TEST_F(FrameCommandTest, EveryHandledCommandIsInAMenuAndEveryMenuEntryIsHandled)
{
  TVelmoraClient* client = App->GetClient();
  auto* doc = new TVelmoraDocument(client, App->GetLanguageModule(), "Menus");
  doc->AddPage("Menus", AllocPackedDib(4, 4, 8, 100).Release(), 100, false);
  doc->AddPage("Menus", AllocPackedDib(4, 5, 8, 100).Release(), 100, false);
  client->OpenDocumentWindow(doc, "Menus");
  Pump();

  std::set<UINT> inMainMenu, inPageMenu;
  CollectMenuIds(::GetMenu(Main()), inMainMenu);
  owl::TMenuHandle pageMenu(App->GetLanguageModule()->LoadMenu(IDM_PAGE_TREE_POPUP));
  ASSERT_TRUE(pageMenu);
  CollectMenuIds(pageMenu.Get(), inPageMenu);
  ASSERT_FALSE(inMainMenu.empty());
  ASSERT_FALSE(inPageMenu.empty());

  owl::TEventHandler* handlers[] = {App, App->GetMainWindow(), client, doc, doc->GetPages()};
  auto handled = [&](UINT id) {
    for (owl::TEventHandler* h : handlers) {
      owl::TEventInfo probe(WM_COMMAND, id, 0);
      probe.Id = id;
      probe.Probe = true;
      if (h->Find(probe))
        return true;
    }
    return false;
  };
  int commands = 0;
  for (UINT id = 1; id < SC_SIZE; ++id) {
    if (!handled(id))
      continue;
    ++commands;
    if (OnlyOnBars.count(id))
      continue;
    EXPECT_TRUE(inMainMenu.count(id) || inPageMenu.count(id)) << "command " << id << " is in no menu";
  }
  EXPECT_GT(commands, 40);
  for (UINT id : inMainMenu)
    EXPECT_TRUE(handled(id)) << "main menu entry " << id << " has no handler";
  // The page tree's popup sends its commands to the document window alone.
  HMENU popup = ::GetSubMenu(pageMenu.Get(), 0);
  ::SendMessageA(doc->GetHandle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
  for (UINT id : inPageMenu) {
    if (doc->HandlesCommand(id))
      continue;
    EXPECT_TRUE(AwaitingTheirWork.count(id)) << "page menu entry " << id << " has no handler";
    EXPECT_TRUE(Grayed(popup, id)) << "page menu entry " << id << " looks available and does nothing";
  }
  doc->GetParentMDIChild()->Destroy(0);
  Pump();
}

TEST_F(FrameCommandTest, MenusGrayWhatIsNotBuiltAndWhatNeedsADocument)
{
  HMENU bar = ::GetMenu(Main());
  ASSERT_NE(nullptr, bar);
  OpenPopups(Main(), bar);
  // The About box and the bars are there.
  EXPECT_FALSE(Grayed(bar, CM_ABOUT));
  for (UINT id : {CM_TOGGLE_MAIN_BAR, CM_TOGGLE_VIEW_BAR, CM_TOGGLE_COPY_BAR, CM_TOGGLE_QUICK_BAR,
                  CM_TOGGLE_DRAWING_BAR, CM_TOGGLE_SIMPLE_BAR})
    EXPECT_FALSE(Grayed(bar, id)) << id;
  for (UINT id : {CM_PRINT_SETTINGS, CM_OPTIONS, CM_SCANNER_SETTINGS})
    EXPECT_FALSE(Grayed(bar, id)) << id;
  // What works is available; a document's commands only with a document.
  for (UINT id : {CM_FILE_OPEN, CM_SETUP_PRINTER, CM_EXIT, CM_HELP, CM_ACQUIRE_MENU, CM_LANGUAGE_NL})
    EXPECT_FALSE(Grayed(bar, id)) << id;
  for (UINT id : {CM_PRINT_BUTTON, CM_PRINT_MENU, CM_FAX_MENU, CM_RENUMBER_PAGES, CM_CASCADE_CHILDREN})
    EXPECT_TRUE(Grayed(bar, id)) << id << " without a document";

  TVelmoraClient* client = App->GetClient();
  auto* doc = new TVelmoraDocument(client, App->GetLanguageModule(), "Grayed");
  doc->AddPage("Grayed", AllocPackedDib(4, 4, 8, 100).Release(), 100, false);
  client->OpenDocumentWindow(doc, "Grayed");
  Pump();
  OpenPopups(Main(), bar);
  for (UINT id : {CM_PRINT_BUTTON, CM_PRINT_MENU, CM_FAX_MENU, CM_RENUMBER_PAGES, CM_CASCADE_CHILDREN})
    EXPECT_FALSE(Grayed(bar, id)) << id << " with a document";
  // The Window menu lists the document windows.
  bool listed = false;
  for (int i = 0; i < ::GetMenuItemCount(bar); ++i)
    if (HMENU sub = ::GetSubMenu(bar, i))
      for (int j = 0; j < ::GetMenuItemCount(sub); ++j)
        listed = listed || ::GetMenuItemID(sub, j) >= static_cast<UINT>(owl::TMDIClient::FirstChildId);
  EXPECT_TRUE(listed) << "no document window in the Window menu";
  doc->GetParentMDIChild()->Destroy(0);
  Pump();
}

TEST_F(FrameCommandTest, StatusLineNamesTheDeviceAndItsKind)
{
  struct { const char* name; const char* id; const char* shown; } cases[] = {
    {"WIA-Flatbed", "-", "Scanner: Flatbed (WIA)"},
    {"Alpha", "-", "Scanner: Alpha (TWAIN)"},
    {"Alpha", "", "Scanner: Alpha (TWAIN)"}, // an empty identifier is none
    {"Camera", "{6BDD1FC6-810F-11D0-BEC7-08002BE2092F}\\0001", "Scanner: Camera (WIA)"},
  };
  for (const auto& c : cases) {
    WriteSettingString("General", "DefaultScanner", c.name);
    WriteSettingString("General", "DefaultScannerID", c.id);
    App->ProcessWMMessage(WMU_SCAN_PRINT_SETTINGS, 0);
    EXPECT_EQ(0u, App->GetStatusText().find(c.shown)) << App->GetStatusText();
    EXPECT_NE(std::string::npos, App->GetStatusText().find("Copies: 1")) << App->GetStatusText();
    EXPECT_EQ('\0', App->GetScanDevice().cScanningDevice[0]) << "the next scan reads the default afresh";
  }
}

// With no scanner stored the line names the manager's default source; the
// scanning commands' flag is not the status line's to change.
TEST_F(FrameCommandTest, StatusLineReadsTheDefaultSourceWithoutChangingWhetherOneWasFound)
{
  TTwain* twain = App->GetClient()->Twain;
  WriteSettingString("General", "DefaultScanner", "-");
  WriteSettingString("General", "DefaultScannerID", "-");
  char name[100];
  twain->GetDefaultScannerID(name, sizeof name);
  for (bool found : {false, true}) {
    SCOPED_TRACE(found);
    twain->DefaultSourceFound = found;
    App->ProcessWMMessage(WMU_SCAN_PRINT_SETTINGS, 0);
    EXPECT_EQ(0u, App->GetStatusText().find(std::string("Scanner: ") + name + " (TWAIN)")) << App->GetStatusText();
    EXPECT_EQ(found, twain->DefaultSourceFound);
  }
  twain->DefaultSourceFound = true;
}

TEST_F(FrameCommandTest, PlacementOfAMinimizedFrameIsItsRestoredRectangle)
{
  ::ShowWindow(Main(), SW_RESTORE);
  ::SetWindowPos(Main(), nullptr, 30, 40, 700, 500, SWP_NOZORDER);
  ::ShowWindow(Main(), SW_MINIMIZE);
  Pump();
  EXPECT_TRUE(App->CanClose());
  EXPECT_EQ(30, ReadSettingInt("WindowSettings", "Left", -1));
  EXPECT_EQ(40, ReadSettingInt("WindowSettings", "Top", -1));
  EXPECT_EQ(700, ReadSettingInt("WindowSettings", "Width", -1));
  EXPECT_EQ(500, ReadSettingInt("WindowSettings", "Height", -1));
  ::ShowWindow(Main(), SW_RESTORE);
  Pump();
}

TEST(CommandLine, ActionsCopiesAndFiles)
{
  struct { std::vector<const char*> args; TCommandLine::TAction action; bool exit; int copies; std::vector<std::string> files; } cases[] = {
    {{"/copies:2", "/copy", "/exit"}, TCommandLine::Copy, true, 2, {}},
    {{"/copy", "/copies:2"}, TCommandLine::Copy, false, 2, {}},
    {{"a.jpg", "/scan", "b.jpg"}, TCommandLine::Scan, false, 0, {"a.jpg"}},
    {{"/scan", "/copy"}, TCommandLine::Scan, false, 0, {}},
    {{"/copies:0", "/copies:99", "/copies:x"}, TCommandLine::None, false, 0, {}},
    {{"/copies: 98abc"}, TCommandLine::None, false, 98, {}},
    {{"/Scan"}, TCommandLine::None, false, 0, {"/Scan"}},
    {{"/fax", "/exit"}, TCommandLine::Fax, true, 0, {}},
    {{"/email"}, TCommandLine::Email, false, 0, {}},
  };
  for (const auto& c : cases) {
    std::vector<char*> argv{const_cast<char*>("velmora.exe")};
    for (const char* a : c.args)
      argv.push_back(const_cast<char*>(a));
    const TCommandLine line = ReadCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(c.action, line.Action) << c.args[0];
    EXPECT_EQ(c.exit, line.ExitAfterCopy) << c.args[0];
    EXPECT_EQ(c.copies, line.JobCopies) << c.args[0];
    EXPECT_EQ(c.files, line.Files) << c.args[0];
  }
}

TEST(ScanRequest, AtomsAreReadOnlyInTheirRangeAndDeletedOnlyWhenTheyAreRequests)
{
  EXPECT_FALSE(IsAtomRange(1));
  EXPECT_FALSE(IsAtomRange(2));
  EXPECT_FALSE(IsAtomRange(0xBFFF));
  EXPECT_TRUE(IsAtomRange(0xC000));
  EXPECT_FALSE(IsAtomRange(0x10000));

  TScanDevice device;
  ClearScanDevice(device);
  ASSERT_TRUE(ParseScanDeviceAtom("<document><oScanDevice id=\"{A}&amp;1\"/></document>", device));
  EXPECT_STREQ("{A}&1", device.cScanningDeviceID);
  EXPECT_FALSE(ParseScanDeviceAtom("<document><other/></document>", device));
  EXPECT_FALSE(ParseScanDeviceAtom("<document><oScanDevice", device));

  TScanDevice original;
  ClearScanDevice(original);
  std::snprintf(original.cScanningDevice, sizeof original.cScanningDevice, "%s", "Scan \"Q\" <1>");
  const std::string text = BuildScanDeviceAtom(original);
  ATOM good = ::GlobalAddAtomA(text.c_str());
  ASSERT_TRUE(TakeScanDeviceAtom(good, device));
  EXPECT_STREQ("Scan \"Q\" <1>", device.cScanningDevice);
  EXPECT_EQ(0, ::GlobalFindAtomA(text.c_str()));

  ATOM bad = ::GlobalAddAtomA("<document/>");
  EXPECT_FALSE(TakeScanDeviceAtom(bad, device));
  EXPECT_STREQ("", device.cScanningDevice);
  EXPECT_EQ(bad, ::GlobalFindAtomA("<document/>"));
  ::GlobalDeleteAtom(bad);
}

TEST(HelpViewer, ViewerAndTopicAreQuotedSoFoldersWithBlanksWork)
{
  EXPECT_EQ("\"C:\\windows\\hh.exe\" \"C:\\Program Files\\Velmora\\velmora.chm::/html/copy_troubleshooting.htm\"",
            HelpViewerCommandLine("C:\\windows\\hh.exe", "C:\\Program Files\\Velmora\\velmora.chm",
                                  "/html/copy_troubleshooting.htm"));
  EXPECT_FALSE(StartHelpViewer("C:\\no such folder\\velmora.chm", "/x.htm"));
  EXPECT_FALSE(ShowHelpTopic(nullptr, "C:\\no such folder\\velmora.chm", nullptr));
}

// The settings commands open their sheets at their pages; Cancel stores nothing.
TEST_F(FrameCommandTest, SettingsCommandsOpenTheirSheetsAtTheirPages)
{
  App->GetClient()->Twain->CapabilitiesKnown = true; // no device is asked
  owl::TModule* strings = App->GetLanguageModule();
  const struct { UINT command; UINT title; int page; } cases[] = {
    {CM_SCANNER_SETTINGS, IDS_SCAN_SETTINGS_TITLE, 0},
    {CM_QUICK_SCANNER, IDS_SCAN_SETTINGS_TITLE, 0},
    {CM_QUICK_RESOLUTION, IDS_SCAN_SETTINGS_TITLE, 1},
    {CM_QUICK_RESOLUTION2, IDS_SCAN_SETTINGS_TITLE, 1},
    {CM_QUICK_COLOR, IDS_SCAN_SETTINGS_TITLE, 2},
    {CM_QUICK_COLOR2, IDS_SCAN_SETTINGS_TITLE, 2},
    {CM_QUICK_PRINT, IDS_PRINT_SETTINGS_TITLE, 2},
    {CM_QUICK_PRINT2, IDS_PRINT_SETTINGS_TITLE, 2},
    {CM_PRINT_SETTINGS, IDS_PRINT_SETTINGS_TITLE, 0},
    {CM_OPTIONS, IDS_OPTIONS_TITLE, 0},
  };
  for (const auto& c : cases) {
    const std::string title = strings->LoadString(c.title);
    int page = -1, pages = 0;
    {
      TDriver driver([&] {
        HWND sheet = WaitForSheet(title.c_str());
        if (!sheet)
          return;
        HWND tabs = reinterpret_cast<HWND>(::SendMessageA(sheet, PSM_GETTABCONTROL, 0, 0));
        page = static_cast<int>(::SendMessageA(tabs, TCM_GETCURSEL, 0, 0));
        pages = static_cast<int>(::SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
        PressSheetButton(sheet, PSBTN_CANCEL);
      });
      Command(c.command);
    }
    EXPECT_EQ(c.page, page) << c.command;
    EXPECT_EQ(c.title == IDS_PRINT_SETTINGS_TITLE ? 4 : c.title == IDS_OPTIONS_TITLE ? 2 : 3, pages) << c.command;
  }
  EXPECT_EQ(-1, ReadSettingInt("FilePage", "JPEGCompression", -1));
  EXPECT_EQ(-1, ReadSettingInt("ScannerSettings", "UsePredefined", -1));
  DisableStillImage(); // the options sheet renewed it
  // The print and options commands need nothing: never grayed.
  for (UINT id : {CM_PRINT_SETTINGS, CM_OPTIONS, CM_QUICK_PRINT, CM_QUICK_PRINT2})
    EXPECT_TRUE(Ask(id).IsEnabled()) << id;
}

TEST_F(FrameCommandTest, OptionsOkStoresBothPagesAndAsksTheScannerAgain)
{
  TTwain* twain = App->GetClient()->Twain;
  twain->CapabilitiesKnown = true;
  TPropertyStruct* settings = App->GetSettings();
  const bool negPage = settings->NegPage;
  {
    TDriver driver([&] {
      HWND sheet = WaitForSheet(App->GetLanguageModule()->LoadString(IDS_OPTIONS_TITLE).c_str());
      if (!sheet)
        return;
      Type(CurrentPage(sheet), IDC_FILE_JPEG_QUALITY, "60");
      Click(ShowPage(sheet, 1), IDC_OPT_NEG_PAGE);
      PressSheetButton(sheet, PSBTN_OK);
    });
    Command(CM_OPTIONS);
  }
  EXPECT_EQ(60, settings->JPEGCompression);
  EXPECT_EQ(60, ReadSettingInt("FilePage", "JPEGCompression", -1));
  EXPECT_EQ(!negPage, settings->NegPage);
  EXPECT_EQ(negPage ? 0 : 1, ReadSettingInt("TWPage", "NegPage", -1));
  EXPECT_FALSE(twain->CapabilitiesKnown);
  DisableStillImage();
}

// A scanner button started the program: the launch's event and device
// decide, and the command line is not read. Each case is a start of its own.
TScanDevice Launch;
int LaunchEvent = 0;
int FakeLaunch(TScanDevice* device)
{
  *device = Launch;
  return LaunchEvent;
}

TEST(ScannerButtonLaunchTest, TheButtonsEventScansWithItsDeviceAndTheCommandLineIsIgnored)
{
  const char* const flatbed = "{6BDD1FC6-810F-11D0-BEC7-08002BE2092F}\\0001";
  std::snprintf(Launch.cScanningDevice, sizeof Launch.cScanningDevice, "%s", "Flatbed");
  std::snprintf(Launch.cScanningDeviceID, sizeof Launch.cScanningDeviceID, "%s", flatbed);
  const std::string bmp = WriteBmp();
  static char name[] = "velmora.exe", copy[] = "/copy", exitArg[] = "/exit";
  std::vector<char> file(bmp.begin(), bmp.end());
  file.push_back('\0');
  char* argv[] = {name, file.data(), copy, exitArg, nullptr};
  const std::string record = MakeScratchFolder("frame_button_launch");
  for (int event : {1, 2}) {
    SCOPED_TRACE(event);
    DeleteRegistryTree(HKEY_CURRENT_USER, "Software\\Orvenwick\\Velmora");
    WriteSettingString("General", "Version", "2.00");
    WriteSettingInt("General", "AskForScanner", 1);
    WriteSettingString("General", "DefaultScanner", "Other");
    WriteSettingString("General", "DefaultScannerID", "{6BDD1FC6-810F-11D0-BEC7-08002BE2092F}\\0002");
    scan_tests::WriteControlFile(record, "Wia", {{"Answer", "-3"}, {"Pages", "0"}});
    ::DeleteFileA((record + "record.txt").c_str());
    SetEnvironmentVariableA("VELMORA_TEST_WIA", record.c_str());
    SetWiaAvailableOverride(1);
    SetWiaLibraryFolder((TestBinDir() + "wia\\").c_str());
    LaunchEvent = event;
    SetStillImageDecoder(FakeLaunch);

    auto* app = new TVelmoraApp(4, argv);
    app->InitInstance();
    ASSERT_NE(nullptr, app->GetClient()->Twain);
    app->GetClient()->Twain->TwainAvailable = true;
    // The start-up actions run from the queue; the requests they post are
    // taken as they come, with the device and copy flag they find.
    const HWND main = app->GetMainWindow()->GetHandle();
    std::vector<std::pair<WPARAM, LPARAM>> requests;
    std::string device;
    int commandLineCopy = -1;
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.hwnd == main && msg.message == WM_USER && (msg.wParam == WMU_SCAN || msg.wParam == WMU_SCAN_AND_PRINT)) {
        requests.emplace_back(msg.wParam, msg.lParam);
        device = std::string(app->GetScanDevice().cScanningDevice) + " " + app->GetScanDevice().cScanningDeviceID;
        commandLineCopy = app->GetClient()->Road.CommandLineCopyWaits() ? 1 : 0;
      }
      if (!app->ProcessAppMsg(msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
      }
    }
    app->PumpWaitingMessages();
    const std::vector<std::pair<WPARAM, LPARAM>> expected{{event == 1 ? WMU_SCAN : WMU_SCAN_AND_PRINT, 0}};
    EXPECT_EQ(expected, requests);
    EXPECT_EQ(std::string("Flatbed ") + flatbed, device);
    EXPECT_EQ(0, commandLineCopy) << "the command line's copy acted";
    EXPECT_FALSE(app->GetExitAfterCopy()) << "the command line's /exit acted";
    EXPECT_EQ(0, DocumentWindows(app->GetClient()->GetHandle())) << "the command line's file opened";
    std::vector<std::string> acquired;
    for (const std::string& line : scan_tests::FileLines(record + "record.txt"))
      if (line.compare(0, 8, "ACQUIRE ") == 0)
        acquired.push_back(line.substr(line.find(" name=")));
    EXPECT_EQ((std::vector<std::string>{std::string(" name=Flatbed id=") + flatbed + " instance=1"}), acquired);
    delete app;
  }
  SetStillImageDecoder(nullptr);
  SetWiaLibraryFolder(nullptr);
  SetWiaAvailableOverride(-1);
  DeleteRegistryTree(HKEY_CURRENT_USER, "Software\\Orvenwick\\Velmora");
}

} // namespace
