// What the scanning tests share: the test source installed where Wine's
// manager looks for sources, its control file and record, a notify window
// and a message loop that feeds the connection as the program's loop does.
#pragma once
#include <windows.h>
#include <map>
#include <string>
#include <vector>

namespace owl { class TModule; class TWindow; }
class TTwain;

namespace scan_tests {

// Copies the test source to <Windows>\twain_64\sane.ds and takes Wine's
// camera source (gphoto2.ds) out of that folder, so that the manager offers
// the test source's names alone; false when either is not so afterwards.
bool InstallTestSource();
// The folder of control.ini and record.txt (Windows path, trailing backslash).
std::string SourceFolder();
// Writes control.ini with these [Source] values and empties the record.
void ConfigureSource(const std::map<std::string, std::string>& values);
// The same for a stand-in steered from folder: its control.ini with these
// values in section, and no record.txt.
void WriteControlFile(const std::string& folder, const char* section,
                      const std::map<std::string, std::string>& values);
// The lines of a text file (none when it is missing).
std::vector<std::string> FileLines(const std::string& path);
// The record's lines so far.
std::vector<std::string> RecordLines();
// Whether a record line equals text.
bool Recorded(const std::string& text);
// Index of the first line equal to text at or after from, or -1.
int FindLine(const std::vector<std::string>& lines, const std::string& text, int from = 0);

// Empties the program's settings key.
void ResetSettings();

// Runs the loop until the notify window gets WMU_IMAGES_RECEIVED; its lParam,
// or -1 when none came within ms.
int PumpUntilImagesReceived(TTwain& twain, HWND notify, DWORD ms);
// Runs the loop for ms (messages for the connection go to it).
void Pump(TTwain* twain, DWORD ms);

// The English language library, loaded once.
owl::TModule* Strings();

// A message box or dialog of this process with that caption, answered from
// another thread with the button; what it said is kept.
class TBoxAnswerer {
public:
  TBoxAnswerer(const char* caption, int button, DWORD waitMs = 10000);
  ~TBoxAnswerer();
  // Waits for the answering thread; the text of the box, or "<no box>".
  std::string Text();

private:
  static DWORD WINAPI Run(void* self);
  std::string Caption;
  int Button;
  DWORD WaitMs;
  std::string Seen;
  HANDLE Thread = nullptr;
};

// The manager's source dialog, answered from a thread of its own as a user
// would (CreateThread with UseSourceDialog and the user): the source named
// Pick is chosen in its list and OK pressed, or Cancel when Pick is null.
struct TSourceDialogUser {
  const char* Pick;
  std::vector<std::string> Listed;
  bool Seen = false;
};
DWORD WINAPI UseSourceDialog(void* user);

} // namespace scan_tests
