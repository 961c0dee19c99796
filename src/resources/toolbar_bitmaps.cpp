// The toolbars' button images, the main window's and the document windows':
// for each toolbar resource a bitmap of the same id holding one 16 x 15 image
// per button (separators have none), side by side in the order of the
// toolbar's commands. The toolbar takes image i for its i-th button, so a
// strip must change with its button list.
// tools/preview-pixel-art shows the strips enlarged, image by image.
//
// 128, Standard toolbar (128 x 15):
//   0 57600 New Font: a page with a folded corner and a letter A
//   1 57601 Open Font: an open folder
//   2 57603 Save: a floppy disk
//   3 33003 Save All: two floppy disks
//   4 57635 Cut: scissors
//   5 57634 Copy: two written pages
//   6 57637 Paste: a clipboard with a written sheet
//   7 57607 Print: a printer with its paper
//
// 190, Tools toolbar (256 x 15):
//   0 32847 Edit: a pen nib
//   1 33291 Sketch: a pencil
//   2 32903 VectorPaint: a brush
//   3 32850 Meter: a ruler under a measuring arrow
//   4 32863 Prev glyph: an arrow to the left
//   5 32864 Next glyph: an arrow to the right
//   6 32830 Transform: a shape in a frame of handles
//   7 32918 Interpolate: a light and a bold letter O overlapping
//   8 32987 Position bitmap: a pixel picture with a move cross
//   9 32994 Envelope: a grid bent by its envelope, with corner nodes
//  10 33046 Curve: a curve between two nodes with its handles
//  11 33048 Set: a node in a cross hair
//  12 32817 Reverse contours: two arrows round a circle, each the other way
//  13 32818 Set startpoints: a contour with its first node marked and an arrow
//  14 32822 Type 1 hinting: stems with their hint marks on an alignment zone
//  15 32831 TrueType hinting: a glyph on a pixel grid with a link arrow
//
// 216, the glyph window's Paint bar (224 x 15):
//   0 40082 Freeform selection: a dashed loop with its tail
//   1 40089 Pen: a yellow pencil drawing
//   2 40084 Round brush: a round blot
//   3 40085 Flat line: a broad slanted stroke
//   4 40086 Polygon: an outline of straight sides
//   5 40088 Ellipse: an ellipse
//   6 40087 Rectangle: a rectangle
//   7 40081 Text stroke: a letter T
//   8 40083 Empty colour: an empty swatch struck through in red
//   9 40080 Auto colour: a swatch half white, half black
//  10 40097 Black colour: a black swatch
//  11 40096 White colour: a white swatch
//  12 40090 Brush width: three rules, thin to thick
//  13 40014 Stroke: a stroke swelling and tapering
//
// 250, the metrics window's toolbar (192 x 15):
//   0 33100 Open Metrics: an open folder with two red sidebearing lines
//   1 33101 Save Metrics: a floppy disk with two red sidebearing lines
//   2 33103 Quick Save: a floppy disk with a yellow flash
//   3 33104 Quick Open: an open folder with a yellow flash
//   4 33105 Auto: a letter A between red sidebearing lines, with a spark
//   5 33106 Reset Kerning: the letters AV over a red cross
//   6 33125 Kerning dialog: the letters AV over a small dialog
//   7 33553 Expand class kerning: a bracketed pair opening into a row
//   8 32863 Prev: an arrow to the left
//   9 32864 Next: an arrow to the right
//  10 32944 the bar's place: empty (the macro bar covers it)
//  11 33363 Right to left: lines of text over an arrow to the left
//
// 251, the glyph window's toolbar (80 x 15):
//   0 32944 the bar's place: empty (the bar covers it)
//   1 32851 Zoom in: a magnifier with a plus
//   2 32852 Zoom out: a magnifier with a minus
//   3 32853 Undo: an arrow turning back to the left
//   4 32854 Redo: the same arrow turning to the right
//
// 252, the font window's toolbar (112 x 15):
//   0 33001 Font Info: a page with a folded corner and a letter i
//   1 32944 the bar's place: empty (the bar covers it)
//   2 33208 Names mode: a sheet with lines of names
//   3 32974 Unicode ranges: a letter U with a plus over a rule
//   4 33060 Codepages: a table of cells with letters
//   5 33209 Index mode: a number sign
//   6 33176 Save Encoding: a floppy disk whose label is a list
//
// 315, Macro toolbar (160 x 15):
//   0 33235 Macro tool: a scroll
//   1 33357 Tools list: a list of tools with a drop-down mark
//   2   437 Macro folder icon: a folder with a run mark
//   3 34189 Macro folders: two folders
//   4 33359 Macro programs: a page of a script
//   5 33190 Run: a run triangle
//   6 33191 Stop: a stop square
//   7 33192 Edit macro: a page of a script with a pencil
//   8 33193 Reset macro: a circular arrow
//   9 34206 Assign to keyboard: an arrow into a keyboard
//
// 406, the sketch tool's "Sketch" bar (96 x 15):
//   0 40039 Show Outline: an outlined letter O
//   1 40034 Show Marks: a contour with dark red direction arrows
//   2 40040 New sketch: a blank page with a yellow star
//   3 40041 Import Sketch: a green arrow going into a page with a sketched stroke
//   4 40044 Replace outline: a sketched stroke, a red arrow and an outlined square
//   5 40043 Add to outline: an outlined contour with a green plus
//
// 407, the Fonts panel's toolbar (96 x 15):
//   0 33303 Font Info: a page with a blue letter i
//   1 33302 Close: a red cross
//   2 33362 Append glyphs: a letter A with a green plus
//   3 33309 Macros Menu: a written page with a green run mark
//   4 33304 Open Project: an open folder
//   5 33305 Save Project: a floppy disk
//
// 412, the glyph window's Edit bar (160 x 15):
//   0 40035 Edit: the arrow pointer
//   1 40025 Erase: an eraser over a line
//   2 40021 Knife: a blade with its handle
//   3 40013 Magic wand: a wand with a yellow spark
//   4 40036 Add corner: a corner with its square node, and a plus
//   5 40038 Add curve: an arch with its round node, and a plus
//   6 40037 Add tangent: a line running into a curve at a diamond node, and a plus
//   7 40045 Rotate: a circling arrow
//   8 40046 Scale: a small box grown into a large one
//   9 40047 Slant: a slanted box over an arrow
//
// 429, Panels toolbar (176 x 15):
//   0 32990 New Edit Window: a window showing a curve with its nodes and handles
//   1 32991 New Metrics Window: a window showing two glyphs between side bearing lines
//   2 33242 Editing Layers panel: a panel with three stacked layers
//   3 33221 Macro panel: a panel with a run mark and lines of a script
//   4 33202 OpenType panel: a panel with two glyphs becoming one
//   5 33263 Preview panel: a panel with an eye
//   6 33272 Collection/Classes panel: a panel with a bracketed group of glyphs
//   7 32946 Fonts panel: a panel with a list of fonts, one chosen
//   8 33376 Map panel: a panel with a grid of glyph cells, one chosen
//   9 32955 Axis panel: a panel with two sliders
//  10 32945 Masters panel: a panel with a light and a bold stem
//
// 435, the Anchors panel's toolbar (32 x 15):
//   0 33313 Add anchor: an anchor with a small green plus
//   1 33363 Right to left: lines of text over an arrow to the left
//
// 436, the Font Map panel's toolbar (48 x 15), drawn like the same commands
// elsewhere:
//   0 32851 Zoom in: a magnifier with a plus
//   1 33385 Codepage mode: a table of cells with letters
//   2 33382 Update: a circular arrow
//
// 448, the Type 1 hinting tool's bar (64 x 15):
//   0 40010 Autoreplace: two stems between red hint edges, with a yellow spark
//   1 40050 Preview: a window showing a letter A
//   2 40011 Horizontal 3-stem: three horizontal stems with blue hint marks
//   3 40012 Vertical 3-stem: three vertical stems with blue hint marks
//
// 449, the OpenType preview panel's toolbar (80 x 15):
//   0 33430 Preview Options: a dialog with two check boxes and their labels
//   1 33429 Waterfall: one letter in three growing sizes on a red baseline
//   2 33482 Print waterfall: a printer with its paper, as Print
//   3 33204 Preview metrics: a letter between blue side lines on a red baseline
//   4 33363 Right-to-left: lines of text over an arrow to the left
//
// The ground of every image is the button face grey: the image list maps it,
// with black, the shadow grey and white, to the system's current 3D colours,
// so the ground becomes the bar's face. The drawings use a small palette of
// plain colours besides, written in the drawing layer's order (red in the
// low byte).
#include "resources/program_resources.h"

