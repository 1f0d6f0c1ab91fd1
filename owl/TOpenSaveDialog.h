// The base of the open and save dialogs over the system's common dialog,
// with the data record the caller keeps between uses: flags, the file name
// buffer, the filter (given with "|" between its parts), the filter index
// and the error code of the last run.
#pragma once
#include <windows.h>
#include <commdlg.h>
#include <string>
#include <vector>

namespace owl {

class TWindow;

class TOpenSaveDialog {
public:
  struct TData {
    // filter: "description|patterns|description|patterns..."; a trailing "|" may be left out.
    TData(DWORD flags = 0, const char* filter = nullptr, int filterIndex = 0, int maxPath = MAX_PATH);
    void SetFilter(const char* filter);

    DWORD Flags;
    DWORD Error = 0;            // CommDlgExtendedError of the last run, 0 after success
    std::vector<char> FileName; // MaxPath characters, the chosen path after OK
    std::string Filter;         // in the system's form: zero-ended parts, a second zero at the end
    int FilterIndex;
    int MaxPath;
  };

  // data must outlive the dialog.
  TOpenSaveDialog(TWindow* parent, TData& data);
  virtual ~TOpenSaveDialog();
  TOpenSaveDialog(const TOpenSaveDialog&) = delete;
  TOpenSaveDialog& operator=(const TOpenSaveDialog&) = delete;

  // Runs the dialog modally: IDOK when a file was chosen, else IDCANCEL.
  int Execute();

protected:
  virtual int DoExecute() = 0;
  // The record of this run, filled from the data record (with the hook
  // enabled and the record size of this build).
  OPENFILENAMEA& GetOFN() { return Ofn; }
  TData& GetData() { return Data; }

private:
  TWindow* Parent;
  TData& Data;
  OPENFILENAMEA Ofn;
};

} // namespace owl
