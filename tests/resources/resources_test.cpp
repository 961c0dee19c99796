/*
 * Tests the resource tables and their lookups: texts, cursors, icons, bitmaps and toolbar layouts,
 * held by the program itself or by a registered plug-in. A lookup takes an id and a module number,
 * and leaving the number out means the program. The plug-in built here deliberately shares some
 * ids with the program, so an answer taken from the wrong module shows up as a wrong value. Other
 * tests check that broken tables are refused at registration, that module numbers are not reused,
 * and that pictures, masks and toolbar words decode as drawn. The program's own toolbars are also
 * checked against their image strips.
 */
#include "resources/resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using res::kProgramModule;

// A plug-in's tables: some ids the program has too, some of its own.
constexpr res::TEXT_ENTRY kPluginTexts[] = {
    {1000, "Plug-in reverse"},
    {77777, "Only in the plug-in"},
};

// clang-format off
const char* const kArrowRows[32] = {
    "#...............................",
    "#W#.............................",
    "#WW#............................",
    "#WWW#...........................",
    "#WWWW#..........................",
    "#####i..........................",
    "................................", "................................",
    "................................", "................................",
    "................................", "................................",
    "................................", "................................",
    "................................", "................................",
    "................................", "................................",
    "................................", "................................",
    "................................", "................................",
    "................................", "................................",
    "................................", "................................",
    "................................", "................................",
    "................................", "................................",
    "................................", "...............................W",
};
// clang-format on
constexpr res::CURSOR_RESOURCE kPluginCursors[] = {{229, kArrowRows, 1, 2}};

// Maps the characters of the drawings to colours, with red in the low byte: 0x0000FF is red and
// 0xFF0000 is blue. The dot stands for a clear pixel.
constexpr res::INK kInks[] = {{'.', res::kClearInk}, {'r', 0x0000FF}, {'b', 0xFF0000}};
const char* const kLargeRows[] = {"rrr", "r.r", "rrr"};
const char* const kBitmapRows[] = {"rb", "br"};
// The small picture is left empty on purpose, to test what is given when the small size is asked
// for.
constexpr res::ICON_RESOURCE kPluginIcons[] = {{7, {}, {3, 3, kLargeRows, kInks}}};
constexpr res::BITMAP_RESOURCE kPluginBitmaps[] = {{128, {2, 2, kBitmapRows, kInks}}};

// Four header words come first: version 1, images 24 wide and 22 high, and 3 items. The items are
// command 500, a separator written as 0, and command 501.
constexpr uint16_t kPluginBar[] = {1, 24, 22, 3, 500, 0, 501};
constexpr res::TOOLBAR_RESOURCE kPluginToolbars[] = {{128, kPluginBar}};

res::MODULE_RESOURCES PluginTables() {
  res::MODULE_RESOURCES r;
  r.name = "test plug-in";
  r.texts = kPluginTexts;
  r.icons = kPluginIcons;
  r.cursors = kPluginCursors;
  r.bitmaps = kPluginBitmaps;
  r.toolbars = kPluginToolbars;
  return r;
}

// Registers the plug-in for one test and forgets it afterwards.
class PluginModule : public ::testing::Test {
 protected:
  // Every test of this fixture gets a new registration, and with it a new module number.
  void SetUp() override {
    tables_ = PluginTables();
    plugin_ = res::RegisterModule(&tables_);
    ASSERT_NE(plugin_, res::kNoModule);
    // If the plug-in were given the program's number, the tests that tell the two apart would
    // compare the program with itself.
    ASSERT_NE(plugin_, kProgramModule);
  }
  void TearDown() override { res::UnregisterModule(plugin_); }

  res::MODULE_RESOURCES tables_;
  res::ModuleId plugin_ = res::kNoModule;
};

