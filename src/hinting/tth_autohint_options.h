// The hinting options word that steers the TrueType autohinter (the
// preference "TTHHintingOptions"), and its mapping to the states the
// autohinting options dialog shows: six check boxes and the precision.
#pragma once

#include <cstdint>

// Bits of the word.
inline constexpr uint32_t kTthPrecisionMask = 0xFF;       // single link attachment precision
inline constexpr uint32_t kTthTripleStems = 0x100;        // "Generate triple hints"
inline constexpr uint32_t kTthDeltas = 0x200;             // delta instructions
inline constexpr uint32_t kTthCentreLinks = 0x400;        // links toward the glyph's centre
inline constexpr uint32_t kTthCusps = 0x800;              // interpolate cusp points
inline constexpr uint32_t kTthDoubleLinks = 0x1000;       // interpolate double links
inline constexpr uint32_t kTthSidebearingLink = 0x2000;   // link to the right sidebearing point
inline constexpr uint32_t kTthDefaultOptions = 0xFF07;

// What the dialog shows, in its field order.
struct TTH_AUTOHINT_OPTIONS {
  int32_t triple_hints = 0;
  int32_t deltas = 0;
  int32_t double_links = 0;
  int32_t sidebearing_link = 0;
  int32_t cusps = 0;
  int32_t centre_links = 0;
  uint32_t precision = 0;
  bool operator==(const TTH_AUTOHINT_OPTIONS&) const = default;
};

// The states the dialog opens with for a word.
TTH_AUTOHINT_OPTIONS AutohintOptionsFromWord(uint32_t word);
// The word OK stores: the precision and each checked box's bit (bits 14 and
// up cleared). False, with *word untouched, for a precision above 255, which
// the word cannot hold.
bool AutohintOptionsToWord(const TTH_AUTOHINT_OPTIONS& options, uint32_t* word);
