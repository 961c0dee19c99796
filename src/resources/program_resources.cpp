// The program's module: its string table (program_texts.cpp), its menus
// (program_menus.cpp), its icons, its cursors, the button lists of its
// toolbars, its accelerator tables and the bitmaps of its dialogs. Each list
// is sorted by id.
#include "resources/program_resources.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <span>
#include <vector>

#include "resources/accelerators.h"

namespace res {

namespace {

// Cursors: '.' leaves the screen, '#' black, 'W' white, 'i' inverts.
// clang-format off
// A vertical double arrow: moving a horizontal guide.
const char* const kVerticalDoubleArrow[32] = {
    "..............###...............",
    ".............##W##..............",
    "............##WWW##.............",
    "...........##WWWWW##............",
    "..........##WWWWWWW##...........",
    ".........##WWWWWWWWW##..........",
    "........##WWWWWWWWWWW##.........",
    "........#WWWWWWWWWWWWW#.........",
    "........######WWW######.........",
    ".............#WWW#..............",
    ".............#WWW#..............",
    ".............#WWW#..............",
    ".............#WWW#..............",
    ".............#WWW#..............",
    "........######WWW######.........",
    "........#WWWWWWWWWWWWW#.........",
    "........##WWWWWWWWWWW##.........",
    ".........##WWWWWWWWW##..........",
    "..........##WWWWWWW##...........",
    "...........##WWWWW##............",
    "............##WWW##.............",
    ".............##W##..............",
    "..............###...............",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
};
// A magnifier with a plus: zooming in; the hot spot is the lens's centre.
const char* const kMagnifierPlus[32] = {
    "................................",
    "................................",
    ".........###....................",
    "......#########.................",
    ".....####WWW####................",
    "....###WWWWWWW###...............",
    "...###WWWWWWWWW###..............",
    "...##WWWWW#WWWWW##..............",
    "...##WWWWW#WWWWW##..............",
    "..##WWWWWW#WWWWWW##.............",
    "..##WWW#######WWW##.............",
    "..##WWWWWW#WWWWWW##.............",
    "...##WWWWW#WWWWW##..............",
    "...##WWWWW#WWWWW##..............",
    "...###WWWWWWWWW###..............",
    "....###WWWWWWW###...............",
    ".....####WWW######..............",
    "......#########.###.............",
    ".........###.....###............",
    "..................###...........",
    "...................###..........",
    "....................###.........",
    ".....................###........",
    "......................###.......",
    ".......................###......",
    "........................###.....",
    ".........................#......",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
};
// Two bars with arrows out to both sides: dragging a bar's edge sideways
// (the toolbars, the sizing bars and the shortcut bar).
const char* const kStretchHorizontal[32] = {
    "................................",
    "................................",
    ".............######.............",
    ".............##WW##.............",
    ".............##WW##.............",
    ".............##WW##.............",
    ".............##WW##.............",
    ".....#.......##WW##.......#.....",
    "....##.......##WW##.......##....",
    "...#W#.......##WW##.......#W#...",
    "..#WWW#########WW#########WWW#..",
    ".#WWWWWWWWWWW##WW##WWWWWWWWWWW#.",
    "..#WWW#########WW#########WWW#..",
    "...#W#.......##WW##.......#W#...",
    "....##.......##WW##.......##....",
    ".....#.......##WW##.......#.....",
    ".............##WW##.............",
    ".............##WW##.............",
    ".............##WW##.............",
    ".............##WW##.............",
    ".............######.............",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
};
// The same turned upright: dragging a bar's edge up or down.
const char* const kStretchVertical[32] = {
    "................................",
    "...........#....................",
    "..........#W#...................",
    ".........#WWW#..................",
    "........#WWWWW#.................",
    ".......###WWW###................",
    "..........#W#...................",
    "..........#W#...................",
    "..........#W#...................",
    "..........#W#...................",
    "..........#W#...................",
    "..........#W#...................",
    "..........#W#...................",
    "..###################...........",
    "..###################...........",
    "..#WWWWWWWWWWWWWWWWW#...........",
    "..#WWWWWWWWWWWWWWWWW#...........",
    "..###################...........",
    "..###################...........",
    "..........#W#...................",
    "..........#W#...................",
    "..........#W#...................",
    "..........#W#...................",
    "..........#W#...................",
    "..........#W#...................",
    "..........#W#...................",
    ".......###WWW###................",
    "........#WWWWW#.................",
    ".........#WWW#..................",
    "..........#W#...................",
    "...........#....................",
    "................................",
};
// An arrow with a cross: a toolbar button dragged off every bar is deleted
// when released there.
const char* const kDragDelete[32] = {
    "#...............................",
    "##..............................",
    "#W#.............................",
    "#WW#............................",
    "#WWW#...........................",
    "#WWWW#..........................",
    "#WWWWW#.........................",
    "#WWWWWW#........................",
    "#WWWWWWW#.......................",
    "#WWWWWWWW#......................",
    "#WWWWW#####.....................",
    "#WW#WW#.........................",
    "#W#.#WW#........................",
    "##..#WW#........................",
    "#....#WW#.......................",
    ".....#WW#.......................",
    "......##........................",
    "...............WWW.....WWW......",
    "...............W##W...WW##......",
    "...............WW##W.WW##W......",
    "................WW##WW##W.......",
    ".................WW####W........",
    "..................WW##W.........",
    ".................WW####W........",
    "................WW##WW##W.......",
    "...............WW##W.WW##W......",
    "...............W##W...WW##......",
    "...............WWW.....WWW......",
    "................................",
    "................................",
    "................................",
    "................................",
};
// An arrow carrying a button: a toolbar button moves where it is dropped.
const char* const kDragMove[32] = {
    "#...............................",
    "##..............................",
    "#W#.............................",
    "#WW#............................",
    "#WWW#...........................",
    "#WWWW#..........................",
    "#WWWWW#.........................",
    "#WWWWWW#........................",
    "#WWWWWWW#.......................",
    "#WWWWWWWW#......................",
    "#WWWWW#####.....................",
    "#WW#WW#.........................",
    "#W#.#WW#........................",
    "##..#WW#........................",
    "#....#WW#.......................",
    ".....#WW#.......................",
    "......##........................",
    "................................",
    "............##############......",
    "............#WWWWWWWWWWWW#......",
    "............#WWWWWWWWWWWW#......",
    "............#WWWWWWWWWWWW#......",
    "............#WWWWWWWWWWWW#......",
    "............#WWWWWWWWWWWW#......",
    "............#WWWWWWWWWWWW#......",
    "............#WWWWWWWWWWWW#......",
    "............#WWWWWWWWWWWW#......",
    "............#WWWWWWWWWWWW#......",
    "............##############......",
    "................................",
    "................................",
    "................................",
};
// The same with a plus: a copy of the toolbar button is dropped (Ctrl).
const char* const kDragCopy[32] = {
    "#...............................",
    "##..............................",
    "#W#.............................",
    "#WW#............................",
    "#WWW#...........................",
    "#WWWW#..........................",
    "#WWWWW#.........................",
    "#WWWWWW#........................",
    "#WWWWWWW#.......................",
    "#WWWWWWWW#......................",
    "#WWWWW#####.....................",
    "#WW#WW#.........................",
    "#W#.#WW#........................",
    "##..#WW#........................",
    "#....#WW#.......................",
    ".....#WW#.......................",
    "......##........................",
    "................................",
    "............##############......",
    "............#WWWWWWWWWWWW#......",
    "............#WWWWW##WWWWW#......",
    "............#WWWWW##WWWWW#......",
    "............#WWWWW##WWWWW#......",
    "............#WW########WW#......",
    "............#WWWWW##WWWWW#......",
    "............#WWWWW##WWWWW#......",
    "............#WWWWW##WWWWW#......",
    "............#WWWWWWWWWWWW#......",
    "............##############......",
    "................................",
    "................................",
    "................................",
};
// An arrow with a box holding a plus: the window under the pointer takes
// what is dragged there.
const char* const kDragAccept[32] = {
    "#...............................",
    "##..............................",
    "#W#.............................",
    "#WW#............................",
    "#WWW#...........................",
    "#WWWW#..........................",
    "#WWWWW#.........................",
    "#WWWWWW#........................",
    "#WWWWWWW#.......................",
    "#WWWWWWWW#......................",
    "#WWWWW#####.....................",
    "#WW#WW#.........................",
    "#W#.#WW#........................",
    "##..#WW#........................",
    "#....#WW#.......................",
    ".....#WW#.......................",
    "......##........................",
    "................................",
    "...........###########..........",
    "...........#WWWWWWWWW#..........",
    "...........#WWWW#WWWW#..........",
    "...........#WWWW#WWWW#..........",
    "...........#WW#####WW#..........",
    "...........#WWWW#WWWW#..........",
    "...........#WWWW#WWWW#..........",
    "...........#WWWWWWWWW#..........",
    "...........###########..........",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
};
// A circle with a slash: the window under the pointer refuses what is
// dragged; the hot spot is the centre.
const char* const kDragRefuse[32] = {
    ".......WWWWWWW..................",
    ".....WW#######WW................",
    "....W###########W...............",
    "...W#############W..............",
    "..W#####WWWWW#####W.............",
    ".W####WW.....WW####W............",
    ".W###WW#W.....WW###W............",
    "W####W###W.....W####W...........",
    "W###W.W###W.....W###W...........",
    "W###W..W###W....W###W...........",
    "W###W...W###W...W###W...........",
    "W###W....W###W..W###W...........",
    "W###W.....W###W.W###W...........",
    "W####W.....W###W####W...........",
    ".W###WW.....W#WW###W............",
    ".W####WW.....WW####W............",
    "..W#####WWWWW#####W.............",
    "...W#############W..............",
    "....W###########W...............",
    ".....WW#######WW................",
    ".......WWWWWWW..................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
};
// A hand pointing up: a link under the pointer; the hot spot is the tip of
// the finger.
const char* const kPointingHand[32] = {
    ".....##.........................",
    "....#WW#........................",
    "....#WW#........................",
    "....#WW#........................",
    "....#WW#........................",
    "....#WW###......................",
    "....#WW#WW###...................",
    "....#WW#WW#WW###................",
    "....#WW#WW#WW#WW#...............",
    ".##.#WW#WW#WW#WW#...............",
    "#WW##WW#WW#WW#WW#...............",
    "#WWWWWWWWWWWWWWW#...............",
    ".#WWWWWWWWWWWWWW#...............",
    "..#WWWWWWWWWWWWW#...............",
    "..#WWWWWWWWWWWWW#...............",
    "...#WWWWWWWWWWWW#...............",
    "...#WWWWWWWWWWW#................",
    "....#WWWWWWWWWW#................",
    "....#WWWWWWWWWW#................",
    ".....#WWWWWWWW#.................",
    ".....#WWWWWWWW#.................",
    ".....##########.................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
};

// An open hand: pulling a strip of cells along while Space is held.
const char* const kOpenHand[32] = {
    "........##......................",
    ".......#WW###...................",
    ".....###WW#WW#..................",
    "....#WW#WW#WW###................",
    "....#WW#WW#WW#WW#...............",
    "....#WW#WW#WW#WW#...............",
    "....#WW#WW#WW#WW#...............",
    "....#WW#WW#WW#WW#...............",
    "....#WW#WW#WW#WW#...............",
    ".##.#WW#WW#WW#WW#...............",
    "#WW##WW#WW#WW#WW#...............",
    "#WWWWWWWWWWWWWWW#...............",
    ".#WWWWWWWWWWWWWW#...............",
    "..#WWWWWWWWWWWWW#...............",
    "..#WWWWWWWWWWWWW#...............",
    "...#WWWWWWWWWWWW#...............",
    "...#WWWWWWWWWWW#................",
    "....#WWWWWWWWWW#................",
    "....#WWWWWWWWWW#................",
    ".....#WWWWWWWW#.................",
    ".....#WWWWWWWW#.................",
    ".....##########.................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
};

// The button image editor's tools: pencil, fill and colour picker at their
// tips, line, rectangle and ellipse a cross hair with the shape beside it.
const char* const kRectangleToolCursor[32] = {
    ".......#........................",
    ".......#........................",
    ".......#........................",
    ".......#........................",
    ".......#........................",
    ".......#........................",
    "................................",
    "######.#.######.................",
    "................................",
    ".......#........................",
    ".......#........................",
    ".......#........................",
    ".......#........................",
    ".......#.....############.......",
    ".......#.....#..........#.......",
    ".............#..........#.......",
    ".............#..........#.......",
    ".............#..........#.......",
    ".............#..........#.......",
    ".............#..........#.......",
    ".............#..........#.......",
    ".............############.......",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
};
// The cross hair matches the rectangle tool's: arms in columns 0 to 5 and 9 to 14 of row 7 and in
// the same rows of column 7, with a clear ring around a single black pixel at (7, 7). That pixel
// is the hot spot given in kCursors, so moving the cross means changing the table entry too. The
// ellipse sits to the lower right, in columns 12 to 25 and rows 13 to 21, where it does not cover
// the point being clicked.
const char* const kEllipseToolCursor[32] = {
    ".......#........................",
    ".......#........................",
    ".......#........................",
    ".......#........................",
    ".......#........................",
    ".......#........................",
    "................................",
    "######.#.######.................",
    "................................",
    ".......#........................",
    ".......#........................",
    ".......#........................",
    ".......#........................",
    ".......#........######..........",
    ".......#......##......##........",
    ".............#..........#.......",
    ".............#..........#.......",
    "............#............#......",
    ".............#..........#.......",
    ".............#..........#.......",
    "..............##......##........",
    "................######..........",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
};
// A tilted bucket with white paint running out on its right side. The paint narrows to one white
// pixel in column 12 of row 11, and kCursors names exactly that pixel, (12, 11), as the hot spot,
// so the fill starts where the drip ends and not at the bucket's corner. Redrawing the drip needs
// the same change in the table.
const char* const kFillToolCursor[32] = {
    "................................",
    "......#.........................",
    ".....#.#........................",
    "....#.W##.......................",
    "...#.WWW##......................",
    "..#.WWWWW#WW....................",
    ".#.WWWWWW#WWW...................",
    "#..WWWWWWW#WWW..................",
    ".#..WWWWW#.WWW..................",
    "..#..WWW#..WWW..................",
    "...#..W#...WWW..................",
    "....#.#.....W...................",
    ".....#..........................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
};
// It uses the same cross hair as the shape tools, with its hot spot at (7, 7). The sample line is
// two pixels wide and steps one column left per row, from columns 24 and 25 in row 12 to columns
// 14 and 15 in row 22. It stays clear of the cross, whose lower arm ends in row 14 of column 7.
const char* const kLineToolCursor[32] = {
    ".......#........................",
    ".......#........................",
    ".......#........................",
    ".......#........................",
    ".......#........................",
    ".......#........................",
    "................................",
    "######.#.######.................",
    "................................",
    ".......#........................",
    ".......#........................",
    ".......#........................",
    ".......#................##......",
    ".......#...............##.......",
    ".......#..............##........",
    ".....................##.........",
    "....................##..........",
    "...................##...........",
    "..................##............",
    ".................##.............",
    "................##..............",
    "...............##...............",
    "..............##................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
};
// The pencil leans to the right with its point at the lower left. The lowest black pixel, column 2
// of row 13, is the point and also the hot spot (2, 13) in kCursors. Shifting the drawing inside
// its 32 x 32 field without changing the entry would make the tool draw beside its visible tip.
const char* const kPencilToolCursor[32] = {
    "................................",
    "...........##...................",
    "..........#WW#..................",
    ".........#WWW#..................",
    "........#WWW#...................",
    ".......#WWW#....................",
    "......#WWW#.....................",
    ".....#WWW#......................",
    "....#WWW#.......................",
    "...#WWW#........................",
    "...#WW#.........................",
    "..#WW#..........................",
    "..###...........................",
    "..#.............................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
};
// A dropper with a black bulb at the upper right and a white tube. Its tip is the lone black pixel
// in column 1 of row 13, one column left of and one row below the tube's end, and kCursors gives
// (1, 13) as the hot spot so that the colour is taken under that pixel.
const char* const kPickerToolCursor[32] = {
    "................................",
    "...........###..................",
    "..........#####.................",
    "........#.#####.................",
    ".........#####..................",
    "........#W###...................",
    ".......#WWW#....................",
    "......#WWW#.#...................",
    ".....#WWW#......................",
    "....#WWW#.......................",
    "...#WWW#........................",
    "..#WWW#.........................",
    "..#WW#..........................",
    ".#..............................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
};

// An arrow with a plus in a square: dropped glyphs are copied into the font
// chart under the pointer.
const char* const kGlyphCopy[32] = {
    "#...............................",
    "##..............................",
    "#W#.............................",
    "#WW#............................",
    "#WWW#...........................",
    "#WWWW#..........................",
    "#WWWWW#.........................",
    "#WWWWWW#........................",
    "#WWWWWWW#.......................",
    "#WWWWWWWW#......................",
    "#WWWWW#####.....................",
    "#WW#WW#.........................",
    "#W#.#WW#........................",
    "##..#WW#........................",
    "#....#WW#.......................",
    ".....#WW#.......................",
    "......##........................",
    "...........###########..........",
    "...........#WWWWWWWWW#..........",
    "...........#WWWW#WWWW#..........",
    "...........#WWWW#WWWW#..........",
    "...........#WWWW#WWWW#..........",
    "...........#W#######W#..........",
    "...........#WWWW#WWWW#..........",
    "...........#WWWW#WWWW#..........",
    "...........#WWWW#WWWW#..........",
    "...........#WWWWWWWWW#..........",
    "...........###########..........",
    "................................",
    "................................",
    "................................",
    "................................",
};

// Each entry is the id, the rows, then the hot spot as column and row counted from zero at the top
// left. The pencil shows the order: 2, 13 is column 2 of row 13. No size is given here, unlike in
// PIXEL_ART, and each drawing has 32 rows of 32 characters. The arrows that carry something use 0,
// 0, the arrow's point, while the double arrows use their middle, such as 15, 11 for the vertical
// one. New entries go in by ascending id.
constexpr CURSOR_RESOURCE kCursors[] = {
    {227, kOpenHand, 9, 12},
    {229, kVerticalDoubleArrow, 15, 11},
    {485, kPointingHand, 5, 0},
    {1202, kMagnifierPlus, 10, 10},
    {16004, kDragCopy, 0, 0},
    {16133, kDragDelete, 0, 0},
    {16140, kRectangleToolCursor, 7, 7},
    {16141, kEllipseToolCursor, 7, 7},
    {16142, kFillToolCursor, 12, 11},
    {16143, kLineToolCursor, 7, 7},
    {16144, kPencilToolCursor, 2, 13},
    {16145, kPickerToolCursor, 1, 13},
    {16146, kDragMove, 0, 0},
    {20001, kDragAccept, 0, 0},
    {20002, kDragRefuse, 10, 10},
    {20021, kGlyphCopy, 0, 0},
    {30980, kStretchHorizontal, 15, 11},
    {30981, kStretchVertical, 11, 15},
};
// clang-format on

// Icons: small 16 x 16 and large 32 x 32 pixel art.
// The default picture of a user tool: a program's window.
constexpr INK kWindowInks[] = {
    {'.', kClearInk}, {'k', 0x000000}, {'b', 0x800000},
    {'w', 0xFFFFFF},  {'g', 0xC0C0C0}, {'s', 0x808080},
};
// clang-format off
const char* const kProgramWindowSmall[16] = {
"................",
    "kkkkkkkkkkkkkkk.",
    "kbbbbbbbbbwbwbks",
    "kbbbbbbbbbwbwbks",
    "kkkkkkkkkkkkkkks",
    "kwwwwwwwwwwwwwks",
    "kwggggwwwwwwwwks",
    "kwwwwwwwwwwwwwks",
    "kwggggggggwwwwks",
    "kwwwwwwwwwwwwwks",
    "kwgggggwwwwwwwks",
    "kwwwwwwwwwwwwwks",
    "kwwwwwwwwwwwwwks",
    "kkkkkkkkkkkkkkks",
    ".sssssssssssssss",
    "................"
};
// This is drawn separately and is not the small picture doubled: the title bar holds two grey
// blocks of 3 x 3 pixels where the small one has white marks. The frame fills columns 1 to 29 and
// rows 3 to 27, and the shadow 's' repeats its right and bottom edges one pixel further out, in
// column 30 and row 28. Both sizes share kWindowInks, so a letter added here must be added there.
const char* const kProgramWindowLarge[32] = {
    "................................",
    "................................",
    "................................",
    ".kkkkkkkkkkkkkkkkkkkkkkkkkkkkk..",
    ".kbbbbbbbbbbbbbbbbbbbbbbbbbbbks.",
    ".kbbbbbbbbbbbbbbbbgggbbgggbbbks.",
    ".kbbbbbbbbbbbbbbbbgggbbgggbbbks.",
    ".kbbbbbbbbbbbbbbbbgggbbgggbbbks.",
    ".kbbbbbbbbbbbbbbbbbbbbbbbbbbbks.",
    ".kkkkkkkkkkkkkkkkkkkkkkkkkkkkks.",
    ".kwwwwwwwwwwwwwwwwwwwwwwwwwwwks.",
    ".kwwwwwwwwwwwwwwwwwwwwwwwwwwwks.",
    ".kwggggggggwwwwwwwwwwwwwwwwwwks.",
    ".kwwwwwwwwwwwwwwwwwwwwwwwwwwwks.",
    ".kwwwwwwwwwwwwwwwwwwwwwwwwwwwks.",
    ".kwggggggggggggggggwwwwwwwwwwks.",
    ".kwwwwwwwwwwwwwwwwwwwwwwwwwwwks.",
    ".kwwwwwwwwwwwwwwwwwwwwwwwwwwwks.",
    ".kwggggggggggwwwwwwwwwwwwwwwwks.",
    ".kwwwwwwwwwwwwwwwwwwwwwwwwwwwks.",
    ".kwwwwwwwwwwwwwwwwwwwwwwwwwwwks.",
    ".kwggggggggggggggggggggwwwwwwks.",
    ".kwwwwwwwwwwwwwwwwwwwwwwwwwwwks.",
    ".kwwwwwwwwwwwwwwwwwwwwwwwwwwwks.",
    ".kwggggggggggggggwwwwwwwwwwwwks.",
    ".kwwwwwwwwwwwwwwwwwwwwwwwwwwwks.",
    ".kwwwwwwwwwwwwwwwwwwwwwwwwwwwks.",
    ".kkkkkkkkkkkkkkkkkkkkkkkkkkkkks.",
    "..sssssssssssssssssssssssssssss.",
    "................................",
    "................................",
    "................................"
};
// clang-format on

// The expand button's states: a triangle pointing right (collapsed) or down
// (expanded) on a raised button face; pressed, the face is sunken and the
// triangle one pixel further right and down.
constexpr INK kExpandButtonInks[] = {
    {'k', 0x000000},
    {'s', 0x808080},
    {'g', 0xC0C0C0},
    {'w', 0xFFFFFF},
};
// clang-format off
const char* const kCollapsedButton[16] = {
    "wwwwwwwwwwwwwwwk",
    "wgggggggggggggsk",
    "wgggggggggggggsk",
    "wgggggggggggggsk",
    "wgggggkgggggggsk",
    "wgggggkkggggggsk",
    "wgggggkkkgggggsk",
    "wgggggkkkkggggsk",
    "wgggggkkkgggggsk",
    "wgggggkkggggggsk",
    "wgggggkgggggggsk",
    "wgggggggggggggsk",
    "wgggggggggggggsk",
    "wgggggggggggggsk",
    "wssssssssssssssk",
    "kkkkkkkkkkkkkkkk",
};
// The raised button has a white top and left edge and a grey line inside the right and bottom
// ones. Here the whole border is black and the grey line lies inside the top and left, which makes
// the face look sunken. The triangle's left side moves from column 6, rows 4 to 10, to column 7,
// rows 5 to 11. Any change to the shape in one state has to be repeated in the other, or the
// triangle jumps when pressed.
const char* const kCollapsedButtonPressed[16] = {
    "kkkkkkkkkkkkkkkk",
    "kssssssssssssssk",
    "ksgggggggggggggk",
    "ksgggggggggggggk",
    "ksgggggggggggggk",
    "ksgggggkgggggggk",
    "ksgggggkkggggggk",
    "ksgggggkkkgggggk",
    "ksgggggkkkkggggk",
    "ksgggggkkkgggggk",
    "ksgggggkkggggggk",
    "ksgggggkgggggggk",
    "ksgggggggggggggk",
    "ksgggggggggggggk",
    "ksgggggggggggggk",
    "kkkkkkkkkkkkkkkk",
};
// The frame is the same as that of kCollapsedButton; only the triangle differs. It narrows
// downwards over rows 6 to 9 with widths of 7, 5, 3 and 1, from columns 4 to 10 down to the tip in
// column 7. Keeping the two frames alike means that only the triangle seems to turn when the state
// changes.
const char* const kExpandedButton[16] = {
    "wwwwwwwwwwwwwwwk",
    "wgggggggggggggsk",
    "wgggggggggggggsk",
    "wgggggggggggggsk",
    "wgggggggggggggsk",
    "wgggggggggggggsk",
    "wgggkkkkkkkgggsk",
    "wggggkkkkkggggsk",
    "wgggggkkkgggggsk",
    "wggggggkggggggsk",
    "wgggggggggggggsk",
    "wgggggggggggggsk",
    "wgggggggggggggsk",
    "wgggggggggggggsk",
    "wssssssssssssssk",
    "kkkkkkkkkkkkkkkk",
};
// The sunken frame is that of kCollapsedButtonPressed, and the triangle is that of kExpandedButton
// moved by one pixel each way: its top row goes from row 6, columns 4 to 10, to row 7, columns 5
// to 11, and its tip from (7, 9) to (8, 10). The four pictures have separate icon ids, 179 to 182,
// so the choice of state is a choice of id.
const char* const kExpandedButtonPressed[16] = {
    "kkkkkkkkkkkkkkkk",
    "kssssssssssssssk",
    "ksgggggggggggggk",
    "ksgggggggggggggk",
    "ksgggggggggggggk",
    "ksgggggggggggggk",
    "ksgggggggggggggk",
    "ksgggkkkkkkkgggk",
    "ksggggkkkkkggggk",
    "ksgggggkkkgggggk",
    "ksggggggkggggggk",
    "ksgggggggggggggk",
    "ksgggggggggggggk",
    "ksgggggggggggggk",
    "ksgggggggggggggk",
    "kkkkkkkkkkkkkkkk",
};
// clang-format on

// The macro folder: a yellow folder with a blue run mark on its front.
constexpr INK kMacroFolderInks[] = {
    {'.', kClearInk}, {'k', 0x006080}, {'y', 0x30B0E0}, {'Y', 0x60D8FF}, {'b', 0xC04000},
};
// clang-format off
const char* const kMacroFolderSmall[16] = {
    "................",
    "................",
    ".kkkkk..........",
    "kyyyyyk.........",
    "kyyyyyykkkkkkkk.",
    "kYYYYYYYYYYYYYYk",
    "kYYYYYbYYYYYYYYk",
    "kYYYYYbbYYYYYYYk",
    "kYYYYYbbbYYYYYYk",
    "kYYYYYbbbbYYYYYk",
    "kYYYYYbbbYYYYYYk",
    "kYYYYYbbYYYYYYYk",
    "kYYYYYbYYYYYYYYk",
    "kYYYYYYYYYYYYYYk",
    "kkkkkkkkkkkkkkkk",
    "................"
};
// clang-format on

// The keyboard map's small picture: a keyboard seen from above, grey keys
// on a dark case.
constexpr INK kKeyboardIconInks[] = {
    {'.', kClearInk}, {'k', 0x202020}, {'c', 0x606060}, {'w', 0xF0F0F0}, {'g', 0xB0B0B0},
};
// clang-format off
const char* const kKeyboardIconSmall[16] = {
    "................",
    "................",
    "................",
    "................",
    "kkkkkkkkkkkkkkkk",
    "kcccccccccccccck",
    "kcwgwgwgwgwgwgck",
    "kcccccccccccccck",
    "kccwgwgwgwgwgcck",
    "kcccccccccccccck",
    "kcwgccwwwwgcwgck",
    "kcccccccccccccck",
    "kkkkkkkkkkkkkkkk",
    "................",
    "................",
    "................",
};
// clang-format on

// The warning picture of the replace warnings: a black exclamation mark on
// a yellow triangle edged in black.
constexpr INK kWarningIconInks[] = {
    {'.', kClearInk},
    {'k', 0x000000},
    {'y', 0x00E0FF},
};
// clang-format off
const char* const kWarningIconSmall[16] = {
    "................",
    ".......kk.......",
    "......kyyk......",
    "......kyyk......",
    ".....kyyyyk.....",
    ".....kykkyk.....",
    "....kyykkyyk....",
    "....kyykkyyk....",
    "...kyyykkyyyk...",
    "...kyyykkyyyk...",
    "..kyyyyyyyyyyk..",
    "..kyyyykkyyyyk..",
    ".kyyyyykkyyyyyk.",
    ".kyyyyyyyyyyyyk.",
    "kkkkkkkkkkkkkkkk",
    "................",
};
// The large triangle is drawn anew to get smoother sides and is not the small one doubled. The
// exclamation mark is four pixels wide in rows 10 to 16 and two in rows 17 to 20, then two yellow
// rows separate it from the dot in rows 23 to 25. The small picture has a mark of even width with
// a gap of one row. Both use kWarningIconInks.
const char* const kWarningIconLarge[32] = {
    "................................",
    "................................",
    "...............kk...............",
    "...............kk...............",
    "..............kyyk..............",
    "..............kyyk..............",
    ".............kyyyyk.............",
    ".............kyyyyk.............",
    "............kyyyyyyk............",
    "............kyyyyyyk............",
    "...........kyykkkkyyk...........",
    "...........kyykkkkyyk...........",
    "..........kyyykkkkyyyk..........",
    "..........kyyykkkkyyyk..........",
    ".........kyyyykkkkyyyyk.........",
    ".........kyyyykkkkyyyyk.........",
    "........kyyyyykkkkyyyyyk........",
    ".......kyyyyyyykkyyyyyyyk.......",
    ".......kyyyyyyykkyyyyyyyk.......",
    "......kyyyyyyyykkyyyyyyyyk......",
    "......kyyyyyyyykkyyyyyyyyk......",
    ".....kyyyyyyyyyyyyyyyyyyyyk.....",
    ".....kyyyyyyyyyyyyyyyyyyyyk.....",
    "....kyyyyyyyyykkkkyyyyyyyyyk....",
    "....kyyyyyyyyykkkkyyyyyyyyyk....",
    "...kyyyyyyyyyykkkkyyyyyyyyyyk...",
    "...kyyyyyyyyyyyyyyyyyyyyyyyyk...",
    "..kyyyyyyyyyyyyyyyyyyyyyyyyyyk..",
    "..kyyyyyyyyyyyyyyyyyyyyyyyyyyk..",
    ".kkkkkkkkkkkkkkkkkkkkkkkkkkkkkk.",
    "................................",
    "................................",
};
// clang-format on

// The rename dialog's field marks: icon 397, a name tag lettered "Aa" (a
// glyph name), and 398, "U+" on a blue plate (a Unicode value).
constexpr INK kGlyphNameTagInks[] = {
    {'.', kClearInk}, {'k', 0x000000}, {'y', 0x80F0FF},  // pale yellow card (red in the low byte)
};
// These inks serve both sizes of icon 398. Colours hold red in the low byte, so 0x804000 splits
// into red 0x00, green 0x40 and blue 0x80; read the other way round it would be a brown. The area
// around the plate uses kClearInk instead of a grey, since an icon keeps its background
// transparent where the bitmaps in this module use the button face.
constexpr INK kUnicodeValueInks[] = {
    {'.', kClearInk},
    {'b', 0x804000},  // dark blue
    {'w', 0xFFFFFF},
};
// clang-format off
const char* const kGlyphNameTagSmall[16] = {
    "................",
    "................",
    "................",
    "....kkkkkkkkkkkk",
    "...kyyyyyyyyyyyk",
    "..kyyykyyyyyyyyk",
    ".kyyykykyyyyyyyk",
    ".kyykyyykykkkyyk",
    ".k.ykyyykyyyykyk",
    ".kyykkkkkyykkkyk",
    ".kyykyyykykyykyk",
    "..kykyyykyykkkyk",
    "...kyyyyyyyyyyyk",
    "....kkkkkkkkkkkk",
    "................",
    "................",
};
// This is the small tag at twice the scale, so one small pixel becomes a block of 2 x 2. The top
// edge in small row 3 becomes rows 6 and 7, and the hole, the clear pixel at column 2 of row 8,
// becomes columns 4 and 5 of rows 16 and 17. The hole is drawn with '.', so whatever lies behind
// the icon shows through it. An edit to one size should be carried to the other.
const char* const kGlyphNameTagLarge[32] = {
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "........kkkkkkkkkkkkkkkkkkkkkkkk",
    "........kkkkkkkkkkkkkkkkkkkkkkkk",
    "......kkyyyyyyyyyyyyyyyyyyyyyykk",
    "......kkyyyyyyyyyyyyyyyyyyyyyykk",
    "....kkyyyyyykkyyyyyyyyyyyyyyyykk",
    "....kkyyyyyykkyyyyyyyyyyyyyyyykk",
    "..kkyyyyyykkyykkyyyyyyyyyyyyyykk",
    "..kkyyyyyykkyykkyyyyyyyyyyyyyykk",
    "..kkyyyykkyyyyyykkyykkkkkkyyyykk",
    "..kkyyyykkyyyyyykkyykkkkkkyyyykk",
    "..kk..yykkyyyyyykkyyyyyyyykkyykk",
    "..kk..yykkyyyyyykkyyyyyyyykkyykk",
    "..kkyyyykkkkkkkkkkyyyykkkkkkyykk",
    "..kkyyyykkkkkkkkkkyyyykkkkkkyykk",
    "..kkyyyykkyyyyyykkyykkyyyykkyykk",
    "..kkyyyykkyyyyyykkyykkyyyykkyykk",
    "....kkyykkyyyyyykkyyyykkkkkkyykk",
    "....kkyykkyyyyyykkyyyykkkkkkyykk",
    "......kkyyyyyyyyyyyyyyyyyyyyyykk",
    "......kkyyyyyyyyyyyyyyyyyyyyyykk",
    "........kkkkkkkkkkkkkkkkkkkkkkkk",
    "........kkkkkkkkkkkkkkkkkkkkkkkk",
    "................................",
    "................................",
    "................................",
    "................................",
};
// The plate covers columns 1 to 14 of rows 2 to 13, with its corner pixels left clear to round it.
// The "U" stands in columns 3 to 7 of rows 4 to 10, and the plus is five pixels each way, centred
// at column 11 of row 7. The letters are white ink and not gaps, so they stay white on any
// background.
const char* const kUnicodeValueSmall[16] = {
    "................",
    "................",
    "..bbbbbbbbbbbb..",
    ".bbbbbbbbbbbbbb.",
    ".bbwbbbwbbbbbbb.",
    ".bbwbbbwbbbwbbb.",
    ".bbwbbbwbbbwbbb.",
    ".bbwbbbwbwwwwwb.",
    ".bbwbbbwbbbwbbb.",
    ".bbwbbbwbbbwbbb.",
    ".bbbwwwbbbbbbbb.",
    ".bbbbbbbbbbbbbb.",
    ".bbbbbbbbbbbbbb.",
    "..bbbbbbbbbbbb..",
    "................",
    "................",
};
// The small plate at twice the scale, pixel for pixel. The bar of the plus shows the mapping:
// columns 9 to 13 of small row 7 become columns 18 to 27 of rows 14 and 15 here. Each row
// therefore comes in an identical pair, and an edit has to change both rows of the pair to keep
// the strokes even.
const char* const kUnicodeValueLarge[32] = {
    "................................",
    "................................",
    "................................",
    "................................",
    "....bbbbbbbbbbbbbbbbbbbbbbbb....",
    "....bbbbbbbbbbbbbbbbbbbbbbbb....",
    "..bbbbbbbbbbbbbbbbbbbbbbbbbbbb..",
    "..bbbbbbbbbbbbbbbbbbbbbbbbbbbb..",
    "..bbbbwwbbbbbbwwbbbbbbbbbbbbbb..",
    "..bbbbwwbbbbbbwwbbbbbbbbbbbbbb..",
    "..bbbbwwbbbbbbwwbbbbbbwwbbbbbb..",
    "..bbbbwwbbbbbbwwbbbbbbwwbbbbbb..",
    "..bbbbwwbbbbbbwwbbbbbbwwbbbbbb..",
    "..bbbbwwbbbbbbwwbbbbbbwwbbbbbb..",
    "..bbbbwwbbbbbbwwbbwwwwwwwwwwbb..",
    "..bbbbwwbbbbbbwwbbwwwwwwwwwwbb..",
    "..bbbbwwbbbbbbwwbbbbbbwwbbbbbb..",
    "..bbbbwwbbbbbbwwbbbbbbwwbbbbbb..",
    "..bbbbwwbbbbbbwwbbbbbbwwbbbbbb..",
    "..bbbbwwbbbbbbwwbbbbbbwwbbbbbb..",
    "..bbbbbbwwwwwwbbbbbbbbbbbbbbbb..",
    "..bbbbbbwwwwwwbbbbbbbbbbbbbbbb..",
    "..bbbbbbbbbbbbbbbbbbbbbbbbbbbb..",
    "..bbbbbbbbbbbbbbbbbbbbbbbbbbbb..",
    "..bbbbbbbbbbbbbbbbbbbbbbbbbbbb..",
    "..bbbbbbbbbbbbbbbbbbbbbbbbbbbb..",
    "....bbbbbbbbbbbbbbbbbbbbbbbb....",
    "....bbbbbbbbbbbbbbbbbbbbbbbb....",
    "................................",
    "................................",
    "................................",
    "................................",
};
// clang-format on

// The font window's picture (210): a sheet with a title bar over a grid of
// letter cells, one cell empty.
constexpr INK kFontWindowInks[] = {
    {'.', kClearInk}, {'k', 0x000000}, {'n', 0x800000}, {'w', 0xFFFFFF}, {'b', 0xFF0000},
};
// The font window bar's label (307): a green tag with a hole and a line of
// text, for the caption the cells show.
constexpr INK kBarLabelInks[] = {
    {'.', kClearInk},
    {'k', 0x000000},
    {'w', 0xFFFFFF},
    {'g', 0x90E090},  // light green (red in the low byte)
};
// clang-format off
const char* const kFontWindowSmall[16] = {
    "................",
    ".kkkkkkkkkkkkk..",
    ".knnnnnnnnnnnk..",
    ".kkkkkkkkkkkkk..",
    ".kwbwkbbwkwbbk..",
    ".kbbbkbbbkbwwk..",
    ".kbwbkbbbkwbbk..",
    ".kkkkkkkkkkkkk..",
    ".kwbbkwbwkbbwk..",
    ".kbwwkbbbkbbbk..",
    ".kwbbkbwbkbbbk..",
    ".kkkkkkkkkkkkk..",
    ".kbbwkwbbkwwwk..",
    ".kbbbkbwwkwwwk..",
    ".kbbbkwbbkwwwk..",
    ".kkkkkkkkkkkkk..",
};
// The small picture doubled in both directions. The empty cell, columns 10 to 12 of small rows 12
// to 14, becomes columns 20 to 25 of rows 24 to 29. The inks are shared: 'n' (0x800000) is the
// darker blue of the title bar and 'b' (0xFF0000) the bright blue of the letters, both blue
// because the low byte is red.
const char* const kFontWindowLarge[32] = {
    "................................",
    "................................",
    "..kkkkkkkkkkkkkkkkkkkkkkkkkk....",
    "..kkkkkkkkkkkkkkkkkkkkkkkkkk....",
    "..kknnnnnnnnnnnnnnnnnnnnnnkk....",
    "..kknnnnnnnnnnnnnnnnnnnnnnkk....",
    "..kkkkkkkkkkkkkkkkkkkkkkkkkk....",
    "..kkkkkkkkkkkkkkkkkkkkkkkkkk....",
    "..kkwwbbwwkkbbbbwwkkwwbbbbkk....",
    "..kkwwbbwwkkbbbbwwkkwwbbbbkk....",
    "..kkbbbbbbkkbbbbbbkkbbwwwwkk....",
    "..kkbbbbbbkkbbbbbbkkbbwwwwkk....",
    "..kkbbwwbbkkbbbbbbkkwwbbbbkk....",
    "..kkbbwwbbkkbbbbbbkkwwbbbbkk....",
    "..kkkkkkkkkkkkkkkkkkkkkkkkkk....",
    "..kkkkkkkkkkkkkkkkkkkkkkkkkk....",
    "..kkwwbbbbkkwwbbwwkkbbbbwwkk....",
    "..kkwwbbbbkkwwbbwwkkbbbbwwkk....",
    "..kkbbwwwwkkbbbbbbkkbbbbbbkk....",
    "..kkbbwwwwkkbbbbbbkkbbbbbbkk....",
    "..kkwwbbbbkkbbwwbbkkbbbbbbkk....",
    "..kkwwbbbbkkbbwwbbkkbbbbbbkk....",
    "..kkkkkkkkkkkkkkkkkkkkkkkkkk....",
    "..kkkkkkkkkkkkkkkkkkkkkkkkkk....",
    "..kkbbbbwwkkwwbbbbkkwwwwwwkk....",
    "..kkbbbbwwkkwwbbbbkkwwwwwwkk....",
    "..kkbbbbbbkkbbwwwwkkwwwwwwkk....",
    "..kkbbbbbbkkbbwwwwkkwwwwwwkk....",
    "..kkbbbbbbkkwwbbbbkkwwwwwwkk....",
    "..kkbbbbbbkkwwbbbbkkwwwwwwkk....",
    "..kkkkkkkkkkkkkkkkkkkkkkkkkk....",
    "..kkkkkkkkkkkkkkkkkkkkkkkkkk....",
};
// The tag's pointed end is on the left, with the hole in columns 5 and 6 of rows 6 and 7. Unlike
// the hole of the glyph name tag, this one is filled with white ink and ringed in black, so the
// background does not show through. The text is two black strokes, in rows 6 and 8. There is only
// this size: the entry for 307 in kIcons leaves its large picture as an empty PIXEL_ART.
const char* const kBarLabelSmall[16] = {
    "................",
    "................",
    "................",
    "....kkkkkkkkkkkk",
    "...kgggggggggggk",
    "..kggkkggggggggk",
    ".kggkwwkgkkkkkgk",
    ".kggkwwkgggggggk",
    "..kggkkgkkkkkggk",
    "...kgggggggggggk",
    "....kkkkkkkkkkkk",
    "................",
    "................",
    "................",
    "................",
    "................",
};
// clang-format on

constexpr ICON_RESOURCE kIcons[] = {
    {179, PIXEL_ART{16, 16, kCollapsedButton, kExpandButtonInks}, PIXEL_ART{}},
    {180, PIXEL_ART{16, 16, kCollapsedButtonPressed, kExpandButtonInks}, PIXEL_ART{}},
    {181, PIXEL_ART{16, 16, kExpandedButton, kExpandButtonInks}, PIXEL_ART{}},
    {182, PIXEL_ART{16, 16, kExpandedButtonPressed, kExpandButtonInks}, PIXEL_ART{}},
    {210, PIXEL_ART{16, 16, kFontWindowSmall, kFontWindowInks},
     PIXEL_ART{32, 32, kFontWindowLarge, kFontWindowInks}},
    {307, PIXEL_ART{16, 16, kBarLabelSmall, kBarLabelInks}, PIXEL_ART{}},
    {385, PIXEL_ART{16, 16, kMacroFolderSmall, kMacroFolderInks}, PIXEL_ART{}},
    {397, PIXEL_ART{16, 16, kGlyphNameTagSmall, kGlyphNameTagInks},
     PIXEL_ART{32, 32, kGlyphNameTagLarge, kGlyphNameTagInks}},
    {398, PIXEL_ART{16, 16, kUnicodeValueSmall, kUnicodeValueInks},
     PIXEL_ART{32, 32, kUnicodeValueLarge, kUnicodeValueInks}},
    {2001, PIXEL_ART{16, 16, kWarningIconSmall, kWarningIconInks},
     PIXEL_ART{32, 32, kWarningIconLarge, kWarningIconInks}},
    {16931, PIXEL_ART{16, 16, kProgramWindowSmall, kWindowInks},
     PIXEL_ART{32, 32, kProgramWindowLarge, kWindowInks}},
    {16995, PIXEL_ART{16, 16, kKeyboardIconSmall, kKeyboardIconInks}, PIXEL_ART{}},
};

// The brush list's strip: one 60 x 14 picture per brush, stacked from the
// top: small round, large round, square, flat, and the two slanted nibs,
// each its shape on the left and a zigzag stroke made with it.
constexpr INK kBrushStripInks[] = {
    {'.', 0xFFFFFF},
    {'#', 0x000000},
};
// clang-format off
const char* const kBrushStripRows[84] = {
    "............................................................",
    "............................................................",
    "............................................................",
    "............................................................",
    "............................####............####............",
    "...........................######..........######...........",
    "........##................########........########..........",
    "........##..............#####..#####....#####..#####........",
    ".......................#####....#####..#####....#####.......",
    "......................####........########........####......",
    ".....................####..........######..........####.....",
    ".....................###............####............###.....",
    "............................................................",
    "............................................................",
    "............................................................",
    "............................................................",
    "...........................#####...........#####............",
    "..........................#######.........#######...........",
    ".........................#########.......#########..........",
    ".......###.............#############...#############........",
    "......#####...........###############.###############.......",
    "......#####..........#################################......",
    "......#####.........#########.###############.#########.....",
    ".......###.........#########...#############...#########....",
    "...................#######.......#########.......#######....",
    "...................######.........#######.........######....",
    "....................####...........#####...........####.....",
    "............................................................",
    "............................................................",
    "............................................................",
    "..........................#######.........#######...........",
    ".........................#########.......#########..........",
    "........................###########.....###########.........",
    "......#####...........###############.###############.......",
    "......#####..........#################################......",
    "......#####.........###################################.....",
    "......#####........#####################################....",
    "......#####........##########.###############.##########....",
    "...................########.....###########.....########....",
    "...................#######.......#########.......#######....",
    "...................######.........#######.........######....",
    "............................................................",
    "............................................................",
    "............................................................",
    "............................................................",
    "............................................................",
    ".........................#########.......#########..........",
    "........................###########.....###########.........",
    ".......................#############...#############........",
    ".....#######.........#################################......",
    "....................########...#############...########.....",
    "...................########.....###########.....########....",
    "..................########.......#########.......########...",
    "............................................................",
    "............................................................",
    "............................................................",
    "............................................................",
    "............................................................",
    "..............................###.............###...........",
    ".............................#####...........#####..........",
    "............................#######.........#######.........",
    "..........#...............###########.....###########.......",
    ".........##..............#############...#############......",
    "........##..............###############.###############.....",
    ".......##..............####..##############..###########....",
    "......##..............####....############....##########....",
    ".....................###........########........#######.....",
    "....................###..........######..........#####......",
    "...................###............####............###.......",
    "............................................................",
    "............................................................",
    "............................................................",
    "..........................####............####..............",
    ".........................######..........######.............",
    "........................########........########............",
    "......##..............############....############..........",
    ".......##............##############..##############.........",
    "........##..........###########.###############.####........",
    ".........##........###########...#############...####.......",
    "..........#.........#########.....###########.....####......",
    ".....................######.........#######.........###.....",
    "......................####...........#####...........###....",
    ".......................##.............###.............##....",
    "............................................................",
};
// clang-format on

// Toolbar button lists: version 1, images of 16 x 15 pixels, then the count
// and the command ids (0 is a separator).
// clang-format off
constexpr uint16_t kStandardBar[] = {1, 16, 15, 10,
    57600, 57601, 57603, 33003, 0, 57635, 57634, 57637, 0, 57607};
// The count of 20 covers the separators as well: 16 commands and 4 zeros. The ten commands from
// 32830 onwards are the same ten as in the Operations sub-menu of the main frame's Tools menu,
// grouped differently, so a command renumbered there must be renumbered here too.
constexpr uint16_t kToolsBar[] = {1, 16, 15, 20,
    32847, 33291, 32903, 32850, 0, 32863, 32864, 0, 32830, 32918, 32987, 32994, 0,
    33046, 33048, 32817, 32818, 0, 32822, 32831};
// The count is 13: ten commands and three separators. The ids need no order, as the value 437
// among the five-digit ones shows; the buttons follow the order of the list. Inserting or removing
// an entry, a zero included, means changing the count in the fourth place as well.
constexpr uint16_t kMacroBar[] = {1, 16, 15, 13,
    33235, 33357, 0, 437, 34189, 33359, 33190, 33191, 0, 33192, 0, 33193, 34206};
// Nine entries, of which two are separators, so the bar has seven buttons. The first, 33001, is
// the command that the Font menu and the font window's context menu call "Font Info...", which
// lets the button and the menu items share one handler id.
constexpr uint16_t kFontWindowBar[] = {1, 16, 15, 9,
    33001, 0, 32944, 33208, 32974, 33060, 33209, 0, 33176};
// The smallest of the lists: the count 4 stands for three commands and the separator after the
// first. With the four header values the array has eight elements, and that relation, length equal
// to count plus four, holds for each toolbar list here.
constexpr uint16_t kKerningPanelBar[] = {1, 16, 15, 4,
    33486, 0, 33204, 33363};
// Thirteen entries: eleven commands and two separators. The ids are those of main menu items:
// 32990 and 32991 open the new edit and metrics windows from the Window menu, and the other nine
// are panel items of the View menu. The Output and Primitives panels, 163 and 32977, have menu
// items but no button in this list.
constexpr uint16_t kPanelsBar[] = {1, 16, 15, 13,
    32990, 32991, 0, 33242, 33221, 33202, 33263, 33272, 32946, 33376, 0, 32955, 32945};
// Ten entries with one separator, which splits the nine commands into six and three. The list
// begins with 16902 before 16901: position in the array sets the order of the buttons, not the
// size of the id, so sorting these values would rearrange the bar.
constexpr uint16_t kButtonImageEditorBar[] = {1, 16, 15, 10,
    16902, 16901, 16903, 16904, 16905, 16906, 0, 16907, 16908, 16909};
// clang-format on

constexpr TOOLBAR_RESOURCE kToolbars[] = {
    {128, kStandardBar},     {190, kToolsBar},  {252, kFontWindowBar},          {315, kMacroBar},
    {369, kKerningPanelBar}, {429, kPanelsBar}, {16138, kButtonImageEditorBar},
};

// The main frame's shortcuts (accelerator table 128): Ctrl+R runs the macro
// (the macro editor's text when its panel shows), Shift+Alt+0 to
// Shift+Alt+9 run the macros assigned to those keys (commands 10140 to
// 10149).
constexpr uint16_t kMacroRunCommand = 33342;
// The command for a digit key is this value plus the digit, so the ten ids from 10140 to 10149
// must stay consecutive and free for this use. Shift+Alt+0 gives 10140 and Shift+Alt+7 gives
// 10147. Moving the base moves the whole block, and whatever handles the commands has to move with
// it.
constexpr uint16_t kFirstMacroShortcutCommand = 10140;
// The 11 is one entry for Ctrl+R plus ten for the digits. put writes six bytes per entry, 66 in
// all, so kAccelEntryBytes has to agree with that layout. When a shortcut is added, raise the 11
// first: a write past the end of the array is not allowed in a constant expression, so a size that
// is too small stops the build instead of damaging memory.
constexpr size_t kMainFrameAccelBytes = 11 * ui::kAccelEntryBytes;

// Builds the accelerator table as raw bytes by calling put once per shortcut, in order, into an
// array of fixed size. Writing byte by byte, instead of copying a struct, fixes the order and
// leaves no room for compiler padding. Ctrl+R takes offsets 0 to 5 and the digit d starts at
// offset 6 + 6 * d, so Shift+Alt+7 starts at 48. The function has no input and is meant to be
// evaluated during compilation.
constexpr std::array<uint8_t, kMainFrameAccelBytes> MainFrameAccelBytes() {
  // The empty braces set each byte to zero before the first write, so no element is without a
  // value when the array becomes a constant. A read of an unset byte would make the constant
  // invalid.
  std::array<uint8_t, kMainFrameAccelBytes> bytes{};
  // The position of the next byte to write. It is shared by all calls of put through the capture
  // by reference and only moves forward, which is why the entries end up in the order of the calls
  // with no gaps between them.
  size_t at = 0;
  // Appends one entry and leaves at on the start of the next. The lambda is const, yet it can
  // change bytes and at because it captures them by reference. It makes no check of the room left;
  // kMainFrameAccelBytes has to allow for each call. Ctrl+R shows the result: the flags, 0, 0x52,
  // 0x00, 0x3E, 0x82.
  const auto put = [&](uint8_t flags, uint16_t key, uint16_t command) {
    // The modifier bits and the virtual key bit are combined by the caller and fit into this one
    // byte.
    bytes[at++] = flags;
    // The second byte of an entry is written as zero and carries nothing. It must still be
    // written: it puts the key at offset 2 and the command at offset 4, and without it the
    // following fields and entries would all shift by one byte.
    bytes[at++] = 0;
    // The key is stored low byte first. The cast keeps the lower eight bits, which for 'R' are
    // 0x52.
    bytes[at++] = uint8_t(key);
    // The high byte of the key. It is zero for the letter and the digits used here, since their
    // codes lie below 256, but the field is 16 bits wide and needs both bytes.
    bytes[at++] = uint8_t(key >> 8);
    // The command is also stored low byte first. For 33342, which is 0x823E, this writes 0x3E; for
    // 10140, which is 0x279C, it writes 0x9C.
    bytes[at++] = uint8_t(command);
    // The high byte completes the entry: 0x82 for 33342 and 0x27 for the whole digit block, as
    // 10140 to 10149 run from 0x279C to 0x27A5 without a carry into this byte.
    bytes[at++] = uint8_t(command >> 8);
  };
  // With the virtual key flag the value is a key code and not a character. The Windows codes for
  // letters equal the upper-case ASCII letters, so the literal has to be 'R' (0x52). A lower-case
  // 'r' would be 0x72, which is the code of F3. Holding Shift does not belong to this shortcut, as
  // only the control flag is set.
  put(ui::kAccelVirtualKey | ui::kAccelControl, 'R', kMacroRunCommand);
  // One entry per digit, from 0 to 9. The virtual key codes of the digits in the main key row are
  // '0' to '9' in ASCII, so adding the digit to '0' gives the key and adding it to the base gives
  // the command: digit 3 pairs key 0x33 with 10143. The sums are computed as int, hence the casts
  // back to 16 bits. The numeric keypad has other codes and is not covered.
  for (uint16_t digit = 0; digit < 10; ++digit)
    put(ui::kAccelVirtualKey | ui::kAccelShift | ui::kAccelAlt, uint16_t('0' + digit),
        uint16_t(kFirstMacroShortcutCommand + digit));
  // By now put has run 11 times and at stands at 66. If the array were larger than that, the
  // remaining bytes would stay zero and form entries without a key or command, so the size should
  // match the number of calls exactly.
  return bytes;
}
// Declaring the result constexpr forces the function to run in the compiler, which is what turns a
// wrong table size into a build error. The named array also has static storage, so the bytes exist
// for the whole run of the program and kAccelerators can refer to them.
constexpr std::array<uint8_t, kMainFrameAccelBytes> kMainFrameAccels = MainFrameAccelBytes();

// The table id 128 is also the id of the main frame's menu and of the standard toolbar. That is no
// clash, because each kind of resource has its own list in MODULE_RESOURCES. A second table would
// be added here in ascending order of id.
constexpr ACCELERATOR_RESOURCE kAccelerators[] = {
    {128, kMainFrameAccels},
};

// Bitmaps of the program's own dialogs. The reset button of the axis
// interpolation dialog (475): the straight line a curve goes back to, with
// an arrow bending back; the grey is the button face, which the buttons map
// to the system's.
constexpr INK kResetLineInks[] = {
    {'.', 0xC0C0C0},
    {'k', 0x000000},
    {'b', 0x800000},
};

// clang-format off
const char* const kResetLineRows[15] = {
    "................",
    "....bbbb.......k",
    "...b....b.....k.",
    "..b......b...k..",
    "..b......b..k...",
    "bbbbb...b..k....",
    ".bbb......k.....",
    "..b......k......",
    "........k.......",
    ".......k........",
    "......k.........",
    ".....k..........",
    "....k...........",
    "...k............",
    "................",
};
// clang-format on

// The keyboard map's buttons: a printer with a sheet coming out (16993) and
// two overlapping pages (16994), over the light grey that the framework's
// loader turns into the button face.
constexpr INK kKeyMapButtonInks[] = {
    {'.', 0xC0C0C0}, {'k', 0x000000}, {'w', 0xFFFFFF}, {'g', 0xC0C0C0},
    {'d', 0x808080}, {'y', 0x00FFFF}, {'b', 0x800000},
};
// clang-format off
const char* const kKeyMapPrintRows[15] = {
    "................",
    "....kkkkkkkk....",
    "....kwwwwwwk....",
    "....kwkkkkwk....",
    "....kwwwwwwk....",
    "..kkkkkkkkkkkk..",
    ".kggggggggggggk.",
    ".kggggggggggygk.",
    ".kddddddddddddk.",
    ".kggggggggggggk.",
    ".kkkkwwwwwwkkkk.",
    "....kwkkkkwk....",
    "....kwwwwwwk....",
    "....kkkkkkkk....",
    "................",
};
// The page behind is edged in black and fills rows 0 to 8 from column 0; the page in front is
// edged in dark blue, starts at column 6 and hides the other's lower right part down to row 13. Of
// the shared inks the picture uses only '.', 'k', 'w' and 'b'; the rest belong to the printer.
// Both pictures are 16 x 15 pixels, like the images of the toolbar lists.
const char* const kKeyMapCopyRows[15] = {
    "kkkkkkk.........",
    "kwwwwwkk........",
    "kwkkkwkwk.......",
    "kwwwwwkkkk......",
    "kwkkkkwwwk......",
    "kwwwwkkkkkkk....",
    "kwkkkkbwwwwbb...",
    "kwwwwwbwkkwbwb..",
    "kkkkkkbwwwwbbbb.",
    "......bwkkkkkwb.",
    "......bwwwwwwwb.",
    "......bwkkkkkwb.",
    "......bwwwwwwwb.",
    "......bbbbbbbbb.",
    "................",
};
// clang-format on

// The mark between the font window bar's caption and encoding choices
// (447): a small triangle pointing from the one to the other, on the button
// face.
constexpr INK kBarMarkInks[] = {
    {'.', 0xC0C0C0},
    {'s', 0x808080},
};
// clang-format off
const char* const kBarMarkRows[10] = {
    "........",
    "..s.....",
    "..ss....",
    "..sss...",
    "..ssss..",
    "..ssss..",
    "..sss...",
    "..ss....",
    "..s.....",
    "........",
};
// clang-format on

// The pictures of the program's own controls and dialogs.
constexpr BITMAP_RESOURCE kOwnBitmaps[] = {
    {447, PIXEL_ART{8, 10, kBarMarkRows, kBarMarkInks}},
    {475, PIXEL_ART{16, 15, kResetLineRows, kResetLineInks}},
    {565, PIXEL_ART{60, 84, kBrushStripRows, kBrushStripInks}},
    {16993, PIXEL_ART{16, 15, kKeyMapPrintRows, kKeyMapButtonInks}},
    {16994, PIXEL_ART{16, 15, kKeyMapCopyRows, kKeyMapButtonInks}},
};

}  // namespace

// Collects the lists of the program into one object on the first call and hands out the same
// object from then on. Tables that are already complete and in order are assigned directly, while
// icons and bitmaps come from several sources and are first merged and sorted into vectors.
// Callers get a const reference that stays valid until the program's statics are destroyed, so
// they may keep it but must not use it from code that runs later than that.
const MODULE_RESOURCES& ProgramResources() {
  // The lambda is called at once and its result initialises the static, so the merging is done
  // only once. The language guarantees that if several threads arrive together, one builds the
  // object and the others wait. The lambda must not call ProgramResources itself, directly or
  // through one of the list functions, since entering the initialisation of a static again is
  // undefined.
  static const MODULE_RESOURCES program = [] {
    // The object is filled as an ordinary local because the static it becomes is const and could
    // not be assigned field by field afterwards.
    MODULE_RESOURCES r;
    r.name = "program";
    // The strings are taken over as ProgramTexts returns them. No sorting is done here, so the
    // order by id has to be kept where the texts are listed.
    r.texts = ProgramTexts();
    // The program's icons and the dialogs' own, merged in order of id.
    static const std::vector<ICON_RESOURCE> icons = [] {
      // kIcons is constexpr and cannot be rearranged, so its 12 entries are copied into a vector
      // that can grow and be sorted. The copy is of the entries, and the pixel rows they name stay
      // in the static arrays above.
      std::vector<ICON_RESOURCE> all(std::begin(kIcons), std::end(kIcons));
      // The start and the end of the range come from two separate calls. They form one range only
      // as long as both calls refer to the same storage, so ActionPanelIcons must not be changed
      // to build and return a new container each time.
      all.insert(all.end(), ActionPanelIcons().begin(), ActionPanelIcons().end());
      // After the append the ids are in two runs that may overlap, so the whole vector is sorted,
      // not just joined. Only the id is compared, and std::sort does not keep the order of equal
      // elements: with the same id in both sources it would be unspecified which comes first. Ids
      // therefore have to be unique across the two lists.
      std::sort(all.begin(), all.end(),
                [](const ICON_RESOURCE& a, const ICON_RESOURCE& b) { return a.id < b.id; });
      // The local vector is moved or built in place into the static icons, so the entries are not
      // copied a second time.
      return all;
    }();
    // The vector is a static and not a local of the outer lambda, so its elements outlive the
    // return of r, whatever r keeps of them. It is const and is not changed after this, which
    // means pointers to its elements stay valid.
    r.icons = icons;
    // Cursors come from a single table, so there is nothing to merge. The order by id is the one
    // in which kCursors is written, and no code here would correct an entry put in the wrong
    // place.
    r.cursors = kCursors;
    // The pictures drawn by their generator, the framework's, the toolbars'
    // button images and the controls' and dialogs' own, merged in order of
    // id.
    static const std::vector<BITMAP_RESOURCE> bitmaps = [] {
      // Each part is a view of a list owned elsewhere, so building this array copies no pictures.
      // The order of the parts does not matter for the result, as the sort below arranges the
      // entries by id. A further source is merged by adding its function here; the counting and
      // copying loops both run over this array and pick it up without other changes.
      const std::span<const BITMAP_RESOURCE> parts[] = {
          ProgramBitmaps(),     FrameworkBitmaps(),    ToolbarBitmaps(),      CustomizeBitmaps(),
          ClassDialogBitmaps(), RenameDialogBitmaps(), PickerDialogBitmaps(), FindDialogBitmaps(),
          ShopDialogBitmaps(),  EnvelopeBitmaps(),     TransformBitmaps(),    kOwnBitmaps,
      };
      // Room for all first: one allocation, and no copy into storage that a
      // later insert would have to grow.
      size_t total = 0;
      // The first pass only adds up the sizes. PickerDialogBitmaps, for example, contributes 2 and
      // kOwnBitmaps 5, while a part that is empty adds nothing and is harmless in both loops.
      for (const auto& part : parts)
        total += part.size();
      // The vector starts empty and receives copies, since the sources are const and cannot be
      // sorted in place or across their borders.
      std::vector<BITMAP_RESOURCE> all;
      // This sets the capacity and leaves the size at zero, which the push_back calls below depend
      // on. With resize in its place there would be total blank entries first and the real ones
      // after them, and the blanks would be sorted in among the pictures.
      all.reserve(total);
      // The second pass goes over the same parts in the same order as the first, so it appends
      // exactly total entries and the reserved room is enough. The entries are copied one by one;
      // the pixel rows behind them are not touched.
      for (const auto& part : parts)
        for (const BITMAP_RESOURCE& bitmap : part)
          all.push_back(bitmap);
      // The sort is needed because the id ranges of the parts interleave. The picker's 499 and 500
      // are appended before the program's own 447, 475 and 565, and end up between 475 and 565. As
      // with the icons, equal ids from two parts would land in an unspecified order, so an id may
      // be used by one part only.
      std::sort(all.begin(), all.end(),
                [](const BITMAP_RESOURCE& a, const BITMAP_RESOURCE& b) { return a.id < b.id; });
      // The finished vector becomes the static bitmaps. Nothing is added after this point, so its
      // elements keep their addresses.
      return all;
    }();
    // As with the icons, the source is a static vector, so the entries remain available after the
    // enclosing lambda has returned.
    r.bitmaps = bitmaps;
    // The seven bars come straight from kToolbars, already in order from 128 to 16138. The arrays
    // they name carry their own header and count, and nothing is checked or decoded here.
    r.toolbars = kToolbars;
    // This holds the single table built at compile time. Its content is still raw bytes at this
    // point, in the layout that put writes, and whoever loads the table has to read it with the
    // same layout.
    r.accelerators = kAccelerators;
    // The menus are also passed on undecoded, as flat item lists. Their nesting is worked out
    // later, when ReadMenuResource walks a list, so a missing end flag in a menu does not show up
    // here but as a failed load of that one menu.
    r.menus = ProgramMenus();
    // The lists are complete before the object leaves the lambda, so no caller can see it half
    // filled.
    return r;
  }();
  // Each call returns the same object, so addresses taken from it can be compared and stored.
  // After the first call this line is nearly all that the function costs, which makes it cheap
  // enough to call for each lookup.
  return program;
}

}  // namespace res
