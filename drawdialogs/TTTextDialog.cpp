/*
 * Edits the text-tool text and its font on two tab pages whose controls all belong to the dialog,
 * and ShowTab shows or hides them. SetupWindow creates both pages, fills the size and font lists,
 * and loads the text, font, styles and colour from the draw settings. UpdateFont then builds Font
 * from the current choices. Changing a style box, a list or the text invalidates the owner-drawn
 * previews, which WM_DRAWITEM paints through PaintPreview with Font. OK writes font, styles and
 * text back; the Cancel button closes without storing, and Esc does nothing.
 */
#include "drawdialogs/TTTextDialog.h"
#include <commctrl.h>
#include <uxtheme.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include "drawdialogs/DrawSettings.h"
#include "drawdialogs/QvDialogs.h"

namespace {

enum {
  // IdCancel differs from IDCANCEL, so the Cancel button can close the dialog while the IDCANCEL
  // that Esc sends is ignored.
  IdCancel = 301, IdTabs = 302, IdGroup = 303, IdEnterLabel = 304, IdEdit = 305, IdPreviewLabel = 306,
  IdTextPreview = 307, IdFontSample = 308,
  IdFontGroup = 309, IdFontLabel = 310, IdFontList = 311, IdSizeLabel = 312, IdSizeList = 313, IdStyleLabel = 314,
  IdBold = 315, IdItalic = 316, IdUnderline = 317, IdStrikeout = 318, IdExampleLabel = 319
};
// The controls of the text page and of the font page, shown and hidden together by ShowTab.
const int TextTabIds[] = {IdGroup, IdEnterLabel, IdEdit, IdPreviewLabel, IdTextPreview};
const int FontTabIds[] = {IdFontGroup, IdFontLabel, IdFontList,  IdSizeLabel, IdSizeList,    IdStyleLabel,
                          IdBold,      IdItalic,    IdUnderline, IdStrikeout, IdExampleLabel, IdFontSample};
// Font sizes in points; index 4, "12", is the default selection.
const char* const Sizes[] = {"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36", "48", "72"};

// Tab pages lie inside the tab control (8, 4) below its tabs.
const int PageX = 8 + 4, PageY = 4 + 24;

// A preview: a white panel with a lowered bevel, and the box inside it that
// the text is drawn in (left, top, width, height from the panel's corner).
struct TPreviewPanel {
  // The control's place in the dialog, as a rectangle.
  RECT Panel;
  // Left, top, width and height from the panel's corner, not a rectangle.
  RECT Box;
};
// The text preview's panel is 377 by 73 at (40, 136); its text box starts 2 pixels in and is 373
// by 69.
const TPreviewPanel TextPreviewPanel{{PageX + 12 + 16, PageY + 12 + 96, PageX + 12 + 16 + 377, PageY + 12 + 96 + 73},
                                     {2, 2, 373, 69}};
// The font sample's panel is 129 by 49 at (244, 100); its text box starts 3 pixels in.
const TPreviewPanel FontSamplePanel{{PageX + 232, PageY + 72, PageX + 232 + 129, PageY + 72 + 49}, {3, 3, 122, 43}};

int CALLBACK CollectFont(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM list)
{
  // The LPARAM is the vector that ScreenFonts passes.
  auto* names = reinterpret_cast<std::vector<std::string>*>(list);
  // Empty names and names beginning with "WST_" are dropped as well.
  const std::string name = font->lfFaceName;
  // Unlike the plain screen font list, the vertical twins ("@" before the
  // face's name) are left out: the text tool writes across, never down.
  if (name.rfind("WST_", 0) != 0 && !name.empty() && name[0] != '@')
    names->push_back(name);
  // Returning 1 goes on with the enumeration.
  return 1;
}

} // namespace

