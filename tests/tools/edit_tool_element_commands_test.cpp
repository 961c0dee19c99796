// The element menus' commands on guides, hints, links, font guides, metrics
// lines and anchors: what each changes, the undo point it makes, and the
// state its entry shows while the menu is open.
#include <functional>
#include <string>
#include <vector>

#include "tools/edit_tool_support.h"

namespace edit_tool_element_commands_test {

// Nodes 0 to 3 sit at (100,0), (100,400), (500,400) and (500,0). Hints and links in the cases rely
// on this: y 0 to 400 runs from node 0 to node 1, and x 100 to 500 from node 0 to node 3.
constexpr const char* kSquare = "M 100,0; L 100,400; L 500,400; L 500,0";

class ElementCommandsTest : public edittooltest::EditToolTest {
 public:
  // The table's cases set up and check through these.
  using edittooltest::EditToolTest::AddAnchor;
  using edittooltest::EditToolTest::AddFontGuide;
  using edittooltest::EditToolTest::AddGlyphGuide;
  using edittooltest::EditToolTest::AddHHint;
  using edittooltest::EditToolTest::AddVHint;
  using edittooltest::EditToolTest::Outline;
  using edittooltest::EditToolTest::font_;
  using edittooltest::EditToolTest::main_;
  using edittooltest::EditToolTest::view_;

