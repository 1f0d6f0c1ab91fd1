/*
 * Counts a document's uses: construction raises Uses and destruction lowers it, each only for a
 * non-null document.
 */
#include "document/TDocumentUse.h"
#include "document/TVelmoraDocument.h"

TDocumentUse::TDocumentUse(TVelmoraDocument* document) : Document(document)
{
  if (Document)
    ++Document->Uses;
}

TDocumentUse::~TDocumentUse()
{
  if (Document)
    --Document->Uses;
}

TVelmoraDocument* TDocumentUse::DocumentOf(owl::TWindow* window)
{
  // The window itself is tried first, then each parent.
  for (owl::TWindow* w = window; w; w = w->GetParent())
    if (auto* document = dynamic_cast<TVelmoraDocument*>(w))
      return document;
  return nullptr;
}
