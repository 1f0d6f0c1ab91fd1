// The job dialogs and their workers, run for real: the modal progress dialog
// under Wine, driven and answered from a second thread as a user would.
#include "imagefile/FileJobs.h"
#include "imagefile/JobResources.h"
#include "imagefile/PdfJob.h"
#include "imagefile/TLoadJPGThread.h"
#include "imagefile/TLoadPCXThread.h"
#include "imagefile/TLoadTIFFThread.h"
#include "imagefile/TSaveJPGThread.h"
#include "imagefile/TSavePCXThread.h"
#include "imagefile/TSaveTIFFThread.h"
#include "owl/Handles.h"
#include "owl/TModule.h"
#include "resources/LanguageIds.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/DialogKeys.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/LanguageLibrary.h"
#include "tests/support/QueueMarker.h"
#include "tests/support/TRecordingReporter.h"
#include <gtest/gtest.h>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <typeinfo>
#include <utility>

using namespace fixtures;
using namespace testing_support;

namespace {

owl::TModule* LanguageLibrary()
{
  return EnglishLanguageLibrary();
}

// The buffer starts empty, so a call that copies nothing gives an empty string. Texts longer than
// 255 characters are cut short.
std::string DialogText(HWND dialog, int id)
{
  char text[256] = "";
  ::GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

std::string WindowText(HWND w)
{
  char text[256] = "";
  ::GetWindowTextA(w, text, sizeof text);
  return text;
}

// A worker that runs until the test lets it end, so the dialog can be looked at.
class TGatedJob : public TJobThread {
public:
  // Deleted points at a flag the test owns and reads after the dialog has run. Gate is a
  // manual-reset event, so once it is set it stays set, and both Run and the destructor get past
  // it.
  explicit TGatedJob(std::atomic<bool>* deleted) : TJobThread(LanguageLibrary()), Deleted(deleted)
  {
    Gate = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
  }
  // The flag is set first, then the gate is opened so a Run still waiting can return, and the
  // thread is stopped before the handle is closed. Closing Gate earlier would leave Run waiting on
  // a closed handle.
  ~TGatedJob() override
  {
    *Deleted = true;
    ::SetEvent(Gate);
    StopAndWait();
    ::CloseHandle(Gate);
  }
  // The dialog's label follows these counters: 4 done of 8 total is shown as "Completed: 50%".
  void SetCounters(int total, int done)
  {
    Progress.Total = total;
    Progress.Done = done;
  }
  // FinalStatus is stored before the gate opens, so Run reads the value the test chose once it
  // wakes.
  void Finish(int status)
  {
    FinalStatus = status;
    ::SetEvent(Gate);
  }

protected:
  // The wait is bounded at 20 s, so a driver that never calls Finish ends the job rather than
  // hanging the test. The result the dialog judges is Status, not the return value: status 0 gives
  // IDOK and -1 gives IDCANCEL in the cases below.
  int Run() override
  {
    ::WaitForSingleObject(Gate, 20000);
    Status = FinalStatus.load();
    return 0;
  }

private:
  std::atomic<bool>* Deleted;
  HANDLE Gate;
  // This is atomic because the driver thread writes it and the worker thread reads it.
  std::atomic<int> FinalStatus{0};
};

// The label is polled up to 60 times at 50 ms, about 3 s in all. On timeout this returns false;
// the caller reads the label anyway, so its expectation shows the text that was actually there.
bool WaitForLabel(HWND dialog, const std::string& want)
{
  for (int i = 0; i < 60; ++i) {
    if (DialogText(dialog, IDC_PROGRESS_LABEL) == want)
      return true;
    ::Sleep(50);
  }
  return false;
}

// mode is the dialog's TProgressDialog mode, status is what the worker leaves in Status, and
// result is what Execute must return.
struct TDialogCase {
  int mode;
  int status;
  int result;
};

class ProgressDialogTest : public ::testing::TestWithParam<TDialogCase> {};

TEST_P(ProgressDialogTest, ShowsTheJobAndClosesOnlyWhenItEnds)
{
  const TDialogCase c = GetParam();
  const char* text = "Loading something";
  std::atomic<bool> deleted{false};
  // A raw pointer is kept because the unique_ptr moves into the dialog. It stays valid while the
  // dialog lives, since the dialog deletes its worker only when it is destroyed.
  auto job = std::make_unique<TGatedJob>(&deleted);
  TGatedJob* worker = job.get();
  TJobDialog dialog(nullptr, text, c.mode, LanguageLibrary(), std::move(job));

  std::string caption, firstLabel, textLine, laterLabel;
  bool stayedAfterEscape = false, workerKept = false, hasTextControl = false, escapeHandled = false;
  TQueueMarker marker; // of this thread, where the dialog runs
  // The driver thread inspects and pokes the dialog while Execute runs the modal loop on this
  // thread.
  TDriver driver([&] {
    // Mode 0 is captioned string 1065 (not the template's "Progress"), the
    // file jobs by the caller's text.
    const std::string operationCaption = LanguageLibrary()->LoadString(IDS_PROGRESS_CAPTION);
    const char* want = c.mode == TProgressDialog::OperationMode ? operationCaption.c_str() : text;
    HWND w = WaitForShownDialog(want, 15000);
    // If the dialog is never found, the job is still let go, so Execute returns and the
    // expectations fail instead of the test hanging.
    if (!w) {
      worker->Finish(c.status);
      return;
    }
    caption = WindowText(w);
    firstLabel = DialogText(w, IDC_PROGRESS_LABEL);
    // Whether the text control exists is recorded apart from its text, because only the operation
    // mode is expected to have it.
    hasTextControl = ::GetDlgItem(w, IDC_PROGRESS_TEXT) != nullptr;
    textLine = DialogText(w, IDC_PROGRESS_TEXT);
    // Escape, the cancel command and the close box do not end a running job.
    ::PostMessageA(w, WM_KEYDOWN, VK_ESCAPE, 0);
    ::PostMessageA(w, WM_COMMAND, IDCANCEL, 0);
    ::PostMessageA(w, WM_CLOSE, 0, 0);
    // The marker is posted after the three messages and the posted queue is first in, first out.
    // Once the marker has been handled, so have Escape, IDCANCEL and WM_CLOSE.
    escapeHandled = marker.PostAndWait(15000);
    stayedAfterEscape = ::IsWindow(w) != FALSE;
    workerKept = !deleted;
    // 4 of 8 is half, so the next poll should show "Completed: 50%".
    worker->SetCounters(8, 4);
    WaitForLabel(w, "Completed: 50%");
    laterLabel = DialogText(w, IDC_PROGRESS_LABEL);
    // The job ends last, so every reading above is taken from a dialog that is still open.
    worker->Finish(c.status);
  });
  // Execute returns only after Finish: IDOK for status 0, IDCANCEL for -1.
  EXPECT_EQ(c.result, dialog.Execute());
  EXPECT_FALSE(deleted) << "the dialog deletes its worker only when it is destroyed";
  EXPECT_EQ("Completed: 0%", firstLabel);
  EXPECT_TRUE(escapeHandled) << "the dialog's loop did not come to what was posted";
  EXPECT_TRUE(stayedAfterEscape);
  EXPECT_TRUE(workerKept);
  EXPECT_EQ("Completed: 50%", laterLabel);
  if (c.mode == TProgressDialog::OperationMode) {
    EXPECT_NE("Progress", LanguageLibrary()->LoadString(IDS_PROGRESS_CAPTION)) << "the test must tell them apart";
    EXPECT_EQ(LanguageLibrary()->LoadString(IDS_PROGRESS_CAPTION), caption);
    EXPECT_EQ(text, textLine);
  } else {
    EXPECT_EQ(text, caption);
    EXPECT_FALSE(hasTextControl);
  }
}

// Each mode is run once; the load case also checks that a failing job's status turns into
// IDCANCEL.
INSTANTIATE_TEST_SUITE_P(Modes, ProgressDialogTest,
                         ::testing::Values(TDialogCase{TProgressDialog::OperationMode, 0, IDOK},
                                           TDialogCase{TProgressDialog::LoadMode, -1, IDCANCEL},
                                           TDialogCase{TProgressDialog::SaveMode, 0, IDOK}));

TEST(ProgressDialog, WorkerThatFailsAtOnceClosesWithCancel)
{
  // A worker that ends before the first poll: no counting, status -1.
  class TFailing : public TJobThread {
  public:
    TFailing() : TJobThread(LanguageLibrary()) {}
    // The thread is stopped in the most derived destructor, while this class's Run still exists.
    ~TFailing() override { StopAndWait(); }
  protected:
    int Run() override
    {
      Status = -1;
      return 0;
    }
  };
  TJobDialog dialog(nullptr, "Failing", TProgressDialog::SaveMode, LanguageLibrary(), std::make_unique<TFailing>());
  EXPECT_EQ(IDCANCEL, dialog.Execute());
  // Finished shows the thread had ended by the time Execute returned, even though it never
  // reported progress.
  EXPECT_EQ(owl::TThread::Finished, dialog.Worker().GetStatus());
}

// A real worker whose Run throws, as when memory runs out inside a load or save.
template <class TWorker>
class TThrowing : public TWorker {
public:
  using TWorker::TWorker;
  // Stopping here, before the base destructors run, keeps the overriding Run alive for as long as
  // the thread can call it.
  ~TThrowing() override { this->StopAndWait(); }

protected:
  // The test expects this exception to come out as job status -1 and exit code -1, with the
  // reporter getting the job's own message.
  int Run() override { throw std::bad_alloc(); }
};

TEST(ProgressDialog, AWorkerThatThrowsFailsWithItsJobsOwnMessage)
{
  // These are two 16×16 packed DIBs at 72 dpi: a 24-bit colour page, and a 1-bit page for the PCX
  // workers.
  owl::TGlobalHandle page = AllocPackedDib(16, 16, 24, 72), bw = AllocPackedDib(16, 16, 1, 72);
  // Both locks are held for the whole test, so the header pointer and bits the workers get stay
  // valid.
  TDibLock lock(page.Get()), bwLock(bw.Get());
  ImageCharacteristics record;
  record.Width = 16;
  record.Height = 16;
  record.BitsPerPixel = 24;
  record.Dpi = 72;
  record.Dib = lock.Get().Handle;
  record.Header = lock.Get().Info;
  ImagefileCharacteristics list;
  list.PageCount = 1;
  list.Pages = {record};
  const char* file = "C:\\job.file";
  owl::TModule* strings = LanguageLibrary();
  // Messages is the reporter's expected summary of what the job said. It is empty for the TIFF
  // load, whose failure is left to the opener.
  struct TCase {
    const char* Job;
    std::function<std::unique_ptr<TJobThread>()> Make;
    std::string Messages;
  };
  const TCase cases[] = {
    {"load JPEG", [&] { return std::make_unique<TThrowing<TLoadJPGThread>>(file, lock.Get(), strings); }, "id 1032"},
    {"load PCX", [&] { return std::make_unique<TThrowing<TLoadPCXThread>>(file, bwLock.Get(), strings); },
     "id 1032"},
    // The opener shows a failed TIFF load with its reason.
    {"load TIFF", [&] { return std::make_unique<TThrowing<TLoadTIFFThread>>(file, 1, list, strings); }, ""},
    {"save JPEG", [&] { return std::make_unique<TThrowing<TSaveJPGThread>>(lock.Get(), file, 72, 75, strings); },
     "file 1046"},
    {"save PCX", [&] { return std::make_unique<TThrowing<TSavePCXThread>>(bwLock.Get(), 72, file, strings); },
     "id 1047"},
    {"save TIFF", [&] { return std::make_unique<TThrowing<TSaveTIFFThread>>(file, 1, list, 75, strings); },
     "file 1046"},
    {"save PDF",
     [&] { return std::make_unique<TThrowing<TSavePDFThread>>(file, 1, list.Pages, 75, strings, std::string()); },
     "file 1046"},
  };
  for (const TCase& c : cases) {
    TRecordingReporter report;
    // Each case gets a fresh reporter, worker and dialog. The reporter is set before the worker
    // moves into the dialog, so nothing the worker says is missed.
    std::unique_ptr<TJobThread> worker = c.Make();
    worker->SetReporter(&report);
    TJobDialog dialog(nullptr, c.Job, TProgressDialog::LoadMode, strings, std::move(worker));
    EXPECT_EQ(IDCANCEL, dialog.Execute()) << c.Job;
    EXPECT_EQ(-1, dialog.Worker().GetJobStatus()) << c.Job;
    EXPECT_EQ(-1, dialog.Worker().GetExitCode()) << c.Job;
    EXPECT_EQ(c.Messages, report.Summary()) << c.Job;
    // Every entry of kind "file" must name exactly the path the job was given.
    for (const TRecordingReporter::TEntry& e : report.Entries) {
      if (e.Kind == "file") {
        EXPECT_EQ(file, e.Text) << c.Job;
      }
    }
  }
}

// A job dialog without its timer and its first posted poll: only the
// worker's own message at its end can close it.
class TWorkerWokenDialog : public TJobDialog {
public:
  using TJobDialog::TJobDialog;
  // After the base setup the dialog's timer is killed and the one StepMessage already in the queue
  // is removed: the filter range is that single message, with PM_REMOVE. FirstPollTaken records
  // that the base had posted it.
  void SetupWindow() override
  {
    TJobDialog::SetupWindow();
    ::KillTimer(GetHandle(), TimerId);
    MSG first;
    FirstPollTaken = ::PeekMessageA(&first, GetHandle(), StepMessage, StepMessage, PM_REMOVE) != FALSE;
  }
  bool FirstPollTaken = false;
};

TEST(ProgressDialog, WorkerEndClosesTheDialogBeforeAnyTimerTick)
{
  std::atomic<bool> deleted{false};
  auto job = std::make_unique<TGatedJob>(&deleted);
  TGatedJob* worker = job.get();
  TWorkerWokenDialog dialog(nullptr, "Woken by its worker", TProgressDialog::LoadMode, LanguageLibrary(),
                            std::move(job));
  std::atomic<bool> closedByWorker{false};
  int result = 0;
  {
    TDriver driver([&] {
      // This looks for a standard dialog-class window of this process with the caption, then waits
      // up to 5 s for it to show.
      HWND w = WaitForProcessWindow(::GetCurrentProcessId(), "#32770", "Woken by its worker", 15000);
      for (int i = 0; w && i < 100 && !::IsWindowVisible(w); ++i)
        ::Sleep(50);
      // The job ends even when no window was found, so Execute can still return.
      worker->Finish(0);
      if (!w)
        return;
      // The driver waits up to 10 s for the worker's message to destroy or hide the window.
      for (int i = 0; i < 200 && ::IsWindow(w) && ::IsWindowVisible(w); ++i)
        ::Sleep(50);
      closedByWorker = !::IsWindow(w) || !::IsWindowVisible(w);
      // Without the worker's message the dialog would wait forever: a tick ends the test.
      if (!closedByWorker)
        ::PostMessageA(w, WM_TIMER, TProgressDialog::TimerId, 0);
    });
    result = dialog.Execute();
  }
  // IDOK comes from the job's status 0, which reached the dialog only through the worker's own
  // message.
  EXPECT_EQ(IDOK, result);
  EXPECT_TRUE(dialog.FirstPollTaken) << "the first poll was taken away";
  EXPECT_TRUE(closedByWorker) << "the worker's end did not close the dialog";
}

// A dialog whose window is ended past its guard, as when its owner goes
// while the job runs.
class TEndedFromOutside : public TJobDialog {
public:
  using TJobDialog::TJobDialog;
  // EndDialog is called directly on the window, skipping the dialog's own checks. WindowEnded is
  // atomic because the driver thread reads it.
  void SetupWindow() override
  {
    TJobDialog::SetupWindow();
    ::EndDialog(GetHandle(), IDOK);
    WindowEnded = true;
  }
  std::atomic<bool> WindowEnded{false};
};

TEST(ProgressDialog, AJobWhoseWindowWentStillRunsToItsEndAndAnswersItsOwnResult)
{
  std::atomic<bool> deleted{false};
  auto job = std::make_unique<TGatedJob>(&deleted);
  TGatedJob* worker = job.get();
  TEndedFromOutside dialog(nullptr, "Ended from outside", TProgressDialog::SaveMode, LanguageLibrary(), std::move(job));
  std::atomic<bool> released{false};
  int result = 0;
  bool endedFirst = false;
  {
    TDriver driver([&] {
      // The driver waits up to 10 s (400 × 25 ms) for the window to be ended, then lets the job
      // end with status -1.
      for (int i = 0; i < 400 && !dialog.WindowEnded; ++i)
        ::Sleep(25);
      released = true;
      worker->Finish(-1);
    });
    result = dialog.Execute();
    // released is read only after Execute returns; if Execute had returned while the job still
    // ran, it would still be false.
    endedFirst = released;
  }
  EXPECT_TRUE(endedFirst) << "Execute returned while the job still ran";
  EXPECT_EQ(IDCANCEL, result) << "the job failed: the window's IDOK is not its result";
  EXPECT_EQ(owl::TThread::Finished, dialog.Worker().GetStatus());
  EXPECT_FALSE(deleted);
}

// A reporter that notes, for each message, whether the worker that sends it
// is still the whole object it was made as.
class TWholenessReporter : public TRecordingReporter {
public:
  // Each override notes the worker's current class before passing the message on to the recording
  // base.
  void FileMessage(UINT id, const char* fileName) override
  {
    Note();
    TRecordingReporter::FileMessage(id, fileName);
  }
  void FileFailure(UINT id, const char* fileName, const char* libraryText) override
  {
    Note();
    TRecordingReporter::FileFailure(id, fileName, libraryText);
  }
  void IdMessage(UINT id) override
  {
    Note();
    TRecordingReporter::IdMessage(id);
  }
  void JpegFatalError(const char* text) override
  {
    Note();
    TRecordingReporter::JpegFatalError(text);
  }
  // Worker and MadeAs are set by the test before the thread starts. MadeAs is the class the worker
  // was built as.
  const TJobThread* Worker = nullptr;
  const std::type_info* MadeAs = nullptr;
  // Partial counts messages sent while the worker was already part destroyed. It is atomic because
  // Note runs on the worker's thread.
  std::atomic<int> Partial{0};

private:
  // While a destructor runs, the object is of that destructor's class: a
  // base's destructor that still waits for the thread shows as the base.
  void Note()
  {
    // typeid on the polymorphic object gives its class at this moment, which during a base
    // destructor is that base.
    if (typeid(*Worker) != *MadeAs)
      ++Partial;
  }
};

TEST(JobWorkers, AWorkerDeletedWhileItRunsStaysWholeUntilItsThreadEnds)
{
  // Large enough that the thread is still at it when the delete comes; a
  // stopped save fails, and its message is the worker's last word.
  const int width = 1200, height = 1200;
  // The images are large so the save is still running at the delete: a 1200×1200 colour page, and
  // a 19200×2400 1-bit page for PCX.
  owl::TGlobalHandle colour = AllocPackedDib(width, height, 24, 72), bw = AllocPackedDib(16 * width, 2 * height, 1, 72);
  TDibLock colourLock(colour.Get()), bwLock(bw.Get());
  ImageCharacteristics record;
  record.Width = width;
  record.Height = height;
  record.BitsPerPixel = 24;
  record.Dpi = 72;
  record.Dib = colour.Get();
  record.Header = colourLock.Get().Info;
  ImagefileCharacteristics list;
  // Three pages, all the same record, all pointing at the one colour block.
  list.PageCount = 3;
  list.Pages = {record, record, record};
  const std::string folder = MakeScratchFolder("stopped-workers");
  const std::string tif = folder + "stopped.tif", pcx = folder + "stopped.pcx";
  struct TCase {
    const char* Job;
    std::function<std::unique_ptr<TJobThread>()> Make;
    const std::type_info& Type;
  };
  const TCase cases[] = {
    {"save TIFF", [&] { return std::make_unique<TSaveTIFFThread>(tif.c_str(), 3, list, 75, LanguageLibrary()); },
     typeid(TSaveTIFFThread)},
    {"save PCX", [&] { return std::make_unique<TSavePCXThread>(bwLock.Get(), 72, pcx.c_str(), LanguageLibrary()); },
     typeid(TSavePCXThread)},
  };
  for (const TCase& c : cases) {
    TWholenessReporter report;
    std::unique_ptr<TJobThread> worker = c.Make();
    report.Worker = worker.get();
    report.MadeAs = &c.Type;
    worker->SetReporter(&report);
    // The worker is deleted straight after it starts. Its destructor must stop the thread, and the
    // stopped save then reports its failure.
    ASSERT_TRUE(worker->Start()) << c.Job;
    worker.reset();
    // An empty log would mean the save finished before the delete, and nothing about the
    // destructor was tested.
    EXPECT_FALSE(report.Entries.empty()) << c.Job << ": the job had ended before it was deleted";
    EXPECT_EQ(0, report.Partial.load()) << c.Job << ": the thread ran on after the worker's own members went";
  }
}

// A file of the same large page several times over: a save and a load with
// many rows and strips still to go once the key has come.
const int BigWidth = 1800, BigHeight = 1350, BigPages = 4;

owl::TGlobalHandle BigColourPage()
{
  // Every byte of each row, padding included, is set to (i*7)^(y*3) cut to a byte. For example,
  // y=1 and i=2 gives 14^3 = 13. The index is computed in size_t.
  owl::TGlobalHandle block = AllocPackedDib(BigWidth, BigHeight, 24, 200);
  TDibLock lock(block.Get());
  const int stride = DibRowBytes(BigWidth, 24);
  for (int y = 0; y < BigHeight; ++y)
    for (int i = 0; i < stride; ++i)
      lock.Get().Bits[static_cast<std::size_t>(y) * stride + i] = static_cast<BYTE>((i * 7) ^ (y * 3));
  return block;
}

// Every page of the file from the one block.
std::vector<ImageCharacteristics> RecordsOf(const TDibParts& parts)
{
  // BigPages copies of one record all point at the same block. The 200 dpi matches the allocation.
  ImageCharacteristics record;
  record.Width = parts.Info->biWidth;
  record.Height = parts.Info->biHeight;
  record.BitsPerPixel = parts.Info->biBitCount;
  record.Dpi = 200;
  record.Dib = parts.Handle;
  record.Header = parts.Info;
  return std::vector<ImageCharacteristics>(BigPages, record);
}

std::vector<BYTE> PixelsOf(const TDibParts& parts)
{
  // Only the stride × BigHeight pixel bytes are copied, so two loads can be compared without their
  // headers.
  return std::vector<BYTE>(parts.Bits, parts.Bits + static_cast<std::size_t>(DibRowBytes(BigWidth, 24)) * BigHeight);
}

// Every key reaches a TIFF save and a TIFF load while they run: each still
// runs to its end, and its result is the whole file, or every page loaded.
class KeyOnARunningJob : public ::testing::TestWithParam<TDialogKey> {
protected:
  // A reference file is made once by an unkeyed save. Its bytes are read in, then loaded back into
  // a fresh block, and that block's pixels are kept for comparison.
  static void SetUpTestSuite()
  {
    Folder = new std::string(MakeScratchFolder("keyed-jobs"));
    Page = new owl::TGlobalHandle(BigColourPage());
    // The page stays locked through the save, because the records point at its header.
    TDibLock lock(Page->Get());
    ReferencePath = new std::string(*Folder + "reference.tif");
    ASSERT_EQ(IDOK, TSaveTIFFFile(nullptr, "Saving TIFF file", ReferencePath->c_str(), BigPages, RecordsOf(lock.Get()),
                                  75, LanguageLibrary()).Execute());
    ReferenceFile = new std::string;
    ASSERT_TRUE(ReadWholeFile(*ReferencePath, ReferenceFile));
    owl::TGlobalHandle back = AllocPackedDib(BigWidth, BigHeight, 24, 200);
    TDibLock backLock(back.Get());
    ASSERT_EQ(IDOK, TLoadTIFFFile(nullptr, "Loading TIFF file", ReferencePath->c_str(), BigPages,
                                  RecordsOf(backLock.Get()), LanguageLibrary()).Execute());
    ReferencePixels = new std::vector<BYTE>(PixelsOf(backLock.Get()));
  }
  static void TearDownTestSuite()
  {
    // The statics are pointers, so each is created here and freed at the suite's end.
    delete Folder;
    delete Page;
    delete ReferencePath;
    delete ReferenceFile;
    delete ReferencePixels;
  }
  static std::string* Folder;
  static owl::TGlobalHandle* Page;
  static std::string* ReferencePath;
  static std::string* ReferenceFile;
  static std::vector<BYTE>* ReferencePixels;
};

std::string* KeyOnARunningJob::Folder = nullptr;
owl::TGlobalHandle* KeyOnARunningJob::Page = nullptr;
std::string* KeyOnARunningJob::ReferencePath = nullptr;
std::string* KeyOnARunningJob::ReferenceFile = nullptr;
std::vector<BYTE>* KeyOnARunningJob::ReferencePixels = nullptr;

// A real job held at its start until its dialog lets it go: however slow the
// machine, it cannot end before the key comes, and all its work still follows.
template <class TWorker>
class THeldAtStart : public TWorker {
public:
  // The arguments are forwarded to the real worker. Gate is a manual-reset event held by a
  // TKernelHandle.
  template <class... TArgs>
  explicit THeldAtStart(TArgs&&... args)
    : TWorker(std::forward<TArgs>(args)...), Gate(::CreateEventA(nullptr, TRUE, FALSE, nullptr))
  {
  }
  // The gate is opened before stopping, so a Run still waiting wakes at once rather than after its
  // 15 s.
  ~THeldAtStart() override
  {
    Release();
    this->StopAndWait();
  }
  void Release() { ::SetEvent(Gate.Get()); }

protected:
  // The real work starts only once Release is called, or after the timeout.
  int Run() override
  {
    // Not forever: a key that never comes fails the test rather than hangs it.
    ::WaitForSingleObject(Gate.Get(), 15000);
    return TWorker::Run();
  }

private:
  owl::TKernelHandle Gate;
};

// A keyed job dialog whose job is held until the dialog's first poll after
// the key: the dialog is seen to go on with its job once the key is handled,
// and only then does the job do its work.
template <class TWorker>
class THeldJobDialog : public TKeyedDialog<TJobDialog> {
public:
  THeldJobDialog(const TDialogKey& key, const char* caption, int mode, std::unique_ptr<THeldAtStart<TWorker>> worker)
    : TKeyedDialog<TJobDialog>(key, nullptr, caption, mode, LanguageLibrary(), std::move(worker))
  {
  }
  // The cast holds because the constructor only accepts a THeldAtStart<TWorker>.
  THeldAtStart<TWorker>& HeldWorker() { return static_cast<THeldAtStart<TWorker>&>(Worker()); }
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override
  {
    // This is decided before the base handles the message, so only a poll that comes after the key
    // counts.
    const bool pollAfterKey = Arrived && (msg == StepMessage || msg == WM_TIMER);
    const LRESULT result = TKeyedDialog<TJobDialog>::WindowProc(msg, wParam, lParam);
    // The job is released once, after the first poll past the key has been handled. This proves
    // the dialog kept polling after the key, and the work happens only afterwards.
    if (pollAfterKey && !PolledAfterKey) {
      PolledAfterKey = true;
      HeldWorker().Release();
    }
    return result;
  }
  bool PolledAfterKey = false;
};

// Runs a keyed job dialog: the key came while the job ran, the dialog went on
// polling it, and the job ended by itself, done, without a word.
template <class TWorker>
void RunToItsEnd(THeldJobDialog<TWorker>& dialog)
{
  TRecordingReporter report;
  dialog.Worker().SetReporter(&report);
  bool running = false;
  // The job is held at its start, so it must still be running when the key arrives.
  dialog.OnArrival = [&] { running = dialog.Worker().GetStatus() == owl::TThread::Running; };
  EXPECT_EQ(IDOK, dialog.Execute());
  // An empty summary means the job ended without a single message.
  EXPECT_EQ("", report.Summary());
  EXPECT_TRUE(dialog.Arrived) << "the key never reached the dialog";
  EXPECT_TRUE(running) << "the job had ended before the key came";
  EXPECT_TRUE(dialog.PolledAfterKey) << "the dialog stopped polling its job at the key";
  EXPECT_EQ(owl::TThread::Finished, dialog.Worker().GetStatus());
}

TEST_P(KeyOnARunningJob, NeitherEndsItsDialogNorCutsItShort)
{
  const TDialogKey& key = GetParam();
  {
    SCOPED_TRACE("save");
    // Each key saves to its own file, named after the key.
    const std::string path = *Folder + key.Name + ".tif";
    TDibLock lock(Page->Get());
    THeldJobDialog<TSaveTIFFThread> dialog(
      key, "Saving TIFF file", TProgressDialog::SaveMode,
      std::make_unique<THeldAtStart<TSaveTIFFThread>>(path.c_str(), BigPages,
                                                      ImagefileCharacteristics{0, RecordsOf(lock.Get())}, 75,
                                                      LanguageLibrary()));
    RunToItsEnd(dialog);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path, &bytes)) << "the file was never written";
    // The same pages and settings must give the same bytes as the unkeyed reference save.
    EXPECT_TRUE(bytes == *ReferenceFile) << "the file is not every page whole: " << bytes.size() << " bytes";
  }
  {
    SCOPED_TRACE("load");
    // The load goes into a fresh block, so matching pixels can only come from the file.
    owl::TGlobalHandle back = AllocPackedDib(BigWidth, BigHeight, 24, 200);
    TDibLock lock(back.Get());
    THeldJobDialog<TLoadTIFFThread> dialog(
      key, "Loading TIFF file", TProgressDialog::LoadMode,
      std::make_unique<THeldAtStart<TLoadTIFFThread>>(ReferencePath->c_str(), BigPages,
                                                      ImagefileCharacteristics{0, RecordsOf(lock.Get())},
                                                      LanguageLibrary()));
    RunToItsEnd(dialog);
    // 100 means every page was counted as loaded.
    EXPECT_EQ(100, dialog.Worker().GetPercent()) << "not every page was loaded";
    EXPECT_TRUE(PixelsOf(lock.Get()) == *ReferencePixels) << "the page was not loaded whole";
  }
}