std::vector<std::string> TTTextDialog::ScreenFonts()
{
  std::vector<std::string> names;
  owl::TWindowDc dc(nullptr);
  // An empty face name with DEFAULT_CHARSET lists each family once for every character set it has,
  // so names repeat; sorting and then unique keeps one of each.
  LOGFONTA all{};
  all.lfCharSet = DEFAULT_CHARSET;
  ::EnumFontFamiliesExA(dc.Get(), &all, &CollectFont, reinterpret_cast<LPARAM>(&names), 0);
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

// The frame is sizeable and has no border icons.
TTTextDialog::TTTextDialog(HWND owner, HINSTANCE strings, const unsigned short* stringIds)
  : TFormDialog(owner, strings, 457, 294, TFormBorder::SizeableNoIcons), Ids{}
{
  if (stringIds)
    std::memcpy(Ids, stringIds, sizeof Ids);
  // Registers the tab control's window class before SetupWindow creates the control.
  INITCOMMONCONTROLSEX classes{sizeof classes, ICC_TAB_CLASSES};
  ::InitCommonControlsEx(&classes);
}

// Texts longer than 511 characters are cut.
std::string TTTextDialog::ItemText(int id) const
{
  char text[512] = "";
  ::GetDlgItemTextA(GetHandle(), id, text, sizeof text);
  return text;
}

bool TTTextDialog::Checked(int id) const
{
  // Only BST_CHECKED counts; the boxes are two-state auto check boxes.
  return ::IsDlgButtonChecked(GetHandle(), id) == BST_CHECKED;
}

void TTTextDialog::SetupWindow()
{
  // Sets the outer size to 473 by 332 directly, after the base sized the frame from the client
  // size.
  HWND self = GetHandle();
  ::SetWindowPos(self, nullptr, 0, 0, 473, 332, SWP_NOMOVE | SWP_NOZORDER);
  ::SetWindowTextA(self, StringText(Ids[2]).c_str());
  AddControl("BUTTON", IDOK, StringText(Ids[0]).c_str(), 151, 264, 75, 25, WS_TABSTOP | BS_DEFPUSHBUTTON);
  AddControl("BUTTON", IdCancel, StringText(Ids[1]).c_str(), 239, 264, 75, 25, WS_TABSTOP | BS_PUSHBUTTON);
  // WS_CLIPSIBLINGS keeps the tab control's painting off the page controls that overlap it.
  HWND tabs = AddControl(WC_TABCONTROLA, IdTabs, "", 8, 4, 441, 245, WS_TABSTOP | WS_CLIPSIBLINGS);
  // The pages' labels, boxes and panels are the dialog's own controls and
  // paint the dialog's face around them; a themed tab control would lay a
  // ground of its own under the pages, on which they stood out as boxes.
  ::SetWindowTheme(tabs, L" ", L" ");
  // The tabs are named by the caption string and the font group's string; TCITEMA wants a writable
  // pointer, and both strings outlive the inserts.
  std::string first = StringText(Ids[2]), second = StringText(Ids[3]);
  TCITEMA item{};
  item.mask = TCIF_TEXT;
  item.pszText = &first[0];
  ::SendMessageA(tabs, TCM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
  item.pszText = &second[0];
  ::SendMessageA(tabs, TCM_INSERTITEMA, 1, reinterpret_cast<LPARAM>(&item));

  // Both pages' group boxes share one place, and ShowTab keeps only one visible.
  AddControl("BUTTON", IdGroup, StringText(Ids[2]).c_str(), PageX + 12, PageY + 12, 409, 189, BS_GROUPBOX);
  AddControl("STATIC", IdEnterLabel, StringText(Ids[4]).c_str(), PageX + 12 + 16, PageY + 12 + 24, 185, 13, 0);
  HWND edit = AddControl("EDIT", IdEdit, "", PageX + 12 + 16, PageY + 12 + 44, 377, 21,
                         WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE);
  // The box takes no more than the text tool reads back.
  ::SendMessageA(edit, EM_SETLIMITTEXT, QV_DIALOGS_TEXT_CHARS, 0);
  AddControl("STATIC", IdPreviewLabel, StringText(Ids[5]).c_str(), PageX + 12 + 16, PageY + 12 + 80, 209, 13, 0);
  AddPreview(IdTextPreview, TextPreviewPanel.Panel);

  AddControl("BUTTON", IdFontGroup, StringText(Ids[3]).c_str(), PageX + 12, PageY + 12, 409, 189, BS_GROUPBOX);
  AddControl("STATIC", IdFontLabel, StringText(Ids[6]).c_str(), PageX + 16, PageY + 28, 45, 13, 0);
  // CBS_SORT keeps the list in order as names are added.
  HWND fonts = AddControl("COMBOBOX", IdFontList, "", PageX + 64, PageY + 24, 145, 200,
                          WS_TABSTOP | CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL);
  AddControl("STATIC", IdSizeLabel, StringText(Ids[7]).c_str(), PageX + 256, PageY + 28, 39, 13, 0);
  HWND sizes = AddControl("COMBOBOX", IdSizeList, "", PageX + 304, PageY + 24, 57, 200,
                          WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL);
  AddControl("STATIC", IdStyleLabel, StringText(Ids[8]).c_str(), PageX + 16, PageY + 72, 41, 13, 0);
  const int boxes[4] = {IdBold, IdItalic, IdUnderline, IdStrikeout};
  const int widths[4] = {81, 81, 129, 137};
  // The style boxes stack 24 pixels apart and are labelled from string slots 9 to 12 in the order
  // bold, italic, underline, strikeout.
  for (int i = 0; i < 4; ++i)
    AddControl("BUTTON", boxes[i], StringText(Ids[9 + i]).c_str(), PageX + 64, PageY + 72 + 24 * i, widths[i], 17,
               WS_TABSTOP | BS_AUTOCHECKBOX);
  AddControl("STATIC", IdExampleLabel, StringText(Ids[13]).c_str(), PageX + 160, PageY + 76, 59, 13, 0);
  AddPreview(IdFontSample, FontSamplePanel.Panel);

  for (const char* size : Sizes)
    ::SendMessageA(sizes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(size));
  ::SendMessageA(sizes, CB_SETCURSEL, 4, 0);

  const std::string name = ReadDrawString("FontName", "Times New Roman");
  const int size = ReadDrawInt("FontSize", 12);
  // The limit holds for typing only: a longer stored text is cut here.
  ::SetDlgItemTextA(self, IdEdit, ReadDrawString("LastText", "").substr(0, QV_DIALOGS_TEXT_CHARS).c_str());
  ::CheckDlgButton(self, IdBold, ReadDrawInt("FontStyleBold", 0) == 1 ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(self, IdItalic, ReadDrawInt("FontStyleItalic", 0) == 1 ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(self, IdStrikeout, ReadDrawInt("FontStyleStrikeout", 0) == 1 ? BST_CHECKED : BST_UNCHECKED);
  ::CheckDlgButton(self, IdUnderline, ReadDrawInt("FontStyleUnderline", 0) == 1 ? BST_CHECKED : BST_UNCHECKED);
  // A stored size not in the list, such as 13, leaves "12" selected.
  for (int i = 0; i < static_cast<int>(sizeof Sizes / sizeof Sizes[0]); ++i)
    if (std::atoi(Sizes[i]) == size)
      ::SendMessageA(sizes, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
  // The sorted, deduplicated names fill the list.
  for (const std::string& font : ScreenFonts())
    ::SendMessageA(fonts, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(font.c_str()));
  // The stored name counts only as written, case and all (the list's own
  // search would take it in any case).
  const LRESULT count = ::SendMessageA(fonts, CB_GETCOUNT, 0, 0);
  // If no entry matches, the first font in the list is selected.
  LRESULT stored = 0;
  for (LRESULT i = 0; i < count; ++i) {
    char entry[LF_FACESIZE + 1] = "";
    // An entry too long for the buffer is not read, so it never matches.
    if (::SendMessageA(fonts, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0) < static_cast<LRESULT>(sizeof entry))
      ::SendMessageA(fonts, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(entry));
    if (name == entry) {
      stored = i;
      break;
    }
  }
  ::SendMessageA(fonts, CB_SETCURSEL, static_cast<WPARAM>(stored), 0);
  // The preview draws in the colour stored by the colour dialog.
  Red = ReadDrawInt("ColorRed", 0);
  Green = ReadDrawInt("ColorGreen", 0);
  Blue = ReadDrawInt("ColorBlue", 0);
  // Runs only after both lists have a selection, because it reads their texts.
  UpdateFont();
  // Showing the text page hides every font page control, since all were created visible.
  ShowTab(0);
  ::SendDlgItemMessageA(self, IdEdit, EM_SETSEL, 0, -1);
  ::SetFocus(::GetDlgItem(self, IdEdit));
}

// The previews are controls of their own above the tab control: painted by
// the dialog itself they would lie under it.
void TTTextDialog::AddPreview(int id, const RECT& panel)
{
  // SS_OWNERDRAW makes the control send WM_DRAWITEM to the dialog, which paints it in EvMessage.
  AddControl("STATIC", id, "", panel.left, panel.top, panel.right - panel.left, panel.bottom - panel.top,
             SS_OWNERDRAW);
}

void TTTextDialog::ShowTab(int tab)
{
  // A tab other than 0 or 1 would hide both pages.
  for (int id : TextTabIds)
    ::ShowWindow(::GetDlgItem(GetHandle(), id), tab == 0 ? SW_SHOW : SW_HIDE);
  for (int id : FontTabIds)
    ::ShowWindow(::GetDlgItem(GetHandle(), id), tab == 1 ? SW_SHOW : SW_HIDE);
  ::InvalidateRect(GetHandle(), nullptr, TRUE);
  // Only the text page takes the focus, on its edit with all text selected.
  if (tab == 0) {
    ::SendDlgItemMessageA(GetHandle(), IdEdit, EM_SETSEL, 0, -1);
    ::SetFocus(::GetDlgItem(GetHandle(), IdEdit));
  }
}

void TTTextDialog::UpdateFont()
{
  owl::TWindowDc screen(nullptr);
  // The size list's text is read as points; 12 at 96 dots per inch gives -MulDiv(12, 96, 72) =
  // -16, the negative asking for that character height.
  const int size = std::atoi(ItemText(IdSizeList).c_str());
  // The face name is the font list's selected text, and the four style boxes give weight, italic,
  // underline and strikeout.
  Font.Reset(::CreateFontA(-::MulDiv(size, ::GetDeviceCaps(screen.Get(), LOGPIXELSY), 72), 0, 0, 0,
                           Checked(IdBold) ? FW_BOLD : FW_NORMAL, Checked(IdItalic), Checked(IdUnderline),
                           Checked(IdStrikeout), DEFAULT_CHARSET, 0, 0, 0, 0, ItemText(IdFontList).c_str()));
  ::InvalidateRect(::GetDlgItem(GetHandle(), IdTextPreview), nullptr, TRUE);
  ::InvalidateRect(::GetDlgItem(GetHandle(), IdFontSample), nullptr, TRUE);
}

// The panel fills its control: a one-pixel lowered bevel (shadow above and
// left, highlight below and right), its ground up to the bevel, and the text
// at the box's top left corner, clipped to the box.
void TTTextDialog::PaintPreview(HDC dc, const RECT& panel, const RECT& box, const std::string& text, COLORREF color,
                                COLORREF background)
{
  // BF_ADJUST shrinks the inside by the bevel, so the fill leaves the bevel intact.
  RECT inside = panel;
  ::DrawEdge(dc, &inside, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  owl::TGdiObject brush(::CreateSolidBrush(background));
  ::FillRect(dc, &inside, static_cast<HBRUSH>(brush.Get()));
  owl::TSelectObject font(dc, Font.Get());
  ::SetTextColor(dc, color);
  ::SetBkMode(dc, TRANSPARENT);
  // Box's right and bottom are a width and a height, so they are added to its left and top; for
  // the text preview in a control at 0, 0 the clip runs from 2, 2 to 375, 71.
  RECT clip{panel.left + box.left, panel.top + box.top, panel.left + box.left + box.right,
            panel.top + box.top + box.bottom};
  ::DrawTextA(dc, text.c_str(), -1, &clip, DT_LEFT | DT_TOP | DT_NOPREFIX | DT_SINGLELINE);
}

bool TTTextDialog::EvCommand(int id, int code, HWND)
{
  HWND self = GetHandle();
  switch (id) {
  // The colour is not written here; it stays as read from the settings.
  case IDOK:
    WriteDrawInt("FontStyleBold", Checked(IdBold) ? 1 : 0);
    WriteDrawInt("FontStyleItalic", Checked(IdItalic) ? 1 : 0);
    WriteDrawInt("FontStyleStrikeout", Checked(IdStrikeout) ? 1 : 0);
    WriteDrawInt("FontStyleUnderline", Checked(IdUnderline) ? 1 : 0);
    WriteDrawInt("FontSize", std::atoi(ItemText(IdSizeList).c_str()));
    WriteDrawString("FontName", ItemText(IdFontList));
    WriteDrawString("LastText", ItemText(IdEdit));
    CloseWith(IDOK);
    return true;
  case IdCancel:
    CloseWith(IDCANCEL);
    return true;
  // Claiming IDCANCEL keeps DialogProc from ending the dialog.
  case IDCANCEL:
    // Esc does not close this dialog.
    return true;
  // Each notification from a style box rebuilds the font.
  case IdBold:
  case IdItalic:
  case IdUnderline:
  case IdStrikeout:
    UpdateFont();
    return true;
  case IdFontList:
  case IdSizeList:
    if (code == CBN_SELCHANGE)
      UpdateFont();
    return true;
  // Only the text preview shows the typed text, so only it is repainted.
  case IdEdit:
    if (code == EN_CHANGE)
      ::InvalidateRect(::GetDlgItem(self, IdTextPreview), nullptr, TRUE);
    return true;
  default:
    return false;
  }
}

bool TTTextDialog::EvMessage(UINT message, WPARAM, LPARAM lParam, INT_PTR* result)
{
  if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // TCN_SELCHANGE arrives after the selection has moved, so TCM_GETCURSEL gives the new page.
    if (header->idFrom == IdTabs && header->code == TCN_SELCHANGE) {
      ShowTab(static_cast<int>(::SendMessageA(header->hwndFrom, TCM_GETCURSEL, 0, 0)));
      *result = 0;
      return true;
    }
    return false;
  }
  if (message != WM_DRAWITEM)
    return false;
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  // A colour of (230, 240, 250) gets the gray ground; (230, 240, 200) keeps white.
  if (item->CtlID == IdTextPreview) {
    // A colour too light for white gets a gray ground.
    const COLORREF ground = Red > 224 && Green > 224 && Blue > 224 ? RGB(160, 160, 160) : RGB(255, 255, 255);
    PaintPreview(item->hDC, item->rcItem, TextPreviewPanel.Box, ItemText(IdEdit),
                 RGB(Red & 0xFF, Green & 0xFF, Blue & 0xFF), ground);
  } else if (item->CtlID == IdFontSample) {
    // The sample uses the system window text colour on white, whatever the drawing colour.
    PaintPreview(item->hDC, item->rcItem, FontSamplePanel.Box, "AaBb", ::GetSysColor(COLOR_WINDOWTEXT),
                 RGB(255, 255, 255));
  } else {
    return false;
  }
  *result = TRUE;
  // A TRUE result tells the dialog manager that the item was drawn.
  return true;
}
