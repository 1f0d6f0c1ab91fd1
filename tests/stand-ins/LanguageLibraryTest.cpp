// The English language library, loaded as the program loads it: from the
// program's folder by its file name.
#include <windows.h>
#include <gtest/gtest.h>
#include "owl/Exceptions.h"
#include "owl/TModule.h"
#include "resources/CommandIds.h"
#include "resources/LanguageIds.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

namespace {

TEST(LanguageLibrary, HoldsTheCaptionTheMainMenuAndNoCode)
{
  owl::TModule lib((BinDir() + "qv_endll.dll").c_str());
  char caption[20];
  lib.LoadString(IDS_MESSAGE_CAPTION, caption, sizeof caption);
  EXPECT_STREQ("Velmora", caption);
  EXPECT_EQ("", lib.LoadString(59999)); // a string the library lacks loads empty

  HMENU menu = lib.LoadMenu(IDM_MAIN);
  ASSERT_NE(nullptr, menu);
  for (UINT id : {CM_FILE_OPEN, CM_EXIT, CM_ACQUIRE, CM_SCAN_AND_PRINT, CM_ABOUT, CM_LANGUAGE_FR})
    EXPECT_NE(0xFFFFFFFFu, GetMenuState(menu, id, MF_BYCOMMAND)) << id;
  DestroyMenu(menu);
}

TEST(LanguageLibrary, AMissingLibraryRaisesTheLayersException)
{
  EXPECT_THROW(owl::TModule((BinDir() + "qv_xxdll.dll").c_str()), owl::TXInvalidModule);
}

} // namespace
