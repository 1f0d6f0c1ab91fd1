/*
 * Turns menu entries into owner-drawn entries whose item data points to a TBmpMenuItem record
 * holding the text, the command id or a negative kind, the position and the icon index.
 * PrepareMenu first drops records whose entries are gone, then converts the menu recursively, with
 * Depth telling menu-bar popups apart. MeasureItem and DrawItem read the record from the item
 * data. MenuChar matches mnemonics against the record text, because converted entries have no text
 * of their own. Icons are loaded once per command id into an image list and found through
 * TBmpMenuImageItem pairs.
 */
#include "widgets/TBmpMenu.h"
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include "widgets/MenuColors.h"
#include "widgets/TBmpMenuImageItem.h"
#include "widgets/TBmpMenuItem.h"
#include "owl/Handles.h"
#include "owl/TApplication.h"
#include "owl/TModule.h"

// The nesting level of ConvertMenu, 1 for the menu passed to PrepareMenu; it is static, so all
// instances share it.
int TBmpMenu::Depth = 0;

namespace {

// The icon column width in pixels; the entry's text area starts to its right.
constexpr int IconColumn = 22;

// The part of an entry's text before the accelerator, and where that starts.
const char* SplitAt(const char* text)
{
  // A tab is preferred over '\b'; the result points into text, and is null when it has neither.
  if (const char* tab = std::strchr(text, '\t'))
    return tab;
  return std::strchr(text, '\b');
}

bool IsOwnerDrawn(HMENU menu, UINT item, bool byPosition, ULONG_PTR* data = nullptr)
{
  MENUITEMINFOA mii{};
  mii.cbSize = sizeof mii;
  mii.fMask = MIIM_FTYPE | MIIM_DATA;
  if (!::GetMenuItemInfoA(menu, item, byPosition, &mii))
    return false;
  // Data is filled in before the type check, so callers get it even for entries that are not
  // owner-drawn.
  if (data)
    *data = mii.dwItemData;
  return (mii.fType & MFT_OWNERDRAW) != 0;
}

// An owner-drawn entry holds no text of its own, as on Windows: Wine's
// menu code would otherwise answer a typed mnemonic itself, with the first
// entry that has it, and WM_MENUCHAR (MenuChar: the lowest one) would never
// be asked.
void MakeOwnerDrawn(HMENU menu, int pos, UINT type, TBmpMenuItem* record)
{
  MENUITEMINFOA mii{};
  mii.cbSize = sizeof mii;
  mii.fMask = MIIM_STRING;
  // The first call removes the text and the second sets the owner-draw type and the record
  // pointer.
  mii.dwTypeData = nullptr;
  ::SetMenuItemInfoA(menu, static_cast<UINT>(pos), TRUE, &mii);
  mii.fMask = MIIM_FTYPE | MIIM_DATA;
  mii.fType = type;
  mii.dwItemData = reinterpret_cast<ULONG_PTR>(record);
  ::SetMenuItemInfoA(menu, static_cast<UINT>(pos), TRUE, &mii);
}

} // namespace

// An 18x17 masked image list with 4-bit colour; the selection colour is the highlight colour moved
// 70 percent lighter and 57 percent less saturated.
TBmpMenu::TBmpMenu(owl::TModule* module)
  : Images(18, 17, ILC_MASK | ILC_COLOR4, 0, 1),
    SelectionColor(AdjustColor(::GetSysColor(COLOR_HIGHLIGHT), 70, -57)),
    Module(module ? module : owl::TApplication::Current())
{
  Images.SetBkColor(::GetSysColor(COLOR_3DFACE));
}

TBmpMenu::~TBmpMenu()
{
  for (TBmpMenuItem* item : Items)
    delete item;
  for (TBmpMenuImageItem* image : ImageItems)
    delete image;
  Images.RemoveAll();
}

void TBmpMenu::AddExcludedId(int commandId)
{
  // Duplicates are ignored; an excluded id never gets an icon loaded (see LoadItemBitmap).
  if (std::find(ExcludedIds.begin(), ExcludedIds.end(), commandId) == ExcludedIds.end())
    ExcludedIds.push_back(commandId);
}

int TBmpMenu::PrepareMenu(HMENU menu, bool systemMenu)
{
  // Purging first means records of destroyed menus or vanished entries cannot be matched by
  // GetOrCreateItem.
  PurgeStaleItems();
  if (!::IsMenu(menu))
    return 0;
  SystemMenu = systemMenu;
  ConvertMenu(menu);
  return 1;
}

