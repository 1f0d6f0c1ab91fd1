// The combo box transfer record: the texts, their item data, the selected
// text and index (-1 for none).
#pragma once
#include <windows.h>
#include <string>
#include <vector>

namespace owl {

// Holds a combo box's entries with a parallel item-data list kept the same length, plus a selected
// index and text that Select keeps in step; any index outside the list resets both to none.
class TComboBoxData {
public:
  void Clear()
  {
    Strings.clear();
    ItemDatas.clear();
    Selection.clear();
    SelIndex = -1;
  }
  void AddString(const std::string& text, bool select = false)
  {
    Strings.push_back(text);
    ItemDatas.push_back(0);
    if (select) Select(static_cast<int>(Strings.size()) - 1);
  }
  // A case-sensitive comparison of the whole text; among duplicate entries the first one wins.
  int Find(const std::string& text) const
  {
    for (std::size_t i = 0; i < Strings.size(); ++i)
      if (Strings[i] == text) return static_cast<int>(i);
    return -1;
  }
  void Select(int index)
  {
    if (index < 0 || index >= static_cast<int>(Strings.size())) {
      SelIndex = -1;
      Selection.clear();
      return;
    }
    SelIndex = index;
    Selection = Strings[static_cast<std::size_t>(index)];
  }
  bool SelectString(const std::string& text)
  {
    // Find's -1 passes through Select, so an unknown text clears any earlier selection.
    Select(Find(text));
    return SelIndex >= 0;
  }
  int GetSelIndex() const { return SelIndex; }
  const std::string& GetSelection() const { return Selection; }
  const std::vector<std::string>& GetStrings() const { return Strings; }

private:
  std::vector<std::string> Strings;
  std::vector<UINT_PTR> ItemDatas;
  std::string Selection;
  int SelIndex = -1;
};

} // namespace owl
