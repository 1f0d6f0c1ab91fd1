// A printer device context that could not be made, or a job that failed to start.
#pragma once
#include <string>
#include "owl/Exceptions.h"

namespace owl {

class TXPrinter : public TXOwl {
public:
  explicit TXPrinter(const std::string& why = "Printer error") : TXOwl(why) {}
};

} // namespace owl
