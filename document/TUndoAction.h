// One undo step of a page: the bytes of a rectangle of image rows, kept in a
// movable block that the step owns.
#pragma once
#include <windows.h>
#include "owl/Handles.h"

class TUndoAction {
public:
  // Takes data over.
  TUndoAction(int leftByte, int topRow, int rightByte, int bottomRow, HGLOBAL data)
    : LeftByte(leftByte), TopRow(topRow), RightByte(rightByte), BottomRow(bottomRow), Data(data) {}
  TUndoAction(const TUndoAction&) = delete;
  TUndoAction& operator=(const TUndoAction&) = delete;

  int LeftByte;   // first saved byte of each row
  int TopRow;     // first saved row, from the top
  int RightByte;  // just after the saved bytes of each row
  int BottomRow;  // last saved row, from the top, included
  owl::TGlobalHandle Data; // rows of RightByte - LeftByte bytes, TopRow first
};
