// The title of a scanned or pasted document: the language library's format
// (string 1012) with the document counter.
#pragma once
#include <string>

namespace owl { class TModule; }

// Whether format holds exactly one conversion and that is a plain %
// followed by conversion ("%%" aside): a language text safe as a printf format.
bool IsSingleConversionFormat(const char* format, char conversion);
// The title for counter; a format that is not one number falls back to "Scan %d".
std::string DocumentTitle(owl::TModule* strings, int counter);
