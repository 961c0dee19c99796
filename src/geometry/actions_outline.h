// The actions that rework an outline without moving it: decompose, curve
// conversion, contour direction, connection types, extremes, overlap removal,
// make master and optimise.
#pragma once

#include "geometry/actions.h"
#include "geometry/contour_optimiser.h"

class ACTION_DECOMPOSE : public ACTION_BASE {
 public:
  explicit ACTION_DECOMPOSE(ACTION_HOST* parent);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
};

// To cubic (Type 1) curves.
class ACTION_CONVERT3 : public ACTION_BASE {
 public:
  explicit ACTION_CONVERT3(ACTION_HOST* parent);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
};

// To quadratic (TrueType) curves.
class ACTION_CONVERT2 : public ACTION_BASE {
 public:
  explicit ACTION_CONVERT2(ACTION_HOST* parent);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
};

class ACTION_REVERSE_ALL : public ACTION_BASE {
 public:
  explicit ACTION_REVERSE_ALL(ACTION_HOST* parent);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
  ACTION_PANEL* CreateOptionsDialog() override;
  std::string GetDescription() override;
  void DialogToParams() override;
  void ParamsToDialog() override;
  void ParseParams(const char* text) override;
  std::string FormatParams() override;

  // 0 reverse every contour, 1 set the clockwise (TrueType) direction, 2 set
  // the counterclockwise (Type 1) direction.
  int32_t directionMode = 0;
};

// Recalculates the connection types of the nodes.
class ACTION_ALIGNMENT : public ACTION_BASE {
 public:
  explicit ACTION_ALIGNMENT(ACTION_HOST* parent);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
};

class ACTION_EXTREMES : public ACTION_BASE {
 public:
  explicit ACTION_EXTREMES(ACTION_HOST* parent);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
};

// Removes the overlaps of one master; 0, with the glyph unchanged, when the
// overlap engine refuses the glyph.
class ACTION_OVERLAP : public ACTION_BASE {
 public:
  explicit ACTION_OVERLAP(ACTION_HOST* parent);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
};

// Rebuilds the given master from the others.
class ACTION_MAKELAYER : public ACTION_BASE {
 public:
  explicit ACTION_MAKELAYER(ACTION_HOST* parent);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
};

class ACTION_OPTIMIZE : public ACTION_BASE {
 public:
  explicit ACTION_OPTIMIZE(ACTION_HOST* parent);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
  ACTION_PANEL* CreateOptionsDialog() override;
  std::string GetDescription() override;
  void DialogToParams() override;
  void ParamsToDialog() override;
  void ParseParams(const char* text) override;
  std::string FormatParams() override;

  // The optimiser's defaults with the three options the levels set.
  OPTIMIZER_OPTIONS Options() const;

  int32_t simplifyLevel = 2;  // 0..4
  int32_t alignLevel = 2;     // 0..4
};