  // The menu of element (kind, index) as it stands while open: the entry's
  // enable and check.
  std::pair<int, int> Query(int kind, int32_t index, uint32_t id) {
    // The open menu keeps the element in two places, the kind in the menu element kind and the
    // index in draggedNode(), so both are set before the handler is asked.
    tool_->menuElementKind() = kind;
    tool_->draggedNode() = index;
    // Neither 0 nor 1, so an entry whose state the handler never sets comes back as -1 and fails
    // the comparison.
    int enable = -1, check = -1;
    tool_->OnUpdatePopupCommand(id, &enable, &check);
    return {enable, check};
  }
  // The command chosen from that menu: the menu loop has ended, the kind
  // moved to the saved menu element kind.
  void Run(int kind, int32_t index, uint32_t id) {
    // Zero here makes the command take its kind from currentElementKind. The index still comes
    // from draggedNode(), as in Query.
    tool_->menuElementKind() = 0;
    tool_->currentElementKind = kind;
    tool_->draggedNode() = index;
    tool_->OnToolCommand(id, 0);
  }
  // Dereferences the glyph's guide set, so a guide must have been added first. Hints() and
  // Anchor() need their hint set and anchor data in the same way.
  GUIDESET& GlyphGuides() { return *view_->glyph->guides; }
  HINTSET& Hints() { return *view_->glyph->hints; }
  OTANCHOR& Anchor(int32_t i) { return view_->glyph->otData->anchors[i]; }
  SHINT GuideAt(const EXARRAY<SHINT>& list, int32_t i) { return list.data()[i]; }
  void AddHLink(int32_t a, int32_t b) {
    // The hint set and each link list are created separately and on demand. A glyph with hints may
    // therefore still have a null link list, which is why some checks accept either null or an
    // empty list.
    if (!view_->glyph->hints) view_->glyph->hints = std::make_unique<HINTSET>(1);
    const HLINK link(a, b);
    if (!view_->glyph->hints->hlinks) view_->glyph->hints->hlinks = std::make_unique<EXARRAY<HLINK>>();
    view_->glyph->hints->hlinks->Append(&link, 1);
  }
  void AddVLink(int32_t a, int32_t b) {
    if (!view_->glyph->hints) view_->glyph->hints = std::make_unique<HINTSET>(1);
    const HLINK link(a, b);
    if (!view_->glyph->hints->vlinks) view_->glyph->hints->vlinks = std::make_unique<EXARRAY<HLINK>>();
    view_->glyph->hints->vlinks->Append(&link, 1);
  }
};

// One command on one element: the state of its entry, the undo points, and
// what it left in the glyph, the font or the preferences.
struct CommandCase {
  const char* name;
  // May be null when the case needs no element of its own, as for the metrics line.
  std::function<void(ElementCommandsTest&)> setup;
  int kind;
  int32_t index;
  uint32_t id;
  int enable;
  int check;
  // The expected UndoKinds() after the command, in full. An empty list means the command must make
  // no undo point.
  std::vector<ui::LPARAM> undo;
  bool changedSent;  // WMX_GLYPHCHANGED to the main frame
  bool fontModified;
  // Looks at the result after the shared checks have been made. It takes the fixture as an
  // argument because the table's lambdas capture nothing.
  std::function<void(ElementCommandsTest&)> verify;
};

TEST_F(ElementCommandsTest, EachCommandItsEffectUndoAndEntryState) {
  using T = ElementCommandsTest;
  // The numbers in each row are kind, index, command id, enable, check, undo kinds, changed notice
  // and font modified. Kinds 2 and 3 are the glyph's horizontal and vertical guides, 4 and 5
  // hints, 12 and 13 links, 15 and 16 font guides, 19 an anchor. In the Add calls for guides, 1
  // means horizontal and 2 vertical.
  const std::vector<CommandCase> cases = {
      {"delete glyph horizontal guide", [](T& t) { t.AddGlyphGuide(1, 300); t.AddGlyphGuide(1, 200); },
       2, 0, 40150, 1, 0, {3}, true, false,
       [](T& t) {
         // Index 0 was the guide at 300, so finding 200 shows that the index picked the guide and
         // the rest moved up.
         ASSERT_EQ(t.GlyphGuides().hguides.Count(), 1);
         EXPECT_EQ(t.GuideAt(t.GlyphGuides().hguides, 0).position, 200);
       }},
      {"delete glyph vertical guide frees the list", [](T& t) { t.AddGlyphGuide(2, 300); },
       3, 0, 40150, 1, 0, {3}, true, false,
       [](T& t) {
         EXPECT_EQ(t.GlyphGuides().vguides.Count(), 0);
         // Removing the last guide must also release the storage, not just bring the count to
         // zero.
         EXPECT_EQ(t.GlyphGuides().vguides.data(), nullptr);
       }},
      {"delete horizontal hint", [](T& t) { t.AddHHint(0, 400); t.AddHHint(100, 50); },
       4, 0, 40150, 1, 0, {3}, true, false,
       [](T& t) {
         ASSERT_EQ(t.Hints().hhints.Count(), 1);
         EXPECT_EQ(t.Hints().hhints.data()[0].position, 100);
       }},
      {"delete vertical hint", [](T& t) { t.AddVHint(100, 400); },
       5, 0, 40150, 1, 0, {3}, true, false,
       [](T& t) { EXPECT_EQ(t.Hints().vhints.Count(), 0); }},
      {"delete horizontal link", [](T& t) { t.AddHLink(0, 1); t.AddHLink(2, 3); },
       12, 1, 40150, 1, 0, {3}, true, false,
       [](T& t) {
         // Index 1 was the link from 2 to 3, so the one before it has to survive unchanged.
         ASSERT_EQ(t.Hints().hlinks->Count(), 1);
         EXPECT_EQ(t.Hints().hlinks->data()[0], HLINK(0, 1));
       }},
      {"delete vertical link", [](T& t) { t.AddVLink(0, 3); },
       13, 0, 40150, 1, 0, {3}, true, false,
       [](T& t) { EXPECT_EQ(t.Hints().vlinks->Count(), 0); }},
      {"delete font guide marks the font", [](T& t) { t.AddFontGuide(1, 650); },
       15, 0, 40150, 1, 0, {3}, true, true,
       [](T& t) { EXPECT_EQ(t.font_->guides->hguides.Count(), 0); }},
      {"delete font vertical guide", [](T& t) { t.AddFontGuide(2, 50); },
       16, 0, 40150, 1, 0, {3}, true, true,
       [](T& t) { EXPECT_EQ(t.font_->guides->vguides.Count(), 0); }},
      {"delete anchor asks for the anchor list", [](T& t) { t.AddAnchor("top", 300, 700); },
       19, 0, 40150, 1, 0, {3}, true, false,
       [](T& t) {
         EXPECT_EQ(t.view_->glyph->otData->anchors.Count(), 0);
         const auto requests = t.main_.Of(WMX_REQUEST);
         // The size is asserted first because the next line reads element 0.
         ASSERT_EQ(requests.size(), 1u);
         EXPECT_EQ(requests[0].wParam, 2015u);
       }},
      {"delete on a metrics line only makes the undo point", nullptr,
       7, 0, 40150, 1, 0, {3}, true, false,
       [](T& t) { EXPECT_EQ(t.Outline(), fixtures::Describe(*t.font_->glyphs.data()[0])); }},
      {"align slanted glyph guide", [](T& t) { t.AddGlyphGuide(2, 300); t.GlyphGuides().vguides.data()[0].width = 500; },
       3, 0, 40169, 1, 0, {3}, true, false,
       [](T& t) {
         // A guide keeps its slant in width. Aligning sets that to zero and leaves the position,
         // so the guide turns about its crossing with the axis.
         EXPECT_EQ(t.GuideAt(t.GlyphGuides().vguides, 0).width, 0);
         EXPECT_EQ(t.GuideAt(t.GlyphGuides().vguides, 0).position, 300);
       }},
      {"align of a straight guide is disabled", [](T& t) { t.AddGlyphGuide(1, 300); },
       2, 0, 40169, 0, 0, {3}, true, false,
       [](T& t) { EXPECT_EQ(t.GuideAt(t.GlyphGuides().hguides, 0).width, 0); }},
      {"align slanted font guide marks the font",
       [](T& t) { t.AddFontGuide(1, 650); t.font_->guides->hguides.data()[0].width = -200; },
       15, 0, 40169, 1, 0, {3}, true, true,
       [](T& t) { EXPECT_EQ(t.GuideAt(t.font_->guides->hguides, 0).width, 0); }},
      {"convert to global moves the guide and marks the font",
       [](T& t) { t.AddGlyphGuide(2, 250); t.GlyphGuides().vguides.data()[0].width = 40; },
       3, 0, 40172, 1, 0, {3}, true, true,
       [](T& t) {
         // The guide leaves the glyph and arrives in the font with its direction, position and
         // slant kept. The loop has reset the font's guides to null, so the command has to create
         // the set itself.
         EXPECT_EQ(t.GlyphGuides().vguides.Count(), 0);
         ASSERT_NE(t.font_->guides, nullptr);
         ASSERT_EQ(t.font_->guides->vguides.Count(), 1);
         EXPECT_EQ(t.GuideAt(t.font_->guides->vguides, 0).position, 250);
         EXPECT_EQ(t.GuideAt(t.font_->guides->vguides, 0).width, 40);
         EXPECT_EQ(t.font_->guides->hguides.Count(), 0);
       }},
      {"hint on nodes becomes a link", [](T& t) { t.AddHHint(0, 400); },
       4, 0, 40159, 1, 0, {3}, true, false,
       [](T& t) {
         // Edges 0 and 400 each have two nodes on them, 0 and 3 below, 1 and 2 above. Only the
         // number of links is checked, not which nodes were joined.
         EXPECT_EQ(t.Hints().hhints.Count(), 0);
         ASSERT_NE(t.Hints().hlinks, nullptr);
         EXPECT_EQ(t.Hints().hlinks->Count(), 1);
       }},
      {"hint off the nodes: entry disabled, run anyway changes nothing",
       [](T& t) { t.AddHHint(50, 100); },
       4, 0, 40159, 0, 0, {3}, true, false,
       [](T& t) {
         // The edges 50 and 150 have no nodes, so there is nothing to link. The undo point and the
         // notice are still expected, but the hint must stay and no link may appear.
         EXPECT_EQ(t.Hints().hhints.Count(), 1);
         EXPECT_TRUE(t.Hints().hlinks == nullptr || t.Hints().hlinks->Count() == 0);
       }},
      {"reverse hint", [](T& t) { t.AddVHint(100, 400); },
       5, 0, 40165, 1, 0, {3}, true, false,
       [](T& t) {
         // The hint now starts at its other edge and runs back: 100 + 400 = 500 with width -400,
         // which covers the same stretch from 100 to 500.
         EXPECT_EQ(t.Hints().vhints.data()[0].position, 500);
         EXPECT_EQ(t.Hints().vhints.data()[0].width, -400);
       }},
      {"link becomes a hint", [](T& t) { t.AddVLink(0, 3); },
       13, 0, 40164, 1, 0, {3}, true, false,
       [](T& t) {
         EXPECT_TRUE(t.Hints().vlinks == nullptr || t.Hints().vlinks->Count() == 0);
         ASSERT_EQ(t.Hints().vhints.Count(), 1);
         // Nodes 0 and 3 are 500 - 100 = 400 apart. The absolute value accepts a hint that starts
         // from either end.
         EXPECT_EQ(std::abs(t.Hints().vhints.data()[0].width), 400);
       }},
      {"reverse link", [](T& t) { t.AddHLink(0, 1); },
       12, 0, 40166, 1, 0, {3}, true, false,
       [](T& t) { EXPECT_EQ(t.Hints().hlinks->data()[0], HLINK(1, 0)); }},
      {"reverse of a link that is not there is disabled", [](T& t) { t.AddHLink(0, 1); },
       12, 5, 40166, 0, 0, {3}, true, false,
       [](T& t) { EXPECT_EQ(t.Hints().hlinks->data()[0], HLINK(0, 1)); }},
      {"rename opens the name editor", [](T& t) { t.AddAnchor("top", 300, 700); },
       19, 0, 40174, 1, 0, {3}, true, false,
       [](T& t) { EXPECT_EQ(t.view_->anchorEdited, 0); }},
      {"mark green", [](T& t) { t.AddAnchor("top", 300, 700); },
       19, 0, 40602, 1, 0, {3}, true, false,
       [](T& t) { EXPECT_EQ(t.Anchor(0).mark, 80); }},
      {"ascender takes the font guide", [](T& t) { t.AddFontGuide(1, 720); },
       15, 0, 40180, 1, 0, {}, false, true,
       [](T& t) {
         EXPECT_EQ(t.font_->masters.masters[0].ascender, 720);
         const auto updates = t.main_.Of(WMX_UPDATEFONT);
         ASSERT_EQ(updates.size(), 1u);
         // The 7 is the main frame's answer set in the loop below, so the notice must carry the
         // font index asked for and not a fixed one.
         EXPECT_EQ(updates[0].wParam, 7u);
         EXPECT_EQ(updates[0].lParam, 0);
       }},
      {"descender", [](T& t) { t.AddFontGuide(1, -180); },
       15, 0, 40181, 1, 0, {}, false, true,
       [](T& t) { EXPECT_EQ(t.font_->masters.masters[0].descender, -180); }},
      {"caps height", [](T& t) { t.AddFontGuide(1, 690); },
       15, 0, 40182, 1, 0, {}, false, true,
       [](T& t) { EXPECT_EQ(t.font_->masters.masters[0].cap_height, 690); }},
      {"x height", [](T& t) { t.AddFontGuide(1, 480); },
       15, 0, 40183, 1, 0, {}, false, true,
       [](T& t) { EXPECT_EQ(t.font_->masters.masters[0].x_height, 480); }},
      {"x height already there changes nothing", [](T& t) {
         // Guide and x height are both 480. With no difference to store, the font must stay
         // unmodified and no update may be sent.
         t.AddFontGuide(1, 480);
         t.font_->masters.masters[0].x_height = 480;
       },
       15, 0, 40183, 1, 0, {}, false, false,
       [](T& t) { EXPECT_TRUE(t.main_.Of(WMX_UPDATEFONT).empty()); }},
      {"visual ascender is a preference", [](T& t) {
         // The preference is kept in thousandths of the em, so 1003 in an em of 2000 is 1003 x
         // 1000 / 2000 = 501.5. The odd position is chosen to land on a half.
         t.AddFontGuide(1, 1003);
         t.font_->info.upm = 2000;
       },
       15, 0, 40184, 1, 0, {}, false, false,
       [](T& t) {
         EXPECT_EQ(g_Options->FitAscender, 501);  // ceil(501.5 - 0.5): a half goes down
         EXPECT_EQ(t.main_.Of(WMX_OPTIONSCHANGED).size(), 1u);
       }},
      {"visual descender", [](T& t) { t.AddFontGuide(1, -250); },
       15, 0, 40185, 1, 0, {}, false, false,
       [](T&) { EXPECT_EQ(g_Options->FitDescender, -250); }},
      {"guideline is: not on a slanted font guide", [](T& t) {
         // The check expects 700, the ascender a fresh MASTERINFO starts with. A slanted guide has
         // no single height to take, so the entry is off and running the command leaves that
         // value.
         t.AddFontGuide(1, 720);
         t.font_->guides->hguides.data()[0].width = 100;
       },
       15, 0, 40180, 0, 0, {}, false, false,
       [](T& t) { EXPECT_EQ(t.font_->masters.masters[0].ascender, 700); }},
      {"guideline is: not on a vertical font guide", [](T& t) { t.AddFontGuide(2, 720); },
       16, 0, 40182, 0, 0, {}, false, false,
       [](T& t) { EXPECT_EQ(t.font_->masters.masters[0].cap_height, 700); }},
      {"visual ascender: not without units per em", [](T& t) {
         // The visual values are scaled by the units per em, and zero gives no scale. The
         // preference must keep the 1000 the loop put there.
         t.AddFontGuide(1, 720);
         t.font_->info.upm = 0;
       },
       15, 0, 40184, 0, 0, {}, false, false,
       [](T&) { EXPECT_EQ(g_Options->FitAscender, 1000); }},
      {"ascender without units per em still works", [](T& t) {
         // The font's own ascender is stored in font units with no scaling, so unlike the visual
         // one it does not depend on the units per em.
         t.AddFontGuide(1, 720);
         t.font_->info.upm = 0;
       },
       15, 0, 40180, 1, 0, {}, false, true,
       [](T& t) { EXPECT_EQ(t.font_->masters.masters[0].ascender, 720); }},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.name);
    UseGlyph(kSquare);
    // The font and the preferences carry over from case to case, so whatever a case may change or
    // compare with is put back here, before its setup runs.
    font_->modified = 0;
    font_->guides.reset();
    font_->info.upm = 1000;
    font_->masters.masters[0] = MASTERINFO();
    g_Options->FitAscender = 1000;
    g_Options->FitDescender = -400;
    main_.answer = 7;  // the current font index the main frame gives
    if (c.setup) c.setup(*this);
    // The entry's state has to be read before the command runs, because the command may delete or
    // convert the very element the entry describes.
    const auto [enable, check] = Query(c.kind, c.index, c.id);
    EXPECT_EQ(enable, c.enable);
    EXPECT_EQ(check, c.check);
    // Drops what the setup and the query sent, so the checks below see only what the command
    // itself causes.
    main_.Clear();
    // Run even when the entry is disabled: the command has to cope by itself and not rely on the
    // menu to hold it back.
    Run(c.kind, c.index, c.id);
    EXPECT_EQ(UndoKinds(), c.undo);
    EXPECT_EQ(!main_.Of(WMX_GLYPHCHANGED).empty(), c.changedSent);
    EXPECT_EQ(font_->modified != 0, c.fontModified);
    // A failed ASSERT inside verify leaves only that lambda, so the loop still goes on to the
    // remaining cases.
    if (c.verify) c.verify(*this);
    main_.answer = 0;
  }
}

