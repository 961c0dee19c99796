// Reads arbitrary bytes as a font shop's search answer. Nothing may crash;
// every font listed has an id of digits only, a kind of "TT" or "PS", no
// field holding a comma, and there are never more fonts than the answer
// has room for.
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "appkit/font_shop_gateway.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const std::vector<fontshop::ShopFont> fonts = fontshop::ParseSearchAnswer(body);
  // Three fields of a font take at least three commas after the count.
  Require(fonts.size() * 3 <= size_t(std::count(body.begin(), body.end(), ',')));
  for (const fontshop::ShopFont& font : fonts) {
    Require(fontshop::IsFontId(font.id));
    Require(font.kind == "TT" || font.kind == "PS");
    Require(font.name.find(',') == std::string::npos);
  }
  return 0;
}
