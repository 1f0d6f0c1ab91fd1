/*
 * Drives the shipped program through the copy road from a test. It prepares the settings and the
 * test source, starts the program, and finds the program's windows by class name, walking from
 * page views up to their MDI document windows. The window searches go by process id, so other
 * programs' windows are not looked at. The clipboard and paste helpers put known pages into the
 * program, and SheetsOut reads what the print or fax queue produced once the spooler is idle. A
 * test calls SetUpCopyRoad first and TearDownCopyRoad last, since both reset the shared settings.
 */
#include "tests/support/CopyRoadSupport.h"
#include <gtest/gtest.h>
#include <commctrl.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include "app/EasyBarIds.h"
#include "base/SettingsStore.h"
#include "resources/CommandIds.h"
#include "tests/support/PrintTestSupport.h"
#include "tests/support/TwainSupport.h"

namespace testing_support {

const char* const VelmoraMainClass = "Orvenwick.Velmora";
const char* const VelmoraPageViewClass = "Orvenwick.Velmora.Child";
const char* const TestSourceUiClass = "VelmoraTestSourceUI";

bool SetUpCopyRoad()
{
  // The source is installed first, so a failed install leaves the settings untouched.
  if (!scan_tests::InstallTestSource())
    return false;
  // The settings are reset before writing, so no key left by an earlier test survives next to
  // these.
  scan_tests::ResetSettings();
  WriteSettingString("General", "Version", "2.00");
  WriteSettingString("General", "DefaultScanner", "Alpha");
  WriteSettingString("General", "DefaultScannerID", "-");
  WriteSettingInt("General", "AskForScanner", 1);
  WriteSettingInt("General", "AskForScanNextPage", 1);
  WriteSettingString("PrintPage", "PrintPrinter", print_testing::Env("VELMORA_PRINTER").c_str());
  WriteSettingString("PrintPage", "FaxPrinter", print_testing::Env("VELMORA_FAX_PRINTER").c_str());
  print_testing::ClearOutput(false);
  print_testing::ClearOutput(true);
  return true;
}

bool PutBitmapOnClipboard()
{
  const int width = 40, height = 30;
  // Each DIB row is padded to a multiple of four bytes: 40 pixels x 3 bytes = 120, which is
  // already aligned, so 120 x 30 = 3600 pixel bytes follow the header.
  const int rowBytes = (width * 3 + 3) & ~3;
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + rowBytes * height);
  if (!block)
    return false;
  auto* info = static_cast<BITMAPINFOHEADER*>(::GlobalLock(block));
  // The whole block is filled with 0x80, a mid gray in every channel, and then the header part is
  // zeroed again so that fields not set below, such as biSizeImage, read as 0.
  std::memset(info, 0x80, sizeof(BITMAPINFOHEADER) + rowBytes * height);
  std::memset(info, 0, sizeof(BITMAPINFOHEADER));
  info->biSize = sizeof(BITMAPINFOHEADER);
  info->biWidth = width;
  info->biHeight = height;
  info->biPlanes = 1;
  info->biBitCount = 24;
  info->biCompression = BI_RGB;
  // 3937 pixels per metre is about 100 pixels per inch.
  info->biXPelsPerMeter = info->biYPelsPerMeter = 3937;
  ::GlobalUnlock(block);
  if (!::OpenClipboard(nullptr)) {
    ::GlobalFree(block);
    return false;
  }
  ::EmptyClipboard();
  // On success the clipboard owns the block and it must not be freed here; only a failed
  // SetClipboardData leaves the block to this function.
  const bool put = ::SetClipboardData(CF_DIB, block) != nullptr;
  ::CloseClipboard();
  if (!put)
    ::GlobalFree(block);
  return put;
}

HWND ScannerChooser(DWORD pid)
{
  for (HWND w : ProcessTopWindows(pid)) {
    char cls[32] = "";
    ::GetClassNameA(w, cls, sizeof cls);
    // The first shown standard dialog (class "#32770") that has a list box child is taken as the
    // chooser.
    if (std::strcmp(cls, "#32770") == 0 && ::IsWindowVisible(w) && !ChildrenOfClass(w, "ListBox").empty())
      return w;
  }
  return nullptr;
}

void TearDownCopyRoad(TestProcess& program, HWND main, DWORD ms)
{
  if (main && program.Running())
    CloseProgramDroppingPages(program, main, ms);
  scan_tests::ResetSettings();
}

void ConfigureCopySource(int pages, const std::map<std::string, std::string>& extra)
{
  std::map<std::string, std::string> values{{"Sources", "Alpha,Beta,Gamma"}, {"Pages", std::to_string(pages)},
                                            {"Bits", "24"}, {"Width", "60"}, {"Height", "80"}, {"Dpi", "100"}};
  // Entries in extra replace defaults with the same key, because assignment overwrites them.
  for (const auto& value : extra)
    values[value.first] = value.second;
  scan_tests::ConfigureSource(values);
}

HWND StartVelmora(TestProcess& program, const std::string& args, DWORD ms, const std::string& exe)
{
  if (!program.Start(exe.empty() ? BinDir() + "velmora.exe" : exe, args))
    return nullptr;
  return WaitForProcessWindow(program.Id(), VelmoraMainClass, nullptr, ms);
}

int RecordCount(const std::string& prefix)
{
  int n = 0;
  for (const std::string& line : scan_tests::RecordLines())
    n += line.compare(0, prefix.size(), prefix) == 0;
  return n;
}

HWND DocumentWindowOf(HWND main, HWND view)
{
  // Walks up from the view to the window whose grandparent is main, with the MDI client lying
  // between them; a view that is not under main in that way gives null.
  for (HWND w = view; w; w = ::GetParent(w))
    if (::GetParent(w) && ::GetParent(::GetParent(w)) == main)
      return w;
  return nullptr;
}