TEST_F(ElementCommandsTest, DeleteAndConvertClearTheCurrentElement) {
  UseGlyph(kSquare);
  AddGlyphGuide(1, 300);
  // This guide is in the glyph through both rounds, so the selection has to be cleared even though
  // another guide remains.
  AddGlyphGuide(2, 200);
  for (const uint32_t id : {40150u, 40172u}) {
    SCOPED_TRACE(id);
    // Selects the same guide the command is about to remove. A selection left behind would point
    // at an index that no longer exists.
    view_->glyph->selectedKind = element_kind::kGlyphHGuide;
    view_->glyph->selectedElement = 0;
    Run(element_kind::kGlyphHGuide, 0, id);
    EXPECT_EQ(view_->glyph->selectedKind, element_kind::kNone);
    // The command has just taken the horizontal guide away. This puts one back at index 0 so that
    // the convert round has something to act on.
    AddGlyphGuide(1, 300);
  }
}

TEST_F(ElementCommandsTest, CreateOrthogonalThroughTheMenuPoint) {
  struct Case {
    const char* name;
    int kind;
    int16_t position;
    int16_t slant;
    int16_t newPosition;
    int16_t newSlant;
    bool vertical;  // the new guide
  };
  // Through font point (200, 300): a new vertical guide crosses y = 0 at
  // 200 - round(300 x new slant / 10000), a new horizontal one at
  // 300 - round(200 x new slant / 10000).
  const Case cases[] = {
      {"horizontal slanted", 2, 50, 1000, 230, -1000, true},
      {"horizontal straight", 2, 50, 0, 200, 0, true},
      {"vertical slanted", 3, 120, -500, 290, 500, false},
      {"a half rounds down", 3, 0, 25, 301, -25, false},  // 300 - ceil(-0.5 - 0.5)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseGlyph(kSquare);
    // The helper's direction is 1 or 2 while the matching kinds are 2 and 3, hence the
    // translation. Slant is not an argument, so it is written into the new guide afterwards.
    AddGlyphGuide(c.kind == 2 ? 1 : 2, c.position);
    (c.kind == 2 ? view_->glyph->guides->hguides : view_->glyph->guides->vguides).data()[0].width =
        c.slant;
    // The command reads the place where the menu was opened in view coordinates, so the font point
    // is converted first.
    const ui::Point p = At(200, 300);
    tool_->menuPointX = p.x;
    tool_->menuPointY = p.y;
    // A value no case produces. The slant remembered for the new guide's direction must be
    // overwritten, and the one for the other direction must still hold it.
    g_LastHGuideSlant = g_LastVGuideSlant = 12345;
    EXPECT_EQ(Query(c.kind, 0, 40155).first, 1);
    Run(c.kind, 0, 40155);
    // The vertical flag describes the new guide, so the source is found in the opposite list.
    const EXARRAY<SHINT>& source = c.vertical ? view_->glyph->guides->hguides : view_->glyph->guides->vguides;
    const EXARRAY<SHINT>& made = c.vertical ? view_->glyph->guides->vguides : view_->glyph->guides->hguides;
    ASSERT_EQ(made.Count(), 1);
    EXPECT_EQ(made.data()[0].position, c.newPosition);
    EXPECT_EQ(made.data()[0].width, c.newSlant);
    // The source stays.
    ASSERT_EQ(source.Count(), 1);
    EXPECT_EQ(source.data()[0].position, c.position);
    EXPECT_EQ(c.vertical ? g_LastVGuideSlant : g_LastHGuideSlant, c.newSlant);
    EXPECT_EQ(c.vertical ? g_LastHGuideSlant : g_LastVGuideSlant, 12345);
    EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{3});
    EXPECT_EQ(main_.Of(WMX_GLYPHCHANGED).size(), 1u);
  }
  // These are globals that outlive the test, so the marker value must not be left for later ones.
  g_LastHGuideSlant = g_LastVGuideSlant = 0;
}

