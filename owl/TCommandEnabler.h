// Asks the response tables whether a command is available, and shows the
// answer on its user-interface element (a menu item, a tool button).
#pragma once
#include <windows.h>

namespace owl {

class TCommandEnabler {
public:
  enum { Unchecked = 0, Checked = 1, Indeterminate = 2 };

  TCommandEnabler(UINT id, HWND receiver = nullptr) : Id(id), Receiver(receiver) {}
  virtual ~TCommandEnabler() = default;

  UINT GetId() const { return Id; }
  HWND GetReceiver() const { return Receiver; }
  virtual void Enable(bool enable = true) { Enabled = enable; Handled = true; }
  virtual void SetText(const char* text) { (void)text; }
  virtual void SetCheck(int state) { CheckState = state; }
  bool WasHandled() const { return Handled; }
  bool IsEnabled() const { return Enabled; }
  int GetCheck() const { return CheckState; }

protected:
  UINT Id;
  HWND Receiver;
  bool Handled = false;
  bool Enabled = true;
  int CheckState = Unchecked;
};

// One item of a popup menu that is about to open.
class TMenuItemEnabler : public TCommandEnabler {
public:
  TMenuItemEnabler(HMENU menu, UINT id, HWND receiver, int position)
    : TCommandEnabler(id, receiver), Menu(menu), Position(position) {}
  void Enable(bool enable = true) override;
  void SetText(const char* text) override;
  void SetCheck(int state) override;
  HMENU GetMenu() const { return Menu; }
  int GetPosition() const { return Position; }
private:
  HMENU Menu;
  int Position;
};

} // namespace owl