// Test names are taken from each key's Name.
INSTANTIATE_TEST_SUITE_P(Keys, KeyOnARunningJob, ::testing::ValuesIn(DialogEndingKeys()),
                         [](const ::testing::TestParamInfo<TDialogKey>& info) { return std::string(info.param.Name); });

class FileJobTest : public ::testing::Test {
protected:
  // Each test gets its own scratch folder.
  std::string Folder = MakeScratchFolder("jobs");
};

TEST_F(FileJobTest, JpegPcxAndTiffRoundTripThroughTheirDialogs)
{
  owl::TGlobalHandle colour = ColourPage(150), bw = BwPage(20, 3, true, 200), gray = GrayPage(300);
  TDibLock colourLock(colour.Get()), bwLock(bw.Get()), grayLock(gray.Get());
  const std::string jpg = Folder + "page.jpg", pcx = Folder + "page.pcx", tif = Folder + "doc.tif";

  EXPECT_EQ(IDOK, TSaveJPG(nullptr, "Saving JPEG file", colourLock.Get(), jpg.c_str(), 150, 90, LanguageLibrary()).Execute());
  EXPECT_EQ(IDOK, TSavePCXFile(nullptr, "Saving PCX file", bwLock.Get(), 200, pcx.c_str(), LanguageLibrary()).Execute());
  std::vector<ImageCharacteristics> pages;
  // The pages go into the TIFF in the order black-and-white, gray, colour, which is the order of
  // the checks at the end.
  for (TDibLock* lock : {&bwLock, &grayLock, &colourLock}) {
    ImageCharacteristics page;
    page.Width = lock->Get().Info->biWidth;
    page.Height = lock->Get().Info->biHeight;
    page.BitsPerPixel = lock->Get().Info->biBitCount;
    page.Dpi = 200;
    page.Dib = lock->Get().Handle;
    page.Header = lock->Get().Info;
    pages.push_back(page);
  }
  EXPECT_EQ(IDOK, TSaveTIFFFile(nullptr, "Saving TIFF file", tif.c_str(), 3, pages, 90, LanguageLibrary()).Execute());

  owl::TGlobalHandle jpgBack = AllocPackedDib(16, 16, 24, 150);
  TDibLock jpgLock(jpgBack.Get());
  EXPECT_EQ(IDOK, TLoadJPG(nullptr, "Loading JPEG file", jpgLock.Get(), jpg.c_str(), LanguageLibrary()).Execute());
  // JPEG is lossy, so pixel (3,3)'s red only has to be within 8 of 255.
  EXPECT_TRUE(Near(255, Bgr(jpgLock.Get(), 3, 3).rgbRed, 8));

  owl::TGlobalHandle pcxBack = AllocPackedDib(20, 3, 1, 200);
  TDibLock pcxLock(pcxBack.Get());
  EXPECT_EQ(IDOK, TLoadPCXFile(nullptr, "Loading PCX file", pcxLock.Get(), pcx.c_str(), LanguageLibrary()).Execute());
  // A 20×3 1-bit page has rows of 20 bits, 3 bytes padded to 4, so its 3 rows are exactly 12
  // bytes.
  EXPECT_EQ(0, std::memcmp(bwLock.Get().Bits, pcxLock.Get().Bits, 12));

  // The locks are held through unique_ptr, so the header pointers copied into the records stay
  // fixed while the vectors grow.
  std::vector<owl::TGlobalHandle> blocks;
  std::vector<std::unique_ptr<TDibLock>> locks;
  std::vector<ImageCharacteristics> tiffPages = pages;
  for (ImageCharacteristics& page : tiffPages) {
    blocks.push_back(AllocPackedDib(page.Width, page.Height, page.BitsPerPixel, 200));
    locks.push_back(std::make_unique<TDibLock>(blocks.back().Get()));
    page.Dib = blocks.back().Get();
    page.Header = locks.back()->Get().Info;
  }
  EXPECT_EQ(IDOK, TLoadTIFFFile(nullptr, "Loading TIFF file", tif.c_str(), 3, tiffPages, LanguageLibrary()).Execute());
  EXPECT_EQ(0, std::memcmp(bwLock.Get().Bits, locks[0]->Get().Bits, 12));
  // The gray page is second in the file; its pixel (12,12) must be within 6 of the level it was
  // made with.
  EXPECT_TRUE(Near(GrayLevel(12, 12), Row(locks[1]->Get(), 12)[12], 6));
}