TEST(ProgramResources, TablesAreSortedAndWhole) {
  EXPECT_TRUE(res::ModuleIsWellFormed(res::ProgramResources()));
  EXPECT_EQ(res::ModuleResources(kProgramModule), &res::ProgramResources());
  // The program's module is permanent, so the call must fail and leave its tables in place, as the
  // text lookup after it confirms.
  EXPECT_FALSE(res::UnregisterModule(kProgramModule));
  EXPECT_STREQ(res::LoadText(45000), "Flat curve");
  // A program cursor's hot spot lies on the picture, not on the screen behind.
  for (const res::CURSOR_RESOURCE& c : res::ProgramResources().cursors) {
    res::CURSOR_IMAGE image;
    ASSERT_TRUE(res::LoadCursorImage(c.id, &image)) << c.id;
    // A mask row has 32 pixels in 4 bytes, with the leftmost pixel in the highest bit. For a hot
    // spot at (15, 11) this reads byte 11 * 4 + 1 = 45 and shifts by 0. An AND bit of 0 means the
    // drawing covers the screen there.
    EXPECT_EQ((image.andMask[image.hotY * 4 + image.hotX / 8] >> (7 - image.hotX % 8)) & 1, 0)
        << c.id;
  }
  // Each toolbar's count covers its words exactly, so no id is left unread.
  for (const res::TOOLBAR_RESOURCE& bar : res::ProgramResources().toolbars)
    EXPECT_EQ(bar.words.size(), 4u + bar.words[3]) << bar.id;
}

// The main window's toolbars take their button images from the bitmap of the
// toolbar's id, image i for the i-th button that is not a separator; a strip
// that is short, or drawn with a colour outside the few the images keep to,
// shows wrong or missing buttons.
TEST(ProgramResources, MainToolbarsHaveAnImageForEveryButton) {
  // Colours in the drawing layer's order (red in the low byte).
  const std::set<uint32_t> palette = {
      0xC0C0C0,                      // button face
      0x000000, 0x808080, 0xFFFFFF,  // black, dark grey, white
      0x800000, 0xFF0000,            // navy, blue
      0x000080, 0x0000FF,            // dark red, red
      0x008000, 0x00FF00,            // dark green, green
      0x808000, 0x00FFFF,            // teal, yellow
      0x008080, 0x800080,            // olive, purple
  };
  struct Case {
    const char* bar;
    int32_t id;
    size_t buttons;
    // The button whose place a dialog on the bar covers: its image is left
    // bare (-1: none).
    int bareImage = -1;
  };
  const Case cases[] = {
      {"Standard", 128, 8},
      {"Tools", 190, 16},
      {"Paint", 216, 14},
      {"Glyph Window", 251, 5, 0},
      {"Font Window", 252, 7, 1},
      {"Macro", 315, 10},
      {"Sketch", 406, 6},
      {"Edit", 412, 10},
      {"Panels", 429, 11},
      {"Font Map", 436, 3},
  };
  for (const Case& c : cases) {
    res::TOOLBAR_LAYOUT bar;
    ASSERT_TRUE(res::LoadToolbarLayout(c.id, &bar)) << c.bar;
    // Separators are stored as command 0 and have no image, so they are left out. The Standard bar
    // has ten items, two of them separators, which leaves 8 buttons.
    const size_t buttons =
        bar.commands.size() - size_t(std::count(bar.commands.begin(), bar.commands.end(), 0));
    EXPECT_EQ(buttons, c.buttons) << c.bar;
    res::PICTURE p;
    ASSERT_TRUE(res::LoadBitmapPicture(c.id, &p)) << c.bar;
    EXPECT_EQ(p.height, 15) << c.bar;
    EXPECT_EQ(p.height, bar.imageHeight) << c.bar;
    // Fatal on a mismatch because the pixel index further down relies on this width. For the
    // Standard bar it is 16 * 8 = 128.
    ASSERT_EQ(p.width, int32_t(bar.imageWidth * buttons)) << c.bar;
    // The loops below step in literal sixteens, so another image width has to stop the test here.
    ASSERT_EQ(bar.imageWidth, 16) << c.bar;
    std::set<uint32_t> strange;
    size_t clear = 0;
    for (size_t k = 0; k < p.colors.size(); ++k) {
      // Strange colours are collected in a set, so a wrong colour is reported once however many
      // pixels have it.
      if (!palette.count(p.colors[k])) strange.insert(p.colors[k]);
      if (!p.opaque[k]) ++clear;
    }
    EXPECT_TRUE(strange.empty()) << c.bar << ": " << strange.size() << " colours off the palette";
    EXPECT_EQ(clear, 0u) << c.bar << ": the face grey, not a clear pixel, is the ground";
    // Every button has a drawing of its own: no image is bare face grey (a
    // slot left undrawn) and none is a copy of another in its strip.
    std::set<std::vector<uint32_t>> seen;
    // Cuts one button's image out of the strip, which is stored row by row over its full width. In
    // a strip 128 wide, image 1 starts at index 16, and its second row at 128 + 16 = 144.
    for (size_t i = 0; i < buttons; ++i) {
      std::vector<uint32_t> image;
      for (int32_t y = 0; y < p.height; ++y)
        for (int32_t x = 0; x < 16; ++x)
          image.push_back(p.colors[size_t(y) * size_t(p.width) + i * 16 + size_t(x)]);
      const bool drawn =
          std::any_of(image.begin(), image.end(), [](uint32_t v) { return v != 0xC0C0C0; });
      // The comparison works both ways: an ordinary image must have some pixel off the face grey,
      // and the one named as bare must have none. With -1 no index matches, so every image has to
      // be drawn.
      EXPECT_EQ(drawn, int(i) != c.bareImage) << c.bar << " image " << i;
      // The insertion fails if the same pixels were seen before in this strip. The set is made
      // anew for each bar, so different bars may share a drawing.
      EXPECT_TRUE(seen.insert(image).second) << c.bar << " image " << i << " repeats another";
    }
  }
}

