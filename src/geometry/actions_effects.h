// The decorative actions: bold or outline version, college outline, drop
// shadow, 3D extrusion, 3D rotation and gradient stripes (the effects of
// effects.h driven by parameters), and the envelope and random distortions.
#pragma once

#include "geometry/actions.h"

// Offsets one master's outline by the two weights, merges the overlaps, then replaces the glyph's
// outline or adds to it. A failed offset returns 0 with the outline unchanged, but a failed union
// does not: the raw offset is used instead.
class ACTION_BOLD : public ACTION_BASE {
 public:
  explicit ACTION_BOLD(ACTION_HOST* parent);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
  ACTION_PANEL* CreateOptionsDialog() override;
  std::string GetDescription() override;
  void DialogToParams() override;
  void ParamsToDialog() override;
  // The fields are assigned only once all five numbers have been read, so a short or malformed
  // text changes none of them.
  void ParseParams(const char* text) override;
  std::string FormatParams() override;

  int16_t weightH = 20;
  int16_t weightV = 20;
  // When set, the result is scaled on both axes by k / (k + 2 * weightV), where k is 70% of the
  // units per em: 1000 units and weightV 20 give 700 / 740, about 0.946. weightH affects only the
  // shift.
  int32_t keepSize = 1;
  int32_t roundCorners = 0;
  int32_t makeOutline = 0;
};

// Runs through the shared directed path, which turns a wrongly directed glyph round for the effect
// and back afterwards.
class ACTION_COLLEGE : public ACTION_BASE {
 public:
  explicit ACTION_COLLEGE(ACTION_HOST* parent);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
  ACTION_PANEL* CreateOptionsDialog() override;
  std::string GetDescription() override;
  void DialogToParams() override;
  void ParamsToDialog() override;
  void ParseParams(const char* text) override;
  std::string FormatParams() override;

  int32_t distance = 10;
  int32_t weight = 10;
};

class ACTION_SHADOW : public ACTION_BASE {
 public:
  explicit ACTION_SHADOW(ACTION_HOST* parent);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
  ACTION_PANEL* CreateOptionsDialog() override;
  std::string GetDescription() override;
  void DialogToParams() override;
  void ParamsToDialog() override;
  void ParseParams(const char* text) override;
  std::string FormatParams() override;

  int16_t dx = 50;
  int16_t dy = -50;
  int32_t weight = 10;
};

// Shares its panel controls and its text form with the shadow action, so a change to either
// affects both.
class ACTION_3D : public ACTION_BASE {
 public:
  explicit ACTION_3D(ACTION_HOST* parent);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
  ACTION_PANEL* CreateOptionsDialog() override;
  std::string GetDescription() override;
  void DialogToParams() override;
  void ParamsToDialog() override;
  void ParseParams(const char* text) override;
  std::string FormatParams() override;

  int16_t dx = 50;
  int16_t dy = -50;
  int32_t weight = 10;
};

class ACTION_3DROTATE : public ACTION_BASE {
 public:
  explicit ACTION_3DROTATE(ACTION_HOST* parent);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
  ACTION_PANEL* CreateOptionsDialog() override;
  std::string GetDescription() override;
  void DialogToParams() override;
  void ParamsToDialog() override;
  void ParseParams(const char* text) override;
  std::string FormatParams() override;

  // Neither the panel nor the parameter text carries this; a successful parse sets it back to
  // 1000.
  double distance = 1000.0;
  // Saved in radians with six decimals (the default as 0.523599), while the panel and the
  // description use degrees.
  double angleY = 0.5235987755982988;  // radians (30 degrees)
  double angleZ = 0.5235987755982988;
};

class ACTION_GRADIENT : public ACTION_BASE {
 public:
  // fromY and toY from the preferences "FitDescender" and "FitAscender".
  explicit ACTION_GRADIENT(ACTION_HOST* parent);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
  ACTION_PANEL* CreateOptionsDialog() override;
  std::string GetDescription() override;
  void DialogToParams() override;
  void ParamsToDialog() override;
  void ParseParams(const char* text) override;
  std::string FormatParams() override;

  // Has no panel control, so only a parameter text, where it comes last, changes it.
  int32_t weight = 10;
  int32_t direction = 0;
  // The constructor replaces both zeros, using default options when no global ones exist.
  int32_t fromY = 0;
  int32_t toY = 0;
  int32_t stripes = 40;
};

class ACTION_RANDOM : public ACTION_BASE {
 public:
  explicit ACTION_RANDOM(ACTION_HOST* parent);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
  ACTION_PANEL* CreateOptionsDialog() override;
  std::string GetDescription() override;
  void DialogToParams() override;
  void ParamsToDialog() override;
  void ParseParams(const char* text) override;
  std::string FormatParams() override;

  int16_t percentH = 5;
  int16_t percentV = 5;
};

class ACTION_ENVELOPE : public ACTION_BASE {
 public:
  explicit ACTION_ENVELOPE(ACTION_HOST* parent);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
  ACTION_PANEL* CreateOptionsDialog() override;
  std::string GetDescription() override;
  void DialogToParams() override;
  void ParamsToDialog() override;
  void ParseParams(const char* text) override;
  std::string FormatParams() override;

  // Must stay below kEnvelopeShapes, as it selects a row of the table.
  int32_t envelopeShape = 0;  // 0..7 into ENVELOPE_SHAPES
  int32_t force = 100;        // percent
  int32_t randomize = 0;
};

// The predefined envelopes: per shape, 24 horizontal factors then 24
// vertical factors, one pair per point of a rectangle's default envelope, in
// units of half the rectangle's width and height.
constexpr int kEnvelopeShapes = 8;
// Point i has its factors at [i] and [i + 24]; on a rectangle 600 wide, a horizontal 0.5 stands
// for 150 units.
extern const double ENVELOPE_SHAPES[kEnvelopeShapes][48];
