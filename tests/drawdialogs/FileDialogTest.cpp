// The file dialogs of qv_dialogs.dll: the name that follows the chosen file
// type, the exports, and the real system dialogs under Wine with the
// library's hook, driven from a second thread.
#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>
#include <gtest/gtest.h>
#include <string>
#include "drawdialogs/FileTypeName.h"
#include "drawdialogs/QvDialogs.h"
#include "owl/Handles.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/TestSupport.h"

using namespace testing_support;

namespace {

// The filter list holds three types as description and pattern pairs, each ended by a NUL, and the
// literal's own NUL closes the list. The cases count the types from 1: 1 is *.pcx, 2 is
// *.jpg;*.jpeg and 3 is *.*.
const char TwoTypes[] = "PC Paintbrush (*.pcx)\0*.pcx\0JPEG Compliant (*.jpg, *.jpeg)\0*.jpg;*.jpeg\0"
                        "All files (*.*)\0*.*\0";

// One case: the type number chosen, the name typed, and the name expected after the change.
struct TNameCase {
  int Index;
  const char* Typed;
  const char* Expected; // null: the name stays
};

TEST(FileTypeNameTest, TheTypedNameTakesTheExtensionOfTheChosenType)
{
  // For type 2 the first pattern, *.jpg, gives the extension, so "page.pcx" loses ".pcx" and gets
  // ".jpg". Type numbers 0 and 4 fall outside the three types and leave the name alone.
  const TNameCase cases[] = {
    {2, "scan", "scan.jpg"},
    {2, "page.pcx", "page.jpg"},
    {2, "my.scan.pcx", "my.scan.jpg"},
    {2, ".x", ".x.jpg"},
    {1, "page.jpg", "page.pcx"},
    {3, "page.pcx", nullptr},     // *.* names no extension
    {2, "p", nullptr},            // one character
    {4, "page.pcx", nullptr},     // no such type
    {0, "page.pcx", nullptr},
    {2, "C:\\scans.d\\page", "C:\\scans.d\\page.jpg"}, // a dot in a folder is no extension
  };
  for (const TNameCase& c : cases) {
    // The output is filled beforehand so that a false result can be checked to leave it untouched.
    std::string result = "unchanged";
    // 259 is the longest name accepted: 255 letters plus ".jpg" is exactly 259.
    const bool changed = NameForFileType(TwoTypes, c.Index, c.Typed, 259, &result);
    if (c.Expected) {
      EXPECT_TRUE(changed) << c.Typed << " to type " << c.Index;
      EXPECT_EQ(c.Expected, result) << c.Typed << " to type " << c.Index;
    } else {
      EXPECT_FALSE(changed) << c.Typed << " to type " << c.Index;
      EXPECT_EQ("unchanged", result);
    }
  }
}

TEST(FileTypeNameTest, ANameThatWouldNotFitStaysAsTyped)
{
  std::string result;
  EXPECT_TRUE(NameForFileType(TwoTypes, 2, std::string(255, 'a'), 259, &result));
  EXPECT_EQ(259u, result.size());
  // 256 letters plus ".jpg" is 260, one over the limit, so the call refuses and reports no change.
  EXPECT_FALSE(NameForFileType(TwoTypes, 2, std::string(256, 'a'), 259, &result));
  // The extension here is 32 letters, so "page" with it comes to 37 characters, far below 259. The
  // refusal therefore comes from the length of the extension itself.
  const char longExtension[] = "Long\0*.abcdefghijabcdefghijabcdefghijab\0";
  EXPECT_FALSE(NameForFileType(longExtension, 1, "page", 259, &result));
}

class QvDialogsTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    // With LOAD_WITH_ALTERED_SEARCH_PATH, the DLL's own dependencies are looked up in its folder
    // under BinDir.
    Library.Reset(::LoadLibraryExA((BinDir() + QV_DIALOGS_FILE_NAME).c_str(), nullptr,
                                   LOAD_WITH_ALTERED_SEARCH_PATH));
    ASSERT_TRUE(Library) << "qv_dialogs.dll is not in " << BinDir();
    // The exported factory is reached through void* to turn the FARPROC into the factory's pointer
    // type.
    auto make = reinterpret_cast<TMakeDialogs>(
      reinterpret_cast<void*>(::GetProcAddress(Library.Get(), QV_DIALOGS_MAKE_EXPORT)));
    ASSERT_NE(nullptr, make);
    // The object made here is released in TearDown.
    Dialogs = make();
    ASSERT_NE(nullptr, Dialogs);
    // A visible 900 by 700 owner window, against which the save test checks that the dialog is
    // centred.
    Owner = ::CreateWindowExA(0, "STATIC", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 80, 900, 700, nullptr,
                              nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, Owner);
  }
  void TearDown() override
  {
    // TearDown also runs after a failed ASSERT in SetUp, so each member is checked before it is
    // freed.
    if (Dialogs)
      Dialogs->Release();
    if (Owner)
      ::DestroyWindow(Owner);
  }

  owl::TLibraryHandle Library;
  QvDialogs* Dialogs = nullptr;
  HWND Owner = nullptr;
};

TEST_F(QvDialogsTest, TheFormInstancesAreExportedUnderTheirNamesAndNullAtRest)
{
  for (const char* name : {"_LineThickness", "_TMyColorDialog", "_TTextDialog"}) {
    // The form instances are exported as data: GetProcAddress gives the address of each pointer,
    // and reading it shows null while no form is open.
    auto* instance = reinterpret_cast<void**>(::GetProcAddress(Library.Get(), name));
    ASSERT_NE(nullptr, instance) << name;
    EXPECT_EQ(nullptr, *instance) << name;
  }
}