TEST_F(PluginModule, EachLookupAnswersFromItsOwnModuleOnly) {
  struct Case {
    const char* meaning;
    int32_t id;
    bool inPlugin;
    const char* text;
  };
  const Case cases[] = {
      {"the program keeps its own text of a shared id", 1000, false, "Reverse all"},
      {"the plug-in gets its own text of a shared id", 1000, true, "Plug-in reverse"},
      {"the plug-in does not borrow the program's texts", 1001, true, ""},
      {"the program does not see the plug-in's texts", 77777, false, ""},
      {"the plug-in's own id", 77777, true, "Only in the plug-in"},
      {"an id nobody has gives an empty text", 45028, false, ""},
  };
  for (const Case& c : cases) {
    res::ModuleId module = c.inPlugin ? plugin_ : kProgramModule;
    EXPECT_STREQ(res::LoadText(c.id, module), c.text) << c.meaning;
    // HasText must agree with the text found: the cases that expect an empty string are those
    // where the module lacks the id.
    EXPECT_EQ(res::HasText(c.id, module), c.text[0] != '\0') << c.meaning;
  }

  // The two toolbars 128 stay apart too.
  res::TOOLBAR_LAYOUT bar;
  ASSERT_TRUE(res::LoadToolbarLayout(128, &bar, plugin_));
  EXPECT_EQ(bar.imageWidth, 24);
  EXPECT_EQ(bar.commands, (std::vector<uint16_t>{500, 0, 501}));
  // Loads into the layout that still holds the plug-in's bar, so the exact comparison of the
  // commands also shows that nothing of the earlier content is left.
  ASSERT_TRUE(res::LoadToolbarLayout(128, &bar));
  EXPECT_EQ(bar.version, 1);
  EXPECT_EQ(bar.imageWidth, 16);
  EXPECT_EQ(bar.imageHeight, 15);
  EXPECT_EQ(bar.commands,
            (std::vector<uint16_t>{57600, 57601, 57603, 33003, 0, 57635, 57634, 57637, 0, 57607}));
  // So do the two cursors 229.
  res::CURSOR_IMAGE cursor;
  ASSERT_TRUE(res::LoadCursorImage(229, &cursor, plugin_));
  EXPECT_EQ(cursor.hotX, 1);
  ASSERT_TRUE(res::LoadCursorImage(229, &cursor));
  EXPECT_EQ(cursor.hotX, 15);
  EXPECT_EQ(cursor.hotY, 11);
  // No module was registered under this number, and the lookup must fail rather than fall back on
  // the program's cursor 229.
  EXPECT_FALSE(res::LoadCursorImage(229, &cursor, plugin_ + 1000));
}

