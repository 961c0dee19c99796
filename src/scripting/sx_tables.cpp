// Filled in by its slice.
#include "scripting/sx_modules.h"

namespace scripting {

std::span<const NAMED_VALUE> SxConstants() { return {}; }
std::span<const NAMED_VALUE> SxCommands() { return {}; }

}  // namespace scripting
