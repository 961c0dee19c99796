// What the files of the feature-file front end share besides feat_reader.h:
// the front end's state in the context, the token sets its syntax errors
// print, the aalt tag and the decimal digits of the scanner and the glyph
// ranges.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "granary/feat_reader.h"
#include "granary/otc_context.h"

inline constexpr uint32_t kTagAalt = 0x61616C74;  // 'aalt'

inline OTC_FEATSTATE* State(OTC_CONTEXT* context) {
  return context->features;
}

// A set of the tokens acceptable at one place; a syntax error prints it.
struct TokenSet {
  OTC_TOKENSET bits{};
  TokenSet(std::initializer_list<int> tokens) {
    for (int t : tokens)
      bits[t / 8] = uint8_t(bits[t / 8] | (1u << (t % 8)));
  }
  TokenSet(const TokenSet& base, std::initializer_list<int> more) : TokenSet(more) {
    for (int i = 0; i < 16; ++i)
      bits[i] = uint8_t(bits[i] | base.bits[i]);
  }
  bool Has(int token) const { return otcTokenSetHas(token, bits); }
};

inline bool IsDigit(int c) {
  return c >= '0' && c <= '9';
}