namespace res {

namespace {

constexpr INK kToolbarInks[] = {
    {'.', 0xC0C0C0},  // button face
    {'k', 0x000000},  // black
    {'s', 0x808080},  // dark grey
    {'w', 0xFFFFFF},  // white
    {'n', 0x800000},  // navy
    {'b', 0xFF0000},  // blue
    {'m', 0x000080},  // dark red
    {'r', 0x0000FF},  // red
    {'g', 0x008000},  // dark green
    {'l', 0x00FF00},  // green
    {'t', 0x808000},  // teal
    {'y', 0x00FFFF},  // yellow
    {'o', 0x008080},  // olive
    {'p', 0x800080},  // purple
};

// clang-format off
const char* const kStandardRows[15] = {
    "................................................kkkkkkkkkkk.....................kkkkkkk..............kkkkk......................",
    "..kkkkkkkk.......................kkkkkkkkkkkkkk.knkwwwwwknk........kk......kk...kwwwwwkk..........kkkkwsskkkk.......kkkkkkkk....",
    "..kwwwwwwkk......kkkk............kbkwwwwwwwwkbk.knkwwwwwknk........skk....kks...kwnnnwkwk........koookkkkkoook......kwwwwwwk....",
    "..kwwwwwwkwk....kooook...........kbkwwwwwwwwkbk.knkkkkkkknk.........kk....kk....kwwwwwkkkk.......koowwwwwwwook......kwnnnnwk....",
    "..kwwwwwwkwwk...koooookkkkkkk....kbkwsssssswkbk.knnnnkkkkkkkkkkk....skk..kks....kwnnnnkkkkkkk....kowwwwwwwwwok......kwwwwwwk....",
    "..kwwwwwwkkkkk..kooooooooooook...kbkwwwwwwwwkbk.knnnnkbkwwwwwkbk.....kk..kk.....kwwwwwkwwwwwkk...kowkkkkkkwwok....kkkkkkkkkkkk..",
    "..kwwwwnwwwwwk..koooookkkkkkkkkk.kbkwsssssswkbk.knnnnkbkwwwwwkbk.....skkkks.....kwnnnnkwnnnwkwk..kowwwwwwwwwok...kwwwwwwwwwwwwk.",
    "..kwwwnnnwwwwk..kooookyyyyyyyyyk.kbkkkkkkkkkkbk.knnnnkbkwssswkbk......kkkk......kwwwwwkwwwwwkkkk.kowkkkkkwwwok...kwsssssssssgsk.",
    "..kwwwnwnwwwwk..koookyyyyyyyyyk..kbbbbbbbbbbbbk.knnnnkbkwwwwwkbk......rkkr......kwnnnnkwnnnnnnwk.kowwwwwwwwwok...kssssssssssssk.",
    "..kwwnnwnnwwwk..kookyyyyyyyyyyk..kbbsssssssbbbk.knnnnkbkkkkkkkbk...rrrr..rrrr...kwwwwwkwwwwwwwwk.kowkkkkkkwwok...kkkkkkkkkkkkkk.",
    "..kwwnnnnnwwwk..kookyyyyyyyyyk...kbbswwssssbbbk.kkkkkkbbbbbbbbbk..rr..r..r..rr..kkkkkkkwnnnnnnwk.kowwwwwwwwwok...ksskwwwwwwkssk.",
    "..kwnnwwwnnwwk..kokyyyyyyyyyyk...kbbswwssssbbbk......kbbsssssbbk..r...r..r...r........kwwwwwwwwk.kowkkkkwwwwok...ksskwnnnnwkssk.",
    "..kwnnwwwnnwwk..kokyyyyyyyyyk....kbbswwssssbbbk......kbbswwssbbk..r...r..r...r........kwnnnnnnwk.koowwwwwwwook...kkkkwwwwwwkkkk.",
    "..kkkkkkkkkkkk..kkkkkkkkkkkkk....kkkkkkkkkkkkkk......kbbswwssbbk..rr.rr..rr.rr........kwwwwwwwwk.kooooooooooook......kkkkkkk....",
    ".....................................................kkkkkkkkkkk...rrr....rrr.........kkkkkkkkkk..kkkkkkkkkkkk..................",
};
const char* const kToolsRows[15] = {
    "....kkkkkkk.................kkk.............kkk.................................................................................kkkkkkkkkk..............................................k.......................................................................",
    "....knnnnnk................krrrk...........kmrrk.................................................kk....kk....kk....bbbb.........kwwwwwwwwk..........bbbbbbbb............................k............bbbbbb......kkk.......kkk....g..g....g..g......rrrrr.......",
    "....knnnnnk...............kssrk...........kmrrk..k............k.......k..................k.......kks.s.kks.s.kk...b....b........kwwkkkkwwk........bb..b..b..bb......bb....bb.........kkkkkk........bbbbbbbbbb....kkkkkkkkkkkkk....gggg....gggg.....r.....r......",
    "...kkkkkkkkk.............koysk...........kmrrk...k.r........r.k......kk..................kk.......s..........s...b......b.......kwkkwwkkwk......kk....b..b....kk....bb.kk.bb........kk..k.kk......bbb......bbb...kkk.......kkk....g..g....g..g.....r....rrr.....",
    "...kwwwwwwsk............koyyk...........kmrrk....krrrrrrrrrrrrk.....kbk..................kbk..........bb.........b......rrrr....kwkkwwkkwk......kkb...b..b...bkk....skkkkkks.......kk...k..kk.....bb........bb....k.........k.....kkkkkkkkkkkk..sssssssssrssssss",
    "...kwwwwwwsk...........koyyk...........kmrrk.....k.r........r.k....kbbbkkkkkkk...kkkkkkkkbbbk.....s..bbbb....s...b.....rrrrrr...kwwkkkkwwk........bbbbbbbbbbbb......kk....kk.......k..kkkkk.k...bbbbbb......bb....k.........k.....kkkkkkkkkkkk..s..skkskks..s..s",
    "...kwwwkwwsk..........koyyk...........kmrrk......k............k...kbbbbbbbbbbk...kbbbbbbbbbbbk.......bbbbbb......b....rrr..rrr..kwwwwwwwwk.r......b...b..b...b.....sk......ks.....kk..krrrk.kk...bbbb.............k.........k.....kkkk....kkkk..s..skkskks..s..s",
    "...kwwkskwsk.........koyyk...........kswrk.......................kbbbbbbbbbbbk...kbbbbbbbbbbbbk..kkbbbbbbbbb.kk..b....rrb...rr..kwwwwwwwwkrrr.....b...b..b...b.....kk......kk....kkkkkkrrrkkkkkk..bb........rr....k.....r...k.....kkkk....kkkk..ssssssssssssssss",
    "....kwwkwsk.........koyyk...........kkwwk.......kkkkkkkkkkkkkkkk..kbbbbbbbbbbk...kbbbbbbbbbbbk...kk.bbbbbbb..kk...b...rr....rr..kkkkkkkkkk.r......bbbbbbbbbbbb.....k........k.....kk..krrrk.kk.............rrrr...k.....rr..k.....kkkk....kkkk..s..skkskks..s..s",
    "....kwwkwsk........koyyk............kkkk........kykykykykykykyok...kbbbkkkkkkk...kkkkkkkkbbbk.....s..bbbbb...s.....bbbrr....rr..........r..r..r...b...b..b...b.....k........k......k..kkkkk.k.....rr......rrrrrr..k.rrrrrrr.k.....kkkk....kkkk..s..skkskks..s..s",
    ".....kwkwk.........kyyk............kkkk.........kykyyykyyykyyyok....kbk..................kbk..........bbb.............rr....rr.........rrrrrrrrrkkb...b..b...bkk..kk........kk.....kk...k..kk.....rr........rr..ggggg...rr..k.....kkkk....kkkk..ssssssssssssssss",
    ".....kwksk........kwkk............kkk...........kykyyykyyykyyyok.....kk..................kk.......s....b.....s........rrr..rrr..........r..r..r.kk....b..b....kk.rrr........rrr.....kk..k.kk......rrr......rrr..glllg...r..kkk....kkkk....kkkk..skkskkskkskks..s",
    "......kkk.........kk..............kk............kyyyyyyyyyyyyyok......k..................k.......kks.s.kks.s.kk........rrrrrr..............r......bb..b..b..bb...rrr........rrr......kkkkkk........rrrrrrrrrr...glllgkkkkkkkkk..bbbbbbbbbbbbbbbbskkskkskkskks..s",
    "......kkk........k...............k..............kkkkkkkkkkkkkkkk.................................kk....kk....kk.........rrrr..............rrr.......bbbbbbbb.....rrr........rrr.........k............rrrrrr.....glllg......kkk..bbbbbbbbbbbbbbbbssssssssssssssss",
    ".......k...................................................................................................................................r............................................k.......................ggggg...........................................",
};
const char* const kFontWindowRows[15] = {
    "................................................................................................................",
    "..kkkkkkkkk......................kkkkkkkkkkkkkk.................kkkkkkkkkkkkkkk..................kkkkkkkkkkkkkk.",
    "..kwwwwwwwkk.....................kwwwwwwwwwwwwk..bb...bb........kwwwwkwwwwkwwwk.....gg....gg.....knkwwwwwwwwknk.",
    "..kwwwbbwwkwk....................kwnnwnnnnwwwwk..bb...bb........kwrwwkwwgwkwbwk.....gg....gg.....knkwnnnnnnwknk.",
    "..kwwwbbwwkkkk...................kwwwwwwwwwwwwk..bb...bb....b...kwrwwkwgwwkbwbk...gggggggggggg...knkwwwwwwwwknk.",
    "..kwwwwwwwwwwk...................kwnnnwnnwwwwwk..bb...bb....b...kkkkkkkkkkkkkkk...gggggggggggg...knkwnnnnnwwknk.",
    "..kwwbbbbwwwwk...................kwwwwwwwwwwwwk..bb...bb..bbbbb.kwwwwkwwwwkwwwk....gg....gg......knkwwwwwwwwknk.",
    "..kwwwwbbwwwwk...................kwnnwnnnnnnwwk..bb...bb....b...kwbwwkwrrwkwgwk....gg....gg......knnkkkkkkkknnk.",
    "..kwwwwbbwwwwk...................kwwwwwwwwwwwwk..bb...bb....b...kwbbwkwwrwkwggk..gggggggggggg....knnnnnnnnnnnnk.",
    "..kwwwwbbwwwwk...................kwnnnnwnnnwwwk..bb...bb........kkkkkkkkkkkkkkk..gggggggggggg....knnkkkkkkkknnk.",
    "..kwwwwbbwwwwk...................kwwwwwwwwwwwwk...bbbbb.........kwwwwkwwwwkwwwk...gg....gg.......knnkwwkkkkknnk.",
    "..kwwbbbbbbwwk...................kwnnwnnnwwwwwk.................kwgwwkwbwwkwrwk...gg....gg.......knnkwwkkkkknnk.",
    "..kwwwwwwwwwwk...................kwwwwwwwwwwwwk..kkkkkkkkkkkkkk.kwggwkwbbwkwrrk..................knnkwwkkkkknnk.",
    "..kkkkkkkkkkkk...................kkkkkkkkkkkkkk.................kkkkkkkkkkkkkkk...................kkkkkkkkkkkkk.",
    "................................................................................................................",
};
const char* const kMacroRows[15] = {
    "..kkkkkkkkkkkk...................................kkk..............kkkkkkkkk.....................................kkkkkkkkk...............b.............gggg......",
    ".kyyyyyyyyyyyyk.kkkkkkkkkkk.....................kyyyk.............kwwwwwwwkk.......gg...........................kwwwwwwwkk..............bb............gllg......",
    ".kooooooooooook.kwwwwwwwwwk......kkkkk..........kyyyykkkkkk.......kwwwwwwwkwk......glgg...........mmmmmmmmmmm...kwwwwwwwkwk...........bbbbb...........gllg......",
    "..kkkkkkkkkkkk..kwrrwkkkkwk.....kyyyyyk.........kyyyyyyyyyk.......kwppwwwwkkkk.....glllg..........mrrrrrrrrrm...kwppwwwwkkkk........bbbbbbbb.......ggggllgggg...",
    "...kwwwwwwwwk...kwrrwwwwwwk.....kyyyyyykkkkkkkk.kyyyykkkyyk.......kwwttttwwwwk.....gllllgg........mrrrrrrrrrm...kwwttttwwwwk..k....bbb..bbb.........gllllllg....",
    "...kwttttwwwk...kwwwwwwwwwk.....kyyyyyyyyyyyyyk.kyyykyyykyk.......kwwwwwwwwwwk.....gllllllg.......mrrrrrrrrrm...kwwwwwwwwwwk.krk...bb...bb...........gllllg.....",
    "...kwwwwwwwwk...kwllwkkkkwkkkkkkkyyyyyyyyyyyyyk.kyyykyyyykkkkkkk..kwwwtttttwwk.....glllllllgg.....mrrrrrrrrrm...kwwwtttttwwkkrrk..bb....b.............gllg......",
    "...kwwwttttwk...kwllwwwwwwk.kkk.kyyyyyggyyyyyyk.kyyykyyyyyyyyyyk..kwwwwwwwwwwk.....glllllllllg....mrrrrrrrrrm...kwwwwwwwwwwkoyrk..bb...................gg.......",
    "...kwwwwwwwwk...kwwwwwwwwwk..k..kyyyyyglgyyyyyk.kyyykyyyyyyyyyyk..kwwwttttwwwk.....glllllllgg.....mrrrrrrrrrm...kwwwttttwwkoyyk...bb........bb..kkkkkkkkkkkkkkkk",
    "...kwtttttwwk...kwbbwkkkwwk.....kyyyyygllgyyyyk.kkkkkyyyyyyyyyyk..kwwwwwwwwwwk.....gllllllg.......mrrrrrrrrrm...kwwwwwwwwkoyyk....bb........bb..kwwswwswwswwswwk",
    "...kwwwwwwwwk...kwbbwwwwwwk.....kyyyyyglgyyyyyk.....kyyyyyyyyyyk..kwppwwwwwwwk.....gllllgg........mrrrrrrrrrm...kwwwwwwwkoyyk......bb......bb...kssssssssssssssk",
    "..kkkkkkkkkkkk..kwwwwwwwwwk.....kyyyyyggyyyyyyk.....kyyyyyyyyyyk..kwwttttttwwk.....glllg..........mrrrrrrrrrm...kwwwwwwwkyyk.......bbb....bbb...kswwswwswwswwssk",
    ".kyyyyyyyyyyyyk.kkkkkkkkkkk.....kyyyyyyyyyyyyyk.....kyyyyyyyyyyk..kwwwwwwwwwwk.....glgg...........mmmmmmmmmmm...kkkkkkkkwkkk........bbbbbbbb....kssssssssssssssk",
    ".kooooooooooook.................kkkkkkkkkkkkkkk.....kkkkkkkkkkkk..kkkkkkkkkkkk.....gg..................................kk.............bbbb......ksswwwwwwwwwwssk",
    "..kkkkkkkkkkkk........................................................................................................k.........................kkkkkkkkkkkkkkkk",
};
const char* const kPanelsRows[15] = {
    "................................................................................................................................................................................",
    "kkkkkkkkkkkkkkk.kkkkkkkkkkkkkkk..kkkkkkkkkkkkkk..kkkkkkkkkkkkkk..kkkkkkkkkkkkkk..kkkkkkkkkkkkkk..kkkkkkkkkkkkkk..kkkkkkkkkkkkkk..kkkkkkkkkkkkkk..kkkkkkkkkkkkkk..kkkkkkkkkkkkkk.",
    "knnnnnnnnnwkwkk.knnnnnnnnnwkwkk..kssssssssswswk..kssssssssswswk..kssssssssswswk..kssssssssswswk..kssssssssswswk..kssssssssswswk..kssssssssswswk..kssssssssswswk..kssssssssswswk.",
    "kkkkkkkkkkkkkkk.kkkkkkkkkkkkkkk..kkkkkkkkkkkkkk..kkkkkkkkkkkkkk..kkkkkkkkkkkkkk..kkkkkkkkkkkkkk..kkkkkkkkkkkkkk..kkkkkkkkkkkkkk..kkkkkkkkkkkkkk..kkkkkkkkkkkkkk..kkkkkkkkkkkkkk.",
    "kwwwwwwwwwwwwwk.kwwwwwwwwwwwwwk..kwwwrrrrrrrrwk..kwwwwwwwwwwwwk..kwwwwwwwwwwwwk..kwwwwwwwwwwwwk..kwwwwwwwwwwwwk..kwwkwwwwwwwwwk..kssssssssssssk..kwwwwwwwwwwwwk..kwwwwwwwwwwwwk.",
    "kwbsssrrrsssbwk.kwrwwwwrwwwwrwk..kwwrrrrrrrrwwk..kwgwwwwwwwwwwk..kwkwkwwwwkkkwk..kwwwwkkkkwwwwk..kwkkwwwwwwkkwk..kwkkkwnnnnnnwk..kswwswwswwswsk..kwwwnnnwwwwwwk..kwkkkkwwkkkkwk.",
    "kwwwwkrrrkwwwwk.kwrwkkwrwkkwrwk..kwrrrrrrrrwwwk..kwggwwwtttttwk..kwkwkwrwwkwkwk..kwwkkwbbwkkwwk..kwkwrrwllwwkwk..kwkwkwwwwwwwwk..kswwswwswwswsk..kwkknbnkkkkkwk..kwkwbkwwkrrkwk.",
    "kwwkkwwwwwkkwwk.kwrwkkwrwkkwrwk..kwwwllllllllwk..kwglgwwwwwwwwk..kwkwkwrrwkkkwk..kwkwwbnnbwwkwk..kwkwrrwllwwkwk..knnwnnnnnnnnnk..kssssssssssssk..kwwwnnnwwwwwwk..kwkwbkwwkrrkwk.",
    "kwkwwwwwwwwwkwk.kwrwkkwrwkkwrwk..kwwllllllllwwk..kwgllgwttttwwk..kwkwkrrrrkwkwk..kkwwwbnnbwwwkk..kwkwwwwwwwwkwk..knwwwnwwwwwnnk..kswwsbbsbwswsk..kwwwwwwwwwwwwk..kwkwbkwwkrrkwk.",
    "kwkwwwwwwwwwkwk.kwrwkkwrwkkwrwk..kwllllllllwwwk..kwglgwwwwwwwwk..kwkwkwrrwkwkwk..kwkwwbnnbwwkwk..kwkwbbwppwwkwk..knwnwnnnnnnnnk..kswwsbbsbwswsk..kwwwwwwwnnnwwk..kwkwbkwwkrrkwk.",
    "kwrrwwwwwwwrrwk.kbbbbbbbbbbbbbk..kwwwbbbbbbbbwk..kwggwwwtttttwk..kwkwkwrwwkwkwk..kwwkkwbbwkkwwk..kwkwbbwppwwkwk..kwwkwwwwwwwwwk..kssssssssssssk..kwkkkkkknbnkwk..kwkwbkwwkrrkwk.",
    "kwrrwwwwwwwrrwk.kwrwwwwrwwwwrwk..kwwbbbbbbbbwwk..kwgwwwwwwwwwwk..kwkwkwwwwkwkwk..kwwwwkkkkwwwwk..kwkkwwwwwwkkwk..kwkkkwnnnnwwwk..kswwswwswwswsk..kwwwwwwwnnnwwk..kwkkkkwwkkkkwk.",
    "kwwkwwwwwwwkwwk.kwwwwwwwwwwwwwk..kwbbbbbbbbwwwk..kwwwwwwwwwwwwk..kwwwwwwwwwwwwk..kwwwwwwwwwwwwk..kwwwwwwwwwwwwk..kwkwkwwwwwwwwk..kswwswwswwswsk..kwwwwwwwwwwwwk..kwwwwwwwwwwwwk.",
    "kwwwwwwwwwwwwwk.kwwwwwwwwwwwwwk..kwwwwwwwwwwwwk..kwwwwwwwwwwwwk..kwwwwwwwwwwwwk..kwwwwwwwwwwwwk..kwwwwwwwwwwwwk..kwwwwwwwwwwwwk..kwwwwwwwwwwwwk..kwwwwwwwwwwwwk..kwwwwwwwwwwwwk.",
    "kkkkkkkkkkkkkkk.kkkkkkkkkkkkkkk..kkkkkkkkkkkkkk..kkkkkkkkkkkkkk..kkkkkkkkkkkkkk..kkkkkkkkkkkkkk..kkkkkkkkkkkkkk..kkkkkkkkkkkkkk..kkkkkkkkkkkkkk..kkkkkkkkkkkkkk..kkkkkkkkkkkkkk.",
};
const char* const kGlyphWindowRows[15] = {
    "................................................................................",
    "....................kkkkk...........kkkkk.......................................",
    "...................kwwwwwk.........kwwwwwk..........n......................n....",
    "..................kwwwkwwwk.......kwwwwwwwk........nn......................nn...",
    "..................kwwwkwwwk.......kwwwwwwwk.......nnnnnnnnn..........nnnnnnnnn..",
    "..................kwkkkkkwk.......kwkkkkkwk......nnnnnnnnnnn........nnnnnnnnnnn.",
    "..................kwwwkwwwk.......kwwwwwwwk.......nnnnnnnnnnn......nnnnnnnnnnn..",
    "..................kwwwkwwwk.......kwwwwwwwk........nn......nnn....nnn......nn...",
    "...................kwwwwwk.........kwwwwwk..........n.......nn....nn.......n....",
    "....................kkkkkss.........kkkkkss.................nn....nn............",
    ".........................sks.............sks...............nnn....nnn...........",
    "..........................sks.............sks.............nnn......nnn..........",
    "...........................sks.............sks..........nnnn........nnnn........",
    "............................ss..............ss..................................",
    "................................................................................",
};
const char* const kMetricsWindowRows[15] = {
    ".............r.r..........................................yyk...................................................................................................................................",
    ".............r.r.kkkkkkkkkkkkkk..kkkkkkkkkkkkkk..........yyk.....r..........r.y.....k....k.....k....k....k.....k.kk.........kk..................................................................",
    ".kkkk........r.r.kbkwwwwwwwwkbk..kbkwwwwwwwwkbk..kkkk...yyyyk....r..........ryyy...k.k....k...k....k.k....k...k..k...bb.bb...k........k..................k........................kkkkkkkkkkkkk.",
    "kooook.......r.r.kbkwwwwwwwwkbk..kbkwwwwwwwwkbk.kooook....yk.....r....kk....r.y....k.k....k...k....k.k....k...k..k...bb.bb...k.......kk..................kk.....................................",
    "koooookkkkkkk....kbkwsssssswkbk..kbkwsssssswkbk.koooookkkykkk....r....kk....r.....k...k....k.k....k...k....k.k...k...........k......kbk..................kbk........................kkkkkkkkkkk.",
    "kooooooooooook...kbkwwwwwwwwkbk..kbkwwwwwwwwkbk.koooooookooook...r...k..k...r.....kkkkk....k.k....kkkkk....k.k...kk.........kk.....kbbbkkkkkkk...kkkkkkkkbbbk...................................",
    "koooookkkkkkkkkk.kbkwsssssswkbk..kbkwsssssswkbk.koooookkkkkkkkkk.r...k..k...r....k.....k....k....k.....k....k.........kkk.........kbbbbbbbbbbk...kbbbbbbbbbbbk..........................kkkkkkk.",
    "kooookyyyyyyyyyk.kbkkkkkkkkkkbk..kbkkkkkkkkkkbk.kooookyyyyyyyyyk.r..k....k..r....k.....k....k....k.....k....k.........kkk........kbbbbbbbbbbbk...kbbbbbbbbbbbbk.................................",
    "koookyyyyyyyyyk..kbbbbbbbbbbbbk..kbbbbbbbbbbbbk.koookyyyyyyyyyk..r..kkkkkk..r.....................kkkkkkkkkkkk......kkkkkkk.......kbbbbbbbbbbk...kbbbbbbbbbbbk........................k.........",
    "kookyyyyyyyyyyk..kbbsssssrsrbbk..kbbssssssyykbk.kookyyyyyyyyyyk..r.k......k.r..........r....r.....kwwwwwwwwwwk.......kkkkk.........kbbbkkkkkkk...kkkkkkkkbbbk........................kk.........",
    "kookyyyyyyyyyk...kbbswwssrsrbbk..kbbswwssyykbbk.kookyyyyyyyyyk...r.k......k.r...........r..r......kwsssssssswk........kkk...........kbk..................kbk........................krkkkkkkkk..",
    "kokyyyyyyyyyyk...kbbswwssrsrbbk..kbbswwsyyyykbk.kokyyyyyyyyyyk...rkk......kkr............rr.......kwwwwwwwwwwk.........k.............kk..................kk........................krrrrrrrrrk..",
    "kokyyyyyyyyyk....kbbswwssrsrbbk..kbbswwsssykbbk.kokyyyyyyyyyk....r..........r............rr.......kwsssssswwwk....bb.bb.bb.bb.........k..................k..........................krkkkkkkkk..",
    "kkkkkkkkkkkkk....kkkkkkkkkkkkkk..kkkkkkkkykkkkk.kkkkkkkkkkkkk....r..........r...........r..r......kkkkkkkkkkkk....bb.bb.bb.bb........................................................kk.........",
    "........................................k..............................................r....r.........................................................................................k.........",
};
const char* const kPaintRows[15] = {
    "................................................................................................................................................................................................................................",
    ".....k.k.k..................kk..................................................................................................................................................................................................",
    "...k.......k...............kyyk.......kkkk.................kkk........k...........................................kkkkkkkkkkkk.....kkkkkkkkkk......kkkkkkkkkk......kkkkkkkkkk......kkkkkkkkkk................................kk.",
    "..k.........k.............kyyyk.....kkkkkkkk..............kkk........k.k.............kkkkkk.......kkkkkkkkkkkk....kk...kk...kk.....k.......rk......kwwwwwwwkk......kkkkkkkkkk......kwwwwwwwwk.....kkkkkkkkkkkk.............kkkk.",
    ".............k...........kyyyk......kkkkkkkk.............kkk........k...k..........kk......kk.....k..........k....k....kk....k.....k......r.k......kwwwwwwkkk......kkkkkkkkkk......kwwwwwwwwk............................kkkkk..",
    "..k..........k..........kyyyk......kkkkkkkkkk...........kkk........k.....kkkkk....k..........k....k..........k.........kk..........k.....r..k......kwwwwwkkkk......kkkkkkkkkk......kwwwwwwwwk.....kkkkkkkkkkkk.........kkkkkk...",
    ".............k.........kyyyk.......kkkkkkkkkk..........kkk........k..........k...k............k...k..........k.........kk..........k....r...k......kwwwwkkkkk......kkkkkkkkkk......kwwwwwwwwk.....kkkkkkkkkkkk........kkkkk.....",
    "...k........k.........kyyyk........kkkkkkkkkk.........kkk........k...........k...k............k...k..........k.........kk..........k...r....k......kwwwkkkkkk......kkkkkkkkkk......kwwwwwwwwk........................kkkkk......",
    ".....k.k.k.k.........kyyyk.........kkkkkkkkkk........kkk..........k..........k...k............k...k..........k.........kk..........k..r.....k......kwwkkkkkkk......kkkkkkkkkk......kwwwwwwwwk.....kkkkkkkkkkkk......kkkk........",
    "......k.............kwyyk...........kkkkkkkk........kkk............k........k.....k..........k....k..........k.........kk..........k.r......k......kwkkkkkkkk......kkkkkkkkkk......kwwwwwwwwk.....kkkkkkkkkkkk.....kkk..........",
    ".....kk.............kwwk............kkkkkkkk.......kkk..............k......k.......kk......kk.....kkkkkkkkkkkk.........kk..........kr.......k......kkkkkkkkkk......kkkkkkkkkk......kwwwwwwwwk.....kkkkkkkkkkkk....kk............",
    ".....k.............kkkk...............kkkk........kkk................kkkkkkk.........kkkkkk...........................kkkk.........kkkkkkkkkk......kkkkkkkkkk......kkkkkkkkkk......kkkkkkkkkk....................k..............",
    "....kk.............kk...........................................................................................................................................................................................................",
    "..................k.............................................................................................................................................................................................................",
    "................................................................................................................................................................................................................................",
};
const char* const kSketchRows[15] = {
    "......kkkk...................................y..................................................",
    "....kkwwwwkk....................kkkkkkkkkk...y..........kkkkkkkk................kkkkkkkkkk......",
    "...kwwwkkwwwk..........m........kwwwwwwwwk..yyy.........kwwwwwwk................kwwwwwwwwk......",
    "..kwwwk..kwwwk.........mm.......kwwwwwwwwk.yyyyy........kwwwwwwk.....n....kkkkkkkwwwwwwwwk......",
    "..kwwk....kwwk...nnnnnnmmmnnnnn.kwwwwwwwwk..yyy.....g...kwwwwnwk....n.....kwwwwkkwwkkkkwwk......",
    ".kwwk......kwwk..n.....mm.....n.kwwwwwwwwk...y......gg..kwwwwnwk...n...r..kwwwwkkwwk..kwwk......",
    ".kwwk......kwwk..n.....m......n.kwwwwwwwwk...y..ggggggg.kwwwnwwk...n...rr.kwwwwkkwwkkkkwwk......",
    ".kwwk......kwwk..n............n.kwwwwwwwwk......ggggggggkwwwnwwk..n.rrrrrrkwwwwkkwwwwwwwwk......",
    ".kwwk......kwwk..n......m.....n.kwwwwwwwwk......ggggggg.kwwnwwwk..n....rr.kwwwwkkwwwwwwwwk..gg..",
    ".kwwk......kwwk..n.....mm.....n.kwwwwwwwwk..........gg..kwwnwwwk.n.....r..kwwwwkkkkkkkkkkk..gg..",
    "..kwwk....kwwk...nnnnnmmmnnnnnn.kwwwwwwwwk..........g...kwnwwwwk.n........kwwwwk..........gggggg",
    "..kwwwk..kwwwk.........mm.......kwwwwwwwwk..............kwnwwwwkn.........kkkkkk..........gggggg",
    "...kwwwkkwwwk...........m.......kwwwwwwwwk..............kwwwwwwk............................gg..",
    "....kkwwwwkk....................kwwwwwwwwk..............kkkkkkkk............................gg..",
    "......kkkk......................kkkkkkkkkk......................................................",
};
const char* const kEditRows[15] = {
    "...k............................................................................................................................................................",
    "...kk........................................k......y......................k...............k...............k.....................kkkkkkkkkkkkkk.................",
    "...kwk....................kk................kwk..y..y..y...................k...............k...............k.........nnnnn.......k............k.................",
    "...kwwk..................krrk..............kwwk...y.y.y..................kkkkk...........kkkkk...........kkkkk.....nn.....nn.....k.......nnnn.k........kkkkkkkk.",
    "...kwwwk................krrrrk............kwwk.....yyy.....................k...............k...............k......n.........n....k.........nn.k.......kwwwwwwk..",
    "...kwwwwk..............krrrrrrk..........kwwk....yyyyyyy...................k...............k...............k.....n...........n...k........n.n.k......kwwwwwwk...",
    "...kwwwwwk............kwkrrrrk..........kwwk.......yyy............k..............................................n...........n...kkkkkk..n..n.k.....kwwwwwwk....",
    "...kwwwwwwk..........kwwwkrrk..........kwwk.......y.y.ks..........k...................bbb.............b..........n.........nnnnn.kwwwwk.n.....k....kwwwwwwk.....",
    "...kwwwwwwwk........kwwwwwkk..........kskk.......y..y.kks.........k................kkbbbbbkk.........bbb.........n..........nnn..kwwwwkn......k...kwwwwwwk......",
    "...kwwwwkkkkk......kwwwwwk...........kkk............y..kks........k...............k...bbb...k...kkkkbbbbbk........n..........n...kwwwwk.......k..kkkkkkkk.......",
    "...kwwkwwk..........kwwwk...........kok.................kks......kkk.............k...........k.......bbb..k........nn............kwwwwk.......k.................",
    "...kwk.kwwk..........kwk...........kok...................kks.....kbk.............k...........k........b....k.........nnnnn.......kkkkkk.......k...nnnnnnnn......",
    "...kk...kwwk..........k...........kok.....................kks....kkkkkkkkkkkk...k.............k.............k....................k............k.........nnn.....",
    "...k....kwwk......................kk.......................kk................................................k...................kkkkkkkkkkkkkk...nnnnnnnn......",
    ".........kk.......ssssssssssss................................................................................k.................................................",
};
const char* const kAnchorsPanelRows[15] = {
    ".......kk....g..................",
    "......k..k..ggg.................",
    "......k..k...g....kkkkkkkkkkkkk.",
    ".......kk.......................",
    ".....kkkkkk.........kkkkkkkkkkk.",
    ".......kk.......................",
    ".......kk...............kkkkkkk.",
    ".......kk.......................",
    ".......kk.............k.........",
    ".k.....kk.....k......kk.........",
    ".kk....kk....kk.....krkkkkkkkk..",
    "..kk...kk...kk.....krrrrrrrrrk..",
    "...kkk.kk.kkk.......krkkkkkkkk..",
    ".....kkkkkk..........kk.........",
    "......................k.........",
};
const char* const kFontMapRows[15] = {
    "........................................b.......",
    "....kkkkk.......kkkkkkkkkkkkkkk.........bb......",
    "...kwwwwwk......kwwwwkwwwwkwwwk.......bbbbb.....",
    "..kwwwkwwwk.....kwrwwkwwgwkwbwk.....bbbbbbbb....",
    "..kwwwkwwwk.....kwrwwkwgwwkbwbk....bbb..bbb.....",
    "..kwkkkkkwk.....kkkkkkkkkkkkkkk....bb...bb......",
    "..kwwwkwwwk.....kwwwwkwwwwkwwwk...bb....b.......",
    "..kwwwkwwwk.....kwbwwkwrrwkwgwk...bb............",
    "...kwwwwwk......kwbbwkwwrwkwggk...bb........bb..",
    "....kkkkkss.....kkkkkkkkkkkkkkk...bb........bb..",
    ".........sks....kwwwwkwwwwkwwwk....bb......bb...",
    "..........sks...kwgwwkwbwwkwrwk....bbb....bbb...",
    "...........sks..kwggwkwbbwkwrrk.....bbbbbbbb....",
    "............ss..kkkkkkkkkkkkkkk.......bbbb......",
    "................................................",
};
const char* const kFontsPanelRows[15] = {
    "................................................................................................",
    "..kkkkkkkkk.........................kk...........kkkkkkkkkk......................kkkkkkkkkkkkk..",
    "..kwwwwwwwkk.......rr.......rr......kk...........kwwwwwwwwk......................knkwwwwwwwknk..",
    "..kwwwbbwwkwk......rrr.....rrr.....kkkk..........kwnnnnwwwk......kkkk............knkwwwwwwwknk..",
    "..kwwwbbwwkkkk......rrr...rrr......k..k..........kwwwwwwwwk.....kooook...........knkwwwwwwwknk..",
    "..kwwwwwwwwwwk.......rrr.rrr......kk..kk.........kwwnnnnnwk.....koooookkkkkkk....knkwwwwwwwknk..",
    "..kwwbbbbwwwwk........rrrrr.......kkkkkk.........kwwwwwwwwk.g...kooooooooooook...knnkkkkkkknnk..",
    "..kwwwbbbwwwwk.........rrr.......kk....kk........kwnnnwwwwk.gg..koooookkkkkkkkkk.knnnnnnnnnnnk..",
    "..kwwwbbbwwwwk........rrrrr......kk....kk..gg....kwwwwwwwwk.ggg.kooookyyyyyyyyk..knnkkkkkkknnk..",
    "..kwwwbbbwwwwk.......rrr.rrr....kkk....kkk.gg....kwwnnnnwwk.gg..koookyyyyyyyyk...knnkwwwkkknnk..",
    "..kwwwbbbwwwwk......rrr...rrr............gggggg..kwwwwwwwwk.g...kookyyyyyyyyk....knnkwwwkkknnk..",
    "..kwwbbbbbwwwk.....rrr.....rrr...........gggggg..kkkkkkkkkk.....kokyyyyyyyyk.....knnkwwwkkknnk..",
    "..kwwwwwwwwwwk.....rr.......rr.............gg...................kkkkkkkkkkk.......kkkkkkkkkkkk..",
    "..kkkkkkkkkkkk.............................gg...................................................",
    "................................................................................................",
};
const char* const kHintReplaceRows[15] = {
    "................kkkkkkkkkkkkkkkk................................",
    "..rrrrrrrrrrrr..knnnnnnnnnnnnnnk...b.............b..b.b..b.b..b.",
    "................kwwwwwwwwwwwwwwk..kkkkkkkkkkkk....kk...kk...kk..",
    "..kkk......kkk..kwwwwwwkwwwwwwwk..kkkkkkkkkkkk....kk...kk...kk..",
    "..kkk......kkk..kwwwwwkkkwwwwwwk...b..............kk...kk...kk..",
    "..kkk.yy...kkk..kwwwwwkkkwwwwwwk..................kk...kk...kk..",
    "..kkk..yy..kkk..kwwwwkkwkkwwwwwk...b..............kk...kk...kk..",
    "..kkk.yyyy.kkk..kwwwwkkwkkwwwwwk..kkkkkkkkkkkk....kk...kk...kk..",
    "..kkk..yy..kkk..kwwwkkwwwkkwwwwk..kkkkkkkkkkkk....kk...kk...kk..",
    "..kkk...yy.kkk..kwwwkkkkkkkwwwwk...b..............kk...kk...kk..",
    "..kkk......kkk..kwwkkwwwwwkkwwwk..................kk...kk...kk..",
    "..kkk......kkk..kwwkkwwwwwkkwwwk...b..............kk...kk...kk..",
    "................kwkkkkwwwkkkkwwk..kkkkkkkkkkkk....kk...kk...kk..",
    "..rrrrrrrrrrrr..kwwwwwwwwwwwwwwk..kkkkkkkkkkkk....kk...kk...kk..",
    "................kkkkkkkkkkkkkkkk...b............................",
};
const char* const kOpenTypePreviewRows[15] = {
    "................................................................................",
    ".kkkkkkkkkkkkkk............kkk......kkkkkkkk......b.........b...................",
    ".knnnnnnnnnnnnk...........kk.kk.....kwwwwwwk......b...kkk...b.....kkkkkkkkkkkkk.",
    ".kkkkkkkkkkkkkk...........kk.kk.....kwnnnnwk......b..kk.kk..b...................",
    ".kwwwwwwwwwwwwk...........kk.kk.....kwwwwwwk......b.kk...kk.b.......kkkkkkkkkkk.",
    ".kwkkkkwwwwwwwk.......kk..kkkkk...kkkkkkkkkkkk....b.kk...kk.b...................",
    ".kwkwwkwssssswk......k..k.kk.kk..kwwwwwwwwwwwwk...b.kk...kk.b...........kkkkkkk.",
    ".kwkkkkwwwwwwwk......k..k.kk.kk..kwsssssssssgsk...b.kkkkkkk.b...................",
    ".kwwwwwwwwwwwwk...k..kkkk.kk.kk..kssssssssssssk...b.kk...kk.b.........k.........",
    ".kwkkkkwwwwwwwk..k.k.k..k.kk.kk..kkkkkkkkkkkkkk...b.kk...kk.b........kk.........",
    ".kwkwgkwssssswk..kkk.k..k.kk.kk..ksskwwwwwwkssk...b.kk...kk.b.......krkkkkkkkk..",
    ".kwkkkkwwwwwwwk..k.k.k..k.kk.kk..ksskwnnnnwkssk.rrrrrrrrrrrrrrr....krrrrrrrrrk..",
    ".kwwwwwwwwwwwwk..................kkkkwwwwwwkkkk...b.........b.......krkkkkkkkk..",
    ".kkkkkkkkkkkkkk.rrrrrrrrrrrrrrrr.....kkkkkkk......b.........b........kk.........",
    "......................................................................k.........",
};
// clang-format on

constexpr BITMAP_RESOURCE kToolbarBitmaps[] = {
    {128, PIXEL_ART{128, 15, kStandardRows, kToolbarInks}},
    {190, PIXEL_ART{256, 15, kToolsRows, kToolbarInks}},
    {216, PIXEL_ART{224, 15, kPaintRows, kToolbarInks}},
    {250, PIXEL_ART{192, 15, kMetricsWindowRows, kToolbarInks}},
    {251, PIXEL_ART{80, 15, kGlyphWindowRows, kToolbarInks}},
    {252, PIXEL_ART{112, 15, kFontWindowRows, kToolbarInks}},
    {315, PIXEL_ART{160, 15, kMacroRows, kToolbarInks}},
    {406, PIXEL_ART{96, 15, kSketchRows, kToolbarInks}},
    {407, PIXEL_ART{96, 15, kFontsPanelRows, kToolbarInks}},
    {412, PIXEL_ART{160, 15, kEditRows, kToolbarInks}},
    {429, PIXEL_ART{176, 15, kPanelsRows, kToolbarInks}},
    {435, PIXEL_ART{32, 15, kAnchorsPanelRows, kToolbarInks}},
    {436, PIXEL_ART{48, 15, kFontMapRows, kToolbarInks}},
    {448, PIXEL_ART{64, 15, kHintReplaceRows, kToolbarInks}},
    {449, PIXEL_ART{80, 15, kOpenTypePreviewRows, kToolbarInks}},
};

}  // namespace

std::span<const BITMAP_RESOURCE> ToolbarBitmaps() {
  return kToolbarBitmaps;
}

}  // namespace res
