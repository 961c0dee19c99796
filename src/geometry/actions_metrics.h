// The actions that set or adjust advance widths, sidebearings and kerning.
// Each works on the given master or, for -1, on every master of the glyph,
// and needs the glyph's font for the boxes of components.
#pragma once

#include "geometry/actions.h"

class ACTION_WIDTH : public ACTION_BASE {
 public:
  explicit ACTION_WIDTH(ACTION_HOST* parent);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
  ACTION_PANEL* CreateOptionsDialog() override;
  std::string GetDescription() override;
  void DialogToParams() override;
  void ParamsToDialog() override;
  void ParseParams(const char* text) override;
  std::string FormatParams() override;

  int32_t alignMode = 0;  // 0 centre, 1 left margin, 2 right margin
  int32_t width = 600;
  int32_t shiftMask = 0;
};

class ACTION_BEARING : public ACTION_BASE {
 public:
  explicit ACTION_BEARING(ACTION_HOST* parent);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
  ACTION_PANEL* CreateOptionsDialog() override;
  std::string GetDescription() override;
  void DialogToParams() override;
  void ParamsToDialog() override;
  void ParseParams(const char* text) override;
  std::string FormatParams() override;

  int32_t leftValue = 50;
  int32_t rightValue = 50;
  int32_t leftMode = 0;  // 0 set, 1 increase, 2 decrease, 3 do nothing
  int32_t rightMode = 0;
  int32_t bandBottom = 0;
  int32_t bandTop = 0;
  int32_t limitToBand = 0;
  int32_t shiftMask = 0;
};

// Centres the glyph in its advance width.
class ACTION_ALIGNWIDTH : public ACTION_BASE {
 public:
  explicit ACTION_ALIGNWIDTH(ACTION_HOST* parent);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
};

class ACTION_AUTOSPACING : public ACTION_BASE {
 public:
  explicit ACTION_AUTOSPACING(ACTION_HOST* parent);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
  ACTION_PANEL* CreateOptionsDialog() override;
  std::string GetDescription() override;
  void DialogToParams() override;
  void ParamsToDialog() override;
  void ParseParams(const char* text) override;
  std::string FormatParams() override;

  int32_t spaceLevel = 2;    // 0..4
  int32_t inflateLevel = 2;  // 0..4
};

class ACTION_ADJUST : public ACTION_BASE {
 public:
  // Bits of adjustFlags.
  static constexpr int16_t kLeft = 0x01;
  static constexpr int16_t kRight = 0x02;
  static constexpr int16_t kWidth = 0x04;
  static constexpr int16_t kKerning = 0x08;

  explicit ACTION_ADJUST(ACTION_HOST* parent);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
  ACTION_PANEL* CreateOptionsDialog() override;
  std::string GetDescription() override;
  void DialogToParams() override;
  void ParamsToDialog() override;
  void ParseParams(const char* text) override;
  std::string FormatParams() override;

  int16_t adjustFlags = 0;
  int32_t amount = 0;
  int32_t shiftMask = 0;
  int32_t useMeasurementLine = 0;
  int32_t inPercent = 0;
};