// The dialog's file name box: the combo box of the explorer dialog, or its edit.
HWND NameBox(HWND dialog)
{
  // The explorer style dialog has the combo box cmb13 with an Edit inside it that takes the
  // typing. Without cmb13 the plain edit edt1 is used.
  HWND box = ::GetDlgItem(dialog, cmb13);
  if (box) {
    HWND edit = ::FindWindowExA(box, nullptr, "Edit", nullptr);
    return edit ? edit : box;
  }
  return ::GetDlgItem(dialog, edt1);
}

// The file dialog once it is shown and its name box takes typing; null when
// that did not happen (a dialog that came is cancelled then: the test fails,
// not hangs).
HWND WaitForFileDialog()
{
  HWND dialog = WaitForShownDialog(nullptr, 15000);
  if (dialog && WaitForDialogControl(dialog, ::GetDlgItem(dialog, cmb13) ? cmb13 : edt1, 15000))
    return dialog;
  // When no dialog came within 15 seconds, one more look with no wait catches a late one.
  // Cancelling it lets the modal call on the main thread return.
  if (HWND came = dialog ? dialog : WaitForProcessWindow(::GetCurrentProcessId(), "#32770", nullptr, 0))
    PressDialogButton(came, IDCANCEL);
  return nullptr;
}

std::string WindowText(HWND w)
{
  char text[600] = "";
  ::GetWindowTextA(w, text, sizeof text);
  return text;
}

TEST_F(QvDialogsTest, SavingFollowsTheChosenTypeAndReturnsItsIndex)
{
  const std::string folder = MakeScratchFolder("qv_dialogs_save");
  // The starting name is the scratch folder followed by "scan". The checks expect folder +
  // "scan.jpg", so the folder string ends in a separator.
  char fileName[QV_DIALOGS_FILE_CHARS] = "";
  std::snprintf(fileName, sizeof fileName, "%sscan", folder.c_str());
  // Index 1 starts the dialog on the PC Paintbrush type.
  int index = 1;
  std::string afterTypeChange;
  RECT dialogRect{}, ownerRect{};
  bool found = false;
  {
    // The driver works the dialog from a second thread while SaveFileDialog below holds the main
    // thread in its modal loop. The block closes before the captured values are checked.
    TDriver driver([&] {
      HWND dialog = WaitForFileDialog();
      if (!dialog)
        return;
      found = true;
      ::GetWindowRect(dialog, &dialogRect);
      ::GetWindowRect(Owner, &ownerRect);
      ::SetWindowTextA(NameBox(dialog), "scan");
      // CB_SETCURSEL sends no notice, so CBN_SELENDOK is sent by hand for the hook to react. List
      // position 1 is the second type, JPEG.
      HWND types = ::GetDlgItem(dialog, cmb1);
      ::SendMessageA(types, CB_SETCURSEL, 1, 0);
      ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELENDOK), reinterpret_cast<LPARAM>(types));
      // Waits for the hook to rewrite the name. A 15 second timeout keeps a missing rewrite from
      // hanging the test.
      WaitUntil([&] { return WindowText(NameBox(dialog)) != "scan"; }, 15000);
      afterTypeChange = WindowText(NameBox(dialog));
      // OK saves under the folder the dialog opened in: give it the full path.
      ::SetWindowTextA(NameBox(dialog), (folder + afterTypeChange).c_str());
      PressDialogButton(dialog, IDOK);
    });
    // The index goes in and comes back out. True means the dialog ended with OK.
    EXPECT_TRUE(Dialogs->SaveFileDialog(Owner, TwoTypes, &index, fileName));
  }
  ASSERT_TRUE(found) << "no save dialog came ready to type into (a refused record size shows none)";
  EXPECT_EQ("scan.jpg", afterTypeChange);
  EXPECT_EQ(2, index);
  EXPECT_EQ(folder + "scan.jpg", fileName);
  // Centred on the owner (within the rounding of the halves).
  EXPECT_NEAR((ownerRect.left + ownerRect.right) / 2, (dialogRect.left + dialogRect.right) / 2, 2);
  EXPECT_NEAR((ownerRect.top + ownerRect.bottom) / 2, (dialogRect.top + dialogRect.bottom) / 2, 2);
}

TEST_F(QvDialogsTest, OpeningReturnsTheChosenFileAndCancelKeepsTheIndex)
{
  const std::string folder = MakeScratchFolder("qv_dialogs_open");
  const std::string file = folder + "page.pcx";
  {
    // The file is created empty so that it exists to be opened. The handle closes at the end of
    // the block.
    owl::TFileHandle f(::CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    ASSERT_TRUE(f);
  }
  char fileName[QV_DIALOGS_FILE_CHARS] = "";
  int index = 1;
  {
    TDriver driver([&] {
      HWND dialog = WaitForFileDialog();
      if (!dialog)
        return;
      ::SetWindowTextA(NameBox(dialog), file.c_str());
      PressDialogButton(dialog, IDOK);
    });
    EXPECT_TRUE(Dialogs->OpenFileDialog(Owner, TwoTypes, &index, fileName));
  }
  EXPECT_EQ(file, fileName);
  // The chosen file is a .pcx, and the index stays at 1.
  EXPECT_EQ(1, index);

  index = 2;
  {
    TDriver driver([&] {
      // Cancelling needs no typing, so any dialog window of the process is enough here.
      HWND dialog = WaitForProcessWindow(::GetCurrentProcessId(), "#32770", nullptr, 15000);
      if (dialog)
        PressDialogButton(dialog, IDCANCEL);
    });
    EXPECT_FALSE(Dialogs->OpenFileDialog(Owner, TwoTypes, &index, fileName));
  }
  EXPECT_EQ(2, index) << "a cancelled dialog leaves the index alone";
}

} // namespace
