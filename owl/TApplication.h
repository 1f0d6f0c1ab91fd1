// The application object: the program's module, its main window and the
// message loop. Messages the main window does not handle reach its table.
#pragma once
#include <windows.h>
#include <functional>
#include <vector>
#include "owl/ResponseTable.h"
#include "owl/TModule.h"

namespace owl {

class TFrameWindow;
class TWindow;

class TApplication : public TModule, public TEventHandler {
public:
  explicit TApplication(const char* name = nullptr);
  ~TApplication() override;

  // The one application object of the process, or null.
  static TApplication* Current() { return Instance; }

  // InitInstance (InitMainWindow, create and show), then the message loop.
  virtual int Run();
  virtual void InitMainWindow() {}
  virtual void InitInstance();
  // Called between the main window's creation and its first show.
  virtual void MainWindowCreated() {}
  virtual int MessageLoop();
  // Pre-processing of one queued message; true when it needs no dispatch.
  virtual bool ProcessAppMsg(MSG& msg);
  virtual bool CanClose();
  // Called while the queue is empty, with the calls since the last message.
  virtual bool IdleAction(long idleCount);

  TFrameWindow* GetMainWindow() const { return MainWindow; }
  // The application owns the main window object from now on.
  TFrameWindow* SetMainWindow(TFrameWindow* window);
  void SetAccelerators(HACCEL accel) { Accelerators = accel; }

  // A box without an owner is owned by BoxOwner(nullptr) (see TBoxOwner).
  int MessageBox(HWND owner, const char* text, const char* caption = nullptr, UINT type = MB_OK);
  // The owner a box shown from this thread gets: owner itself when there is
  // one; on the main window's thread the main window, so that the box puts
  // the program in its modal state (no bar sends a command while it is up),
  // or the enabled window that holds the main window disabled (a dialog, so
  // that it waits under the box too); on any other thread (a job's worker)
  // none.
  static HWND BoxOwner(HWND owner);
  // Dispatches what waits in the queue, without waiting for more.
  void PumpWaitingMessages();

  // True while a window procedure of ours runs under another one on this
  // thread: a handler inside a nested loop (a box, a dialog, a job dialog,
  // a print job, a menu, a pump) or a message sent by a handler.
  static bool IsNested();
  // Work that must not run under an operation of the program (what it uses
  // may go, or it would act on what the operation holds): at once when no
  // handler or only the one the outermost loop dispatched is running, else
  // once the outermost loop is back. UI thread only.
  void RunWhenOutermost(std::function<void()> work);
  // Ends the message loop with exitCode.
  void EndMessageLoop(int exitCode) { ::PostQuitMessage(exitCode); }

  // A window object to delete once its window is gone (see TWindow::SetDeleteOnClose).
  void Condemn(TWindow* window);
  void Forget(TWindow* window);

  int nCmdShow = SW_SHOWNORMAL;

protected:
  // Deletes the condemned windows and runs the held work, when called from
  // a loop that no window procedure of ours lies under.
  void SettleAtOutermost();

  TFrameWindow* MainWindow = nullptr;
  HACCEL Accelerators = nullptr;

private:
  // The outermost dialog that hwnd is or lies in, or null.
  static HWND OutermostDialog(HWND hwnd);

  static TApplication* Instance;
  std::vector<TWindow*> Condemned;
  std::vector<std::function<void()>> HeldWork;
};

} // namespace owl
