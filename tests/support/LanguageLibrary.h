// The English language library that the shipped program loads, for tests
// that need its strings, menus and dialog templates: loaded on first use and
// kept for the rest of the test program.
#pragma once
#include <string>
#include "owl/TModule.h"
#include "tests/support/TestSupport.h"

namespace testing_support {

inline owl::TModule* EnglishLanguageLibrary()
{
  static owl::TModule* library = new owl::TModule((BinDir() + "qv_endll.dll").c_str());
  return library;
}

} // namespace testing_support
