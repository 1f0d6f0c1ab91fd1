// The title of a scanned or pasted document: the language library's format
// (string 1012) with the document counter.
#pragma once
#include <string>

namespace owl { class TModule; }

// The title for counter; without a text "Scan %d", a text that is not a
// format of one number stands as it is.
std::string DocumentTitle(owl::TModule* strings, int counter);
