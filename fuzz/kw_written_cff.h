// What the Knotwork fuzz targets require of a CFF a compile wrote: our own
// CFF reader takes it without a fault of the structure itself (INDEXes,
// offsets, DICTs). A charstring's own faults may come: the reader refuses
// operators a Type 1 program may legitimately be recoded into.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "formats/cff_reader.h"
#include "formats/tt_streams.h"
#include "model/encoding.h"
#include "model/font.h"
#include "model/textfiles.h"

namespace kwfuzz {

// The CFF reader names accented glyphs through the encoding list, which is
// read once from the data folder.
inline void ScanEncodingsOnce() {
  static const bool scanned = [] {
    g_ProgramFolder = SERIVOX_DATA_DIR;
    g_EncodingList.Scan();
    return true;
  }();
  (void)scanned;
}

inline bool StructuralFault(int32_t result) {
  return result == kCffEmptyNameIndex || result == kCffEmptyTopDict || result == kCffNoFont ||
         result == kCffBadFDSelect || result == kCffNoCharStrings || result == kCffBadPrivate ||
         result == kCffBadSubrs || result == kCffBadIndex;
}

// True when the reader finds the structure sound (CFFs past 64 MB are not
// read back).
inline bool ReadsBack(const std::vector<uint8_t>& cff) {
  if (cff.size() > (size_t(64) << 20)) return true;
  TTF_FILE_RAM ram{int32_t(cff.size())};
  ram.Write(cff.data(), int32_t(cff.size()));
  auto font = std::make_unique<FONT>();
  CFF_READER reader;
  reader.table_length = uint32_t(cff.size());
  PROGRESSFUNCTION progress;
  return !StructuralFault(reader.ReadCFF(&ram, 0, font.get(), progress, 0));
}

}  // namespace kwfuzz
