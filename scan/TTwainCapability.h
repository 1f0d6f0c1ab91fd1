// One capability request record with the container it carries: a container
// the program fills for a set request, or the one a source returned to a
// query. The container is freed with the record, whatever its form.
#pragma once
#include <windows.h>
#include <cstddef>
#include <optional>
#include "owl/Handles.h"
#include "twain/Twain.h"

class TTwainCapability {
public:
  // A query record: no container until the source answers (Adopt).
  TTwainCapability(TW_UINT16 cap, TW_UINT16 conType);
  // A set request: a zero-filled container of that kind and size, locked
  // for filling; empty (operator bool false) when memory is short.
  TTwainCapability(TW_UINT16 cap, TW_UINT16 conType, std::size_t containerBytes);
  TTwainCapability(const TTwainCapability&) = delete;
  TTwainCapability& operator=(const TTwainCapability&) = delete;

  // The record handed to the source. The container is unlocked first: a
  // source locks it itself.
  TW_CAPABILITY* ForRequest();
  // Takes over the container the source put into the record (after the
  // request, answered or not).
  void Adopt();

  TW_UINT16 ConType() const { return Record.ConType; }
  explicit operator bool() const { return static_cast<bool>(Container); }
  // The container as a typed view, locked until the record goes or is sent;
  // null when there is none or it does not lock, and for a source's answer
  // whose container does not fit in its block (treated as not answered).
  template <class T>
  T* As()
  {
    if (!Container) return nullptr;
    if (Answered && !AnswerFits()) return nullptr;
    if (!Lock) Lock.emplace(Container.Get());
    return reinterpret_cast<T*>(Lock->Get());
  }

private:
  // Whether the answer's fixed part and its whole item list lie inside the
  // block's size.
  bool AnswerFits();

  TW_CAPABILITY Record{};
  bool Answered = false;
  owl::TGlobalHandle Container;
  std::optional<owl::TGlobalLock<BYTE>> Lock;
};
