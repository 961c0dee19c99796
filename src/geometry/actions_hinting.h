// The actions on hints, links, guides and TrueType hinting. Hints, links and
// guides hold every master at once, so these actions ignore the master
// argument except where one master's zones are needed.
#pragma once

#include "geometry/actions.h"

class ACTION_REMOVE : public ACTION_BASE {
 public:
  // Bits of removeFlags.
  static constexpr int16_t kHorizontalHints = 0x01;
  static constexpr int16_t kVerticalHints = 0x02;
  static constexpr int16_t kLinks = 0x04;
  static constexpr int16_t kHorizontalGuides = 0x10;
  static constexpr int16_t kVerticalGuides = 0x20;

  explicit ACTION_REMOVE(ACTION_HOST* parent);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
  ACTION_PANEL* CreateOptionsDialog() override;
  std::string GetDescription() override;
  void DialogToParams() override;
  void ParamsToDialog() override;
  void ParseParams(const char* text) override;
  std::string FormatParams() override;

  int16_t removeFlags = 7;
};

class ACTION_AUTOHINT : public ACTION_BASE {
 public:
  explicit ACTION_AUTOHINT(ACTION_HOST* parent);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
};

// Builds the glyph's visual TrueType hinting from its Type 1 hints and links.
class ACTION_TT_AUTOHINT : public ACTION_BASE {
 public:
  explicit ACTION_TT_AUTOHINT(ACTION_HOST* parent);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
};

class ACTION_AUTOREPLACE : public ACTION_BASE {
 public:
  explicit ACTION_AUTOREPLACE(ACTION_HOST* parent);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
};

class ACTION_TOLINKS : public ACTION_BASE {
 public:
  explicit ACTION_TOLINKS(ACTION_HOST* parent);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
};

class ACTION_TOHINTS : public ACTION_BASE {
 public:
  explicit ACTION_TOHINTS(ACTION_HOST* parent);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
};

class ACTION_DROP_TTH : public ACTION_BASE {
 public:
  explicit ACTION_DROP_TTH(ACTION_HOST* parent);
  int Apply(GLYPH* glyph, FONT* font, int master) override;
};
