// A bar of gadgets (buttons, texts) laid out from left to right, and the
// status bar that lies along the bottom of its parent.
#pragma once
#include <string>
#include <vector>
#include "owl/TWindow.h"

namespace owl {

class TGadgetWindow;

class TGadget {
public:
  explicit TGadget(int id = 0) : Id(id) {}
  virtual ~TGadget() = default;
  int GetId() const { return Id; }
  const TRect& GetBounds() const { return Bounds; }
  virtual int GetDesiredWidth() const { return 8; }
  virtual void Paint(HDC dc) { (void)dc; }
  // A click on the gadget.
  virtual void Activate() {}
  void Invalidate() const;

protected:
  friend class TGadgetWindow;
  int Id;
  TRect Bounds;
  TGadgetWindow* Window = nullptr;
};

class TSeparatorGadget : public TGadget {
public:
  explicit TSeparatorGadget(int width = 6) : Width(width) {}
  int GetDesiredWidth() const override { return Width; }
private:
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
private:
  bool Recessed;
  TAlign Align;
  int NumChars;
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

class TGadgetWindow : public TWindow {
public:
  explicit TGadgetWindow(TWindow* parent, TModule* module = nullptr);
  ~TGadgetWindow() override;

  // The window owns the gadget from now on.
  void Insert(TGadget* gadget);
  TGadget* GadgetWithId(int id) const;
  TGadget* GetGadget(int index) const
  { return index >= 0 && index < static_cast<int>(Gadgets.size()) ? Gadgets[index] : nullptr; }
  int GadgetCount() const { return static_cast<int>(Gadgets.size()); }
  void LayoutGadgets();
  int GetDesiredHeight() const;

  void SetupWindow() override;
  void Paint(HDC dc, bool erase, TRect& rect) override;
  void EvLButtonDown(UINT modKeys, const TPoint& point);
  void EvSize(UINT sizeType, const TSize& size);
  DECLARE_RESPONSE_TABLE(TGadgetWindow);

protected:
  std::vector<TGadget*> Gadgets;
};

class TStatusBar : public TGadgetWindow {
public:
  explicit TStatusBar(TWindow* parent, bool recessed = true, TModule* module = nullptr);
  const char* GetClassName() override { return "OwlStatusBar"; }
};

} // namespace owl