TEST_F(ElementCommandsTest, DefineAStem) {
  struct Case {
    const char* name;
    int kind;
    int16_t width;
    std::vector<int32_t> stems;        // the view's master's values before
    std::vector<int16_t> records;      // TrueType records of the direction before
    int enable;
    std::vector<int32_t> stemsAfter;
    std::vector<int16_t> recordsAfter;
    bool modified;
  };
  // As many values as the master's stem list takes. In the last case the width 130 is kept out of
  // this full list but still goes into the TrueType records, so the entry stays enabled.
  const std::vector<int32_t> twelve = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
  // The width is looked up in the two lists separately and added only where it is missing. The
  // entry goes off when both already have it, as with 80 in both. A hint of width -90 is stored as
  // 90.
  const Case cases[] = {
      {"new width adds both", 4, 80, {50}, {50}, 1, {50, 80}, {50, 80}, true},
      {"negative width counts by its size", 5, -90, {}, {}, 1, {90}, {90}, true},
      {"a stem value without its record adds the record only", 4, 80, {50, 80}, {50}, 1,
       {50, 80}, {50, 80}, true},
      {"a record without the stem value adds the value only", 5, 70, {}, {70}, 1, {70}, {70}, true},
      {"both present: disabled, nothing changes", 4, 80, {80}, {80}, 0, {80}, {80}, false},
      {"twelve values: never a thirteenth", 4, 130, twelve, {}, 1, twelve, {130}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseGlyph(kSquare);
    const int direction = c.kind == 4 ? 1 : 2;
    if (direction == 1)
      AddHHint(100, c.width);
    else
      AddVHint(100, c.width);
    // Cleared after the hint is added, so that the flag checked at the end can only come from the
    // command.
    font_->modified = 0;
    MASTERINFO& master = font_->masters.masters[0];
    int32_t* values = direction == 1 ? master.stem_snap_h : master.stem_snap_v;
    // The values belong to the master but their count belongs to the font's info. Both are held as
    // a pointer and a reference into the font, so reading them after the command shows its result.
    int32_t& count = direction == 1 ? font_->info.stem_snap_h_num : font_->info.stem_snap_v_num;
    EXARRAY<TTINFO_STEMRECORD>& records =
        direction == 1 ? font_->ttinfo.hstem_data : font_->ttinfo.vstem_data;
    // Both directions are emptied because the previous case may have filled either. The old
    // numbers can stay in the value array, as only the first count entries are read.
    font_->info.stem_snap_h_num = font_->info.stem_snap_v_num = 0;
    font_->ttinfo.hstem_data.RemoveAll();
    font_->ttinfo.vstem_data.RemoveAll();
    for (size_t k = 0; k < c.stems.size(); ++k) values[k] = c.stems[k];
    count = int32_t(c.stems.size());
    for (int16_t w : c.records) {
      const TTINFO_STEMRECORD r(w, 1000);
      records.Append(&r, 1);
    }
    EXPECT_EQ(Query(c.kind, 0, 40186).first, c.enable);
    Run(c.kind, 0, 40186);
    EXPECT_EQ(std::vector<int32_t>(values, values + count), c.stemsAfter);
    std::vector<int16_t> widths;
    for (const TTINFO_STEMRECORD& r : records) widths.push_back(r.width);
    EXPECT_EQ(widths, c.recordsAfter);
    EXPECT_EQ(font_->modified != 0, c.modified);
    // Font values only: no undo point, no notice.
    EXPECT_TRUE(UndoKinds().empty());
    EXPECT_TRUE(main_.Of(WMX_GLYPHCHANGED).empty());
  }
  font_->info.stem_snap_h_num = font_->info.stem_snap_v_num = 0;
}

TEST_F(ElementCommandsTest, MarkColoursAndTheirCheck) {
  UseGlyph(kSquare);
  AddAnchor("top", 300, 700);
  struct Entry {
    uint32_t id;
    int16_t value;
  };
  // The ids do not follow the order of the mark values: 40605 gives 130, which lies between those
  // of 40602 and 40603.
  const Entry entries[] = {{40601, 1}, {40602, 80}, {40603, 170}, {40604, 210}, {40605, 130}};
  // A new anchor is red.
  for (const Entry& e : entries)
    EXPECT_EQ(Query(element_kind::kAnchor, 0, e.id).second, e.id == 40601 ? 1 : 0) << e.id;
  // The first round chooses red for an anchor that is already red. Even so, an undo point is
  // expected.
  for (const Entry& chosen : entries) {
    SCOPED_TRACE(chosen.id);
    main_.Clear();
    Run(element_kind::kAnchor, 0, chosen.id);
    EXPECT_EQ(Anchor(0).mark, chosen.value);
    EXPECT_EQ(UndoKinds(), std::vector<ui::LPARAM>{3});
    // After each choice, exactly the chosen entry may be checked, while all five stay enabled.
    for (const Entry& e : entries) {
      const auto [enable, check] = Query(element_kind::kAnchor, 0, e.id);
      EXPECT_EQ(enable, 1);
      EXPECT_EQ(check, e.id == chosen.id ? 1 : 0) << e.id;
    }
  }
}

TEST_F(ElementCommandsTest, StaleOrForeignElementsAreLeftAlone) {
  // An index the element list does not have, a kind the command is not
  // for, a view of the blend: nothing breaks and nothing changes.
  UseGlyph(kSquare);
  // There is one element each of four kinds, all at index 0, and no vertical guide, vertical hint
  // or link. The cases below miss these by index, by an absent list or by a command meant for
  // another kind.
  AddGlyphGuide(1, 300);
  AddHHint(0, 400);
  AddFontGuide(1, 700);
  AddAnchor("top", 300, 700);
  const std::string before = Outline();
  struct Case {
    int kind;
    int32_t index;
    uint32_t id;
  };
  const Case cases[] = {
      {2, 9, 40150},    {2, -3, 40172}, {3, 0, 40155},  {4, 7, 40165},  {4, 7, 40159},
      {12, 0, 40166},   {13, 2, 40150}, {15, 4, 40180}, {16, 0, 40150}, {19, 3, 40601},
      {19, 3, 40174},   {19, 8, 40150}, {5, 0, 40186},  {2, 0, 40180},  {11, 0, 40602},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.index << " " << c.id);
    // Starts at 0, not at -1 as in Query, because here the handler may leave the state alone. Only
    // the check is compared, since the entry may be enabled or not.
    int enable = 0, check = 0;
    tool_->menuElementKind() = c.kind;
    tool_->draggedNode() = c.index;
    tool_->OnUpdatePopupCommand(c.id, &enable, &check);
    EXPECT_EQ(check, 0);
    Run(c.kind, c.index, c.id);
  }
  // The glyph is not rebuilt between cases, so one comparison at the end catches a change made by
  // any of them.
  EXPECT_EQ(Outline(), before);
  EXPECT_EQ(view_->glyph->guides->hguides.Count(), 1);
  EXPECT_EQ(view_->glyph->hints->hhints.Count(), 1);
  EXPECT_EQ(font_->guides->hguides.Count(), 1);
  EXPECT_EQ(view_->glyph->otData->anchors.Count(), 1);
  EXPECT_EQ(Anchor(0).mark, 1);

  // On the blend no master's value is named: the entries that need one are
  // off, and running them changes nothing.
  view_->context.master = -1;
  // The guide is made straight and index 0 exists, so the missing master is the only thing left
  // that can turn the entry off.
  font_->guides->hguides.data()[0].width = 0;
  EXPECT_EQ(Query(15, 0, 40180).first, 0);
  EXPECT_EQ(Query(4, 0, 40186).first, 0);
  Run(15, 0, 40180);
  Run(4, 0, 40186);
  EXPECT_EQ(font_->masters.masters[0].ascender, 700);
  EXPECT_EQ(font_->info.stem_snap_h_num, 0);
  view_->context.master = 0;
}

TEST_F(ElementCommandsTest, NothingWhileBusy) {
  UseGlyph(kSquare);
  AddGlyphGuide(1, 300);
  // While the tool is busy the command must return before it makes an undo point. The guide and
  // index are valid, so nothing else would stop the deletion.
  tool_->busy = 1;
  Run(element_kind::kGlyphHGuide, 0, 40150);
  tool_->busy = 0;
  EXPECT_EQ(view_->glyph->guides->hguides.Count(), 1);
  EXPECT_TRUE(UndoKinds().empty());
}

}  // namespace edit_tool_element_commands_test