TEST_F(PluginModule, ModuleNumbersAreNeverGivenTwice) {
  res::ModuleId old = plugin_;
  ASSERT_TRUE(res::UnregisterModule(old));
  EXPECT_STREQ(res::LoadText(77777, old), "");
  EXPECT_EQ(res::ModuleResources(old), nullptr);
  // Stored in the fixture's member so that TearDown unregisters the new registration and not the
  // old number.
  plugin_ = res::RegisterModule(&tables_);
  EXPECT_NE(plugin_, old);
  // The same tables are registered again, yet the old number stays dead. A caller that kept it
  // cannot reach the newer module by accident.
  EXPECT_STREQ(res::LoadText(77777, old), "");
  EXPECT_STREQ(res::LoadText(77777, plugin_), "Only in the plug-in");
}

TEST(ModuleRegistration, RefusesTablesOutOfOrderOrBroken) {
  constexpr res::TEXT_ENTRY unsorted[] = {{2, "b"}, {1, "a"}};
  constexpr res::TEXT_ENTRY repeated[] = {{1, "a"}, {1, "b"}};
  // Only the first row is given, and it has 4 pixels instead of 32; the other 31 pointers are
  // null.
  const char* const shortRows[32] = {"...."};
  // The header promises 3 items but only 2 words follow it.
  constexpr uint16_t countPastEnd[] = {1, 16, 15, 3, 100, 101};
  constexpr res::INK inks[] = {{'x', 0}};
  const char* const wrongWidth[] = {"xx", "x"};
  const res::CURSOR_RESOURCE badCursor[] = {{1, shortRows, 0, 0}};
  // The drawing is the valid one used by the plug-in. Columns run from 0 to 31, so 32 is the first
  // value outside.
  const res::CURSOR_RESOURCE hotSpotOutside[] = {{1, kArrowRows, 32, 0}};
  const res::TOOLBAR_RESOURCE badBar[] = {{1, countPastEnd}};
  const res::BITMAP_RESOURCE badBitmap[] = {{1, {2, 2, wrongWidth, inks}}};

  struct Case {
    const char* meaning;
    res::MODULE_RESOURCES tables;
  };
  // Each case sets a single table and leaves the others empty, so a refusal can be traced to the
  // fault it names.
  Case cases[6];
  cases[0] = {"texts out of order", {}};
  cases[0].tables.texts = unsorted;
  cases[1] = {"a repeated id", {}};
  cases[1].tables.texts = repeated;
  cases[2] = {"a cursor of short rows", {}};
  cases[2].tables.cursors = badCursor;
  cases[3] = {"a hot spot outside the cursor", {}};
  cases[3].tables.cursors = hotSpotOutside;
  cases[4] = {"a toolbar count past its words", {}};
  cases[4].tables.toolbars = badBar;
  cases[5] = {"a bitmap row of the wrong width", {}};
  cases[5].tables.bitmaps = badBitmap;
  for (const Case& c : cases)
    EXPECT_EQ(res::RegisterModule(&c.tables), res::kNoModule) << c.meaning;
}

