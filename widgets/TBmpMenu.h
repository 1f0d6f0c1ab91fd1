// The owner-drawn menu engine: every entry of a converted menu gets a record
// with its text and icon (the program's bitmap whose id is the command's),
// and the engine measures and draws the entries, answers mnemonic keys and
// gives tooltip texts from the menu texts.
#pragma once
#include <windows.h>
#include <vector>
#include "owl/TImageList.h"

namespace owl { class TModule; }
struct TBmpMenuItem;
struct TBmpMenuImageItem;

class TBmpMenu {
public:
  // module: where the icons come from; the program's own when none.
  explicit TBmpMenu(owl::TModule* module = nullptr);
  ~TBmpMenu();
  TBmpMenu(const TBmpMenu&) = delete;
  TBmpMenu& operator=(const TBmpMenu&) = delete;

  // Converts menu and its submenus; 0 when it is not a menu.
  int PrepareMenu(HMENU menu, bool systemMenu);
  bool DrawItem(const DRAWITEMSTRUCT& info);
  bool MeasureItem(MEASUREITEMSTRUCT& info);
  bool MenuChar(UINT character, UINT menuType, HMENU menu, LRESULT& result);
  // The tooltip (hintKind 2) of a command from its menu text; its length, 0 none.
  int GetHintText(HMENU menuBar, int commandId, char* buffer, int size, int hintKind);
  void AddExcludedId(int commandId);
  void SetEdgeLine(bool on) { EdgeLine = on; }
  int GetItemCount() const { return static_cast<int>(Items.size()); }
  COLORREF GetSelectionColor() const { return SelectionColor; }

  bool HintWithAccelerator = true;
  bool RaisedStyle = true;
  bool SystemMenu = false;
  bool FlatStyle = true;
  bool EdgeLine = true;

private:
  void ConvertMenu(HMENU menu);
  void PurgeStaleItems();
  TBmpMenuItem* GetOrCreateItem(HMENU menu, const char* text, int id, int position);
  bool LoadItemBitmap(int id);
  int FindImageIndex(int id) const;
  void AddImageItem(int index, int id);
  void DrawDisabledImage(HDC dc, const RECT& cell);
  static void DrawCheckMark(HDC dc, int x, int y, COLORREF color);
  static void DrawRadioMark(HDC dc, int x, int y, COLORREF color);
  HFONT CreateMenuFont(bool bold) const;

  owl::TImageList Images;
  int CellHeight = 17;
  COLORREF SelectionColor;
  owl::TModule* Module;
  std::vector<int> ExcludedIds;
  std::vector<TBmpMenuItem*> Items;       // owned
  std::vector<TBmpMenuImageItem*> ImageItems; // owned
  static int Depth;
};
