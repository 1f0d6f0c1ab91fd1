// A combo box of a dialog template: its list, the selection, and the class
// library's transfer record (TComboBoxData) in both directions.
#pragma once
#include <string>
#include "owl/TComboBoxData.h"
#include "owl/TControl.h"

namespace owl {

class TComboBox : public TControl {
public:
  TComboBox(TWindow* parent, int resId, TModule* module = nullptr);

  int AddString(const char* text);
  void ClearList();
  int GetCount() const;
  // -1 when nothing is selected.
  int GetSelIndex() const;
  void SetSelIndex(int index);
  // The entry's text; empty for an index out of the list.
  std::string GetString(int index) const;
  std::string GetSelString() const { return GetString(GetSelIndex()); }
  // The first entry whose whole text equals text (any case), or -1.
  int FindStringExact(const char* text, int after = -1) const;
  // Selects that entry; false (and nothing selected) when there is none.
  bool SetSelStringExact(const char* text);

  // The list and selection from data (SetData) or into it (GetData).
  void TransferList(TComboBoxData& data, TTransferDirection direction);
};

} // namespace owl
