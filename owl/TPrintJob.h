// One spooler job on a printer device context: StartDoc in the constructor,
// AbortDoc in the destructor unless End ran, so a failed or thrown page
// never leaves a half-spooled job behind.
#pragma once
#include <windows.h>

namespace owl {

class TPrintJob {
public:
  TPrintJob(HDC dc, const char* title) : Dc(dc)
  {
    DOCINFOA doc{};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = title;
    Result = ::StartDocA(dc, &doc);
  }
  ~TPrintJob()
  {
    if (Result > 0 && !Ended)
      ::AbortDoc(Dc);
  }
  TPrintJob(const TPrintJob&) = delete;
  TPrintJob& operator=(const TPrintJob&) = delete;

  // StartDoc's answer: the job id, or SP_ERROR and the like.
  int StartResult() const { return Result; }
  bool Started() const { return Result > 0; }
  // Hands the job to the spooler; EndDoc's answer.
  int End()
  {
    if (!Started() || Ended)
      return SP_ERROR;
    Ended = true;
    return ::EndDoc(Dc);
  }

private:
  HDC Dc;
  int Result;
  bool Ended = false;
};

} // namespace owl