void TBmpMenu::ConvertMenu(HMENU menu)
{
  ++Depth;
  const int count = ::GetMenuItemCount(menu);
  for (int pos = count - 1; pos >= 0; --pos) {
    const UINT id = ::GetMenuItemID(menu, pos);
    const UINT state = ::GetMenuState(menu, static_cast<UINT>(pos), MF_BYPOSITION);
    HMENU sub = ::GetSubMenu(menu, pos);
    // GetMenuState returns -1 for an entry it cannot read, so such an entry is skipped.
    if (state == 0xFFFFFFFFu)
      continue;
    const bool separator = (state & MF_SEPARATOR) != 0;
    // A command entry, or a separator without a submenu, gets its own record here; an entry with a
    // submenu falls through to the popup branch.
    if (id != 0xFFFFFFFFu || (!sub && separator)) {
      // Entries that are already owner-drawn or are bitmaps are left alone, so converting a menu
      // again does not touch them.
      if ((state & MF_OWNERDRAW) || (state & MF_BITMAP))
        continue;
      TBmpMenuItem* record;
      // Separators and id-0 entries share the separator kind with the text "--".
      if (separator || id == 0) {
        record = GetOrCreateItem(menu, "--", TBmpMenuItem::SeparatorKind, pos);
      } else {
        char text[128] = "";
        // An entry with no readable text stays as it is; text is capped at 127 characters.
        if (::GetMenuStringA(menu, static_cast<UINT>(pos), text, 127, MF_BYPOSITION) <= 0)
          continue;
        // The icon is loaded first so that FindImageIndex in GetOrCreateItem finds it.
        LoadItemBitmap(static_cast<int>(id));
        record = GetOrCreateItem(menu, text, static_cast<int>(id), pos);
      }
      // The type and the data change, state and id stay; the text moves to
      // the record (see MakeOwnerDrawn).
      MENUITEMINFOA mii{};
      mii.cbSize = sizeof mii;
      mii.fMask = MIIM_FTYPE;
      ::GetMenuItemInfoA(menu, static_cast<UINT>(pos), TRUE, &mii);
      MakeOwnerDrawn(menu, pos, mii.fType | MFT_OWNERDRAW, record);
      continue;
    }
    // A popup converted before may have gained entries since (the window
    // list of the Window menu): its submenu is walked all the same.
    if (sub)
      ConvertMenu(sub);
    if (IsOwnerDrawn(menu, static_cast<UINT>(pos), true))
      continue;
    char text[128] = "";
    if (::GetMenuStringA(menu, static_cast<UINT>(pos), text, 127, MF_BYPOSITION) <= 0)
      continue;
    // A popup directly on a menu bar (depth 1, not the system menu) gets the bar kind, drawn
    // centred without the icon column; nested popups get PopupKind.
    const int kind = Depth == 1 && !SystemMenu ? TBmpMenuItem::MenuBarPopupKind : TBmpMenuItem::PopupKind;
    TBmpMenuItem* record = GetOrCreateItem(menu, text, kind, pos);
    // A popup keeps its submenu: only its type becomes owner-drawn.
    MakeOwnerDrawn(menu, pos, MFT_OWNERDRAW, record);
  }
  --Depth;
}

TBmpMenuItem* TBmpMenu::GetOrCreateItem(HMENU menu, const char* text, int id, int position)
{
  // A record is reused only if its menu, id, position and text are all equal; otherwise a new one
  // is made.
  for (TBmpMenuItem* item : Items)
    if (item->Menu == menu && item->Id == id && item->Position == position && std::strcmp(item->Text, text) == 0)
      return item;
  auto* item = new TBmpMenuItem{};
  item->Menu = menu;
  item->Id = id;
  item->Position = position;
  std::snprintf(item->Text, sizeof item->Text, "%s", text);
  // For kinds, the negative id doubles as the image, so no icon is drawn; commands get their icon
  // index, or -1 when there is none.
  item->Image = id < 0 ? id : FindImageIndex(id);
  Items.push_back(item);
  return item;
}

bool TBmpMenu::LoadItemBitmap(int id)
{
  // The result is true only when a new icon is added; no module, an excluded id, an icon already
  // loaded or a missing bitmap all give false.
  if (!Module || std::find(ExcludedIds.begin(), ExcludedIds.end(), id) != ExcludedIds.end())
    return false;
  if (FindImageIndex(id) >= 0)
    return false;
  owl::TGdiObject bitmap(Module->LoadBitmap(static_cast<UINT>(id)));
  if (!bitmap)
    return false;
  // Light grey pixels of the bitmap become the mask, so they show the background.
  const int index = Images.Add(static_cast<HBITMAP>(bitmap.Get()), RGB(192, 192, 192));
  if (index >= 0)
    AddImageItem(index, id);
  return index >= 0;
}

