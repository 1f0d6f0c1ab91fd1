/*
 * Builds a PDF document in memory as a list of numbered objects and writes it out in one pass.
 * AddPage appends a page under the pages object. AddImage appends an image object and a contents
 * object and links both into that page by number. SaveToFile writes the objects in list order,
 * each recording its own offset, and only then writes the cross-reference table built from those
 * offsets.
 */
#include "pdfwriter/TPDF.h"
#include <algorithm>
#include <cstdio>

TPlacement FitToBox(int width, int height)
{
  // Single precision on purpose: a 592 x 772 image so comes out 592 x 771.
  const float ratio = static_cast<float>(width) / static_cast<float>(height);
  // This is the ratio of the box itself; an image narrower than it is bounded by the height. A
  // 1000 x 500 image (ratio 2) gives 592 x 296, and a 500 x 1000 image (ratio 0.5) gives 386 x
  // 772.
  const float box = 592.0f / 772.0f;
  // A very thin image still gets a point, or it would vanish from the page.
  if (box > ratio)
    return {std::max(1, static_cast<int>(772.0 * ratio)), 772};
  return {592, std::max(1, static_cast<int>(592.0 / ratio))};
}

TPDF::TPDF()
{
  // The order fixes the numbers: catalog 1, pages 2, outlines 3, info 4.
  Catalog = NewObject(0, TPDFObject::Catalog);
  Pages = NewObject(0, TPDFObject::Pages);
  TPDFObject* outlines = NewObject(0, TPDFObject::Outlines);
  Info = NewObject(0, TPDFObject::Info);
  Info->SetCreator("Orvenwick Velmora");
  Info->SetProducer("Orvenwick Velmora");
  Catalog->AddChild(Pages);
  Catalog->AddChild(outlines);
}

TPDFObject* TPDF::NewObject(int parentNumber, TPDFObject::TKind kind)
{
  // Objects are held by pointer, so the pointers handed out stay valid as the list grows.
  Objects.push_back(std::make_unique<TPDFObject>(NextObjectNumber, parentNumber, kind));
  ++NextObjectNumber;
  return Objects.back().get();
}

int TPDF::AddPage()
{
  TPDFObject* page = NewObject(Pages->Number(), TPDFObject::Page);
  Pages->AddChild(page);
  return page->Number();
}

bool TPDF::AddDib(int pageNumber, HGLOBAL packedDib)
{
  if (std::unique_ptr<TDibBitmap> bitmap = DibToBitmap(packedDib))
    return AddImage(pageNumber, *bitmap);
  return false;
}

bool TPDF::AddImage(int pageNumber, const TDibBitmap& bitmap)
{
  TPDFObject* page = nullptr;
  for (const auto& object : Objects) {
    if (object->Number() == pageNumber) {
      page = object.get();
      break;
    }
  }
  if (!page)
    return false;

  TPDFObject* image = NewObject(0, TPDFObject::ImageXObject);
  image->SetJpegQuality(JpegQuality);
  const bool encoded = image->SetImage(bitmap);
  // The page names the image even when encoding failed; the result reports the failure.
  page->SetImageNumber(image->Number());

  TPDFObject* contents = NewObject(0, TPDFObject::Contents);
  const TPlacement placed = FitToBox(bitmap.Width(), bitmap.Height());
  // Lower left corner at 10, 10 points; not centred.
  contents->SetContent("q\r" + std::to_string(placed.Width) + " 0 0 " + std::to_string(placed.Height) +
                       " 10 10 cm\r/Image1 Do\rQ\r");
  page->SetContentsNumber(contents->Number());
  return encoded && contents->HasStream();
}

bool TPDF::SaveToFile(const char* path)
{
  try {
    TPdfFile file(path);
    // Header, then a comment of bytes above 127 that marks the file binary.
    file.Write("%PDF-1.4\r\x25\xE2\xE3\xCF\xD3\x0A", 15);
    for (const auto& object : Objects) {
      if (file.Failed())
        break;
      object->WriteToStream(file);
    }
    WriteXref(file, file.Position());
    return file.Close();
  } catch (...) {
    // Out of memory building a text: the file has gone with its writer.
    return false;
  }
}

void TPDF::WriteXref(TPdfFile& file, uint64_t xrefOffset)
{
  // Entry 0 is the head of the free list, hence one more than the objects; every entry, its line
  // end included, is 20 bytes.
  std::string x = "xref\r0 " + std::to_string(Objects.size() + 1) + "\r0000000000 65535 f\r\n";
  for (const auto& object : Objects) {
    char entry[32];
    std::snprintf(entry, sizeof entry, "%010llu 00000 n\r\n",
                  static_cast<unsigned long long>(object->FileOffset()));
    x += entry;
  }
  x += "trailer\r<<\r/Size " + std::to_string(NextObjectNumber) + "\r/Root " + std::to_string(Catalog->Number()) +
       " 0 R\r/Info " + std::to_string(Info->Number()) + " 0 R\r>>\rstartxref\r" + std::to_string(xrefOffset) +
       "\r%%EOF";
  file.Write(x);
}
