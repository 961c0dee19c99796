// The constant tables of the Compact Font Format: the 391 standard strings
// (SIDs 0 to 390), the three predefined charsets as SIDs, glyph 0 first, and
// the Standard and Expert encodings.
// Generated into cff_strings.cpp by tools/gen-data.
#pragma once

#include <cstdint>

inline constexpr int kCffStandardStringCount = 391;
extern const char* const kCffStandardStrings[kCffStandardStringCount];

extern const uint16_t kCffISOAdobeCharset[229];
extern const uint16_t kCffExpertCharset[166];
extern const uint16_t kCffExpertSubsetCharset[87];

// The Standard encoding: the SID of the glyph at each code, 0 where none.
extern const uint16_t kCffStandardEncoding[256];
// The Expert encoding the same way.
extern const uint16_t kCffExpertEncoding[256];
