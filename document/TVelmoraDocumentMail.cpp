// Mailing a document: all pages as one PDF file, attached to a new message.
#include "document/TVelmoraDocument.h"
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include "base/MessageBoxes.h"
#include "document/TDocumentUse.h"
#include "document/TVelmoraMDIChild.h"
#include "owl/TApplication.h"
#include "owl/TFrameWindow.h"
#include <mapi.h>
#include "print/TMapi.h"
#include "resources/LanguageIds.h"

namespace {

// A folder of its own under the temporary folder, removed with what is in
// it when the object goes: the attachment never meets a user's file of the
// same name, and nothing stays behind.
class TMailFolder {
public:
  TMailFolder()
  {
    char temp[MAX_PATH] = "";
    const DWORD n = ::GetTempPathA(sizeof temp, temp);
    if (n == 0 || n >= sizeof temp) {
      Error = n == 0 ? ::GetLastError() : ERROR_FILENAME_EXCED_RANGE;
      return;
    }
    for (unsigned attempt = 0; attempt < 100 && Path.empty(); ++attempt) {
      char name[MAX_PATH];
      std::snprintf(name, sizeof name, "%svelmora_mail_%lu_%lu_%u", temp, ::GetCurrentProcessId(),
                    ::GetTickCount(), attempt);
      if (::CreateDirectoryA(name, nullptr)) {
        Path = std::string(name) + "\\";
        return;
      }
      // Only a name that is taken is worth another try.
      Error = ::GetLastError();
      if (Error != ERROR_ALREADY_EXISTS)
        return;
    }
  }
  ~TMailFolder()
  {
    if (Path.empty())
      return;
    if (!File.empty())
      ::DeleteFileA(File.c_str());
    ::RemoveDirectoryA(Path.c_str());
  }
  TMailFolder(const TMailFolder&) = delete;
  TMailFolder& operator=(const TMailFolder&) = delete;

  // The folder with a trailing backslash; empty when none could be made.
  const std::string& GetPath() const { return Path; }
  // Why no folder could be made (a system error code).
  DWORD GetError() const { return Error; }
  // The file in the folder that goes with it.
  void SetFile(const std::string& file) { File = file; }

private:
  std::string Path;
  std::string File;
  DWORD Error = ERROR_SUCCESS;
};

bool EndsWithNoCase(const std::string& text, const char* ending)
{
  const std::size_t n = std::strlen(ending);
  if (text.size() < n)
    return false;
  for (std::size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) !=
        std::tolower(static_cast<unsigned char>(ending[i])))
      return false;
  return true;
}

} // namespace

char* TVelmoraDocument::GetMailBaseName(char* buffer)
{
  buffer[0] = '\0';
  if (!DocumentName[0]) {
    if (MDIChild && MDIChild->GetHandle())
      ::GetWindowTextA(MDIChild->GetHandle(), buffer, MAX_PATH);
    return buffer;
  }
  char full[MAX_PATH] = "";
  char* filePart = nullptr;
  const DWORD got = ::GetFullPathNameA(DocumentName, sizeof full, full, &filePart);
  std::string base = got > 0 && got < sizeof full && filePart ? filePart : DocumentName;
  for (const char* ending : {".jpg", ".pcx", ".bmp", ".pdf", ".tif", ".jpeg", ".tiff"})
    if (EndsWithNoCase(base, ending)) {
      base.erase(base.size() - std::strlen(ending));
      break;
    }
  std::snprintf(buffer, MAX_PATH, "%s", base.c_str());
  return buffer;
}

void TVelmoraDocument::CmEmail()
{
  // A mail that does not start has said why; the document stays as it was.
  MailDocument();
}

bool TVelmoraDocument::MailDocument()
{
  // The attachment's save job and the mail client's dialog let the
  // document's close in: the close waits for the mail.
  TDocumentUse use(this);
  TMailFolder folder;
  if (folder.GetPath().empty()) {
    ShowSystemError(folder.GetError());
    return false;
  }
  char base[MAX_PATH];
  std::string name = GetMailBaseName(base);
  // A window caption may hold what a file name cannot.
  for (char& c : name)
    if (std::strchr("\\/:*?\"<>|", c))
      c = '_';
  const std::string path = folder.GetPath() + name + ".pdf";
  owl::TApplication* app = GetApplication();
  owl::TFrameWindow* main = app ? app->GetMainWindow() : nullptr;
  if (path.size() >= MAX_PATH) {
    // Not named in the box: a name this long would not fit on the screen.
    ShowMessageById(main, IDS_MAIL_NAME_TOO_LONG, Strings, false);
    return false;
  }
  folder.SetFile(path);
  // Only a file that was written is mailed.
  if (!SaveFileRout(false, true, path.c_str()))
    return false;
  TMapi mapi;
  if (!mapi.IsLoaded())
    return false;
  const unsigned long result = mapi.SendFile(path.c_str(), main ? main->GetHandle() : nullptr);
  return result == SUCCESS_SUCCESS || result == MAPI_USER_ABORT;
}
