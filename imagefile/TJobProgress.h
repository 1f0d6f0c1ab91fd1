// What a file job's worker shares with the dialog that polls it: the job's
// counters (written by the worker only) and the stop request (read by it).
#pragma once
#include <atomic>

class TJobProgress {
public:
  std::atomic<int> Total{0};      // units of work: rows of the page in hand
  std::atomic<int> Done{0};       // units finished so far
  std::atomic<int> PageCount{0};  // multi-page jobs only, else 0
  std::atomic<int> PagesDone{0};
  std::atomic<bool> StopRequested{false};

  // Done x 100 / Total, 0 while Total is 0 or less; for multi-page jobs the
  // pages finished count 100 each and the sum is divided by the page count
  // (Done is 0 again once a page is finished).
  int Percent() const
  {
    const int total = Total, done = Done, pages = PageCount, pagesDone = PagesDone;
    const int inPage = total > 0 ? static_cast<int>(static_cast<long long>(done) * 100 / total) : 0;
    if (pages <= 0)
      return inPage;
    return (inPage + pagesDone * 100) / pages;
  }
};
