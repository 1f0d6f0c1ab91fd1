// A bar of gadgets (buttons, texts) laid out from left to right or from top
// to bottom, and the status bar that lies along the bottom of its parent.
// The window routes the mouse to the gadget under it (or to the one that
// holds the capture) and asks the gadgets' command enablers at idle time.
#pragma once
#include <string>
#include <vector>
#include "owl/TWindow.h"

namespace owl {

class TCelArray;
class TGadgetWindow;

class TGadget {
public:
  enum TBorderStyle { None, Plain, Raised, Recessed, Embossed, WellSet = 6 };
  struct TBorders { int Left = 0, Top = 0, Right = 0, Bottom = 0; };

  explicit TGadget(int id = 0, TBorderStyle style = None) : Id(id), BorderStyle(style) {}
  virtual ~TGadget() = default;
  TGadget(const TGadget&) = delete;
  TGadget& operator=(const TGadget&) = delete;

  int GetId() const { return Id; }
  const TRect& GetBounds() const { return Bounds; }
  TGadgetWindow* GetGadgetWindow() const { return Window; }
  // Width for the left-to-right layout; 0 height takes the bar's height.
  virtual int GetDesiredWidth() const { return 8; }
  virtual void GetDesiredSize(TSize& size);
  virtual void SetBounds(const TRect& bounds) { Bounds = bounds; }
  // The bounds less the borders.
  TRect GetInnerRect() const;
  const TBorders& GetBorders() const { return Borders; }
  void SetBorders(const TBorders& borders) { Borders = borders; }
  TBorderStyle GetBorderStyle() const { return BorderStyle; }
  void SetBorderStyle(TBorderStyle style) { BorderStyle = style; }

  // Window coordinates.
  virtual void Paint(HDC dc) { (void)dc; }
  virtual void CommandEnable() {}
  virtual void SysColorChange() {}
  virtual void MouseEnter(UINT modKeys, const TPoint& point) { (void)modKeys; (void)point; }
  virtual void MouseMove(UINT modKeys, const TPoint& point) { (void)modKeys; (void)point; }
  virtual void MouseLeave(UINT modKeys, const TPoint& point) { (void)modKeys; (void)point; }
  // A plain gadget acts when the button goes down on it.
  virtual void LButtonDown(UINT modKeys, const TPoint& point) { (void)modKeys; (void)point; Activate(); }
  virtual void LButtonUp(UINT modKeys, const TPoint& point) { (void)modKeys; (void)point; }
  // A click on the gadget.
  virtual void Activate() {}

  bool GetEnabled() const { return Enabled; }
  virtual void SetEnabled(bool enabled);
  bool GetWantMouse() const { return WantMouse; }
  void Invalidate(bool erase = true) const;
  void Update() const;

protected:
  friend class TGadgetWindow;
  int Id;
  TRect Bounds;
  TBorders Borders;
  TBorderStyle BorderStyle;
  bool Enabled = true;
  bool WantMouse = false;
  TGadgetWindow* Window = nullptr;
};

class TSeparatorGadget : public TGadget {
public:
  explicit TSeparatorGadget(int width = 6) : Width(width) { Enabled = false; }
  int GetDesiredWidth() const override { return Width; }
  void GetDesiredSize(TSize& size) override;
protected:
  int Width;
};

class TTextGadget : public TGadget {
public:
  enum TAlign { Left, Center, Right };
  // numChars: width in average characters.
  TTextGadget(int id = 0, bool recessed = true, TAlign align = Left, int numChars = 10, const char* text = nullptr);
  void SetText(const char* text);
  const char* GetText() const { return Text.c_str(); }
  int GetDesiredWidth() const override;
  void Paint(HDC dc) override;
  // Takes the room the other gadgets leave.
  void SetWideAsPossible(bool on) { WideAsPossible = on; }
  bool GetWideAsPossible() const { return WideAsPossible; }
private:
  TAlign Align;
  int NumChars;
  bool WideAsPossible = false;
  std::string Text;
};

// A button that sends its command to the gadget window's parent.
class TButtonGadget : public TGadget {
public:
  // glyph: bitmap resource of the program; a missing one leaves the face
  // blank for a derived gadget to draw.
  TButtonGadget(int glyphResId, int commandId);
  ~TButtonGadget() override;
  int GetDesiredWidth() const override { return 24; }
  void Paint(HDC dc) override;
  void Activate() override;
protected:
  bool HasGlyph() const { return Bitmap != nullptr; }
private:
  HBITMAP Bitmap = nullptr;
};

// The bar's part of a tool tip control: one tool per gadget, texts asked
// from the bar (TTN_NEEDTEXT) when the tip shows.
class TGadgetWindow : public TWindow {
public:
  enum TDirection { Horizontal, Vertical };
  enum THintMode { NoHints, PressHints, EnterHints };