TEST_F(FileJobTest, WorkersShowTheirOwnMessagesAndFail)
{
  const std::string missing = Folder + "missing.jpg";
  owl::TGlobalHandle page = AllocPackedDib(16, 16, 24, 72);
  TDibLock lock(page.Get());
  {
    // The box's text is captured and the box answered, so the failing job can end and the message
    // can be checked.
    TBoxAnswer box("Velmora");
    EXPECT_EQ(IDCANCEL, TLoadJPG(nullptr, "Loading JPEG file", lock.Get(), missing.c_str(), LanguageLibrary()).Execute());
    EXPECT_EQ("Can't open the file " + missing + ".", box.Wait());
  }
  const std::string pcx = Folder + "eight-bit.pcx";
  // This is a 128-byte PCX header with one plane of 8 bits per pixel, which the loader refuses.
  std::string header(128, '\0');
  header[0] = 0x0A;
  header[3] = 8;
  header[65] = 1;
  WriteFile(pcx, header);
  owl::TGlobalHandle bw = AllocPackedDib(1, 1, 1, 72);
  TDibLock bwLock(bw.Get());
  {
    TBoxAnswer box("Velmora");
    EXPECT_EQ(IDCANCEL, TLoadPCXFile(nullptr, "Loading PCX file", bwLock.Get(), pcx.c_str(), LanguageLibrary()).Execute());
    EXPECT_EQ("Only black and white PCX files can be read.", box.Wait());
  }
  // The folder does not exist, so the save cannot create the file.
  const std::string unwritable = Folder + "no such folder\\page.jpg";
  {
    TBoxAnswer box("Velmora");
    EXPECT_EQ(IDCANCEL, TSaveJPG(nullptr, "Saving JPEG file", lock.Get(), unwritable.c_str(), 72, 90, LanguageLibrary()).Execute());
    EXPECT_EQ("The file " + unwritable + " cannot be written.", box.Wait());
  }
  // Wider than a JPEG can be: the TIFF saver's message carries libtiff's reason.
  const std::string tif = Folder + "too-wide.tif";
  owl::TGlobalHandle wide = AllocPackedDib(65501, 1, 24, 72);
  TDibLock wideLock(wide.Get());
  ImageCharacteristics record;
  record.Width = 65501;
  record.Height = 1;
  record.BitsPerPixel = 24;
  record.Dpi = 72;
  record.Dib = wide.Get();
  record.Header = wideLock.Get().Info;
  {
    TBoxAnswer box("Velmora");
    EXPECT_EQ(IDCANCEL, TSaveTIFFFile(nullptr, "Saving TIFF file", tif.c_str(), 1, {record}, 90, LanguageLibrary()).Execute());
    const std::string text = box.Wait();
    // The job's own sentence comes first, then a blank line, then the library's reason, which here
    // mentions the 65500 limit.
    const std::string start = "The file " + tif + " cannot be written.\n\n";
    EXPECT_EQ(start, text.substr(0, start.size()));
    EXPECT_NE(std::string::npos, text.find("65500", start.size())) << text;
  }
}

