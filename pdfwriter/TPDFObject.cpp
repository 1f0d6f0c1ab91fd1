/*
 * Turns one document object into PDF text: a dictionary chosen by its kind and, for images and
 * page contents, an encoded stream. SetImage or SetContent fills the stream first. Dictionary
 * reads the stream's length and the recorded numbers of the children, contents and image.
 * WriteToStream records the offset, then writes the dictionary and the stream.
 */
#include "pdfwriter/TPDFObject.h"
#include <cstdio>
#include <cstdlib>
#include <zlib.h>
#include "pdfwriter/JpegEncoder.h"
#include "pdfwriter/PdfDate.h"
#include "pdfwriter/TZlibImage.h"

namespace {

std::string Ref(int number)
{
  return std::to_string(number) + " 0 R\r";
}

// Local time now, with the offset in effect now, daylight saving included.
std::string DateText()
{
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  TIME_ZONE_INFORMATION zone{};
  const DWORD zoneId = ::GetTimeZoneInformation(&zone);
  return PdfDateText(now, zoneId, zone);
}

} // namespace

TPDFObject::TPDFObject(int number, int parentNumber, TKind kind)
  : Number_(number), Kind_(kind), ParentNumber(parentNumber)
{
}

bool TPDFObject::SetImage(const TDibBitmap& bitmap)
{
  Stream = std::make_unique<std::string>();
  Width = bitmap.Width();
  Height = bitmap.Height();
  const int bits = bitmap.BitsPerPixel();
  // Depths other than 1, 8 and 24 record 0, which the dictionary describes like 8 and 24: JPEG in
  // RGB.
  BitsPerPixel = bits == 1 || bits == 8 || bits == 24 ? bits : 0;
  try {
    // Only 1-bit bitmaps go through Flate; every other depth, 4, 16 and 32 included, is encoded as
    // JPEG.
    if (BitsPerPixel == 1) {
      TZlibImage encoder;
      encoder.SetBitmap(&bitmap);
      encoder.SaveToStream(*Stream);
    } else if (!EncodeJpeg(bitmap, JpegQuality, *Stream)) {
      Stream->clear(); // a half stream would be a broken image
    }
  } catch (...) {
    Stream->clear();
  }
  return !Stream->empty();
}

void TPDFObject::SetContent(const std::string& text)
{
  Stream = std::make_unique<std::string>();
  try {
    // This leaves room for the compressed text plus a margin: a 40-byte text gets 64 bytes. When
    // compress does not return Z_OK, the stream stays empty.
    std::string buffer(static_cast<size_t>(text.size() * 1.1 + 20), '\0');
    uLongf bytes = static_cast<uLongf>(buffer.size());
    if (compress(reinterpret_cast<Bytef*>(&buffer[0]), &bytes,
                 reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size())) == Z_OK)
      Stream->assign(buffer.data(), bytes);
  } catch (...) {
    Stream->clear();
  }
}

std::string TPDFObject::Dictionary() const
{
  std::string d;
  switch (Kind_) {
  case Catalog:
    d += "/Type /Catalog\r";
    for (const TPDFObject* child : Children) {
      if (child->Kind() == Pages)
        d += "/Pages " + Ref(child->Number());
      else if (child->Kind() == Outlines)
        d += "/Outlines " + Ref(child->Number());
    }
    break;
  case Pages:
    // US Letter is 612 x 792 points, so the 592 x 772 image box placed at 10, 10 leaves 10 points
    // at each side.
    d += "/Type /Pages\r/MediaBox [0 0 612 792]\r";
    if (!Children.empty()) {
      d += "/Kids [ ";
      for (const TPDFObject* child : Children)
        d += Ref(child->Number());
      d += "]\r";
    }
    d += "/Count " + std::to_string(Children.size()) + "\r";
    break;
  case Page:
    d += "/Type /Page\r";
    if (ParentNumber != -1)
      d += "/Parent " + Ref(ParentNumber);
    // -1 means not set: a page whose block was no usable image has neither contents nor resources.
    if (ContentsNumber != -1)
      d += "/Contents " + Ref(ContentsNumber);
    if (ImageNumber != -1)
      d += "/Resources << /ProcSet [/PDF /ImageB /ImageC]\r/XObject << /Image1 " + Ref(ImageNumber) +
           ">>\r>>\r";
    break;
  case Outlines:
    d += "/Type /Outlines\r/Count " + std::to_string(Children.size()) + "\r";
    break;
  case Contents:
    if (Stream)
      d += "/Filter /FlateDecode\r/Length " + std::to_string(Stream->size()) + "\r";
    break;
  case ImageXObject:
    d += "/Type /XObject\r/Subtype /Image\r/Name /Image1\r";
    d += "/Width " + std::to_string(Width) + "\r/Height " + std::to_string(Height) + "\r";
    if (BitsPerPixel == 1)
      d += "/Filter /FlateDecode\r/ColorSpace /DeviceGray\r/BitsPerComponent " +
           std::to_string(BitsPerPixel) + "\r";
    else
      d += "/Filter [ /DCTDecode ]\r/ColorSpace /DeviceRGB\r/BitsPerComponent 8\r";
    if (Stream)
      d += "/Length " + std::to_string(Stream->size()) + "\r";
    break;
  case Info: {
    // The date is read while writing, so both dates are the time of the save.
    const std::string date = DateText();
    d += "/Type /Info\r/Creator (" + Creator + ")\r/Producer (" + Producer + ")\r";
    d += "/CreationDate (" + date + ")\r/ModDate (" + date + ")\r";
    break;
  }
  }
  return d;
}

// A failure stops the whole file (see TPDF::SaveToFile): going on after a
// half-written object would leave offsets that point at the wrong bytes.
void TPDFObject::WriteToStream(TPdfFile& file)
{
  // The offset is taken before the object's first byte, so its cross-reference entry points at the
  // "n 0 obj" line.
  FileOffsetBytes = file.Position();
  file.Write(std::to_string(Number_) + " 0 obj\r<< \r" + Dictionary() + " >> \r");
  // /Length counts only the stream's bytes; the CR before endstream lies outside it.
  if (Stream) {
    // The keyword must end with CR LF or LF: a CR alone is not allowed there.
    file.Write("stream\r\n", 8);
    file.Write(*Stream);
    file.Write("\rendstream\r", 11);
  }
  file.Write("endobj\r", 7);
}
