/*
 * Implements the tool bar with tooltips. AddToolTip stores a (gadget id, string id) pair as an
 * 8-byte record in a dynamic array and inserts the gadget. EvNotify answers a tooltip's text
 * request by searching that array and loading the string from the language module into the bar's
 * buffer. SetupWindow restores size and visibility from the registry section named after the
 * caption, and WindowProc hands owner-draw and menu-character messages to the frame's menu engine.
 */
#include "app/TMyDockableControlBar.h"
#include <cstdint>
#include "app/TDynamicArray.h"
#include "base/SettingsStore.h"
#include "owl/TDockingSlip.h"
#include "owl/THarbor.h"
#include "owl/TModule.h"
#include "widgets/TBmpMenuDecoratedMDIFrame.h"

namespace {
struct TToolTipRecord {
  std::int32_t CommandId;
  std::int32_t StringId;
};
static_assert(sizeof(TToolTipRecord) == 8, "tooltip records are 8 bytes");
} // namespace

TMyDockableControlBar::TMyDockableControlBar(owl::TWindow* parent, owl::TModule* strings)
  : owl::TDockableControlBar(parent, Horizontal, static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)), nullptr),
    ToolTips(new TDynamicArray(sizeof(TToolTipRecord), 2)), Strings(strings), TipText()
{
}

TMyDockableControlBar::~TMyDockableControlBar()
{
  delete ToolTips;
}

std::string TMyDockableControlBar::PlacementSection() const
{
  std::string title = GetCaption();
  // Captions longer than 86 characters are cut to 86 before the prefix is added.
  if (title.size() > 99 - 13)
    title.resize(99 - 13);
  return "General\\ToolBar\\" + title;
}

void TMyDockableControlBar::AddToolTip(owl::TGadget* gadget, int stringId)
{
  // A string id of 0 adds no tooltip record, but the gadget is still inserted.
  if (stringId != 0) {
    const TToolTipRecord record = {gadget->GetId(), stringId};
    ToolTips->Add(&record); // a table that cannot grow drops the record
  }
  Insert(gadget);
}

void TMyDockableControlBar::SetupWindow()
{
  owl::TDockableControlBar::SetupWindow();
  const std::string section = PlacementSection();
  int width = ReadSettingInt(section.c_str(), "Width", 0);
  int height = ReadSettingInt(section.c_str(), "Height", 0);
  // A missing or zero stored width or height falls back to the window's current size.
  if (width == 0 || height == 0) {
    const owl::TRect r = GetWindowRect();
    width = r.Width();
    height = r.Height();
  }
  Layout(GetLocation(), owl::TSize(width, height));
  // Any stored Visible other than 1 (absent counts as 1) hides the bar: its style loses WS_VISIBLE
  // and it leaves the harbour, if there is one.
  if (ReadSettingInt(section.c_str(), "Visible", 1) != 1) {
    ::SetWindowLongPtrA(HWindow, GWL_STYLE, ::GetWindowLongPtrA(HWindow, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_VISIBLE));
    if (GetHarbor())
      GetHarbor()->Remove(*this);
  }
}

LRESULT TMyDockableControlBar::EvNotify(UINT ctlId, NMHDR& hdr)
{
  if (hdr.code == TTN_NEEDTEXTA && Strings) {
    auto& info = reinterpret_cast<NMTTDISPINFOA&>(hdr);
    const int id = static_cast<int>(hdr.idFrom);
    // Searched from the last record back, so for a command added twice the later string wins.
    for (int i = ToolTips->GetCount() - 1; i >= 0; --i) {
      TToolTipRecord record{};
      if (ToolTips->Get(i, &record) && record.CommandId == id) {
        TipText[0] = '\0';
        Strings->LoadString(static_cast<UINT>(record.StringId), TipText, sizeof TipText);
        info.lpszText = TipText;
        // A null hinst tells the tooltip that lpszText is the text itself, not a resource id.
        info.hinst = nullptr;
        return 0;
      }
    }
  }
  // Other notices, an id with no record, or a bar without a string module go to the base bar.
  return owl::TDockableControlBar::EvNotify(ctlId, hdr);
}

LRESULT TMyDockableControlBar::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
  if (msg == WM_MEASUREITEM || msg == WM_DRAWITEM || msg == WM_MENUCHAR) {
    // The engine is the frame's, looked up on every message as the
    // document windows do.
    auto* frame = dynamic_cast<TBmpMenuDecoratedMDIFrame*>(GetCommandReceiver());
    LRESULT result = 0;
    // The engine's result is returned only when it handled the message; otherwise the base window
    // procedure runs.
    if (frame && TBmpMenuDecoratedMDIFrame::RouteOwnerDrawMessage(frame->GetBmpMenu(), msg, wParam, lParam, result))
      return result;
  }
  return owl::TDockableControlBar::WindowProc(msg, wParam, lParam);
}
