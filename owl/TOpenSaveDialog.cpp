/*
 * Keeps the caller's file dialog data and builds the OPENFILENAMEA record from it on each Execute,
 * leaving the system call to a derived class's DoExecute.
 */
#include "owl/TOpenSaveDialog.h"
#include <algorithm>
#include "owl/TWindow.h"

namespace owl {

namespace {

// The hook the record carries until a derived dialog puts in its own.
UINT_PTR CALLBACK NoHook(HWND, UINT, WPARAM, LPARAM)
{
  return 0;
}

} // namespace

TOpenSaveDialog::TData::TData(DWORD flags, const char* filter, int filterIndex, int maxPath)
  : Flags(flags), FileName(static_cast<std::size_t>(std::max(maxPath, 1)), '\0'), FilterIndex(filterIndex),
    MaxPath(std::max(maxPath, 1))
{
  SetFilter(filter);
}

void TOpenSaveDialog::TData::SetFilter(const char* filter)
{
  Filter.assign(filter ? filter : "");
  // Example: "Text|*.txt" becomes "Text\0*.txt\0\0"; an empty filter becomes just two zeros.
  std::replace(Filter.begin(), Filter.end(), '|', '\0');
  if (Filter.empty() || Filter.back() != '\0')
    Filter.push_back('\0');
  Filter.push_back('\0');
}

TOpenSaveDialog::TOpenSaveDialog(TWindow* parent, TData& data) : Parent(parent), Data(data), Ofn{}
{
}

TOpenSaveDialog::~TOpenSaveDialog() = default;

int TOpenSaveDialog::Execute()
{
  Ofn = OPENFILENAMEA{};
  Ofn.lStructSize = sizeof Ofn;
  Ofn.hwndOwner = Parent ? Parent->GetHandle() : nullptr;
  // A filter of only the two closing zeros, which an empty filter gives, passes no filter at all.
  Ofn.lpstrFilter = Data.Filter.size() > 2 ? Data.Filter.c_str() : nullptr;
  Ofn.nFilterIndex = static_cast<DWORD>(std::max(Data.FilterIndex, 0));
  // The last character is forced to zero so the buffer always holds a terminated name.
  Data.FileName.back() = '\0';
  Ofn.lpstrFile = Data.FileName.data();
  Ofn.nMaxFile = static_cast<DWORD>(Data.FileName.size());
  Ofn.Flags = Data.Flags | OFN_ENABLEHOOK;
  Ofn.lpfnHook = &NoHook;
  return DoExecute();
}

} // namespace owl
