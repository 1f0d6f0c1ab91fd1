// The class layer's exceptions. TXBase is the base type that start-up code
// catches; TXOwl is raised by the layer itself.
#pragma once
#include <exception>
#include <string>

namespace owl {

class TXBase : public std::exception {
public:
  explicit TXBase(const std::string& why) : Why(why) {}
  const char* what() const noexcept override { return Why.c_str(); }
private:
  std::string Why;
};

class TXOwl : public TXBase {
public:
  explicit TXOwl(const std::string& why) : TXBase(why) {}
};

// A library that would not load.
class TXInvalidModule : public TXOwl {
public:
  explicit TXInvalidModule(const std::string& name) : TXOwl("Invalid module: " + name) {}
};

// A window that could not be made.
class TXInvalidWindow : public TXOwl {
public:
  explicit TXInvalidWindow(const std::string& what) : TXOwl("Invalid window: " + what) {}
};

} // namespace owl
