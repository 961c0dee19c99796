// A collision-resistant digest of bytes, for telling whether a file still
// holds exactly the bytes it held when the user trusted it.
#pragma once

#include <string>
#include <string_view>

namespace ui {

// The SHA-256 of the bytes as 64 lowercase hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);

}  // namespace ui
