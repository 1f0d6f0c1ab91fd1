/*
 * Sets a track bar's range, tick frequency and thumb position and reads the position back, each
 * through one track-bar message.
 */
#include "owl/TTrackBar.h"
#include <commctrl.h>

namespace owl {

TTrackBar::TTrackBar(TWindow* parent, int resId, TModule* module) : TControl(parent, resId, module)
{
}

void TTrackBar::SetRange(int minimum, int maximum, bool redraw)
{
  // The minimum is set without a redraw, and the maximum's message redraws once if asked.
  SendMessage(TBM_SETRANGEMIN, FALSE, minimum);
  SendMessage(TBM_SETRANGEMAX, redraw, maximum);
}

void TTrackBar::SetTicFreq(int every)
{
  SendMessage(TBM_SETTICFREQ, static_cast<WPARAM>(every));
}

int TTrackBar::GetPosition() const
{
  return static_cast<int>(SendMessage(TBM_GETPOS));
}

void TTrackBar::SetPosition(int position, bool redraw)
{
  SendMessage(TBM_SETPOS, redraw, position);
}

} // namespace owl
