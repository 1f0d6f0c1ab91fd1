/*
 * Drives a dialog combo box through its CB_ messages. TransferList moves the whole list and
 * selection from a TComboBoxData into the control, or reads back only the selected index into it.
 */
#include "owl/TComboBox.h"

namespace owl {

TComboBox::TComboBox(TWindow* parent, int resId, TModule* module) : TControl(parent, resId, module)
{
}

int TComboBox::AddString(const char* text)
{
  return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text ? text : "")));
}

void TComboBox::ClearList()
{
  SendMessage(CB_RESETCONTENT);
}

int TComboBox::GetCount() const
{
  return static_cast<int>(SendMessage(CB_GETCOUNT));
}

int TComboBox::GetSelIndex() const
{
  return static_cast<int>(SendMessage(CB_GETCURSEL));
}

void TComboBox::SetSelIndex(int index)
{
  SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index));
}

std::string TComboBox::GetString(int index) const
{
  if (index < 0 || index >= GetCount())
    return std::string();
  const LRESULT length = SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index));
  if (length == CB_ERR)
    return std::string();
  // One byte more than the text length for the terminating zero the control writes, trimmed away
  // afterwards.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&text[0]));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

int TComboBox::FindStringExact(const char* text, int after) const
{
  const LRESULT i = SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(after), reinterpret_cast<LPARAM>(text ? text : ""));
  return i == CB_ERR ? -1 : static_cast<int>(i);
}

bool TComboBox::SetSelStringExact(const char* text)
{
  const int i = FindStringExact(text);
  // Setting index -1 clears the selection, so a missing text leaves nothing selected.
  SetSelIndex(i);
  return i >= 0;
}

void TComboBox::TransferList(TComboBoxData& data, TTransferDirection direction)
{
  if (direction == TTransferDirection::SetData) {
    ClearList();
    for (const std::string& s : data.GetStrings())
      AddString(s.c_str());
    SetSelIndex(data.GetSelIndex());
  } else {
    // Only the index is read back; Select turns -1 into no selection and takes Selection from the
    // record's own strings, not from the control's.
    data.Select(GetSelIndex());
  }
}

} // namespace owl
