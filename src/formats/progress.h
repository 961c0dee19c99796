// The progress function the font readers and writers report through.
#pragma once

#include <cstdint>
#include <functional>

// Called as function(what, data): what 2 sets the range, data pointing at two
// int32_t {first, last}; what 1 reports a position, passed in place of the
// pointer; what 0 only lets the interface breathe. A nonzero answer asks the
// caller to stop (the user cancelled). An empty function reports nothing.
using PROGRESSFUNCTION = std::function<int(int what, intptr_t data)>;

namespace progress {
constexpr int kBreathe = 0;
constexpr int kPosition = 1;
constexpr int kRange = 2;
}  // namespace progress
