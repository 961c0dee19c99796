// Fault injection for the settings file, for tests only.
#pragma once

namespace settings_testing {

// While set, every Flush fails at the file write, as a full disk would: the
// temporary beside the file is not written and the file stays as it was.
void FailFileWrites(bool fail);

}  // namespace settings_testing
