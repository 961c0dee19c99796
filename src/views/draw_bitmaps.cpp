// The program's own pictures behind the shared bitmaps: node and point
// markers, handles, digit strips, tags and icons. Each picture is pixel art,
// one string per pixel row, with a palette that maps characters to colours;
// '|' only separates cells for the reader and is not a pixel. Owners copy the
// pictures by fixed cell coordinates, so sizes and cell layouts never change.
//
// How the pictures are combined with the screen decides how they are drawn:
// - Transparent cells come as an image and a mask. The mask is blitted with
//   kSrcAnd, then the image with kSrcPaint: the mask is black ('#') where the
//   image is opaque and white (' ') elsewhere, and the image is black ('.')
//   wherever it is transparent.
// - Cells blitted with kDSxn are black ('#') where they invert the screen and
//   white (' ') where they leave it alone; with kSrcInvert the other way round:
//   black ('.') leaves the screen alone.
// - Monochrome pictures take the text colour for black and the background
//   colour for white when they are blitted to a colour image.
#include <span>
#include <vector>

#include "views/draw_resources.h"

namespace {

using gfx::Rgb;

struct Ink {
  char key;
  gfx::Color color;
};

// The sixteen colours of the colour pictures. '.' and '#' are both black and
// ' ' and 'W' both white, so that images ('.' transparent), masks ('#' opaque
// on ' ') and inverting cells ('#' on ' ') each read naturally.
// clang-format off
constexpr Ink kSixteenColors[] = {
    {'.', Rgb(0, 0, 0)},        // black
    {'#', Rgb(0, 0, 0)},        // black
    {' ', Rgb(255, 255, 255)},  // white
    {'W', Rgb(255, 255, 255)},  // white
    {'m', Rgb(128, 0, 0)},      // maroon
    {'g', Rgb(0, 128, 0)},      // green
    {'o', Rgb(128, 128, 0)},    // olive
    {'n', Rgb(0, 0, 128)},      // navy
    {'p', Rgb(128, 0, 128)},    // purple
    {'t', Rgb(0, 128, 128)},    // teal
    {'s', Rgb(192, 192, 192)},  // silver
    {'d', Rgb(128, 128, 128)},  // grey
    {'R', Rgb(255, 0, 0)},      // red
    {'G', Rgb(0, 255, 0)},      // lime
    {'Y', Rgb(255, 255, 0)},    // yellow
    {'B', Rgb(0, 0, 255)},      // blue
    {'M', Rgb(255, 0, 255)},    // magenta
    {'C', Rgb(0, 255, 255)},    // cyan
};
// clang-format on

constexpr Ink kBlackAndWhite[] = {{'#', Rgb(0, 0, 0)}, {' ', Rgb(255, 255, 255)}};

// clang-format off

// 0: node markers, 7 x 7 cells in 14 columns by 6 rows. Columns: 0 line node,
// 1 move node, 2 cubic curve node, 3 cubic control point, 4 off-curve node,
// 5 and 6 connection marks of smooth and corner nodes (kDSxn cells, top row of
// each set only), 7 unused, 8 to 12 the selected forms of 0 to 4, 13 the start
// of a mask contour. Rows: image, mask, image of a node coincident with the one
// before it; rows 3 to 5 repeat this for the second, filled marker set. The
// 3 x 3 at (35, 7) is the dot of fixed nodes, copied as it is.
constexpr const char* kNodeMarkers[] = {
    ".......|ggggggg|.......|.......|.......|       |       |.......|.......|mmmmmmm|.......|.......|.......|.......",
    ".nnnnn.|gGGGGGg|..nnn..|...p...|.B...B.|  ###  | ##### |.......|.mmmmm.|mRRRRRm|..mmm..|...m...|.R...R.|.ttttt.",
    ".nWWWn.|gGGGGGg|.nWWWn.|..pWp..|..B.B..| #   # | #   # |.......|.mRRRm.|mRRRRRm|.mRRRm.|..mRm..|..R.R..|.tCCCt.",
    ".nWWWn.|gGGGGGg|.nWWWn.|.pWWWp.|...B...| #   # | #   # |.......|.mRRRm.|mRRRRRm|.mRRRm.|.mRRRm.|...R...|.tCCCt.",
    ".nWWWn.|gGGGGGg|.nWWWn.|..pWp..|..B.B..| #   # | #   # |.......|.mRRRm.|mRRRRRm|.mRRRm.|..mRm..|..R.R..|.tCCCt.",
    ".nnnnn.|gGGGGGg|..nnn..|...p...|.B...B.|  ###  | ##### |.......|.mmmmm.|mRRRRRm|..mmm..|...m...|.R...R.|.ttttt.",
    ".......|ggggggg|.......|.......|.......|       |       |.......|.......|mmmmmmm|.......|.......|.......|.......",
    "       |#######|       |       |       |BBB....|.......|       |       |#######|       |       |       |       ",
    " ##### |#######|  ###  |   #   | #   # |BBB....|.......|       | ##### |#######|  ###  |   #   | #   # | ##### ",
    " ##### |#######| ##### |  ###  |  # #  |BBB....|.......|       | ##### |#######| ##### |  ###  |  # #  | ##### ",
    " ##### |#######| ##### | ##### |   #   |.......|.......|       | ##### |#######| ##### | ##### |   #   | ##### ",
    " ##### |#######| ##### |  ###  |  # #  |.......|.......|       | ##### |#######| ##### |  ###  |  # #  | ##### ",
    " ##### |#######|  ###  |   #   | #   # |.......|.......|       | ##### |#######|  ###  |   #   | #   # | ##### ",
    "       |#######|       |       |       |.......|.......|       |       |#######|       |       |       |       ",
    ".......|ggggggg|.......|.......|.......|.......|.......|.......|.......|mmmmmmm|.......|.......|.......|.......",
    ".nnnnn.|gYYYYYg|..nnn..|...p...|.o...o.|.......|.......|.......|.mmmmm.|mYYYYYm|..mmm..|...m...|.m...m.|.ttttt.",
    ".nYYYn.|gYYYYYg|.nYYYn.|..pWp..|..o.o..|.......|.......|.......|.mYYYm.|mYYYYYm|.mYYYm.|..mRm..|..m.m..|.tCCCt.",
    ".nYYYn.|gYYYYYg|.nYYYn.|.pWWWp.|...o...|.......|.......|.......|.mYYYm.|mYYYYYm|.mYYYm.|.mRRRm.|...m...|.tCCCt.",
    ".nYYYn.|gYYYYYg|.nYYYn.|..pWp..|..o.o..|.......|.......|.......|.mYYYm.|mYYYYYm|.mYYYm.|..mRm..|..m.m..|.tCCCt.",
    ".nnnnn.|gYYYYYg|..nnn..|...p...|.o...o.|.......|.......|.......|.mmmmm.|mYYYYYm|..mmm..|...m...|.m...m.|.ttttt.",
    ".......|ggggggg|.......|.......|.......|.......|.......|.......|.......|mmmmmmm|.......|.......|.......|.......",
    ".......|ggggggg|.......|.......|.B...B.|       |       |.......|.......|mmmmmmm|.......|.......|.R...R.|.......",
    ".nnnnn.|gGGGGGg|..nnn..|...p...|BBB.BBB|  ###  | ##### |.......|.mmmmm.|mRRRRRm|..mmm..|...m...|RRR.RRR|.ttttt.",
    ".nBBBn.|gGGGGGg|.nBBBn.|..pMp..|.BBBBB.| #   # | #   # |.......|.mRRRm.|mRRRRRm|.mRRRm.|..mRm..|.RRRRR.|.tCCCt.",
    ".nBBBn.|gGGGGGg|.nBBBn.|.pMMMp.|..BBB..| #   # | #   # |.......|.mRRRm.|mRRRRRm|.mRRRm.|.mRRRm.|..RRR..|.tCCCt.",
    ".nBBBn.|gGGGGGg|.nBBBn.|..pMp..|.BBBBB.| #   # | #   # |.......|.mRRRm.|mRRRRRm|.mRRRm.|..mRm..|.RRRRR.|.tCCCt.",
    ".nnnnn.|gGGGGGg|..nnn..|...p...|BBB.BBB|  ###  | ##### |.......|.mmmmm.|mRRRRRm|..mmm..|...m...|RRR.RRR|.ttttt.",
    ".......|ggggggg|.......|.......|.B...B.|       |       |.......|.......|mmmmmmm|.......|.......|.R...R.|.......",
    "       |#######|       |       | #   # |BBB....|.......|       |       |#######|       |       | #   # |       ",
    " ##### |#######|  ###  |   #   |### ###|BBB....|.......|       | ##### |#######|  ###  |   #   |### ###| ##### ",
    " ##### |#######| ##### |  ###  | ##### |BBB....|.......|       | ##### |#######| ##### |  ###  | ##### | ##### ",
    " ##### |#######| ##### | ##### |  ###  |.......|.......|       | ##### |#######| ##### | ##### |  ###  | ##### ",
    " ##### |#######| ##### |  ###  | ##### |.......|.......|       | ##### |#######| ##### |  ###  | ##### | ##### ",
    " ##### |#######|  ###  |   #   |### ###|.......|.......|       | ##### |#######|  ###  |   #   |### ###| ##### ",
    "       |#######|       |       | #   # |.......|.......|       |       |#######|       |       | #   # |       ",
    ".......|ggggggg|.......|.......|.o...o.|.......|.......|.......|.......|mmmmmmm|.......|.......|.m...m.|.......",
    ".nnnnn.|gYYYYYg|..nnn..|...p...|ooo.ooo|.......|.......|.......|.mmmmm.|mYYYYYm|..mmm..|...m...|mmm.mmm|.ttttt.",
    ".nYYYn.|gYYYYYg|.nYYYn.|..pMp..|.ooooo.|.......|.......|.......|.mYYYm.|mYYYYYm|.mYYYm.|..mRm..|.mmmmm.|.tCCCt.",
    ".nYYYn.|gYYYYYg|.nYYYn.|.pMMMp.|..ooo..|.......|.......|.......|.mYYYm.|mYYYYYm|.mYYYm.|.mRRRm.|..mmm..|.tCCCt.",
    ".nYYYn.|gYYYYYg|.nYYYn.|..pMp..|.ooooo.|.......|.......|.......|.mYYYm.|mYYYYYm|.mYYYm.|..mRm..|.mmmmm.|.tCCCt.",
    ".nnnnn.|gYYYYYg|..nnn..|...p...|ooo.ooo|.......|.......|.......|.mmmmm.|mYYYYYm|..mmm..|...m...|mmm.mmm|.ttttt.",
    ".......|ggggggg|.......|.......|.o...o.|.......|.......|.......|.......|mmmmmmm|.......|.......|.m...m.|.......",
};

// 1: small point marks copied as they are: 3 x 3 cells from x = 0 (straight
// segment or corner point, curve middle or tangent point, curve end or curve
// point, unused, selected node), and the 5 x 5 selected point at x = 15.
constexpr const char* kPointMarks[] = {
    "BBB|WgW|MMM|ooo|RRR|mmmmm",
    "BBB|ggg|MWM|ooo|RRR|mRRRm",
    "BBB|WgW|MMM|ooo|RRR|mRRRm",
    "...|...|...|...|...|mRRRm",
    "...|...|...|...|...|mmmmm",
    "...|...|...|...|...|.....",
};

// 2: the metrics view's handles: house-shaped 9 x 15 handles (kDSxn) for
// kerning at x = 0, the right sidebearing at x = 9 and the left sidebearing at
// x = 18; 4 x 12 left and right brackets (kSrcAnd) at x = 27 and x = 33; the
// 13 x 12 class marker (kDSxn), an arrow on a 50% pattern, at x = 45.
constexpr const char* kMetricsHandles[] = {
    "    #    |    #    |    #    |####|  |####|        |# # #   # # #|                               ",
    "   ###   |   ###   |   ###   |##  |  |  ##|        | # #  #  # # |                               ",
    "  #####  |  # ###  |  ### #  |##  |  |  ##|        |# # # ##  # #|                               ",
    " ####### | #  #### | ####  # |##  |  |  ##|        | # #  ###  # |                               ",
    "#########|#   #####|#####   #|##  |  |  ##|        |      ####  #|                               ",
    "#########|#   #####|#####   #|##  |  |  ##|        | ##########  |                               ",
    "#########|#   #####|#####   #|##  |  |  ##|        | ########## #|                               ",
    "#########|#   #####|#####   #|##  |  |  ##|        |      ####   |                               ",
    "#########|#   #####|#####   #|##  |  |  ##|        |# # # ###   #|                               ",
    "#########|#   #####|#####   #|##  |  |  ##|        | # #  ##   # |                               ",
    "#########|#   #####|#####   #|##  |  |  ##|        |# # # #   # #|                               ",
    "#########|#   #####|#####   #|####|  |####|        | # #     # # |                               ",
    "#########|#   #####|#####   #|    |  |    |        |             |                               ",
    "#########|#   #####|#####   #|    |  |    |        |             |                               ",
    "#########|#########|#########|    |  |    |        |             |                               ",
    "         |         |         |    |  |    |        |             |                               ",
};

// 3: big digits for kSrcInvert, 6 x 8 cells: 0 to 9, then the minus sign.
constexpr const char* kBigDigits[] = {
    ".WWW..|..W...|.WWW..|.WWW..|...W..|WWWWW.|..WW..|WWWWW.|.WWW..|.WWW..|......",
    "W...W.|.WW...|W...W.|W...W.|..WW..|W.....|.W....|....W.|W...W.|W...W.|......",
    "W...W.|..W...|....W.|....W.|.W.W..|WWWW..|W.....|...W..|W...W.|W...W.|......",
    "W...W.|..W...|...W..|..WW..|W..W..|....W.|WWWW..|..W...|.WWW..|.WWWW.|WWWWW.",
    "W...W.|..W...|..W...|....W.|WWWWW.|....W.|W...W.|.W....|W...W.|....W.|......",
    "W...W.|..W...|.W....|W...W.|...W..|W...W.|W...W.|.W....|W...W.|...W..|......",
    ".WWW..|.WWW..|WWWWW.|.WWW..|...W..|.WWW..|.WWW..|.W....|.WWW..|.WW...|......",
    "......|......|......|......|......|......|......|......|......|......|......",
};

// 4: small digits, 4 x 5 cells: 0 to 9, then the minus sign.
constexpr const char* kSmallDigits[] = {
    " ## |  # |### |### |#  #|####| ## |####| ## | ## |    ",
    "#  #| ## |   #|   #|#  #|#   |#   |   #|#  #|#  #|    ",
    "#  #|  # | ## | ## |####|### |### |  # | ## | ###|####",
    "#  #|  # |#   |   #|   #|   #|#  #| #  |#  #|   #|    ",
    " ## |  # |####|### |   #|### | ## | #  | ## | ## |    ",
};

// 5: metric line markers, 7 x 7: the advance-height and baseline marks in the
// top row, their masks below.
constexpr const char* kMetricLineMarkers[] = {
    "..ggg..|..nnn..",
    ".gGWGg.|.nBBBn.",
    "gGGWGGg|nBBBBBn",
    "gGGWGGg|nWWWWWn",
    "gGGWGGg|nBBBBBn",
    ".gGWGg.|.nBBBn.",
    "..ggg..|..nnn..",
    "  ###  |  ###  ",
    " ##### | ##### ",
    "#######|#######",
    "#######|#######",
    "#######|#######",
    " ##### | ##### ",
    "  ###  |  ###  ",
};

// 6: tool handles for kDSxn, 11 x 11 cells centred on their point: a cross
// handle, a circle (base point) and a square (target point).
constexpr const char* kToolHandles[] = {
    "    nnn    |           |           ",
    "    nBn    |    ###    | ######### ",
    "    nBn    |  ##   ##  | #       # ",
    "    nBn    |  #     #  | #       # ",
    "nnnnBBBnnnn| #       # | #       # ",
    "nBBBBBBBBBn| #   #   # | #   #   # ",
    "nnnnBBBnnnn| #       # | #       # ",
    "    nBn    |  #     #  | #       # ",
    "    nBn    |  ##   ##  | #       # ",
    "    nBn    |    ###    | ######### ",
    "    nnn    |           |           ",
};

// 7: the 16 x 13 mark of a hint replacement point, its top-left corner on the
// node, with its mask in the lower half.
constexpr const char* kHintReplacementMark[] = {
    "mm..............",
    "mmm.............",
    ".mmm............",
    "..mmmmmmmmmmmmmm",
    "...mYYYYYYYYYYYm",
    "...mYYYmmmmYYYYm",
    "...mYYYmYYYmYYYm",
    "...mYYYmYYYmYYYm",
    "...mYYYmmmmYYYYm",
    "...mYYYmYmYYYYYm",
    "...mYYYmYYmYYYYm",
    "...mYYYmYYYmYYYm",
    "...mmmmmmmmmmmmm",
    "##              ",
    "###             ",
    " ###            ",
    "  ##############",
    "   #############",
    "   #############",
    "   #############",
    "   #############",
    "   #############",
    "   #############",
    "   #############",
    "   #############",
    "   #############",
};

// 8: markers for kDSxn, 7 x 7 cells centred on their point: kinds 0 to 5 (a
// square, a circle, the corner handle, the centre cross, a diagonal cross and a
// diamond).
constexpr const char* kXorMarkers[] = {
    "       |       |       |   #   |       |       ",
    " ##### |  ###  | ##### |   #   | #   # |   #   ",
    " #   # | #   # | ##### |       |  # #  |  # #  ",
    " #   # | #   # | ##### |## # ##|   #   | #   # ",
    " #   # | #   # | ##### |       |  # #  |  # #  ",
    " ##### |  ###  | ##### |   #   | #   # |   #   ",
    "       |       |       |   #   |       |       ",
};

// 9: the painting tools' node marks, 7 x 7: line node end (x = 0), first node
// (7), curve node end (14), control point (21), first node of a polygon started
// on the outline (28), images above masks; at x = 35 a kDSxn cross for the
// mouse point and the marked node (top row only).
constexpr const char* kPaintingMarks[] = {
    ".......|ggggggg|.......|.......|mmmmmmm|   #   |......",
    ".nnnnn.|gGGGGGg|...p...|.R...R.|mRRRRRm|   #   |......",
    ".nBBBn.|gGGGGGg|..pMp..|..R.R..|mRRRRRm|   #   |......",
    ".nBBBn.|gGGGGGg|.pMMMp.|...R...|mRRRRRm|#######|......",
    ".nBBBn.|gGGGGGg|..pMp..|..R.R..|mRRRRRm|   #   |......",
    ".nnnnn.|gGGGGGg|...p...|.R...R.|mRRRRRm|   #   |......",
    ".......|ggggggg|.......|.......|mmmmmmm|   #   |......",
    "       |#######|       |       |#######|       |      ",
    " ##### |#######|   #   | #   # |#######|       |      ",
    " ##### |#######|  ###  |  # #  |#######|       |      ",
    " ##### |#######| ##### |   #   |#######|       |      ",
    " ##### |#######|  ###  |  # #  |#######|       |      ",
    " ##### |#######|   #   | #   # |#######|       |      ",
    "       |#######|       |       |#######|       |      ",
};

// 10: 11 x 11 marks in five columns: the font audit mark (drawn with its
// top-left corner on the finding) and a red target, each with its mask below;
// then kDSxn cells (top row only): a ringed cross-hair, a cross-hair and a
// small target, centred on their point.
constexpr const char* kAuditAndTargetMarks[] = {
    "RRRRRRRRR..|.....R.....|     #     |     #     |           ",
    "RYYYYYYR...|.....R.....|    ###    |     #     |           ",
    "RYYYYYR....|....RRR....|  ## # ##  |     #     |    ###    ",
    "RYYYYR.....|...R.R.R...|  #     #  |     #     |   #   #   ",
    "RYYYR......|..R..R..R..| #       # |           |  #     #  ",
    "RYYR.......|RRRRR.RRRRR|###  #  ###|#### # ####|  #  #  #  ",
    "RYR........|..R..R..R..| #       # |           |  #     #  ",
    "RR.........|...R.R.R...|  #     #  |     #     |   #   #   ",
    "R..........|....RRR....|  ## # ##  |     #     |    ###    ",
    "...........|.....R.....|    ###    |     #     |           ",
    "...........|.....R.....|     #     |     #     |           ",
    "#########  |     #     |           |           |           ",
    "########   |     #     |           |           |           ",
    "#######    |    ###    |           |           |           ",
    "######     |   # # #   |           |           |           ",
    "#####      |  #  #  #  |           |           |           ",
    "####       |##### #####|           |           |           ",
    "###        |  #  #  #  |           |           |           ",
    "##         |   # # #   |           |           |           ",
    "#          |    ###    |           |           |           ",
    "           |     #     |           |           |           ",
    "           |     #     |           |           |           ",
};

// 11: 9 x 9 tags, one per row, for the cap height, ascender, descender and
// x-height lines, copied as they are.
constexpr const char* kDimensionTags[] = {
    "oWoWoWoWo",
    "WYY...YYW",
    "oY.YYY.Yo",
    "WY.YYYYYW",
    "oY.YYYYYo",
    "WY.YYYYYW",
    "oY.YYY.Yo",
    "WYY...YYW",
    "oWoWoWoWo",
    "tWtWtWtWt",
    "WCC...CCW",
    "tC.CCC.Ct",
    "WC.CCC.CW",
    "tC.....Ct",
    "WC.CCC.CW",
    "tC.CCC.Ct",
    "WC.CCC.CW",
    "tWtWtWtWt",
    "gWgWgWgWg",
    "WG....GGW",
    "gG.GGG.Gg",
    "WG.GGG.GW",
    "gG.GGG.Gg",
    "WG.GGG.GW",
    "gG.GGG.Gg",
    "WG....GGW",
    "gWgWgWgWg",
    "dWdWdWdWd",
    "WsssssssW",
    "dsssssssd",
    "Ws.sss.sW",
    "dss.s.ssd",
    "Wsss.sssW",
    "dss.s.ssd",
    "Ws.sss.sW",
    "dWdWdWdWd",
};

// 12: 10 x 10 icons (a note, a cross, a tick) above their masks.
constexpr const char* kNoteIcons[] = {
    "ooooooo...|RR......RR|.........g",
    "oYYYYYoo..|RRR....RRR|........gg",
    "oYnnnYoYo.|.RRR..RRR.|.......ggg",
    "oYYYYYoooo|..RRRRRR..|......ggg.",
    "oYnnnnnnYo|...RRRR...|g....ggg..",
    "oYYYYYYYYo|...RRRR...|gg..ggg...",
    "oYnnnnnnYo|..RRRRRR..|ggggggg...",
    "oYYYYYYYYo|.RRR..RRR.|.ggggg....",
    "oYYYYYYYYo|RRR....RRR|..ggg.....",
    "oooooooooo|RR......RR|...g......",
    "#######   |##      ##|         #",
    "########  |###    ###|        ##",
    "######### | ###  ### |       ###",
    "##########|  ######  |      ### ",
    "##########|   ####   |#    ###  ",
    "##########|   ####   |##  ###   ",
    "##########|  ######  |#######   ",
    "##########| ###  ### | #####    ",
    "##########|###    ###|  ###     ",
    "##########|##      ##|   #      ",
};

// 13: 12 x 12 cells. Column 0: the rulers' corner icon (a dotted corner)
// above its pressed form. Columns 1 and 2: the owner-drawn layer check box,
// unchecked and checked, drawn with kSrcAnd so that its white leaves the
// background; below them the empty cells a disabled box draws.
constexpr const char* kRulerCornerIcons[] = {
    "            |########### |########### ",
    "            |#         # |#         # ",
    "            |#         # |#         # ",
    "   # # # # #|#         # |#       # # ",
    "            |#         # |#      ## # ",
    "   #        |#         # |# #   ##  # ",
    "            |#         # |# ## ##   # ",
    "   #        |#         # |#  ###    # ",
    "            |#         # |#   #     # ",
    "   #        |#         # |#         # ",
    "            |########### |########### ",
    "   #        |            |            ",
    "############|            |            ",
    "############|            |            ",
    "############|            |            ",
    "### # # # # |            |            ",
    "############|            |            ",
    "### ########|            |            ",
    "############|            |            ",
    "### ########|            |            ",
    "############|            |            ",
    "### ########|            |            ",
    "############|            |            ",
    "### ########|            |            ",
};

// 14: 11 x 11 anchor marks drawn over each other in three colours: a ringed
// cross-hair, a dotted ring and a broken ring.
constexpr const char* kAnchorMarks[] = {
    "     #     |   # # #   |           ",
    "     #     |           |           ",
    "    ###    | #       # |  ##   ##  ",
    "   #   #   |           |  #     #  ",
    "  #     #  |#         #|           ",
    "###  #  ###|           |           ",
    "  #     #  |#         #|           ",
    "   #   #   |           |  #     #  ",
    "    ###    | #       # |  ##   ##  ",
    "     #     |           |           ",
    "     #     |   # # #   |           ",
};

// 330: the marks in the corners of a glyph's picture in the cell lists, one
// 5-pixel column each: TrueType instructions (a blue T) and a visual TrueType
// program (a green T), both transparent with their masks in rows 5 to 9;
// several Unicode values (two overlapping squares, 5 x 4); hint replacement
// needed (a red box with "!") and a replacement table present (a green box
// with a tick); a mask of the same structure (a hollow teal square) and one
// within a quarter of it (the square filled); the default glyph (a red tag,
// 9 x 4, drawn with kSrcAnd so that white leaves the picture alone).
constexpr const char* kCellMarks[] = {
    "BBBBB|ggggg|ppp  |RRRRR|ggggW|ttttt|ttttt|RRRRRR   ",
    "WWBWW|WWgWW|p ppp|RRWRR|gggWg|t   t|tCCCt|RRRRRRRR ",
    ".WBW.|.WgW.|ppp p|RRWRR|WgWgg|t   t|tCtCt|RRRRRRRR ",
    ".WBW.|.WgW.|  ppp|RRRRR|gWggg|t   t|tCCCt|RRRRRR   ",
    ".WBW.|.WgW.|     |RRWRR|ggggg|ttttt|ttttt|         ",
    "#####|#####|     |     |     |     |     |         ",
    "#####|#####|     |     |     |     |     |         ",
    " ### | ### |     |     |     |     |     |         ",
    " ### | ### |     |     |     |     |     |         ",
    " ### | ### |     |     |     |     |     |         ",
};

// clang-format on

struct Picture {
  int32_t width;
  int32_t height;
  int bitsPerPixel;
  std::span<const Ink> palette;
  std::span<const char* const> rows;
};

const Picture kPictures[DRAWRESOURCES::kBitmapCount] = {
    {98, 42, 32, kSixteenColors, kNodeMarkers},
    {20, 6, 32, kSixteenColors, kPointMarks},
    {89, 16, 32, kSixteenColors, kMetricsHandles},
    {66, 8, 32, kSixteenColors, kBigDigits},
    {44, 5, 1, kBlackAndWhite, kSmallDigits},
    {14, 14, 32, kSixteenColors, kMetricLineMarkers},
    {33, 11, 32, kSixteenColors, kToolHandles},
    {16, 26, 32, kSixteenColors, kHintReplacementMark},
    {42, 7, 32, kSixteenColors, kXorMarkers},
    {48, 14, 32, kSixteenColors, kPaintingMarks},
    {55, 22, 32, kSixteenColors, kAuditAndTargetMarks},
    {9, 36, 32, kSixteenColors, kDimensionTags},
    {30, 20, 32, kSixteenColors, kNoteIcons},
    {36, 24, 1, kBlackAndWhite, kRulerCornerIcons},
    {33, 11, 1, kBlackAndWhite, kAnchorMarks},
};

bool InkColor(std::span<const Ink> palette, char key, gfx::Color* color) {
  for (const Ink& ink : palette) {
    if (ink.key == key) {
      *color = ink.color;
      return true;
    }
  }
  return false;
}

// The colours of a picture, row by row; empty when a row has the wrong width
// or a character outside the palette.
std::vector<gfx::Color> Pixels(const Picture& picture) {
  std::vector<gfx::Color> pixels;
  if (picture.rows.size() != size_t(picture.height)) return {};
  pixels.reserve(size_t(picture.width) * size_t(picture.height));
  for (const char* row : picture.rows) {
    int32_t x = 0;
    for (const char* c = row; *c; ++c) {
      if (*c == '|') continue;
      gfx::Color color;
      if (!InkColor(picture.palette, *c, &color)) return {};
      pixels.push_back(color);
      ++x;
    }
    if (x != picture.width) return {};
  }
  return pixels;
}

std::unique_ptr<gfx::Bitmap> BitmapOf(const Picture& picture) {
  std::vector<gfx::Color> pixels = Pixels(picture);
  if (pixels.empty()) return nullptr;
  const int32_t w = picture.width;
  const int32_t h = picture.height;

  if (picture.bitsPerPixel == 1) {
    const int32_t stride = (w + 15) / 16 * 2;
    std::vector<uint8_t> rows(size_t(stride) * size_t(h), 0);
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        gfx::Color color = pixels[size_t(y) * size_t(w) + size_t(x)];
        if (color == Rgb(255, 255, 255))
          rows[size_t(y) * size_t(stride) + size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
      }
    }
    return gfx::Bitmap::FromMonochromeRows(w, h, rows.data());
  }

