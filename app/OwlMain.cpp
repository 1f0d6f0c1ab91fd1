// The program's entry: a window that shows the program runs.
#include "owl/TApplication.h"
#include "owl/TFrameWindow.h"

namespace {
class TMinimalApp : public owl::TApplication {
public:
  void InitMainWindow() override
  {
    SetMainWindow(new owl::TFrameWindow(nullptr, "Velmora"));
  }
};
}

int OwlMain(int, char*[])
{
  TMinimalApp app;
  return app.Run();
}
