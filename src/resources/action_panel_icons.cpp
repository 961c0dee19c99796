// The transformation panels' corner mark, icon 329: a letter "A" with a blue
// arrow turning round it (the panel changes the glyph). Small picture only:
// the panels show it 16 pixels wide.
#include "resources/program_resources.h"

namespace res {

namespace {

constexpr INK kActionPanelIconInks[] = {
    {'.', kClearInk},
    {'k', 0x000000},
    {'g', 0x808080},
    {'b', 0xC06000},  // blue (red in the low byte)
    {'l', 0xFFC080},  // light blue
};

// clang-format off
const char* const kActionPanelIconSmall[16] = {
    "................",
    ".....bbbbbb.....",
    "...bbllllllbb...",
    "..bll......llb..",
    ".bl....kk....b..",
    ".bl...kggk......",
    "bl....kggk....b.",
    "bl...kg..gk..bbb",
    "bl...kg..gk.bbbb",
    "....kkkkkkkk....",
    "....kg....gk....",
    "...kg......gk...",
    "...kg......gk...",
    "..kkk......kkk..",
    "................",
    "................",
};
// clang-format on

constexpr ICON_RESOURCE kActionPanelIcons[] = {
    {329, PIXEL_ART{16, 16, kActionPanelIconSmall, kActionPanelIconInks}, PIXEL_ART{}},
};

}  // namespace

std::span<const ICON_RESOURCE> ActionPanelIcons() {
  return kActionPanelIcons;
}

}  // namespace res
