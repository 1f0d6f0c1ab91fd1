// Owns an image list of the common controls.
#pragma once
#include <windows.h>
#include <commctrl.h>

namespace owl {

class TImageList {
public:
  // ImageList_Create may fail and leave Handle null; the checked methods then return -1, false, 0
  // or CLR_NONE.
  TImageList(int cx, int cy, UINT flags, int initial, int grow)
    : Handle(::ImageList_Create(cx, cy, flags, initial, grow)) {}
  // Takes over a list made elsewhere (a drag image).
  explicit TImageList(HIMAGELIST list) : Handle(list) {}
  // Destroys whatever list is held, including one taken over through the HIMAGELIST constructor.
  ~TImageList() { if (Handle) ::ImageList_Destroy(Handle); }
  // Copying is deleted so that no two objects destroy the same list.
  TImageList(const TImageList&) = delete;
  TImageList& operator=(const TImageList&) = delete;

  HIMAGELIST GetHandle() const { return Handle; }
  // Lets the object be passed straight to functions that expect an HIMAGELIST.
  operator HIMAGELIST() const { return Handle; }
  int Add(HICON icon) { return Handle && icon ? ::ImageList_AddIcon(Handle, icon) : -1; }
  // A bitmap of one or more images; mask: the colour that becomes transparent.
  int Add(HBITMAP bitmap, COLORREF mask) { return Handle && bitmap ? ::ImageList_AddMasked(Handle, bitmap, mask) : -1; }
  bool Draw(int index, HDC dc, int x, int y, UINT style) const
  { return Handle && ::ImageList_Draw(Handle, index, dc, x, y, style) != FALSE; }
  COLORREF SetBkColor(COLORREF color) { return Handle ? ::ImageList_SetBkColor(Handle, color) : CLR_NONE; }
  bool RemoveAll() { return Handle && ::ImageList_RemoveAll(Handle) != FALSE; }
  int GetImageCount() const { return Handle ? ::ImageList_GetImageCount(Handle) : 0; }
  bool BeginDrag(int index, int hotX, int hotY) { return ::ImageList_BeginDrag(Handle, index, hotX, hotY) != FALSE; }
  // These static calls act on the drag image that BeginDrag set up, not on this object's list.
  static bool DragEnter(HWND lock, int x, int y) { return ::ImageList_DragEnter(lock, x, y) != FALSE; }
  static bool DragMove(int x, int y) { return ::ImageList_DragMove(x, y) != FALSE; }
  static bool DragLeave(HWND lock) { return ::ImageList_DragLeave(lock) != FALSE; }
  static bool DragShowNolock(bool show) { return ::ImageList_DragShowNolock(show) != FALSE; }
  static void EndDrag() { ::ImageList_EndDrag(); }

private:
  // May be null; the methods that check it treat a null list as empty.
  HIMAGELIST Handle;
};

} // namespace owl
