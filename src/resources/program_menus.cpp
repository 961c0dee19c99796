// The program's menus, items in reading order (resources.h): a sub-menu item
// is followed by its items and each level ends with an item carrying kEnd.
#include "resources/program_resources.h"

namespace res {

namespace {

using namespace menu_item;

// The main frame's bar (the frame resource 128): the commands on whole
// fonts, their glyphs' names and codes, their design space, the panels and
// the windows. The recent-file placeholder is replaced by the list of recent
// files when the menu opens, the toolbar placeholder by the toolbars.
constexpr MENU_ITEM kMainFrame[] = {
    {kPopup, 0, "&File"},
    {0, 57600, "&New"},
    {0, 57601, "&Open..."},
    {0, 57602, "&Close"},
    {0, 33243, "Close All"},
    {kSeparator, 0, nullptr},
    {0, 57603, "&Save"},
    {0, 57604, "Save &As..."},
    {0, 33003, "Save A&ll"},
    {0, 33233, "Revert"},
    {0, 33531, "&Generate Font..."},
    {kSeparator, 0, nullptr},
    {kGrayed, 57616, "Recent File"},
    {kSeparator, 0, nullptr},
    {kEnd, 32865, "E&xit"},
    {kPopup, 0, "&Edit"},
    {0, 32853, "&Undo"},
    {0, 32854, "&Redo"},
    {kSeparator, 0, nullptr},
    {0, 32835, "Cu&t"},
    {0, 32836, "&Copy"},
    {0, 32837, "&Paste"},
    {0, 32812, "&Delete"},
    {kSeparator, 0, nullptr},
    {0, 32839, "Copy &Glyph"},
    {0, 32840, "Paste Gl&yph"},
    {0, 33183, "Insert"},
    {kSeparator, 0, nullptr},
    {0, 32873, "Select &All"},
    {0, 32895, "Des&elect"},
    {0, 32875, "In&vert Selection"},
    {kEnd, 32872, "Dup&licate"},
    {kPopup, 0, "&Glyph"},
    {0, 32927, "C&hoose Glyph..."},
    {0, 57636, "&Find..."},
    {0, 32978, "&Transform..."},
    {0, 32930, "&Rename Glyph..."},
    {0, 33212, "Generate Glyphs..."},
    {kSeparator, 0, nullptr},
    {0, 32932, "&Clear Unicode..."},
    {0, 32931, "&Generate Unicode..."},
    {0, 33053, "Generate &Names..."},
    {kSeparator, 0, nullptr},
    {0, 32884, "Reset"},
    {0, 32880, "Import from EP&S..."},
    {0, 32881, "Export to EPS..."},
    {kSeparator, 0, nullptr},
    {0, 33033, "Add Co&mponent..."},
    {0, 33169, "Edit Compos&ite"},
    {0, 32925, "&Decompose"},
    {kSeparator, 0, nullptr},
    {0, 33265, "Add &Note"},
    {kEnd, 57607, "&Print..."},
    {kPopup, 0, "F&ont"},
    {0, 33001, "&Font Info..."},
    {0, 32976, "Trans&form Range..."},
    {kSeparator, 0, nullptr},
    {0, 32967, "Define New A&xis..."},
    {0, 32966, "Remo&ve Axis..."},
    {0, 32969, "Edit Axis &Graph..."},
    {0, 32970, "&Modify Axis Names..."},
    {0, 32973, "Assign Mas&k..."},
    {kEnd, 33279, "Generate Instance..."},
    {kPopup, 0, "&View"},
    {0, 32946, "Fonts Panel"},
    {0, 33272, "Collection/Classes Panel"},
    {0, 33202, "OpenType panel"},
    {0, 33263, "Preview Panel"},
    {0, 163, "Output Panel"},
    {0, 33221, "Edit Macro panel"},
    {kSeparator, 0, nullptr},
    {0, 32945, "&Masters Panel"},
    {0, 32955, "&Axis Panel"},
    {0, 32977, "&Primitives Panel"},
    {0, 33242, "Editing Layers Panel"},
    {0, 33376, "Font Map panel"},
    {0, 32887, "Pr&operties..."},
    {kSeparator, 0, nullptr},
    {kPopup, 0, "Show Layers"},
    {0, 32855, "&Grid"},
    {0, 32856, "G&uidelines"},
    {0, 32857, "&Hints"},
    {0, 32972, "&Mask"},
    {0, 32858, "&Background"},
    {0, 32807, "&Alignment Zones"},
    {0, 33398, "Vertical Metrics"},
    {0, 33400, "Template"},
    {0, 33401, "Anchors and Carets"},
    {kSeparator, 0, nullptr},
    {0, 32859, "&Nodes"},
    {0, 32860, "&Control Vectors"},
    {0, 32861, "C&onnections"},
    {0, 33343, "Node positions"},
    {kSeparator, 0, nullptr},
    {0, 32862, "Previe&w Mode"},
    {kEnd, 32939, "&FontAudit"},
    {kPopup, 0, "Lock Layers"},
    {0, 33402, "Outline"},
    {0, 33403, "G&uidelines"},
    {0, 33404, "&Hints"},
    {0, 33405, "&Mask"},
    {0, 33409, "Vertical Metrics"},
    {0, 33407, "Template"},
    {0, 33408, "Glyph Metrics"},
    {0, 33410, "Components"},
    {0, 33411, "Anchors and Carets"},
    {kEnd, 33406, "&Alignment Zones"},
    {kPopup, 0, "Snap to Layers"},
    {0, 33414, "Outline"},
    {0, 33415, "G&uidelines"},
    {0, 33416, "&Hints"},
    {0, 33417, "&Mask"},
    {0, 33413, "Grid"},
    {0, 33418, "Vertical Metrics"},
    {0, 33419, "Template"},
    {0, 33420, "Glyph Metrics"},
    {0, 33551, "Anchors"},
    {kEnd, 33421, "&Alignment Zones"},
    {kPopup, 0, "Zoom"},
    {0, 33064, "&Custom"},
    {0, 33065, "&Fit"},
    {0, 33066, "&25%"},
    {0, 33067, "&50%"},
    {0, 33068, "&75%"},
    {0, 33069, "&100%"},
    {0, 33071, "15&0%"},
    {0, 33072, "200&%"},
    {kSeparator, 0, nullptr},
    {0, 33074, "Zoom &In\tZ"},
    {kEnd, 33075, "Zoom Ou&t\tX"},
    {kSeparator, 0, nullptr},
    {kPopup, 0, "&Toolbars"},
    {kEnd, 33364, ""},
    {kSeparator, 0, nullptr},
    {0, 33348, "Keyboard shortcuts..."},
    {kEnd, 32894, "&Options..."},
    {kPopup, 0, "&Tools"},
    {kPopup, 0, "Operations"},
    {0, 32822, "Type 1 &Hinting"},
    {0, 32831, "TrueType Hinting"},
    {kSeparator, 0, nullptr},
    {0, 32817, "&Reverse Contours"},
    {0, 32818, "Set S&tartpoints"},
    {0, 32830, "Transform &Selection"},
    {0, 32918, "Interpolate"},
    {0, 32987, "&Position Bitmap"},
    {0, 32994, "En&velope"},
    {0, 33046, "Curve"},
    {kEnd, 33048, "Set"},
    {kPopup, 0, "&Outline"},
    {0, 32908, "&H Mirror"},
    {0, 32909, "&V Mirror"},
    {0, 32910, "Check Co&nnections"},
    {0, 32926, "&Reverse All Contours"},
    {0, 32874, "Nodes at E&xtremes"},
    {0, 32890, "Snap to &Guides"},
    {0, 32911, "Optimize"},
    {0, 32846, "Merge Contours\tCtrl+F10"},
    {0, 33428, "Get Intersection"},
    {0, 33507, "Delete Intersection"},
    {0, 32891, "To &TrueType Curves"},
    {kEnd, 32892, "To Type &1 Curves"},
    {kPopup, 0, "Hints && Guides"},
    {kPopup, 0, "Remove &Hints"},
    {0, 32815, "&Both"},
    {0, 32896, "&Horizontal"},
    {kEnd, 32897, "&Vertical"},
    {kPopup, 0, "Remove &Guidelines"},
    {0, 32898, "&Both"},
    {0, 32899, "&Horizontal"},
    {kEnd, 32900, "&Vertical"},
    {kSeparator, 0, nullptr},
    {0, 32816, "&Autohinting"},
    {0, 33079, "Auto&replacing"},
    {kSeparator, 0, nullptr},
    {0, 32960, "&Convert Hints to Links"},
    {0, 32961, "Convert &Links to Hints"},
    {kSeparator, 0, nullptr},
    {0, 32962, "Add New Hori&zontal Link"},
    {kEnd, 32963, "Add New &Vertical Link"},
    {kPopup | kEnd, 0, "Templates"},
    {0, 32904, "Copy to &Mask"},
    {0, 32906, "&Paste Mask"},
    {0, 32907, "C&lear Mask"},
    {0, 33146, "Mask to Master"},
    {0, 33181, "E&xchange with Mask"},
    {kSeparator, 0, nullptr},
    {0, 33182, "Copy to &Template"},
    {0, 33187, "Copy Mask to Template"},
    {0, 33188, "Paste Template to Ma&sk"},
    {0, 33186, "Clear T&emplate"},
    {kSeparator, 0, nullptr},
    {0, 32988, "Cre&ate Background"},
    {0, 33040, "&Open Background"},
    {0, 33041, "&Save Background"},
    {0, 33045, "Cop&y Background"},
    {0, 33042, "Trace Background"},
    {kEnd, 32989, "Remove &Background"},
    {kPopup, 0, "&Window"},
    {0, 32990, "&New Edit Window"},
    {0, 32991, "Ne&w Metrics Window"},
    {kSeparator, 0, nullptr},
    {0, 57650, "&Cascade"},
    {0, 57651, "Tile &Horizontally"},
    {0, 57652, "Tile &Vertically"},
    {0, 57649, "&Arrange Icons"},
    {kSeparator, 0, nullptr},
    {kEnd, 33347, "Window Selection &Tabs"},
    {kPopup | kEnd, 0, "&Help"},
    {kEnd, 33043, "&About Serivox"},
};

// The toolbars' list: the View menu's placeholder and the toolbars' context
// menu show it. The user toolbars' items take their toolbars' names when the
// list opens; an item without a toolbar goes.
constexpr MENU_ITEM kToolbarsList[] = {
    {kPopup | kEnd, 0, "Toolbars"},
    {0, 35009, "Standard"},
    {0, 30008, "Panels"},
    {0, 35010, "Tools"},
    {0, 33220, "Macro"},
    {0, 32771, "<User Toolbar>"},
    {0, 32772, "<User Toolbar>"},
    {0, 32773, "<User Toolbar>"},
    {0, 32774, "<User Toolbar>"},
    {0, 32775, "<User Toolbar>"},
    {0, 32776, "<User Toolbar>"},
    {0, 32777, "<User Toolbar>"},
    {0, 32778, "<User Toolbar>"},
    {0, 32779, "<User Toolbar>"},
    {0, 32780, "<User Toolbar>"},
    {0, 32781, "<User Toolbar>"},
    {kSeparator, 0, nullptr},
    {0, 33177, "Auto hide"},
    {kEnd, 33344, "&Customize..."},
};

// The menu of a toolbar button while the bars are customised: its image,
// caption and group.
constexpr MENU_ITEM kButtonCustomize[] = {
    {kPopup | kEnd, 0, "Button"},
    {0, 16910, "&Reset to Default"},
    {0, 16911, "&Copy Button Image"},
    {0, 16912, "&Delete"},
    {kSeparator, 0, nullptr},
    {0, 16913, "&Button Appearance..."},
    {0, 16914, "&Image"},
    {0, 16915, "&Text"},
    {0, 16916, "Image &and Text"},
    {kSeparator, 0, nullptr},
    {kEnd, 16917, "&Start Group"},
};

// The glyph strip of a glyph window: what the captions over the cells show,
// the marks, and a note for the current cell's glyph. Its commands go to the
// glyph window.
constexpr MENU_ITEM kGlyphsBar[] = {
    {kPopup | kEnd, 0, "Glyphs Bar"},
    {0, 33316, "Show Caption"},
    {kSeparator, 0, nullptr},
    {0, 33318, "Name"},
    {0, 33325, "Unicode"},
    {0, 33326, "Index"},
    {0, 33324, "Width"},
    {0, 33319, "Decimal"},
    {0, 33320, "Hex"},
    {0, 33322, "Octal"},
    {0, 33323, "ANSI"},
    {kSeparator, 0, nullptr},
    {0, 33327, "Show Marks"},
    {kSeparator, 0, nullptr},
    {kEnd, 33264, "Add Note"},
};

// The glyph window's context menu (a right press in the view where no tool
// offers its own): the clipboard, the selection, new components and anchors
// (an anchor goes where the right button was pressed), and the rulers.
// The window appends the macros of its event base.
constexpr MENU_ITEM kGlyphWindow[] = {
    {kPopup | kEnd, 0, "Glyph Window"},
    {0, 32835, "Cu&t"},
    {0, 32836, "&Copy"},
    {0, 32837, "&Paste"},
    {kSeparator, 0, nullptr},
    {0, 32873, "Select &All"},
    {0, 32895, "Des&elect"},
    {kSeparator, 0, nullptr},
    {0, 33033, "Add Co&mponent..."},
    {0, 33532, "Add Anchor..."},
    {kSeparator, 0, nullptr},
    {kEnd, 33335, "Rulers"},
};

// The rulers' menu (a right press on a ruler or the corner box): hints and
// guides of the glyph removed by direction, and new links. Its commands go
// to the glyph window.
constexpr MENU_ITEM kRulers[] = {
    {kPopup | kEnd, 0, "Rulers"},
    {0, 33335, "Rulers"},
    {kSeparator, 0, nullptr},
    {kPopup, 0, "Remove &Hints"},
    {0, 32815, "&Both"},
    {0, 32896, "&Horizontal"},
    {kEnd, 32897, "&Vertical"},
    {kPopup, 0, "Remove &Guidelines"},
    {0, 32898, "&Both"},
    {0, 32899, "&Horizontal"},
    {kEnd, 32900, "&Vertical"},
    {kSeparator, 0, nullptr},
    {0, 32962, "Add New Hori&zontal Link"},
    {kEnd, 32963, "Add New &Vertical Link"},
};

// The Macro toolbar's "Assign to keyboard" menu: the frame appends the ten
// Shift+Alt keys' items (1000 to 1009) after the separator.
constexpr MENU_ITEM kMacroShortcuts[] = {
    {kPopup | kEnd, 0, "Macros"},
    {0, 40500, "Cancel"},
    {kSeparator | kEnd, 0, nullptr},
};

// The Output panel's context menu: its commands go to the panel's text.
constexpr MENU_ITEM kOutputPanel[] = {
    {kPopup | kEnd, 0, "OUTPUT"},
    {0, 33539, "Copy"},
    {0, 33540, "Delete"},
    {0, 33538, "Clear"},
    {0, 33542, "Select All"},
    {kEnd, 33490, "Close panel"},
};

// The font window's context menu: the commands on its selected cells, and
// the Macro sub-menu that the window fills with the font window's macros
// when it opens (or takes out when there are none).
constexpr MENU_ITEM kFontWindow[] = {
    {kPopup | kEnd, 0, "Font Window"},
    {0, 33264, "Add Note"},
    {0, 33296, "Create Glyphs"},
    {0, 32895, "Deselect"},
    {kSeparator, 0, nullptr},
    {0, 33001, "&Font Info..."},
    {0, 57607, "&Print..."},
    {kSeparator, 0, nullptr},
    {kPopup | kEnd, 0, "Macro"},
    {kGrayed | kEnd, 11150, "Macro"},
};

// The font window's hidden menu (Right Ctrl, Right Shift and Alt held at a
// right click).
constexpr MENU_ITEM kFontSpecial[] = {
    {kPopup | kEnd, 0, "Font Special"},
    {0, 33123, "Generate Template Font"},
    {kEnd, 33124, "Expand Names File"},
};

// The glyph window's drop-down menus: the Paint bar's brush width button
// (441) and stroke button (488), and the hinting bars' layers button (442).
// Their commands go to the current tool.
constexpr MENU_ITEM kBrushWidth[] = {
    {kPopup | kEnd, 0, "Brush Width"},
    {0, 40099, "Round brush"},
    {0, 40098, "Flat brush"},
    {0, 40095, "10 units"},
    {0, 40094, "40 units"},
    {0, 40093, "80 units"},
    {0, 40091, "120 units"},
    {kEnd, 40092, "Options..."},
};
constexpr MENU_ITEM kTrueTypeLayers[] = {
    {kPopup | kEnd, 0, "TTH Layers"},
    {0, 40059, "Hinted outline"},
    {0, 40051, "Grid lines"},
    {0, 40052, "Pixel centers"},
    {0, 40033, "Resulting image"},
    {0, 40054, "Point numbers"},
    {0, 40050, "Program panel"},
    {kEnd, 40055, "Preview panel"},
};
constexpr MENU_ITEM kStroke[] = {
    {kPopup | kEnd, 0, "Stroke"},
    {0, 40131, "Chinese Right"},
    {0, 40136, "Chinese Left"},
    {0, 40135, "Japanese Right"},
    {0, 40137, "Japanese Left"},
    {0, 40132, "Simple Curved"},
    {0, 40133, "Simple Flat"},
    {0, 40134, "Shaped"},
    {kEnd, 40092, "Options..."},
};

constexpr MENU_RESOURCE kMenus[] = {
    {128, kMainFrame},
    {215, kToolbarsList},
    {416, kGlyphsBar},
    {417, kGlyphWindow},
    {418, kFontWindow},
    {419, kMacroShortcuts},
    {421, kRulers},
    {422, kFontSpecial},
    {441, kBrushWidth},
    {442, kTrueTypeLayers},
    {487, kOutputPanel},
    {488, kStroke},
    {16102, kButtonCustomize},
};

}  // namespace

std::span<const MENU_RESOURCE> ProgramMenus() {
  return kMenus;
}

}  // namespace res
