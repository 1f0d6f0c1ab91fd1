/*
 * Holds the range and position in members until the control's window exists: SetupWindow sends
 * them and the buddy once it does, each setter also sends at once when the window is there, and
 * the getters read the window when it exists, else the members.
 */
#include "owl/TUpDown.h"
#include <commctrl.h>

namespace owl {

TUpDown::TUpDown(TWindow* parent, int resId, TWindow* buddy, TModule* module)
  : TControl(parent, resId, module), Buddy(buddy)
{
}

// What was set before the window existed reaches it now.
void TUpDown::SetupWindow()
{
  TControl::SetupWindow();
  if (Buddy && Buddy->GetHandle())
    SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(Buddy->GetHandle()));
  SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(Lower), static_cast<LPARAM>(Upper));
  // Sent only after a SetPosition call; otherwise the control keeps the position it starts with.
  if (PositionSet)
    SendMessage(UDM_SETPOS32, 0, Position);
}

void TUpDown::SetRange(int lower, int upper)
{
  Lower = lower;
  Upper = upper;
  if (HWindow)
    SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(lower), static_cast<LPARAM>(upper));
}

void TUpDown::GetRange(int& lower, int& upper) const
{
  if (HWindow)
    SendMessage(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
  else {
    lower = Lower;
    upper = Upper;
  }
}

void TUpDown::SetPosition(int position)
{
  Position = position;
  PositionSet = true;
  if (HWindow)
    SendMessage(UDM_SETPOS32, 0, position);
}

int TUpDown::GetPosition() const
{
  if (!HWindow)
    return Position;
  return static_cast<int>(SendMessage(UDM_GETPOS32));
}

} // namespace owl
