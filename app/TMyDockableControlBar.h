// A dockable tool bar with the program's tooltips: a small table of
// (command, string) pairs gives each button its text from the language
// library. The title is the bar's name in the registry.
#pragma once
#include "owl/TDockableControlBar.h"

class TDynamicArray;
namespace owl { class TModule; }

class TMyDockableControlBar : public owl::TDockableControlBar {
public:
  TMyDockableControlBar(owl::TWindow* parent, owl::TModule* strings);
  ~TMyDockableControlBar() override;

  // Inserts the gadget at the end; with a string id its tooltip is that string.
  void AddToolTip(owl::TGadget* gadget, int stringId);
  // The registry section of the bar's placement: "General\ToolBar\" + title.
  std::string PlacementSection() const;
  // Shown or hidden by the user (its toggle, its floating frame's close box),
  // as the harbour keeps it: the system hides a floating frame while the main
  // window is minimized, and a bar whose parent is hidden is not visible.
  bool IsShown() const { return GetHandle() && (Attr.Style & WS_VISIBLE); }

  void SetupWindow() override;
  LRESULT EvNotify(UINT ctlId, NMHDR& hdr) override;
  // A button's drop-down is tracked with the bar as its owner: the bar hands
  // the owner-drawn entries' messages to the frame's menu engine.
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
  TDynamicArray* ToolTips; // owned
  owl::TModule* Strings;
  // The text handed to the tooltip: the bar's own buffer, as long as the
  // string may be.
  char TipText[100];
};
