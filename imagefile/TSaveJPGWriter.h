// The file side of a JPEG save. The coder fills the buffers of a small ring
// and hands each one over when it is full; a worker of the system's thread
// pool creates a temporary file beside the target and writes the buffers to
// it in order while the coder goes on; what is still queued when the coder
// finishes, the coder writes itself. The finished file takes the target's
// place in one rename through its own handle, so the old file stays until
// the new one is complete, and stays when anything fails.
#pragma once
#include <windows.h>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class TSaveJPGWriter {
public:
  // A few large writes, and room for the coder to run ahead of the disk
  // (about 10 ms of a colour page's output).
  static const std::size_t BufferBytes = 256 * 1024;
  static const int Buffers = 4;

  explicit TSaveJPGWriter(const char* target);
  // Waits until the pool's worker has left the ring (after a Commit it has,
  // and is not waited for); the temporary file goes unless it was committed.
  ~TSaveJPGWriter();
  TSaveJPGWriter(const TSaveJPGWriter&) = delete;
  TSaveJPGWriter& operator=(const TSaveJPGWriter&) = delete;

  // False when there is no memory for the ring.
  bool HasRoom() const;
  // Hands the file to the thread pool, which creates it and writes what it is
  // given; false when the pool takes no work.
  bool Start();

  // The buffer the coder fills first.
  std::uint8_t* First() const { return Ring; }
  // Hands over the buffer being filled with its first bytes used, and returns
  // the next one to fill, waiting while every buffer is still to be written;
  // nullptr once the file could not be created or a write failed.
  std::uint8_t* Hand(std::size_t bytes);
  // Writes the last bytes and whatever the worker has not yet taken, after
  // the worker's write in hand; false when the file could not be created or
  // a write failed.
  bool Finish(std::size_t bytes);
  // Whether the file could not be created (a folder that cannot be
  // written); waits until the worker knows.
  bool CouldNotCreate() const;
  // After a successful Finish: puts the finished file in the target's place;
  // false (target untouched) when that fails.
  bool Commit();

  // Tests: the writes of every save fail once its file would pass this many
  // bytes (a full disk); by default they never do.
  static void FailWritesBeyond(std::uint64_t bytes);

  // The state the coder and the pool's worker share; it lives until both
  // have let go of it.
  struct TShared;

private:
  std::uint8_t* Ring; // Buffers x BufferBytes, taken from the spare and given back
  std::shared_ptr<TShared> Shared;
  bool Committed = false;
};
