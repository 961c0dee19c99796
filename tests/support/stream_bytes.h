// The bytes a writer puts into a growable stream, for tests of stream forms.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "model/binstream.h"

namespace fixtures {

inline std::vector<uint8_t> Written(const std::function<void(BINSTREAM&)>& write) {
  BINSTREAM s;
  s.growable = true;
  write(s);
  return std::vector<uint8_t>(s.Buffer(), s.Buffer() + s.GetSize());
}

}  // namespace fixtures
