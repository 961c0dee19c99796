// What the program writes into its clipboard data to tell its own data from
// another running copy's: a token of 64 random bits for this process.
#pragma once

#include <cstdint>

namespace ui {

// This process's token: drawn from the system's random source on the first
// call, never 0, the same for the rest of the run. A forked child draws one
// of its own. Unlike an address or a module handle it neither repeats
// between processes nor tells anything about the process.
uint64_t ClipboardSourceToken();

}  // namespace ui
