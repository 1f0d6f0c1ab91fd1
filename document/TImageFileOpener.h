// Reads one image file into blocks of the program's form, ready to become
// pages: the reader by the name's ending, the header probe, memory and
// resolution checks, one block per image filled by the reader's job. Every
// refusal is reported to the user as it happens.
#pragma once
#include <windows.h>
#include <memory>
#include <string>
#include <vector>
#include "imagefile/TMessageBoxReporter.h"
#include "owl/Handles.h"

class TEnhDib;
struct TPropertyStruct;
namespace owl { class TModule; class TWindow; }

class TImageFileOpener {
public:
  // One image: its block (owned until a page takes it) and the resolution
  // it gets, or the TEnhDib a BMP file was read into.
  struct TImage {
    owl::TGlobalHandle Block;
    std::unique_ptr<TEnhDib> Bmp;
    int Dpi = 0;
  };

  // reporter: where messages and questions go instead of the message boxes
  // (null: the boxes).
  TImageFileOpener(const char* fileName, const TPropertyStruct* settings, owl::TModule* strings,
                   TImageFileReporter* reporter = nullptr);
  ~TImageFileOpener();

  // Reads the whole file; false (reported) when it gives no image.
  bool Read();
  // Why Read answered false, for the trace.
  const char* Why() const { return Reason; }
  std::vector<TImage>& Images() { return Found; }

private:
  enum TFileType { UnknownType, PcxType, JpegType, BmpType, TiffType };
  static TFileType TypeOf(const char* fileName);

  bool ReadPcx();
  bool ReadJpeg();
  bool ReadBmp();
  bool ReadTiff();
  // False, with Why set to the reason.
  bool Refuse(const char* why);
  bool ResolveDpi(int headerDpi, int* dpi);
  // Size, memory and depth of one image before its block is made.
  bool SizeUsable(int width, int height, int bits);
  std::string Title(UINT id) const;
  // The opener's own messages and questions, owned by the main window.
  void Say(UINT id);
  bool Ask(UINT id);

  const char* FileName;
  const TPropertyStruct* Settings;
  owl::TModule* Strings;
  owl::TWindow* Owner;
  TMessageBoxReporter Boxes;
  TImageFileReporter* Seam;
  TImageFileReporter& Report;
  TFileType Type;
  const char* Reason = "";
  std::vector<TImage> Found;
};