HWND TreeOf(HWND document)
{
  std::vector<HWND> trees = ChildrenOfClass(document, WC_TREEVIEWA);
  return trees.empty() ? nullptr : trees[0];
}

std::vector<int> VisibleDocuments(HWND main, int* hidden)
{
  std::vector<int> pages;
  *hidden = 0;
  for (HWND view : ChildrenOfClass(main, VelmoraPageViewClass)) {
    HWND document = DocumentWindowOf(main, view);
    // Views without such a document window are neither counted nor listed, and a document without
    // a tree counts as 0 pages.
    if (!document)
      continue;
    if (!::IsWindowVisible(document)) {
      ++*hidden;
      continue;
    }
    HWND tree = TreeOf(document);
    pages.push_back(tree ? TreePages(tree) : 0);
  }
  // Sorting makes the result independent of window order, so a test can compare it with a fixed
  // list such as {1, 3}.
  std::sort(pages.begin(), pages.end());
  return pages;
}

namespace {

struct TPanelSearch {
  HWND Panel = nullptr;
};

BOOL CALLBACK FindPanelIn(HWND w, LPARAM p)
{
  auto* search = reinterpret_cast<TPanelSearch*>(p);
  if (::GetDlgItem(w, IDC_EASY_SCAN) && ::GetDlgItem(w, IDC_EASY_COPY) && ::GetDlgItem(w, IDC_EASY_PRINT_SETTINGS)) {
    search->Panel = w;
    // Returning FALSE stops EnumChildWindows at the first window that holds all three buttons.
    return FALSE;
  }
  return TRUE;
}

} // namespace

HWND FindPanel(DWORD pid)
{
  TPanelSearch search;
  for (HWND top : ProcessTopWindows(pid)) {
    // Each top window is tested itself before its children, since the panel may be a top window of
    // its own.
    FindPanelIn(top, reinterpret_cast<LPARAM>(&search));
    if (!search.Panel)
      ::EnumChildWindows(top, FindPanelIn, reinterpret_cast<LPARAM>(&search));
    if (search.Panel)
      break;
  }
  return search.Panel;
}

bool ScanAndCopyOn(DWORD pid)
{
  HWND panel = FindPanel(pid);
  return panel && ::IsWindowEnabled(::GetDlgItem(panel, IDC_EASY_SCAN)) &&
         ::IsWindowEnabled(::GetDlgItem(panel, IDC_EASY_COPY));
}

HWND ProgramDialog(DWORD pid)
{
  HWND dialog = WaitForProcessWindow(pid, "#32770", "Velmora", 0);
  return dialog && ::IsWindowVisible(dialog) ? dialog : nullptr;
}

HWND PasteDocument(TestProcess& program, HWND main, DWORD ms)
{
  // The view count taken before the paste lets the wait tell a new document from the ones already
  // open.
  const size_t before = ChildrenOfClass(main, VelmoraPageViewClass).size();
  if (!PutBlackDibOnClipboard(40, 30, 3937))
    return nullptr;
  ::PostMessageA(main, WM_COMMAND, MAKEWPARAM(CM_PASTE, 0), 0);
  HWND document = nullptr;
  WaitUntil([&] {
    std::vector<HWND> views = ChildrenOfClass(main, VelmoraPageViewClass);
    if (views.size() <= before)
      return false;
    for (HWND view : views) {
      HWND candidate = DocumentWindowOf(main, view);
      HWND tree = candidate ? TreeOf(candidate) : nullptr;
      // The last visible document that shows exactly one page is kept, and the wait ends once one
      // exists.
      if (tree && ::IsWindowVisible(candidate) && TreePages(tree) == 1 && candidate != document)
        document = candidate;
    }
    return document != nullptr;
  }, ms);
  // The new page's view takes the waiting messages while it is laid out,
  // inside the paste: what comes next must come after the paste.
  if (HANDLE process = ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, program.Id())) {
    ::WaitForInputIdle(process, ms);
    ::CloseHandle(process);
  }
  return document;
}

TSheetsOut SheetsOut(bool fax)
{
  TSheetsOut out;
  std::string why;
  // Waiting for an idle spooler first lets every queued job reach the output folder before it is
  // counted.
  if (!print_testing::WaitForIdleSpooler(&why)) {
    ADD_FAILURE() << why;
    return out;
  }
  const std::string folder = print_testing::Env(fax ? "VELMORA_FAX_OUT" : "VELMORA_PRINT_OUT");
  // Each sheet rendered small in gray; a blank one has no pixel darker
  // than the middle.
  std::string output;
  const int rc = print_testing::RunUnixScript(
    "t=$(mktemp -d); n=0; b=0; for f in '" + folder + "'/*.pdf; do [ -e \"$f\" ] || continue; "
    "rm -f \"$t\"/s*; pdftoppm -r 50 -gray \"$f\" \"$t/s\" || exit 1; for p in \"$t\"/s*; do n=$((n + 1)); "
    "m=$(convert \"$p\" -format '%[fx:int(minima*255)]' info:) || exit 1; [ \"$m\" -ge 128 ] && b=$((b + 1)); "
    "done; done; rm -rf \"$t\"; echo $n $b", 120000, &output);
  if (rc != 0) {
    ADD_FAILURE() << "the sheets could not be read: " << output;
    return out;
  }
  // Read is set only when both numbers were parsed; on any failure Sheets and Blank stay 0.
  out.Read = std::sscanf(output.c_str(), "%d %d", &out.Sheets, &out.Blank) == 2;
  if (!out.Read)
    ADD_FAILURE() << "the sheets could not be read: " << output;
  return out;
}

} // namespace testing_support
