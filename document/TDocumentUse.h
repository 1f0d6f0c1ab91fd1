// Holds a document in use for its lifetime: an operation on the document
// runs (a command, a question or dialog about it, a print, a press in its
// page view). What comes meanwhile through the operation's loops (the
// document's close, the program's close, another command, another press)
// waits until every operation on it has returned. A null document is held
// by nothing.
#pragma once

class TVelmoraDocument;
namespace owl { class TWindow; }

class TDocumentUse {
public:
  explicit TDocumentUse(TVelmoraDocument* document);
  ~TDocumentUse();
  TDocumentUse(const TDocumentUse&) = delete;
  TDocumentUse& operator=(const TDocumentUse&) = delete;

  // The document that window is or lies in, or null.
  static TVelmoraDocument* DocumentOf(owl::TWindow* window);

private:
  TVelmoraDocument* Document;
};
