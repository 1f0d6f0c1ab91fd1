/*
 * Printing tests' helpers on the Windows side of Wine. Unix work runs as shell scripts: each is
 * written to a file and started through sh, then a "done" file is polled, because no process
 * handle can be waited on. ClearOutput and ReadPrintedPdf both wait first for tools/print-queues
 * to report the spooler idle, so files of earlier jobs are whole before they are deleted or
 * counted. ReadPrintedPdf reads the first job's PDF with pdfinfo and pdftoppm into a TPrintedPdf
 * whose sheets are grey images. TGraySheet's DarkBox finds where ink landed on them.
 */
#include "tests/support/PrintTestSupport.h"
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <gtest/gtest.h>
#include "tests/support/TestSupport.h"

namespace print_testing {

namespace {

// Drops a drive prefix and turns backslashes into slashes: "Z:\tmp\out\" becomes "/tmp/out/".
std::string UnixOf(const std::string& windowsPath)
{
  // Test folders live on drive Z:, the Unix root.
  std::string p = windowsPath.size() > 2 && windowsPath[1] == ':' ? windowsPath.substr(2) : windowsPath;
  for (char& c : p)
    if (c == '\\')
      c = '/';
  return p;
}

bool ReadFile(const std::string& path, std::string* out)
{
  return testing_support::ReadWholeFile(path, out);
}

// Only binary grey PGM ("P5") with a maximum of 255 is taken; false when fewer than w x h pixel
// bytes follow the header.
bool ReadPgm(const std::string& path, TGraySheet* sheet)
{
  std::string data;
  if (!ReadFile(path, &data))
    return false;
  std::istringstream in(data);
  std::string magic;
  int w = 0, h = 0, max = 0;
  in >> magic >> w >> h >> max;
  if (magic != "P5" || w <= 0 || h <= 0 || max != 255)
    return false;
  // After the maximum is read, the stream stands on the single whitespace byte that ends the
  // header; +1 skips it.
  size_t start = static_cast<size_t>(in.tellg()) + 1;
  if (data.size() < start + static_cast<size_t>(w) * h)
    return false;
  sheet->Width = w;
  sheet->Height = h;
  sheet->Pixels.assign(data.begin() + static_cast<long>(start), data.begin() + static_cast<long>(start) + w * h);
  return true;
}

} // namespace

std::string Env(const char* name)
{
  char buffer[1024];
  DWORD n = ::GetEnvironmentVariableA(name, buffer, sizeof buffer);
  // n is the size needed when the buffer is too small, so a value of 1024 or more characters gives
  // "", as an unset variable (n 0) does.
  return n > 0 && n < sizeof buffer ? std::string(buffer, n) : std::string();
}

std::string WindowsFolder(const std::string& unixFolder)
{
  return testing_support::WinePath(unixFolder);
}

bool WaitForIdleSpooler(std::string* why)
{
  std::string output;
  const int rc = RunUnixScript("'" + UnixOf(testing_support::SourceDir()) + "tools/print-queues' wait", 120000, &output);
  if (rc == 0)
    return true;
  *why = "the spooler did not become idle (" + std::to_string(rc) + "): " + output;
  return false;
}

void ClearOutput(bool fax)
{
  // A job of an earlier test may still be running: its file would land
  // after the clearing and be counted as this test's.
  std::string why;
  if (!WaitForIdleSpooler(&why))
    ADD_FAILURE() << why;
  std::string folder = WindowsFolder(Env(fax ? "VELMORA_FAX_OUT" : "VELMORA_PRINT_OUT"));
  WIN32_FIND_DATAA fd;
  HANDLE h = ::FindFirstFileA((folder + "*.pdf").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE)
    return;
  do
    ::DeleteFileA((folder + fd.cFileName).c_str());
  while (::FindNextFileA(h, &fd));
  ::FindClose(h);
}

RECT TGraySheet::DarkBoxIn(const RECT& region) const
{
  // Starts inverted so the first dark pixel sets every side; one dark pixel at (3, 5) gives {3, 5,
  // 4, 6}, right and bottom exclusive.
  RECT box{INT_MAX, INT_MAX, -1, -1};
  // The region is clamped to the sheet, so a region past the edges reads no pixels outside Pixels.
  for (int y = std::max(0L, region.top); y < std::min<LONG>(Height, region.bottom); ++y)
    for (int x = std::max(0L, region.left); x < std::min<LONG>(Width, region.right); ++x)
      if (Pixels[static_cast<size_t>(y) * Width + x] < 128) {
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x + 1);
        box.bottom = std::max<LONG>(box.bottom, y + 1);
      }
  // right still -1 means no pixel under 128 was found.
  if (box.right < 0)
    return RECT{0, 0, 0, 0};
  return box;
}

RECT TGraySheet::DarkBox() const
{
  return DarkBoxIn(RECT{0, 0, Width, Height});
}