TEST_F(PluginModule, CursorMasksFollowTheDrawing) {
  res::CURSOR_IMAGE c;
  ASSERT_TRUE(res::LoadCursorImage(229, &c, plugin_));
  EXPECT_EQ(c.hotX, 1);
  EXPECT_EQ(c.hotY, 2);
  // Reads one pixel of a mask, with 4 bytes to a row and the highest bit leftmost. The last pixel,
  // (31, 31), is in byte 31 * 4 + 3 = 127 at shift 0.
  auto bit = [](const uint8_t* mask, int x, int y) {
    return (mask[y * 4 + x / 8] >> (7 - x % 8)) & 1;
  };
  struct Case {
    const char* meaning;
    int x, y;
    int andBit, xorBit;
  };
  // The AND mask decides whether the screen is kept, and the XOR mask what is then flipped. Black
  // is 0 and 0, white 0 and 1, a transparent pixel 1 and 0, and an inverted one 1 and 1. In the
  // drawing these are '#', 'W', '.' and 'i'.
  const Case cases[] = {
      {"black", 0, 0, 0, 0},
      {"white", 1, 1, 0, 1},
      {"transparent", 3, 1, 1, 0},
      {"inverted", 5, 5, 1, 1},
      {"last pixel, white", 31, 31, 0, 1},
      {"transparent corner", 31, 0, 1, 0},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(bit(c.andMask, k.x, k.y), k.andBit) << k.meaning;
    EXPECT_EQ(bit(c.xorMask, k.x, k.y), k.xorBit) << k.meaning;
  }
}

TEST_F(PluginModule, PicturesDecodeWithTransparency) {
  res::PICTURE p;
  // The icon has only a large picture, which stands in for the small one.
  ASSERT_TRUE(res::LoadIconPicture(7, res::IconSize::kSmall, &p, plugin_));
  EXPECT_EQ(p.width, 3);
  EXPECT_EQ(p.colors[0], 0x0000FFu);
  EXPECT_EQ(p.opaque[0], 1);
  EXPECT_EQ(p.opaque[4], 0);  // the clear middle
  ASSERT_TRUE(res::LoadBitmapPicture(128, &p, plugin_));
  // The rows "rb" and "br" come out in reading order from the top: red, blue, blue, red.
  EXPECT_EQ(p.colors, (std::vector<uint32_t>{0x0000FF, 0xFF0000, 0xFF0000, 0x0000FF}));
  // The program's bitmap 128 is its own (the Standard toolbar's images).
  ASSERT_TRUE(res::LoadBitmapPicture(128, &p));
  // Eight buttons of 16 pixels each; the plug-in's bitmap of the same id is only 2 wide.
  EXPECT_EQ(p.width, 128);
  EXPECT_FALSE(res::LoadIconPicture(8, res::IconSize::kLarge, &p, plugin_));
}

TEST(ToolbarLayout, ReadsItsWordsWithinBounds) {
  struct Case {
    const char* meaning;
    std::vector<uint16_t> words;
    bool ok;
    size_t items;
  };
  // The first case has three words where the header needs four. The reader tolerates surplus
  // words, which is why the program's own toolbars are compared with their exact length in a
  // separate test.
  const Case cases[] = {
      {"no header", {1, 16, 15}, false, 0},
      {"count past the words", {1, 16, 15, 2, 7}, false, 0},
      {"an empty bar", {1, 16, 15, 0}, true, 0},
      {"words beyond the count are left", {1, 16, 15, 1, 7, 8}, true, 1},
  };
  for (const Case& c : cases) {
    res::TOOLBAR_LAYOUT layout;
    EXPECT_EQ(res::ReadToolbarLayout(c.words, &layout), c.ok) << c.meaning;
    // The layout is looked at only after a successful read; this test expects nothing of its
    // content after a refusal.
    if (c.ok) {
      EXPECT_EQ(layout.commands.size(), c.items) << c.meaning;
    }
  }
}

}  // namespace