std::vector<ImageCharacteristics> PageRecords(const std::vector<std::unique_ptr<TDibLock>>& locks)
{
  std::vector<ImageCharacteristics> pages;
  for (const auto& lock : locks) {
    ImageCharacteristics page;
    page.Width = lock->Get().Info->biWidth;
    page.Height = lock->Get().Info->biHeight;
    page.BitsPerPixel = lock->Get().Info->biBitCount;
    // 150 dpi matches the pages that PdfJobTest makes.
    page.Dpi = 150;
    page.Dib = lock->Get().Handle;
    page.Header = lock->Get().Info;
    pages.push_back(page);
  }
  return pages;
}

class PdfJobTest : public FileJobTest {
protected:
  // The three pages are black-and-white, gray and colour, and each is locked exactly once; the
  // last test relies on that count.
  void SetUp() override
  {
    Blocks.push_back(BwPage(20, 3, true, 150));
    Blocks.push_back(GrayPage(150));
    Blocks.push_back(ColourPage(150));
    for (const owl::TGlobalHandle& b : Blocks)
      Locks.push_back(std::make_unique<TDibLock>(b.Get()));
  }
  // This is the writer library that sits next to the test binaries.
  std::string Library() const { return BinDir() + "qv_pdf.dll"; }
  std::vector<owl::TGlobalHandle> Blocks;
  std::vector<std::unique_ptr<TDibLock>> Locks;
};

