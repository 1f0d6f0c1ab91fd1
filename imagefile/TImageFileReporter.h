// The one seam through which the image file code shows its message boxes, so
// that worker threads need no application object and tests can record them.
#pragma once
#include <windows.h>

class TImageFileReporter {
public:
  virtual ~TImageFileReporter() = default;
  // A string that is a printf format with one %s, filled with the file name;
  // no owner, OK button, no icon, caption string 1008 (1034, 1035, 1036, 1046).
  virtual void FileMessage(UINT stringId, const char* fileName) = 0;
  // The same with the library's reason below it when it gave one (1046 from
  // the TIFF saver); a reporter that does not show reasons shows the message.
  virtual void FileFailure(UINT stringId, const char* fileName, const char* libraryText)
  {
    (void)libraryText;
    FileMessage(stringId, fileName);
  }
  // A message without the file name, the way ShowMessageByIdEx shows it with
  // no owner (1007, 1037, 1047).
  virtual void IdMessage(UINT stringId) = 0;
  // A Yes/No question through ShowMessageByIdEx; true for Yes (1033).
  virtual bool AskYesNo(UINT stringId) = 0;
  // libjpeg's formatted fatal error text, shown as "JPEG Fatal Error".
  virtual void JpegFatalError(const char* libraryText) = 0;
  // A TIFF file that cannot be read: "Error reading Tiff", captioned
  // "Error", with libtiff's reason below when it gave one.
  virtual void TiffError(const char* libraryText) = 0;
};
