// One numbered object of a PDF document; its kind decides its dictionary,
// and images and page contents carry an encoded stream.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "pdfwriter/TDibBitmap.h"
#include "pdfwriter/TPdfFile.h"

class TPDFObject {
public:
  enum TKind : unsigned char {
    Catalog = 0,
    Pages = 1,
    Page = 2,
    Outlines = 3,
    Contents = 5,
    ImageXObject = 6,
    Info = 7,
  };

  TPDFObject(int number, int parentNumber, TKind kind);
  TPDFObject(const TPDFObject&) = delete;
  TPDFObject& operator=(const TPDFObject&) = delete;

  int Number() const { return Number_; }
  TKind Kind() const { return Kind_; }
  void SetContentsNumber(int number) { ContentsNumber = number; }
  void SetImageNumber(int number) { ImageNumber = number; }
  void SetJpegQuality(int quality) { JpegQuality = quality; }
  void SetCreator(const std::string& text) { Creator = text; }
  void SetProducer(const std::string& text) { Producer = text; }
  // child is borrowed from the document's list.
  void AddChild(TPDFObject* child) { Children.push_back(child); }

  // Replaces the stream by the encoded image: Flate 1-bit gray for 1-bit
  // bitmaps, JPEG for all others. A failed encoding leaves the stream empty.
  // False when the image could not be encoded (its stream is then empty).
  bool SetImage(const TDibBitmap& bitmap);
  // Replaces the stream by the Flate-compressed text.
  void SetContent(const std::string& text);

  // Records the file's position as this object's offset and writes the object.
  void WriteToStream(TPdfFile& file);
  bool HasStream() const { return Stream && !Stream->empty(); }
  uint64_t FileOffset() const { return FileOffsetBytes; }

private:
  std::string Dictionary() const;

  uint64_t FileOffsetBytes = 0;
  int Number_;
  int ContentsNumber = -1;
  int ImageNumber = -1;
  int JpegQuality = 25;
  TKind Kind_;
  std::vector<TPDFObject*> Children;
  int ParentNumber;
  std::unique_ptr<std::string> Stream;
  int Width = 0;
  int Height = 0;
  int BitsPerPixel = 0;
  std::string Creator;
  std::string Producer;
};
