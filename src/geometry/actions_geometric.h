// The actions that move a whole glyph by an affine transformation: shift,
// mirror, scale, rotate and slant. Each works on the given master or, for -1,
// on every master of the glyph, and refuses only a null glyph.
#pragma once

#include "geometry/actions.h"

class ACTION_SHIFT : public ACTION_BASE {
 public:
  explicit ACTION_SHIFT(ACTION_HOST* parent);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
  ACTION_PANEL* CreateOptionsDialog() override;
  std::string GetDescription() override;
  void DialogToParams() override;
  void ParamsToDialog() override;
  void ParseParams(const char* text) override;
  std::string FormatParams() override;

  int16_t dx = 0;
  int16_t dy = 0;
  int32_t shiftMask = 0;  // nonzero: the mask layer moves too
};

class ACTION_MIRROR : public ACTION_BASE {
 public:
  explicit ACTION_MIRROR(ACTION_HOST* parent);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
  ACTION_PANEL* CreateOptionsDialog() override;
  std::string GetDescription() override;
  void DialogToParams() override;
  void ParamsToDialog() override;
  void ParseParams(const char* text) override;
  std::string FormatParams() override;

  int32_t mirrorH = 1;
  int32_t mirrorV = 0;
};

class ACTION_SCALE : public ACTION_BASE {
 public:
  explicit ACTION_SCALE(ACTION_HOST* parent);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
  ACTION_PANEL* CreateOptionsDialog() override;
  std::string GetDescription() override;
  void DialogToParams() override;
  void ParamsToDialog() override;
  void ParseParams(const char* text) override;
  std::string FormatParams() override;

  double scaleX = 0.8;
  double scaleY = 1.0;
  int32_t scaleHints = 1;
  int32_t scaleMetrics = 1;
  int32_t centreMode = 0;  // 0 origin, 1 centre of the glyph, 2 "Zero" anchor
};

class ACTION_ROTATE : public ACTION_BASE {
 public:
  explicit ACTION_ROTATE(ACTION_HOST* parent);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
  ACTION_PANEL* CreateOptionsDialog() override;
  std::string GetDescription() override;
  void DialogToParams() override;
  void ParamsToDialog() override;
  void ParseParams(const char* text) override;
  std::string FormatParams() override;

  double angle = 0.2617993877991494;  // radians (15 degrees)
  int32_t clockwise = 1;
  int32_t centreMode = 0;  // 0 origin, 1 centre of the glyph, 2 "Zero" anchor, 3 exact position
  int16_t centreX = 0;
  int16_t centreY = 0;
};

class ACTION_SLANT : public ACTION_BASE {
 public:
  explicit ACTION_SLANT(ACTION_HOST* parent);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
  ACTION_PANEL* CreateOptionsDialog() override;
  std::string GetDescription() override;
  void DialogToParams() override;
  void ParamsToDialog() override;
  void ParseParams(const char* text) override;
  std::string FormatParams() override;

  double angle = 0.20943951023931953;  // radians (12 degrees)
  int32_t toLeft = 0;
  int32_t centreMode = 0;  // 0 origin, 1 centre of the glyph, 2 "Zero" anchor
};
