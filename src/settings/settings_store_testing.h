// Fault injection for the settings file, for tests only.
#pragma once

#include <chrono>

namespace settings_testing {

// While set, every Flush fails at the file write, as a full disk would: the
// temporary beside the file is not written and the file stays as it was.
void FailFileWrites(bool fail);

// How long Flush waits for the lock another save holds before it fails; a
// negative wait restores the default (5 seconds).
void SetLockWait(std::chrono::milliseconds wait);

}  // namespace settings_testing
