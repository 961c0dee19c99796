#include "hinting/tth_autohint_options.h"

TTH_AUTOHINT_OPTIONS AutohintOptionsFromWord(uint32_t word) {
  TTH_AUTOHINT_OPTIONS o;
  o.triple_hints = (word & kTthTripleStems) ? 1 : 0;
  o.deltas = (word & kTthDeltas) ? 1 : 0;
  o.double_links = (word & kTthDoubleLinks) ? 1 : 0;
  o.sidebearing_link = (word & kTthSidebearingLink) ? 1 : 0;
  o.cusps = (word & kTthCusps) ? 1 : 0;
  o.centre_links = (word & kTthCentreLinks) ? 1 : 0;
  o.precision = word & kTthPrecisionMask;
  return o;
}

bool AutohintOptionsToWord(const TTH_AUTOHINT_OPTIONS& options, uint32_t* word) {
  // A precision the low byte cannot hold is refused rather than cut to its
  // low bits, which would store an unrelated value (300 as 44).
  if (!word || options.precision > kTthPrecisionMask) return false;
  uint32_t w = options.precision;
  if (options.triple_hints) w |= kTthTripleStems;
  if (options.deltas) w |= kTthDeltas;
  if (options.double_links) w |= kTthDoubleLinks;
  if (options.sidebearing_link) w |= kTthSidebearingLink;
  if (options.cusps) w |= kTthCusps;
  if (options.centre_links) w |= kTthCentreLinks;
  *word = w;
  return true;
}