TEST_F(PdfJobTest, SavesEveryPageAndFreesTheLibraryEachTime)
{
  // Two runs show that the library is freed after a save and can be loaded again for the next one.
  for (int run = 0; run < 2; ++run) {
    const std::string path = Folder + "doc" + std::to_string(run) + ".pdf";
    TSavePDFFile dialog(nullptr, "Saving PDF file", path.c_str(), 3, PageRecords(Locks), 80, LanguageLibrary(), Library());
    EXPECT_EQ(IDOK, dialog.Execute());
    EXPECT_EQ(100, dialog.Worker().GetPercent());
    // Bound for the job only.
    EXPECT_EQ(nullptr, ::GetModuleHandleA("qv_pdf.dll"));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path, &bytes));
    // A PDF header, and a page tree counting the 3 pages.
    EXPECT_EQ("%PDF-1.4", bytes.substr(0, 8));
    EXPECT_NE(std::string::npos, bytes.find("/Count 3\r"));
  }
  // The caller still owns its blocks, unchanged in number of locks.
  for (const auto& lock : Locks)
    EXPECT_EQ(1u, ::GlobalFlags(lock->Get().Handle) & GMEM_LOCKCOUNT);
}

TEST_F(PdfJobTest, MissingLibraryOrFactoryIsShownWithTheSystemText)
{
  // In the first case the library does not exist in the scratch folder; in the second it exists
  // but has no factory.
  struct { const char* name; std::string library; } const cases[] = {
    {"no library", Folder + "qv_pdf.dll"},
    // A library without _MakePDF: the resource-only language library.
    {"no factory", BinDir() + "qv_endll.dll"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Folder + "never.pdf";
    TBoxAnswer box("GetLastError");
    TSavePDFFile dialog(nullptr, "Saving PDF file", path.c_str(), 3, PageRecords(Locks), 80, LanguageLibrary(), c.library);
    EXPECT_EQ(IDCANCEL, dialog.Execute());
    const std::string text = box.Wait();
    // "<no box>" is what Wait gives when no box appeared, so this requires that a box was shown.
    EXPECT_NE("<no box>", text);
    EXPECT_FALSE(text.empty());
    // No file is created and the library is not left loaded.
    EXPECT_FALSE(FileExists(path));
    EXPECT_EQ(nullptr, ::GetModuleHandleA("qv_pdf.dll"));
  }
}

// A library that the system will not free (here: freed once behind the
// job's back) is shown with the system's text, once.
TEST_F(PdfJobTest, AFailedFreeOfTheLibraryIsShownWithTheSystemText)
{
  // A library of its own without _MakePDF, which nothing else holds.
  const std::string library = Folder + "no_factory.dll";
  // A copy only this test loads, so a free done behind the job's back cannot touch a module
  // anything else holds.
  ASSERT_TRUE(::CopyFileA((BinDir() + "qv_endll.dll").c_str(), library.c_str(), FALSE));
  const std::string path = Folder + "never.pdf";
  TSavePDFThread worker(path.c_str(), 3, PageRecords(Locks), 80, LanguageLibrary(), library);
  {
    TBoxAnswer missing("GetLastError");
    // The load fails for lack of a factory, yet the module stays loaded, as the next lines
    // require.
    EXPECT_FALSE(worker.LoadPDFWriter());
    EXPECT_NE("<no box>", missing.Wait());
  }
  HMODULE loaded = ::GetModuleHandleA(library.c_str());
  ASSERT_NE(nullptr, loaded);
  // Freeing it once here makes the worker's own free call fail.
  ASSERT_TRUE(::FreeLibrary(loaded));
  {
    TBoxAnswer refused("GetLastError");
    worker.FreePDFWriter();
    const std::string text = refused.Wait();
    EXPECT_NE("<no box>", text);
    EXPECT_FALSE(text.empty());
  }
  // Here the box is given a 1000 ms limit, so a second free that shows nothing ends with "<no
  // box>".
  TBoxAnswer again("GetLastError", IDOK, 1000);
  worker.FreePDFWriter();
  EXPECT_EQ("<no box>", again.Wait()) << "the library is freed once";
}

TEST_F(PdfJobTest, FailedSaveIsAFailedJob)
{
  // No pages, and a folder that does not exist: nothing written, the job fails.
  struct { const char* name; std::string path; int pages; } const cases[] = {
    {"empty page list", Folder + "empty.pdf", 0},
    {"missing folder", Folder + "no such folder\\doc.pdf", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TBoxAnswer box("Velmora");
    TSavePDFFile dialog(nullptr, "Saving PDF file", c.path.c_str(), c.pages, PageRecords(Locks), 80, LanguageLibrary(),
                        Library());
    EXPECT_EQ(IDCANCEL, dialog.Execute());
    EXPECT_EQ("The file " + c.path + " cannot be written.", box.Wait());
    EXPECT_FALSE(FileExists(c.path));
  }
}

} // namespace