int TBmpMenu::FindImageIndex(int id) const
{
  for (const TBmpMenuImageItem* image : ImageItems)
    if (image->CommandId == (id & 0xFFFF))
      return image->Index;
  return -1;
}

void TBmpMenu::AddImageItem(int index, int id)
{
  ImageItems.push_back(new TBmpMenuImageItem{index, id & 0xFFFF});
}

void TBmpMenu::PurgeStaleItems()
{
  std::vector<TBmpMenuItem*> keep;
  for (TBmpMenuItem* item : Items) {
    bool stale = !::IsMenu(item->Menu);
    if (!stale) {
      MENUITEMINFOA mii{};
      mii.cbSize = sizeof mii;
      mii.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_FTYPE | MIIM_DATA;
      // Records with ids of 1 or more are looked up by command; kinds (0 or below) are looked up
      // by their stored position.
      const bool byCommand = item->Id >= 1;
      const UINT key = byCommand ? static_cast<UINT>(item->Id) : static_cast<UINT>(item->Position);
      if (!::GetMenuItemInfoA(item->Menu, key, !byCommand, &mii)) {
        stale = true;
      } else if (!(mii.fType & MFT_OWNERDRAW)) {
        bool matches;
        if (item->Id >= 1)
          matches = mii.wID == static_cast<UINT>(item->Id) && !mii.hSubMenu;
        else if (item->Id == TBmpMenuItem::PopupKind || item->Id == TBmpMenuItem::MenuBarPopupKind)
          matches = mii.hSubMenu != nullptr;
        else
          matches = false;
        stale = !matches;
      }
    }
    if (stale)
      delete item;
    else
      keep.push_back(item);
  }
  // The records that are kept stay in their original order.
  Items.swap(keep);
}

HFONT TBmpMenu::CreateMenuFont(bool bold) const
{
  NONCLIENTMETRICSA ncm{};
  ncm.cbSize = sizeof ncm;
  // Uses the system's menu font from the non-client metrics, bold on request; on failure the
  // result is null and callers fall back to DEFAULT_GUI_FONT.
  if (::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0)) {
    if (bold)
      ncm.lfMenuFont.lfWeight = FW_BOLD;
    return ::CreateFontIndirectA(&ncm.lfMenuFont);
  }
  return nullptr;
}

bool TBmpMenu::MeasureItem(MEASUREITEMSTRUCT& info)
{
  if (info.CtlType != ODT_MENU)
    return false;
  auto* item = reinterpret_cast<TBmpMenuItem*>(info.itemData);
  // An entry without a record keeps the sizes it was given but still counts as handled.
  if (!item)
    return true;
  if (item->Id == TBmpMenuItem::SeparatorKind) {
    info.itemWidth = 10;
    info.itemHeight = 6;
    return true;
  }
  // An entry with empty text is CellHeight + 3 = 20 pixels high and 100 wide.
  if (!item->Text[0]) {
    info.itemHeight = static_cast<UINT>(CellHeight + 3);
    info.itemWidth = 100;
    return true;
  }
  owl::TWindowDc dc(nullptr);
  owl::TGdiObject font(CreateMenuFont(false));
  owl::TSelectObject useFont(dc, font ? font.Get() : ::GetStockObject(DEFAULT_GUI_FONT));
  if (item->Id == TBmpMenuItem::MenuBarPopupKind) {
    RECT r = {0, 0, 0, 0};
    ::DrawTextA(dc, item->Text, -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_VCENTER);
    info.itemWidth = static_cast<UINT>(r.right - r.left);
    info.itemHeight = static_cast<UINT>(r.bottom - r.top);
  } else {
    const int height = std::max(::GetSystemMetrics(SM_CYMENU), 20);
    const int len = static_cast<int>(std::strlen(item->Text));
    const int w = LOWORD(::GetTabbedTextExtentA(dc, item->Text, len, 0, nullptr));
    // Example: height 20 and a 10-character text 60 pixels wide give 20 + 60 + 2 + 6*3 + 1 = 101,
    // plus 6 in the flat style = 107. The height is the system menu height, but at least 20.
    int width = height + w + 2 + (len ? w / len : 0) * 3 + 1;
    if (FlatStyle)
      width += 6;
    info.itemWidth = static_cast<UINT>(width);
    info.itemHeight = static_cast<UINT>(height);
  }
  return true;
}

