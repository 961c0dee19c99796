// The program's menus, items in reading order (resources.h): a sub-menu item
// is followed by its items and each level ends with an item carrying kEnd.
#include "resources/program_resources.h"

namespace res {

namespace {

using namespace menu_item;

// The main frame's bar (the frame resource 128). It holds only commands the
// frame carries out or that the update pass greys while nobody answers them:
// "New" stays grey until fonts can be made from nothing. The recent-file
// placeholder is replaced by the list of recent files when the menu opens.
constexpr MENU_ITEM kMainFrame[] = {
    {kPopup, 0, "&File"},
    {0, 57600, "&New"},
    {0, 57601, "&Open..."},
    {0, 57602, "&Close"},
    {kSeparator, 0, nullptr},
    {0, 57603, "&Save"},
    {0, 57604, "Save &As..."},
    {0, 33531, "&Generate Font..."},
    {kSeparator, 0, nullptr},
    {kGrayed, 57616, "Recent File"},
    {kSeparator, 0, nullptr},
    {kEnd, 32865, "E&xit"},
    {kPopup, 0, "&Window"},
    {0, 57650, "&Cascade"},
    {0, 57651, "Tile &Horizontally"},
    {0, 57652, "Tile &Vertically"},
    {0, 57649, "&Arrange Icons"},
    {kSeparator, 0, nullptr},
    {kEnd, 33347, "Window Selection &Tabs"},
    {kPopup | kEnd, 0, "&Help"},
    {kEnd, 33043, "&About Serivox"},
};

constexpr MENU_RESOURCE kMenus[] = {
    {128, kMainFrame},
};

}  // namespace

std::span<const MENU_RESOURCE> ProgramMenus() {
  return kMenus;
}

}  // namespace res