int RunUnixScript(const std::string& script, DWORD ms, std::string* output)
{
  // Process id and serial give every call its own folder name, so the "done" polled is this run's.
  static int serial = 0;
  std::string folder = testing_support::MakeScratchFolder("unix-run-" + std::to_string(::GetCurrentProcessId()) +
                                                          "-" + std::to_string(++serial));
  std::string scriptPath = folder + "script.sh", donePath = folder + "done";
  {
    std::ofstream f(scriptPath, std::ios::binary);
    // Output and errors go to "output"; the exit code is written to done.tmp and then moved to
    // "done", so "done" appears only with its content written.
    f << "(\n" << script << "\n) >" << UnixOf(folder) << "output 2>&1\n"
      << "echo $? >" << UnixOf(folder) << "done.tmp\n"
      << "mv " << UnixOf(folder) << "done.tmp " << UnixOf(donePath) << "\n";
  }
  // Wine starts a Unix program from a Windows process but gives no handle to
  // wait on: the script leaves a file when it is done.
  std::string cmd = "Z:\\bin\\sh " + UnixOf(scriptPath);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  std::vector<char> line(cmd.begin(), cmd.end());
  line.push_back('\0');
  if (!::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return -1;
  // The handles are closed at once; the end is seen only through the done file.
  if (pi.hProcess) ::CloseHandle(pi.hProcess);
  if (pi.hThread) ::CloseHandle(pi.hThread);
  DWORD start = ::GetTickCount();
  std::string done;
  while (!ReadFile(donePath, &done)) {
    if (::GetTickCount() - start > ms)
      return -1;
    ::Sleep(100);
  }
  if (output)
    ReadFile(folder + "output", output);
  // The file holds the exit code and a newline; "0\n" gives 0.
  return std::atoi(done.c_str());
}

bool ReadPrintedPdf(TPrintedPdf* pdf, int dpi, std::string* why, bool fax)
{
  *pdf = TPrintedPdf();
  std::string out = Env(fax ? "VELMORA_FAX_OUT" : "VELMORA_PRINT_OUT");
  if (out.empty()) {
    *why = "no output folder: the test runs outside CTest";
    return false;
  }
  // One folder per process, reused by each call; the first echo's ">" replaces an earlier info
  // file.
  std::string res = testing_support::MakeScratchFolder("pdf-read-" + std::to_string(::GetCurrentProcessId()));
  std::string resUnix = UnixOf(res);
  std::ostringstream s;
  // The files in the order of their jobs (cups-pdf ends each name with
  // "-job_" and the job number), once the spooler is idle and every file is
  // whole.
  s << "cd '" << out << "' || exit 3\n"
    << "'" << UnixOf(testing_support::SourceDir()) << "tools/print-queues' wait || exit 4\n"
    << "list=$(ls -1 -- *.pdf 2>/dev/null | sed 's/^\\(.*-job_\\([0-9]*\\)\\.pdf\\)$/\\2 \\1/; t; s/^/0 /' | sort -n -k1,1 | cut -d' ' -f2-)\n"
    << "IFS='\n'\n"
    << "set -f\n"
    << "set -- $list\n"
    << "echo \"files $#\" >" << resUnix << "info\n"
    << "for f in \"$@\"; do echo \"name $f\"; done >>" << resUnix << "info\n"
    << "[ $# -gt 0 ] || exit 0\n"
    << "pdfinfo \"$1\" >>" << resUnix << "info || exit 5\n";
  // Only "$1", the first file after sorting, is rendered.
  if (dpi > 0)
    s << "pdftoppm -r " << dpi << " -gray \"$1\" " << resUnix << "sheet || exit 6\n";
  std::string output;
  int rc = RunUnixScript(s.str(), 120000, &output);
  if (rc != 0) {
    *why = "reading the PDF failed with " + std::to_string(rc) + ": " + output;
    return false;
  }
  std::string info;
  if (!ReadFile(res + "info", &info)) {
    *why = "no pdfinfo output";
    return false;
  }
  std::istringstream lines(info);
  std::string line;
  // "files" and "name" lines come from the script; the others are pdfinfo's, for example "Page
  // size: 595 x 842 pts" giving 595 and 842.
  while (std::getline(lines, line)) {
    if (line.rfind("files ", 0) == 0)
      pdf->Files = std::atoi(line.c_str() + 6);
    else if (line.rfind("name ", 0) == 0)
      pdf->Names += (pdf->Names.empty() ? "" : ", ") + line.substr(5);
    else if (line.rfind("Title:", 0) == 0)
      pdf->Title = line.substr(line.find_first_not_of(' ', 6));
    else if (line.rfind("Pages:", 0) == 0)
      pdf->Pages = std::atoi(line.c_str() + 6);
    else if (line.rfind("Page size:", 0) == 0)
      std::sscanf(line.c_str() + 10, " %lf x %lf", &pdf->WidthPts, &pdf->HeightPts);
  }
  if (dpi > 0) {
    // pdftoppm numbers the sheets with as many digits as the last one needs.
    for (int i = 1; i <= pdf->Pages; ++i) {
      TGraySheet sheet;
      bool ok = false;
      // Tries widths 1 to 3 in turn: page 2 of 12 fails as "sheet-2.pgm" and is read as
      // "sheet-02.pgm".
      for (int digits = 1; digits <= 3 && !ok; ++digits) {
        char name[32];
        std::snprintf(name, sizeof name, "sheet-%0*d.pgm", digits, i);
        ok = ReadPgm(res + name, &sheet);
      }
      if (!ok) {
        *why = "sheet " + std::to_string(i) + " was not rendered";
        return false;
      }
      pdf->Sheets.push_back(std::move(sheet));
    }
  }
  return true;
}

TPropertyStruct DefaultPrintSettings()
{
  // Value-initialised, so every setting not named below is zero or false.
  TPropertyStruct s{};
  s.PrintAlign.HLeft = s.PrintAlign.VTop = true;
  s.PrintClip.LargeClip = true;
  s.PrintCopy.Zoom = 100;
  s.PrintCopy.Copies = 1;
  return s;
}

} // namespace print_testing
