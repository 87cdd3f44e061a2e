#pragma once
// For tests only: faults injected into File::writeAt, the one place the file layer writes
// positioned bytes, so that tests can show how callers survive a short write, a full disk or
// a failing one.
#include <cstddef>
#include <cstdint>
#include <functional>

namespace platform {

// Called before each File::writeAt that would write something, with its offset and size;
// returns how many of the bytes reach the file. With fewer than size, writeAt writes only
// those and reports them, as a full (ENOSPC) or failing (EIO) disk does; 0 writes nothing.
using WriteFaultHook = std::function<std::size_t(std::int64_t offset, std::size_t size)>;

// Installs the hook (an empty one removes it) and returns the previous one. Set it before the
// code under test runs; it is not guarded against other threads.
WriteFaultHook setWriteFaultHook(WriteFaultHook hook);

}  // namespace platform

namespace platform {

// The same for the whole-file copies of FileCopy.h (the database's backup and its restore),
// kept apart so that a test can fail a copy without touching the database's own writes.
// Offsets count from the copy's start.
WriteFaultHook setCopyFaultHook(WriteFaultHook hook);

}  // namespace platform

namespace platform {

// Called when a whole-file copy of FileCopy.h asks the system to put its scratch file on the
// disk; false makes that flush fail as a failing disk does (EIO), and the system is not asked.
using FlushFaultHook = std::function<bool()>;
FlushFaultHook setCopyFlushFaultHook(FlushFaultHook hook);

// The same for text files (TextFile.h: the journal, the listing, the archive's list and batch):
// called before each TextFileWriter::write, with the offset from the file's start and the
// size of the bytes as stored (CR LF).
WriteFaultHook setTextFaultHook(WriteFaultHook hook);

}  // namespace platform

namespace platform {

// Within platform/ only: the hooks as installed (empty when none), for the file units of both
// systems.
const WriteFaultHook& writeFaultHook();
const WriteFaultHook& copyFaultHook();
const WriteFaultHook& textFaultHook();
const FlushFaultHook& copyFlushFaultHook();

}  // namespace platform
