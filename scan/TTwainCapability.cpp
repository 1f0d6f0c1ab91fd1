#include "scan/TTwainCapability.h"

TTwainCapability::TTwainCapability(TW_UINT16 cap, TW_UINT16 conType)
{
  Record.Cap = cap;
  Record.ConType = conType;
  Record.hContainer = nullptr;
}

TTwainCapability::TTwainCapability(TW_UINT16 cap, TW_UINT16 conType, std::size_t containerBytes)
  : TTwainCapability(cap, conType)
{
  Container.Reset(::GlobalAlloc(GHND, containerBytes));
  Record.hContainer = Container.Get();
}

TW_CAPABILITY* TTwainCapability::ForRequest()
{
  Lock.reset();
  return &Record;
}

void TTwainCapability::Adopt()
{
  Lock.reset();
  if (Record.hContainer != Container.Get()) Container.Reset(Record.hContainer);
}