  explicit TGadgetWindow(TWindow* parent, TDirection direction = Horizontal, HFONT font = nullptr,
                         TModule* module = nullptr);
  ~TGadgetWindow() override;

  // The window owns the gadget from now on; after sibling, or at the end.
  virtual void Insert(TGadget* gadget, TGadget* sibling = nullptr);
  // Takes the gadget out without deleting it.
  virtual TGadget* Remove(TGadget* gadget);
  TGadget* GadgetWithId(int id) const;
  TGadget* GetGadget(int index) const
  { return index >= 0 && index < static_cast<int>(Gadgets.size()) ? Gadgets[index] : nullptr; }
  int GadgetCount() const { return static_cast<int>(Gadgets.size()); }
  int IndexOf(const TGadget* gadget) const;
  virtual void LayoutGadgets();
  int GetDesiredHeight() const;
  // The size the gadgets need, borders of the window included.
  virtual void GetDesiredSize(TSize& size);
  virtual TRect GetInnerRect();
  TDirection GetDirection() const { return Direction; }
  void SetDirection(TDirection direction);
  HFONT GetFont() const { return Font; }

  // A cel array that gadgets may share; owned.
  TCelArray* GetSharedCels() const { return SharedCels; }
  void SetSharedCels(TCelArray* cels);

  THintMode GetHintMode() const { return HintMode; }
  void SetHintMode(THintMode mode) { HintMode = mode; }
  // The command whose hint is shown; -1 none.
  void SetHintCommand(int id) { HintCommand = id; }
  int GetHintCommand() const { return HintCommand; }

  // The gadget takes all mouse messages until it releases them.
  bool GadgetSetCapture(TGadget& gadget);
  void GadgetReleaseCapture(TGadget& gadget);
  TGadget* GetCapture() const { return Capture; }
  TGadget* GadgetFromPoint(const TPoint& point) const;
  TGadget* GetGadgetAtMouse() const { return AtMouse; }

  HWND GetTooltip() const { return ToolTip; }
  // Where the gadgets' commands and enablers go: the frame the bar belongs to.
  virtual TWindow* GetCommandReceiver() const;

  void SetupWindow() override;
  bool IdleAction(long idleCount) override;
  LRESULT EvCommand(UINT id, HWND hWndCtl, UINT notifyCode) override;
  bool EvCommandEnable(TCommandEnabler& enabler) override;
  LRESULT EvNotify(UINT ctlId, NMHDR& hdr) override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
  virtual void PaintGadgets(HDC dc, bool erase, TRect& rect);
  void Paint(HDC dc, bool erase, TRect& rect) override;
  void EvLButtonDown(UINT modKeys, const TPoint& point);
  void EvLButtonDblClk(UINT modKeys, const TPoint& point);
  void EvLButtonUp(UINT modKeys, const TPoint& point);
  void EvMouseMove(UINT modKeys, const TPoint& point);
  void EvSize(UINT sizeType, const TSize& size);
  DECLARE_RESPONSE_TABLE(TGadgetWindow);

protected:
  // A tooltip text for a gadget without one of the bar's own: the frame's.
  virtual void FillToolTip(NMTTDISPINFOA& info);
  void SyncTools();
  void MouseLeft();

  std::vector<TGadget*> Gadgets;
  TDirection Direction;
  HFONT Font;               // not owned
  TCelArray* SharedCels = nullptr;
  THintMode HintMode = EnterHints;
  int HintCommand = -1;
  TGadget* Capture = nullptr;
  TGadget* AtMouse = nullptr;
  HWND ToolTip = nullptr;   // destroyed with the window
  bool TrackingLeave = false;
  int Margin = 2;
  char TipText[100] = "";
};

class TStatusBar : public TGadgetWindow {
public:
  explicit TStatusBar(TWindow* parent, bool recessed = true, TModule* module = nullptr);
  const char* GetClassName() override { return "OwlStatusBar"; }
};

} // namespace owl
