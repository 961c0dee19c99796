// Generation and editing parameters a font can carry of its own instead of
// taking them from the preferences. Each field bears the name of the preference
// it is copied from.
#pragma once

#include <cstdint>

class BINSTREAM;
struct PROGRAM_OPTIONS;

struct EXPORT_PARAMS {
  int32_t FitAscender;
  int32_t FitDescender;
  int32_t AutoMetricsLeft;
  int32_t AutoMetricsRight;
  int32_t AutoMetricsClose;
  int32_t AutohintingMinHLen;
  int32_t AutohintingMinVLen;
  int32_t AutohintingMinHWidth;
  int32_t AutohintingMinVWidth;
  int32_t AutohintingMaxHWidth;
  int32_t AutohintingMaxVWidth;
  double AutohintingHRatio;
  double AutohintingVRatio;
  int16_t DuplicateX;
  int16_t DuplicateY;
  int16_t PasteX;
  int16_t PasteY;
  int32_t TTEFontNames;
  int32_t TTECmap10;
  uint16_t TTEExportUnicode;
  int32_t TTEheadBBoxSavings;
  int32_t TTHHintingOptions;
  int32_t T1Encoding;
  int32_t TTEHint;
  int32_t TTEAutohint;
  int32_t TTEKeep;
  int32_t TTEVisual;
  int32_t TTEApplyBBoxSavings;
  int32_t TTEAutoWinAscDesc;
  int32_t TTEAddCharacters;
  int32_t TTEWriteBitmaps;
  int32_t CopyHDMXData;
  int32_t TTENoReorder;
  int32_t TTEExportOT;
  int32_t TTEExportVOLT;
  int32_t TTEWriteKernFeature;
  int32_t OTWriteGDEF;
  int32_t T1Terminal;
  int32_t T1PFM;
  int32_t T1AFM;
  int32_t T1Autohint;
  int32_t T1Unicode;
  int32_t T1UseOS2;
  int32_t OptimizeAlign;
  int32_t OptimizeReduce;

  // Tags of the stored block: the end marker, and the item that keeps the two
  // autohinting ratios exactly (ratio x 10 000), written after every older item
  // so that older readers, which stop at a tag they do not know, lose nothing.
  static constexpr uint8_t kEndTag = 100;
  static constexpr uint8_t kRatiosTag = 44;

  EXPORT_PARAMS() { SetDefaults(); }
  void SetDefaults();
  void FromOptions(const PROGRAM_OPTIONS& options);

  // 1 when the stream's cursor is not past its end afterwards.
  int Write(BINSTREAM& s) const;
  // Reads items until the end tag or a tag it does not know (result 1), or
  // until the stream runs out (result 0). Absent items keep their values.
  int Read(BINSTREAM& s);
};

// Whether the Windows ascent and descent make the heights of a Type 1 font
// box: the font's own parameters when its export flags (bit 2) say it has
// Type 1 ones, else the preference.
bool UsesWindowsMetricsForType1(const EXPORT_PARAMS* own, uint16_t exportFlags);