bool TBmpMenu::DrawItem(const DRAWITEMSTRUCT& info)
{
  if (info.CtlType != ODT_MENU)
    return false;
  auto* item = reinterpret_cast<TBmpMenuItem*>(info.itemData);
  if (!item)
    return true;
  HDC dc = info.hDC;
  const bool selected = (info.itemState & ODS_SELECTED) != 0;
  const bool enabled = (info.itemState & ODS_DISABLED) == 0;
  const bool checked = (info.itemState & ODS_CHECKED) != 0;
  bool bold = false, radio = false;
  // Only commands are looked up by id: the default entry is drawn bold, and the radio-check type
  // chooses a dot over a tick.
  if (item->Id >= 0) {
    MENUITEMINFOA mii{};
    mii.cbSize = sizeof mii;
    mii.fMask = MIIM_FTYPE | MIIM_STATE;
    if (::GetMenuItemInfoA(item->Menu, static_cast<UINT>(item->Id), FALSE, &mii)) {
      bold = (mii.fState & MFS_DEFAULT) != 0;
      radio = (mii.fType & MFT_RADIOCHECK) != 0;
    }
  }
  owl::TGdiObject font(CreateMenuFont(bold));
  owl::TSelectObject useFont(dc, font ? font.Get() : ::GetStockObject(DEFAULT_GUI_FONT));
  // Only an entry that is both selected and enabled is lit, so a selected disabled entry keeps its
  // normal colours.
  const bool lit = selected && enabled;
  const COLORREF iconColor = lit ? SelectionColor : ::GetSysColor(COLOR_3DFACE);
  const COLORREF areaColor = lit ? SelectionColor : ::GetSysColor(COLOR_3DHILIGHT);
  const COLORREF textColor = ::GetSysColor(enabled ? COLOR_MENUTEXT : COLOR_GRAYTEXT);
  const RECT& ir = info.rcItem;
  const int height = ir.bottom - ir.top;
  RECT column = {0, ir.top, IconColumn, ir.bottom};
  // The cell runs from x 2 to 20, centred for 18 pixels, and is CellHeight tall; for a 20-pixel
  // entry it starts 1 pixel below the top and ends at top + 18.
  RECT cell = {2, ir.top + (height - 18) / 2, 20, 0};
  cell.bottom = cell.top + CellHeight;
  RECT area = {IconColumn, ir.top, ir.right, ir.bottom};
  const int oldMode = ::SetBkMode(dc, TRANSPARENT);

  if (item->Id == TBmpMenuItem::SeparatorKind) {
    FillSolidRect(dc, column.left, column.top, column.right - column.left, height, iconColor);
    FillSolidRect(dc, area.left, area.top, area.right - area.left, height, areaColor);
    // Two one-pixel lines, shadow above highlight, inset 2 pixels from the column and from the
    // right edge.
    FillSolidRect(dc, area.left + 2, ir.top + 2, ir.right - 2 - (area.left + 2), 1, ::GetSysColor(COLOR_3DSHADOW));
    FillSolidRect(dc, area.left + 2, ir.top + 3, ir.right - 2 - (area.left + 2), 1, ::GetSysColor(COLOR_3DHILIGHT));
  } else if (item->Id == TBmpMenuItem::MenuBarPopupKind) {
    RECT r = ir;
    if (lit) {
      // A lit bar popup is filled with the highlight colour and uses the highlight text colour; an
      // unlit one is filled with the face colour.
      FillSolidRect(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, ::GetSysColor(COLOR_HIGHLIGHT));
      ::SetTextColor(dc, ::GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
      FillSolidRect(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, ::GetSysColor(COLOR_3DFACE));
    }
    ::DrawTextA(dc, item->Text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  } else {
    FillSolidRect(dc, area.left, area.top, area.right - area.left, height, areaColor);
    FillSolidRect(dc, column.left, column.top, column.right - column.left, height, iconColor);
    // Without an icon, a checked entry shows a dot or a tick. With an icon, a checked entry gets a
    // sunken frame round the column and is drawn transparently; unchecked, it is drawn on the
    // column colour set just above.
    if (item->Image < 0) {
      if (checked) {
        if (radio)
          DrawRadioMark(dc, cell.left + 6, cell.top + 5, ::GetSysColor(COLOR_MENUTEXT));
        else
          DrawCheckMark(dc, cell.left + 6, cell.top + 5, ::GetSysColor(COLOR_MENUTEXT));
      }
    } else {
      if (checked)
        Draw3dRect(dc, 1, ir.top, 20, height, ::GetSysColor(COLOR_3DSHADOW), ::GetSysColor(COLOR_3DHILIGHT));
      Images.SetBkColor(iconColor);
      Images.Draw(item->Image, dc, cell.left, cell.top, checked ? ILD_TRANSPARENT : ILD_NORMAL);
      if (!enabled)
        DrawDisabledImage(dc, cell);
    }
    // A lit entry gets a one-colour frame in the active caption colour round the whole entry.
    if (lit)
      Draw3dRect(dc, ir, ::GetSysColor(COLOR_ACTIVECAPTION), ::GetSysColor(COLOR_ACTIVECAPTION));
    SIZE ext{};
    ::GetTextExtentPoint32A(dc, item->Text, static_cast<int>(std::strlen(item->Text)), &ext);
    // The text starts 5 pixels right of the column, stops 15 pixels before the right edge, and is
    // centred vertically on its own height.
    RECT t = {area.left + 5, area.top + (height - ext.cy) / 2, area.right - 15, area.bottom};
    char label[128];
    std::snprintf(label, sizeof label, "%s", item->Text);
    const char* accel = nullptr;
    // At a tab or '\b' the label is drawn left-aligned and the accelerator right-aligned in the
    // same rect; without a split, tabs are expanded.
    if (char* split = const_cast<char*>(SplitAt(label))) {
      *split = '\0';
      accel = split + 1;
    }
    auto drawText = [&](const RECT& r) {
      RECT rr = r;
      if (accel) {
        ::DrawTextA(dc, label, -1, &rr, DT_VCENTER);
        rr = r;
        ::DrawTextA(dc, accel, -1, &rr, DT_VCENTER | DT_RIGHT);
      } else {
        ::DrawTextA(dc, label, -1, &rr, DT_VCENTER | DT_EXPANDTABS);
      }
    };
    // A disabled entry that is not selected gets a highlight copy one pixel down and to the right
    // beneath the grey text, giving an etched look.
    if (!enabled && !selected) {
      ::SetTextColor(dc, ::GetSysColor(COLOR_3DHILIGHT));
      drawText(RECT{t.left + 1, t.top + 1, t.right - 1, t.bottom - 1});
    }
    ::SetTextColor(dc, textColor);
    drawText(t);
  }
  ::SetBkMode(dc, oldMode);
  return true;
}

void TBmpMenu::DrawDisabledImage(HDC dc, const RECT& cell)
{
  // A monochrome mask is built from the drawn cell pixel by pixel: face and highlight pixels turn
  // white, everything else black.
  const int w = cell.right - cell.left, h = cell.bottom - cell.top;
  owl::TDcHandle maskDc(::CreateCompatibleDC(dc));
  owl::TGdiObject mask(::CreateBitmap(w, h, 1, 1, nullptr));
  owl::TSelectObject useMask(maskDc.Get(), mask.Get());
  // Face and highlight pixels become background, the rest the shape.
  const COLORREF face = ::GetSysColor(COLOR_3DFACE), light = ::GetSysColor(COLOR_3DHILIGHT);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const COLORREF c = ::GetPixel(dc, cell.left + x, cell.top + y);
      ::SetPixel(maskDc.Get(), x, y, c == face || c == light ? RGB(255, 255, 255) : RGB(0, 0, 0));
    }
  // The cell is cleared to the face colour, then the shape is stamped twice through the mask:
  // first in highlight offset by one pixel, then in shadow at the cell origin.
  FillSolidRect(dc, cell.left, cell.top, w, h, face);
  // The background and text colours used by both blits are saved here and restored after them.
  const COLORREF oldBk = ::SetBkColor(dc, RGB(0, 0, 0));
  const COLORREF oldText = ::SetTextColor(dc, RGB(255, 255, 255));
  {
    owl::TGdiObject hilite(::CreateSolidBrush(light));
    owl::TSelectObject use(dc, hilite.Get());
    ::BitBlt(dc, cell.left + 1, cell.top + 1, w, h, maskDc.Get(), 0, 0, 0x00E20746);
  }
  {
    owl::TGdiObject shadow(::CreateSolidBrush(::GetSysColor(COLOR_3DSHADOW)));
    owl::TSelectObject use(dc, shadow.Get());
    ::BitBlt(dc, cell.left, cell.top, w, h, maskDc.Get(), 0, 0, 0x00E20746);
  }
  ::SetBkColor(dc, oldBk);
  ::SetTextColor(dc, oldText);
}

void TBmpMenu::DrawCheckMark(HDC dc, int x, int y, COLORREF color)
{
  // Each of the 7 columns is a 3-pixel vertical run starting at firstRow; the runs dip to row 4 at
  // column 2, then rise to row 0 at column 6, giving a tick 7 wide and 7 tall.
  static const int firstRow[7] = {2, 3, 4, 3, 2, 1, 0};
  for (int c = 0; c < 7; ++c)
    for (int r = 0; r < 3; ++r)
      ::SetPixel(dc, x + c, y + firstRow[c] + r, color);
}

void TBmpMenu::DrawRadioMark(HDC dc, int x, int y, COLORREF color)
{
  owl::TGdiObject brush(::CreateSolidBrush(color));
  owl::TGdiObject pen(::CreatePen(PS_SOLID, 1, color));
  owl::TSelectObject useBrush(dc, brush.Get());
  owl::TSelectObject usePen(dc, pen.Get());
  ::Ellipse(dc, x, y, x + 7, y + 7);
}

bool TBmpMenu::MenuChar(UINT character, UINT, HMENU menu, LRESULT& result)
{
  // The comparison ignores case and uses the first '&' of each record's text. Positions are walked
  // from the last one down, and the first match returns MNC_EXECUTE for that position. Separators,
  // entries that are not owner-drawn and entries without a record are skipped.
  const int typed = std::tolower(static_cast<unsigned char>(character));
  for (int pos = ::GetMenuItemCount(menu) - 1; pos >= 0; --pos) {
    if (::GetMenuItemID(menu, pos) == 0)
      continue;
    ULONG_PTR data = 0;
    if (!IsOwnerDrawn(menu, static_cast<UINT>(pos), true, &data) || !data)
      continue;
    const auto* item = reinterpret_cast<const TBmpMenuItem*>(data);
    const char* amp = std::strchr(item->Text, '&');
    if (amp && amp[1] && std::tolower(static_cast<unsigned char>(amp[1])) == typed) {
      result = MAKELRESULT(pos, MNC_EXECUTE);
      return true;
    }
  }
  return false;
}

int TBmpMenu::GetHintText(HMENU menuBar, int commandId, char* buffer, int size, int hintKind)
{
  // Only hint kind 2 is answered; menuBar is only checked for being a menu.
  if (hintKind != 2 || !::IsMenu(menuBar) || !buffer || size <= 0)
    return 0;
  const TBmpMenuItem* found = nullptr;
  // The first record in Items with this command id is used, whatever menu it belongs to.
  for (const TBmpMenuItem* item : Items)
    if (item->Id == commandId) {
      found = item;
      break;
    }
  if (!found)
    return 0;
  const int len = static_cast<int>(std::strlen(found->Text));
  // If the text did not fit in the buffer, no accelerator is appended.
  const bool cut = len >= size;
  std::snprintf(buffer, static_cast<std::size_t>(size), "%s", found->Text);
  char accel[128] = "";
  if (char* split = const_cast<char*>(SplitAt(buffer))) {
    if (HintWithAccelerator && !cut)
      std::snprintf(accel, sizeof accel, "%s", split + 1);
    *split = '\0';
  }
  // Trailing dots and the first '&' are removed, so "&Open..." becomes "Open".
  for (std::size_t n = std::strlen(buffer); n > 0 && buffer[n - 1] == '.'; --n)
    buffer[n - 1] = '\0';
  if (char* amp = std::strchr(buffer, '&'))
    std::memmove(amp, amp + 1, std::strlen(amp));
  const int labelLen = static_cast<int>(std::strlen(buffer)), accelLen = static_cast<int>(std::strlen(accel));
  // Example: "&Save\tCtrl+S" with size 64 gives "Save (Ctrl+S)"; the 3 covers the space and the
  // parentheses, and the strict comparison leaves room for the terminator.
  if (HintWithAccelerator && !cut && accelLen > 0 && labelLen + accelLen + 3 < size)
    std::snprintf(buffer + labelLen, static_cast<std::size_t>(size - labelLen), " (%s)", accel);
  return static_cast<int>(std::strlen(buffer));
}
