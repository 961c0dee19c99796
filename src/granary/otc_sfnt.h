// The sfnt file of a whole font: the registry of its table modules, the
// order in which they are filled and written, and the assembly of the file
// around them (table directory, padding, checksums and the head table's
// checksum adjustment). The layout-only compile does not use it: it fills
// and writes GSUB and GPOS itself.
#pragma once

#include <cstddef>
#include <cstdint>

#include "granary/otc_array.h"

struct OTC_CONTEXT;

// Module flags.
inline constexpr uint8_t kOtcTablePresent = 0x01;  // filled and to be written

// One table module: its tag (big-endian, "OS/2" as 0x4F532F32) and its five
// operations (otc_builders.h).
struct OTC_TABLE_MODULE {
  uint32_t tag;
  void (*create)(OTC_CONTEXT* context);
  int (*fill)(OTC_CONTEXT* context);
  void (*write)(OTC_CONTEXT* context);
  void (*reuse)(OTC_CONTEXT* context);
  void (*destroy)(OTC_CONTEXT* context);
  uint8_t fill_order;   // filled by ascending fill order, then tag
  uint8_t write_order;  // written by ascending write order, then tag
  uint8_t flags;
};

// One entry of the table directory.
struct OTC_TABLE_ENTRY {
  uint32_t tag;
  uint32_t checksum;
  uint32_t offset;  // from the start of the sfnt
  uint32_t length;  // unpadded
};

struct OTC_SFNT {
  OTC_ARRAY modules;    // OTC_TABLE_MODULE (20, 5)
  OTC_ARRAY directory;  // OTC_TABLE_ENTRY (18, 5)
  uint16_t present;     // present tables
  uint32_t version;     // 'OTTO'
  uint16_t search_range;
  uint16_t entry_selector;
  uint16_t range_shift;
  // What the read-back callback last handed over and is not yet summed.
  const uint8_t* readback;
  size_t readback_left;
};

// Made by otcNew: copies the registry and creates every module.
void SfntNew(OTC_CONTEXT* context);
// Fills every module (fill order, then tag), marks and counts the present
// ones and computes the directory's search fields.
void SfntFill(OTC_CONTEXT* context);
// Writes the present tables at the output's current position (write order,
// then tag), then the directory, the checksums and the checksum adjustment,
// through the tell, seek, put-byte, write and read-back slots.
void SfntWrite(OTC_CONTEXT* context);
// Empties every module for the next font and clears the flags. Every module,
// not only the present ones: a compile abandoned before its fill leaves
// rules and strings in its modules that must not reach the next font.
void SfntReuse(OTC_CONTEXT* context);
// Frees every module and the record (nothing when never made).
void SfntFree(OTC_CONTEXT* context);