  std::unique_ptr<gfx::Bitmap> bitmap = gfx::Bitmap::Create(w, h, 32);
  if (!bitmap) return nullptr;
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* out = bitmap->bits() + size_t(y) * size_t(bitmap->bytesPerRow());
    for (int32_t x = 0; x < w; ++x) {
      gfx::Color color = pixels[size_t(y) * size_t(w) + size_t(x)];
      out[4 * x + 0] = gfx::Blue(color);
      out[4 * x + 1] = gfx::Green(color);
      out[4 * x + 2] = gfx::Red(color);
      out[4 * x + 3] = 0;
    }
  }
  return bitmap;
}

}  // namespace

std::unique_ptr<gfx::Bitmap> MakeDrawBitmap(int n) {
  if (n < 0 || n >= DRAWRESOURCES::kBitmapCount) return nullptr;
  return BitmapOf(kPictures[n]);
}

std::unique_ptr<gfx::Bitmap> MakeCellMarksBitmap() {
  return BitmapOf({cellmarks::kWidth, cellmarks::kHeight, 32, kSixteenColors, kCellMarks});
}

namespace glyph_view_pictures {

// clang-format off

// 506: the glyph view's mark triangle, black below the diagonal from the
// top-right to the bottom-left corner (the diagonal included).
constexpr const char* kMarkTriangle[] = {
    "         #",
    "        ##",
    "       ###",
    "      ####",
    "     #####",
    "    ######",
    "   #######",
    "  ########",
    " #########",
    "##########",
};

// 341: the glyph window's status icons, 11 x 11 cells: the masks of the
// three icons, then their images; rows 0 (blank), 11 and 22 (two states).
// TrueType: two "T"s (stored TrueType data), a page of code (a visual
// TrueType program only). Hints: a red "H!" (replacement needed), a green
// "H" (a replacement table). Mask: two squares apart (the same structure,
// nodes away from the mask's), one filled square (every node near its mask
// node).
constexpr const char* kStatusMarks[] = {
    "           |           |           |...........|...........|...........",
    "           |           |           |...........|...........|...........",
    "           |           |           |...........|...........|...........",
    "           |           |           |...........|...........|...........",
    "           |           |           |...........|...........|...........",
    "           |           |           |...........|...........|...........",
    "           |           |           |...........|...........|...........",
    "           |           |           |...........|...........|...........",
    "           |           |           |...........|...........|...........",
    "           |           |           |...........|...........|...........",
    "           |           |           |...........|...........|...........",
    "           |           |#######    |...........|...........|ttttttt....",
    "#######    |##   ##  # |#     #    |nnnnnnn....|RR...RR..R.|t.....t....",
    "#######    |##   ##  # |#     #    |nnnnnnn....|RR...RR..R.|t.....t....",
    "  ###      |##   ##  # |#     #    |..nnn......|RR...RR..R.|t.....t....",
    "  #########|#######  # |#   #######|..nnBBBBBBB|RRRRRRR..R.|t...ddddddd",
    "  #########|#######  # |#   # #   #|..nnBBBBBBB|RRRRRRR..R.|t...d.t...d",
    "  ### ###  |##   ##  # |#######   #|..nnn.BBB..|RR...RR..R.|ttttdtt...d",
    "  ### ###  |##   ##  # |    #     #|..nnn.BBB..|RR...RR..R.|....d.....d",
    "  ### ###  |##   ##    |    #     #|..nnn.BBB..|RR...RR....|....d.....d",
    "      ###  |##   ##  # |    #     #|......BBB..|RR...RR..R.|....d.....d",
    "      ###  |           |    #######|......BBB..|...........|....ddddddd",
    "           |           |           |...........|...........|...........",
    " ######### | ##     ## | ######### |.ddddddddd.|.gg.....gg.|.ttttttttt.",
    " ######### | ##     ## | ######### |.dWWWWWWWd.|.gg.....gg.|.tCCCCCCCt.",
    " ######### | ##     ## | ######### |.dWgggWWWd.|.gg.....gg.|.tCCCCCCCt.",
    " ######### | ##     ## | ######### |.dWWWgggWd.|.gg.....gg.|.tCCCCCCCt.",
    " ######### | ######### | ######### |.dWWWggWWd.|.ggggggggg.|.tCCCCCCCt.",
    " ######### | ######### | ######### |.dWgggggWd.|.ggggggggg.|.tCCCCCCCt.",
    " ######### | ##     ## | ######### |.dWWggWWWd.|.gg.....gg.|.tCCCCCCCt.",
    " ######### | ##     ## | ######### |.dWWWWWWWd.|.gg.....gg.|.tCCCCCCCt.",
    " ######### | ##     ## | ######### |.ddddddddd.|.gg.....gg.|.ttttttttt.",
    "           |           |           |...........|...........|...........",
};

// clang-format on

}  // namespace glyph_view_pictures

std::unique_ptr<gfx::Bitmap> MakeMarkTriangleBitmap() {
  return BitmapOf({10, 10, 1, kBlackAndWhite, glyph_view_pictures::kMarkTriangle});
}

std::unique_ptr<gfx::Bitmap> MakeStatusMarksBitmap() {
  return BitmapOf({66, 33, 32, kSixteenColors, glyph_view_pictures::kStatusMarks});
}
