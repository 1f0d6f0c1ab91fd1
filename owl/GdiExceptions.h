// Exceptions of the drawing classes.
#pragma once
#include "owl/Exceptions.h"

namespace owl {

// A bitmap, DIB or other GDI object that could not be made or read.
class TXGdi : public TXOwl {
public:
  explicit TXGdi(const std::string& why) : TXOwl(why) {}
};

// Memory for an image or a copy of one could not be had.
class TXOutOfMemory : public TXOwl {
public:
  TXOutOfMemory() : TXOwl("Not enough memory to perform the operation.") {}
};

} // namespace owl
