// The MAPI32.DLL stand-in of the mail tests: installed in the system folder
// (where the program looks after its own folder) for one test, recording
// every MAPISendMail argument and copying each attachment into a folder.
#pragma once
#include <windows.h>
#include <sstream>
#include <string>
#include <vector>
#include "tests/support/TestSupport.h"

namespace mail_tests {

inline std::string SystemMapiPath()
{
  char system[MAX_PATH] = "";
  ::GetSystemDirectoryA(system, sizeof system);
  return std::string(system) + "\\MAPI32.DLL";
}

// The stand-in's record file and the folder of its copies; the variables
// reach the program the test starts.
class TMapiStandIn {
public:
  // install false: no MAPI32.DLL at all (the stand-in is taken away).
  // library: the build of the stand-in installed, under the test programs'
  // folder ("mapi_nosend\\MAPI32.dll": one without "MAPISendMail").
  explicit TMapiStandIn(bool install, const char* result = nullptr, const char* library = "MAPI32.dll")
  {
    Folder = testing_support::MakeScratchFolder("mapi_copies");
    Record = testing_support::MakeScratchFolder("mapi_record") + "record.txt";
    ::DeleteFileA(Record.c_str());
    ::SetEnvironmentVariableA("VELMORA_MAPI_RECORD", Record.c_str());
    ::SetEnvironmentVariableA("VELMORA_MAPI_COPIES", Folder.c_str());
    ::SetEnvironmentVariableA("VELMORA_MAPI_RESULT", result);
    ::DeleteFileA(SystemMapiPath().c_str());
    if (install)
      Installed = ::CopyFileA((testing_support::TestBinDir() + library).c_str(), SystemMapiPath().c_str(), FALSE);
  }
  ~TMapiStandIn()
  {
    ::DeleteFileA(SystemMapiPath().c_str());
    ::SetEnvironmentVariableA("VELMORA_MAPI_RECORD", nullptr);
    ::SetEnvironmentVariableA("VELMORA_MAPI_COPIES", nullptr);
    ::SetEnvironmentVariableA("VELMORA_MAPI_RESULT", nullptr);
  }
  TMapiStandIn(const TMapiStandIn&) = delete;
  TMapiStandIn& operator=(const TMapiStandIn&) = delete;

  bool IsInstalled() const { return Installed; }
  const std::string& CopiesFolder() const { return Folder; }
  std::vector<std::string> Lines() const
  {
    std::string text;
    std::vector<std::string> lines;
    if (!testing_support::ReadWholeFile(Record, &text))
      return lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
      lines.push_back(line);
    return lines;
  }
  // The value after prefix on the first line that starts with it, or "<none>".
  std::string Find(const std::string& prefix) const
  {
    for (const std::string& line : Lines())
      if (line.rfind(prefix, 0) == 0)
        return line.substr(prefix.size());
    return "<none>";
  }
  int Count(const std::string& prefix) const
  {
    int n = 0;
    for (const std::string& line : Lines())
      n += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }

private:
  std::string Folder;
  std::string Record;
  bool Installed = false;
};

// A Windows path of drive Z: as a Unix path.
inline std::string UnixPath(const std::string& windowsPath)
{
  std::string path = windowsPath.size() > 2 && windowsPath[1] == ':' ? windowsPath.substr(2) : windowsPath;
  for (char& c : path)
    if (c == '\\')
      c = '/';
  return path;
}

} // namespace mail_tests
