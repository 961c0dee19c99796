// Reads arbitrary bytes as the headers of a font shop server's answer (the
// status line and the "Location: " line, its name in any case) through the redirect decision.
// Nothing may crash; a redirection is only ever followed to an http address
// of the very scheme, host and port the request went to.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "appkit/font_shop_gateway.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

constexpr const char* kHeadersFuzzOrigin = "http://shop.example:8080/fontnav/findfonts?contains=ab";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const fontshop::RedirectDecision d = fontshop::DecideRedirect(kHeadersFuzzOrigin, text);
  using Kind = fontshop::RedirectDecision::Kind;
  if (d.kind != Kind::kFollow) {
    Require(d.address.empty());
    return 0;
  }
  fontshop::AddressParts parts;
  Require(fontshop::SplitWebAddress(d.address, &parts));
  Require(parts.scheme == "http" && parts.host == "shop.example" && parts.port == 8080);
  Require(d.address.find_first_of("\r\n") == std::string::npos);
  // The address stands in the answer after a "Location: " of any case.
  bool named = false;
  for (size_t at = text.find(d.address); at != std::string_view::npos && !named;
       at = text.find(d.address, at + 1)) {
    if (at < 10) continue;
    std::string name(text.substr(at - 10, 10));
    for (char& c : name)
      if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    named = name == "location: ";
  }
  Require(named);
  return 0;
}
