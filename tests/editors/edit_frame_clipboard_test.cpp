// The glyph window's outline clipboard, driven through the frame with the
// in-process clipboard: what Copy and Copy glyph place, how Paste and Paste
// glyph place, select and scale what they read, the change brackets they
// send, and that blocks another program may have put there (cut short,
// counting more than they hold, of another master count) paste nothing and
// leave no undo step.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "appkit/wmx_messages.h"
#include "editors/edit_frame.h"
#include "editors/edit_frame_support.h"
#include "editors/glyph_window.h"
#include "editors/tool.h"
#include "formats/eps.h"
#include "model/binstream.h"
#include "model/components.h"
#include "model/contour.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/mmspace.h"
#include "model/program_options.h"
#include "platform/clipboard.h"
#include "platform/runtime_class.h"
#include "platform/window_testing.h"
#include "support/outline_fixtures.h"

namespace edit_frame_clipboard_test_detail {

using editframe::fixture::kA;
using editframe::fixture::kB;
using editframe::fixture::kCodeB;
using editframe::fixture::kCodeH;
using editframe::fixture::kH;
using Bytes = std::vector<uint8_t>;
using editframe::TestEditFrame;

// Who puts the test's own blocks on the clipboard (another program).
const int kOtherProgram = 0;

// The clipboard's contents: one block per format name.
using Blocks = std::vector<std::pair<const char*, Bytes>>;

void PutBlocks(const Blocks& blocks) {
  ui::ClipboardSession session(&kOtherProgram);
  ASSERT_TRUE(session.ok());
  ASSERT_TRUE(ui::ClipboardEmpty());
  for (const auto& [name, bytes] : blocks)
    ASSERT_TRUE(ui::ClipboardPut(ui::ClipboardFormatByName(name), bytes));
}

std::optional<Bytes> BlockOf(const char* name) {
  return ui::ClipboardGet(ui::ClipboardFormatByName(name));
}

Bytes StreamBytes(const BINSTREAM& s) {
  return Bytes(s.Buffer(), s.Buffer() + s.GetSize());
}

Bytes OutlineBytes(const CONTOUR& outline) {
  BINSTREAM s(1000);
  s.growable = true;
  outline.Write(s);
  return StreamBytes(s);
}

Bytes GlyphBytes(const GLYPH& glyph) {
  BINSTREAM s(1000);
  s.growable = true;
  glyph.Write(s);
  return StreamBytes(s);
}

// EPS text of master 0 of an outline as drawing programs put it: with its
// terminating NUL unless told otherwise.
Bytes EPSBytes(const CONTOUR& outline, int unitsPerEm, bool terminated = true) {
  std::string text;
  EXPECT_EQ(WriteEPS(&text, &outline, 0, unitsPerEm), 1);
  Bytes bytes(text.begin(), text.end());
  if (terminated) bytes.push_back(0);
  return bytes;
}

// The outline form with its three leading numbers (masters, node bytes,
// nodes) replaced; the nodes' bytes follow unchanged.
Bytes WithOutlineHeader(const Bytes& form, const std::function<void(int32_t*)>& change) {
  BINSTREAM in;
  in.Attach(form.data(), int32_t(form.size()));
  int32_t header[3] = {in.ReadInt(), in.ReadInt(), in.ReadInt()};
  change(header);
  BINSTREAM out(64);
  out.growable = true;
  for (const int32_t v : header)
    out.WriteInt(v);
  Bytes bytes = StreamBytes(out);
  bytes.insert(bytes.end(), form.begin() + in.GetSize(), form.end());
  return bytes;
}

// A glyph form whose outline section's leading numbers are changed the
// same way (the outline's own bytes are found inside the glyph's).
Bytes WithGlyphOutlineHeader(const GLYPH& glyph, const std::function<void(int32_t*)>& change) {
  const Bytes whole = GlyphBytes(glyph);
  const Bytes outline = OutlineBytes(glyph);
  const auto at = std::search(whole.begin(), whole.end(), outline.begin(), outline.end());
  EXPECT_NE(at, whole.end());
  Bytes bytes(whole.begin(), at);
  const Bytes changed = WithOutlineHeader(outline, change);
  bytes.insert(bytes.end(), changed.begin(), changed.end());
  bytes.insert(bytes.end(), at + std::ptrdiff_t(outline.size()), whole.end());
  return bytes;
}

// The indexes of the selected nodes.
std::vector<int32_t> Selected(const CONTOUR& c) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < c.NodeCount(); ++i)
    if (c.GetNode(i)->IsSelected()) out.push_back(i);
  return out;
}

// Nodes first..last of an outline of its own (every master).
std::unique_ptr<CONTOUR> NodesOf(const CONTOUR& c, int32_t first, int32_t count) {
  auto out = std::make_unique<CONTOUR>(c.Masters());
  out->AppendNodes(c, first, count);
  return out;
}

class ClipboardTest : public editframe::EditFrameTest {
 protected:
  void SetUp() override {
    EditFrameTest::SetUp();
    // The in-process clipboard outlives a test; each starts with it empty.
    PutBlocks({});
    g_Options->PasteX = 100;
    g_Options->PasteY = 100;
    g_Options->EditScaleEPS = 1;
  }

  // The frame on a glyph with the nodes given selected (all others not).
  TestEditFrame* OpenWithSelection(int32_t code, std::initializer_list<int32_t> selected) {
    TestEditFrame* frame = OpenOn(code);
    if (frame == nullptr) return nullptr;
    GLYPH* glyph = frame->view()->glyph;
    glyph->UnselectAll();
    for (const int32_t i : selected)
      glyph->GetNode(i)->header |= nSELECTED;
    return frame;
  }

  // A fresh fixture font (current in the main frame) and the frame on it.
  TestEditFrame* Reopen(int32_t code) {
    frame_.reset();
    font_ = editframe::FixtureFont();
    main_.currentFont = font_.get();
    return OpenOn(code);
  }

  std::vector<std::pair<intptr_t, intptr_t>> Befores() const {
    return main_.ParamsOf(WMX_BEFOREGLYPHCHANGE);
  }
  std::vector<std::pair<intptr_t, intptr_t>> Changes() const {
    return main_.ParamsOf(WMX_GLYPHCHANGED);
  }
  intptr_t ViewParam() const { return reinterpret_cast<intptr_t>(frame_->view()); }

  // Fonts a test adds; they outlive the frame, which the base lets go first.
  std::vector<std::unique_ptr<FONT>> others_;
};

// ---------------------------------------------------------------------------
// Copy and Paste of the selection

TEST_F(ClipboardTest, CopyThenPasteAppendsTheSelectionMovedByThePasteOffsetEachTime) {
  TestEditFrame* frame = OpenWithSelection(editframe::fixture::kCodeA, {1, 2});
  ASSERT_NE(frame, nullptr);
  GLYPH* glyph = frame->view()->glyph;
  ASSERT_TRUE(frame->CanCopy());
  ASSERT_EQ(frame->Copy(), 1);

  // The selection as an outline of its own, and the same as EPS text with
  // its NUL under both EPS names.
  const auto selection = BlockOf(CEditFrame::kSelectionFormat);
  ASSERT_TRUE(selection.has_value());
  EXPECT_EQ(*selection, OutlineBytes(*glyph->CopySelectedNodes()));
  const auto eps = BlockOf(CEditFrame::kEPSFormat);
  ASSERT_TRUE(eps.has_value());
  ASSERT_FALSE(eps->empty());
  EXPECT_EQ(eps->back(), 0);
  EXPECT_EQ(std::count(eps->begin(), eps->end(), uint8_t(0)), 1);
  EXPECT_EQ(BlockOf(CEditFrame::kAI3Format), eps);
  EXPECT_TRUE(main_.sent.empty());

  const std::string before = fixtures::Describe(*glyph);
  ASSERT_TRUE(frame->CanPaste());
  for (int paste = 1; paste <= 2; ++paste) {
    SCOPED_TRACE(paste);
    ClearRecords();
    ASSERT_EQ(frame->Paste(), 1);
    // Nodes 1 and 2 of the triangle, (300,700) and (550,0), as a contour of
    // their own 100 units up and right; only they are selected.
    ASSERT_EQ(glyph->NodeCount(), 3 + 2 * paste);
    EXPECT_EQ(fixtures::Describe(*NodesOf(*glyph, 0, 3)), before);
    EXPECT_EQ(fixtures::Describe(*NodesOf(*glyph, 1 + 2 * paste, 2)),
              "move 400,800 | line 650,100");
    EXPECT_EQ(Selected(*glyph), (std::vector<int32_t>{1 + 2 * paste, 2 + 2 * paste}));
    EXPECT_EQ(Befores(),
              (std::vector<std::pair<intptr_t, intptr_t>>{{kA, CEditFrame::kChangePaste}}));
    EXPECT_EQ(Changes(), (std::vector<std::pair<intptr_t, intptr_t>>{{kA, ViewParam()}}));
  }

  // Another offset moves the next paste by it.
  g_Options->PasteX = -30;
  g_Options->PasteY = 5;
  ASSERT_EQ(frame->Paste(), 1);
  EXPECT_EQ(fixtures::Describe(*NodesOf(*glyph, 7, 2)), "move 270,705 | line 520,5");
}

TEST_F(ClipboardTest, PasteTakesTheSelectionFormatAloneWhenItIsThere) {
  CONTOUR square(1);
  fixtures::BuildOutline(square, "M 0,0; L 0,10; L 10,10; L 10,0");
  const Bytes eps = EPSBytes(square, 1000);
  CONTOUR line(1);
  fixtures::BuildOutline(line, "M 1,2; L 3,4");
  struct Case {
    const char* name;
    Blocks blocks;
    std::string pasted;  // "" for nothing
  };
  const Case cases[] = {
      {"both readable: the outline form",
       {{CEditFrame::kSelectionFormat, OutlineBytes(line)}, {CEditFrame::kEPSFormat, eps}},
       "move 101,102 | line 103,104"},
      {"an unreadable outline form: not the EPS text either",
       {{CEditFrame::kSelectionFormat, Bytes{1, 200}}, {CEditFrame::kAI3Format, eps}},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestEditFrame* frame = Reopen(kCodeB);
    ASSERT_NE(frame, nullptr);
    PutBlocks(c.blocks);
    const std::string before = fixtures::Describe(*frame->view()->glyph);
    ASSERT_EQ(frame->Paste(), 1);
    GLYPH* glyph = frame->view()->glyph;
    if (c.pasted.empty()) {
      EXPECT_EQ(fixtures::Describe(*glyph), before);
      EXPECT_TRUE(Befores().empty());
    } else {
      EXPECT_EQ(fixtures::Describe(*NodesOf(*glyph, 4, glyph->NodeCount() - 4)), c.pasted);
    }
  }
}

// ---------------------------------------------------------------------------
// EPS text

TEST_F(ClipboardTest, EPSTextBetweenFontsOfOneUnitsPerEmKeepsOrScalesByTheSetting) {
  // With "EditScaleEPS" the writer's 400 / (0.7 u) and the paste's u x 0.7 x
  // 0.00025 cancel out; without it the writer's 1000 / u leaves 1.75.
  struct Case {
    int32_t unitsPerEm;
    int32_t scaleSetting;
    double factor;
  };
  const Case cases[] = {{1000, 1, 1.0}, {2048, 1, 1.0}, {1000, 0, 1.75}, {2048, 0, 1.75}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.unitsPerEm) + " units, setting " +
                 std::to_string(c.scaleSetting));
    g_Options->EditScaleEPS = c.scaleSetting;
    TestEditFrame* frame = Reopen(kCodeB);
    ASSERT_NE(frame, nullptr);
    font_->info.upm = c.unitsPerEm;
    const GLYPH* copied = font_->GetGlyph(kB);
    frame->view()->glyph->SelectAll();
    ASSERT_EQ(frame->Copy(), 1);
    const auto eps = BlockOf(CEditFrame::kEPSFormat);
    ASSERT_TRUE(eps.has_value());
    PutBlocks({{CEditFrame::kEPSFormat, *eps}});

    others_.push_back(editframe::FixtureFont());
    FONT* other = others_.back().get();
    other->info.upm = c.unitsPerEm;
    main_.currentFont = other;
    frame->AttachFont(other);
    ClearRecords();
    ASSERT_EQ(frame->Paste(), 1);
    // The other font's B, its own box followed by the pasted one with the
    // closing line the EPS text adds.
    GLYPH* glyph = frame->view()->glyph;
    ASSERT_EQ(glyph, other->GetGlyph(kB));
    ASSERT_EQ(glyph->NodeCount(), 4 + 5);
    for (int32_t k = 0; k < 4; ++k) {
      const SPOINT want = copied->GetNode(k)->Point(0, 0, 1);
      const SPOINT got = glyph->GetNode(4 + k)->Point(0, 0, 1);
      EXPECT_NEAR(got.x, want.x * c.factor, 1.0) << k;
      EXPECT_NEAR(got.y, want.y * c.factor, 1.0) << k;
    }
    EXPECT_EQ(Selected(*glyph), (std::vector<int32_t>{4, 5, 6, 7, 8}));
    EXPECT_EQ(Befores(),
              (std::vector<std::pair<intptr_t, intptr_t>>{{kB, CEditFrame::kChangePaste}}));
    EXPECT_EQ(Changes(), (std::vector<std::pair<intptr_t, intptr_t>>{{kB, ViewParam()}}));
  }
}

TEST_F(ClipboardTest, EPSTextGivesEveryMasterTheSameOutlineAndTheAI3TextComesFirst) {
  CONTOUR triangle(1);
  fixtures::BuildOutline(triangle, "M 0,0; L 100,200; L 200,0");
  CONTOUR bar(1);
  fixtures::BuildOutline(bar, "M 0,0; L 0,100; L 50,100; L 50,0");
  const std::string triangleText = "move 0,0 | line 100,200 | line 200,0 | line 0,0";
  const std::string barText = "move 0,0 | line 0,100 | line 50,100 | line 50,0 | line 0,0";
  struct Case {
    const char* name;
    Blocks blocks;
    std::string pasted;
  };
  const Case cases[] = {
      {"both",
       {{CEditFrame::kEPSFormat, EPSBytes(bar, 1000)},
        {CEditFrame::kAI3Format, EPSBytes(triangle, 1000)}},
       triangleText},
      {"the EPS name alone", {{CEditFrame::kEPSFormat, EPSBytes(bar, 1000)}}, barText},
      // Other programs may leave the NUL out: the block's end ends the text.
      {"no terminator", {{CEditFrame::kAI3Format, EPSBytes(triangle, 1000, false)}}, triangleText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestEditFrame* frame = Reopen(kCodeH);
    ASSERT_NE(frame, nullptr);
    PutBlocks(c.blocks);
    ASSERT_TRUE(frame->CanPaste());
    ASSERT_EQ(frame->Paste(), 1);
    GLYPH* glyph = frame->view()->glyph;
    ASSERT_EQ(glyph->Masters(), 2);
    const auto pasted = NodesOf(*glyph, 4, glyph->NodeCount() - 4);
    EXPECT_EQ(fixtures::Describe(*pasted, 0), c.pasted);
    EXPECT_EQ(fixtures::Describe(*pasted, 1), c.pasted);
    // H's own box stays as it was on both masters.
    EXPECT_EQ(fixtures::Describe(*NodesOf(*glyph, 0, 4), 1),
              "move 80,0 | line 80,720 | line 560,720 | line 560,0");
    EXPECT_EQ(Befores(),
              (std::vector<std::pair<intptr_t, intptr_t>>{{kH, CEditFrame::kChangePaste}}));
  }
}

// ---------------------------------------------------------------------------
// Whole glyphs

TEST_F(ClipboardTest, PasteGlyphTakesTheOutlineButKeepsTheSlotsNameAndUnicodes) {
  TestEditFrame* frame = OpenOn(kCodeB);
  ASSERT_NE(frame, nullptr);
  GLYPH* b = font_->GetGlyph(kB);
  b->SetWidth(0, 777);
  b->AddUnicode(0x42);
  b->ttData = std::make_unique<TTGLYPHDATA>();
  b->hintingProgram = {1, 2, 3};
  ASSERT_EQ(frame->CopyGlyph(), 1);
  ASSERT_TRUE(BlockOf(CEditFrame::kGlyphFormat).has_value());

  frame->SetGlyphByCode(editframe::fixture::kCodeA);
  GLYPH* a = font_->GetGlyph(kA);
  a->AddUnicode(0x41);
  a->AddUnicode(0x391);
  PushRecording("tool");
  ClearRecords();
  ASSERT_TRUE(frame->CanPasteGlyph());
  ASSERT_EQ(frame->PasteGlyph(), 1);

  GLYPH* now = font_->GetGlyph(kA);
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(frame->view()->glyph, now);
  EXPECT_EQ(fixtures::Describe(*now), fixtures::Describe(*b));
  EXPECT_EQ(now->Width(0), 777);
  EXPECT_STREQ(now->Name(), "A");
  ASSERT_EQ(now->UnicodeCount(), 2);
  EXPECT_EQ(now->GetUnicode(0), 0x41);
  EXPECT_EQ(now->GetUnicode(1), 0x391);
  EXPECT_EQ(now->ttData, nullptr);
  EXPECT_TRUE(now->hintingProgram.empty());
  // The tools heard of the replacement before and after it.
  EXPECT_EQ(log_, (std::vector<std::string>{"tool: BeforeReplace 0", "tool: AfterReplace"}));
  EXPECT_EQ(Befores(),
            (std::vector<std::pair<intptr_t, intptr_t>>{{kA, CEditFrame::kChangePaste}}));
  EXPECT_EQ(Changes(), (std::vector<std::pair<intptr_t, intptr_t>>{{kA, ViewParam()}}));

  // A slot without a glyph takes the pasted glyph with the name it came
  // with (the glyph form carries no Unicode values).
  delete font_->glyphs.data()[editframe::fixture::kExtra];
  font_->glyphs.data()[editframe::fixture::kExtra] = nullptr;
  frame->SetGlyph(editframe::fixture::kExtra, true);
  ASSERT_EQ(frame->PasteGlyph(), 1);
  const GLYPH* filled = font_->GetGlyph(editframe::fixture::kExtra);
  ASSERT_NE(filled, nullptr);
  EXPECT_STREQ(filled->Name(), "B");
  EXPECT_EQ(filled->UnicodeCount(), 0);
  EXPECT_EQ(frame->view()->glyph, filled);
}

TEST_F(ClipboardTest, CopyGlyphOfACompositePlacesItsComponentsOutlines) {
  TestEditFrame* frame = OpenOn(editframe::fixture::kCodeA);
  ASSERT_NE(frame, nullptr);
  GLYPH* a = font_->GetGlyph(kA);
  a->components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA component;
  component.index = kB;
  component.delta[0] = SPOINT(1000, 0);
  a->components->Append(&component, 1);

  ASSERT_EQ(frame->CopyGlyph(), 1);
  const auto block = BlockOf(CEditFrame::kGlyphFormat);
  ASSERT_TRUE(block.has_value());
  BINSTREAM s;
  s.Attach(block->data(), int32_t(block->size()));
  GLYPH read(1);
  ASSERT_EQ(read.Read(s), 1);
  EXPECT_EQ(read.components, nullptr);
  EXPECT_EQ(fixtures::Describe(read),
            "move 50,0 | line 300,700 | line 550,0 | "
            "move 1100,0 | line 1100,700 | line 1500,700 | line 1500,0");
  // The glyph in the font keeps its component.
  ASSERT_NE(a->components, nullptr);
  EXPECT_EQ(a->components->count, 1);
  EXPECT_EQ(a->NodeCount(), 3);
}

// ---------------------------------------------------------------------------
// Blocks from outside

TEST_F(ClipboardTest, MalformedBlocksPasteNothingAndRecordNoUndoStep) {
  CONTOUR path(1);
  fixtures::BuildOutline(path, "M 10,20; C 30,40 12,22 28,38; L 50,60");
  const Bytes outline = OutlineBytes(path);
  const GLYPH* b = font_->GetGlyph(kB);
  const Bytes glyph = GlyphBytes(*b);
  const Bytes eps = EPSBytes(path, 1000);
  const std::string epsText(eps.begin(), eps.end());

  struct Case {
    std::string name;
    const char* format;
    Bytes bytes;
  };
  std::vector<Case> cases;
  const auto cut = [](const Bytes& bytes, size_t n) {
    return Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(n));
  };
  // Cut anywhere: the outline form counts its nodes, the glyph form must
  // reach its end tag.
  for (size_t n = 0; n < outline.size(); ++n)
    cases.push_back(
        {"outline cut to " + std::to_string(n), CEditFrame::kSelectionFormat, cut(outline, n)});
  for (size_t n = 0; n < glyph.size(); ++n)
    cases.push_back({"glyph cut to " + std::to_string(n), CEditFrame::kGlyphFormat, cut(glyph, n)});
  // EPS text cut in its comments, in its prolog and before its path is filled.
  for (const char* mark : {"%%BoundingBox", "%%EndProlog", "\nf\n"})
    cases.push_back({std::string("EPS cut before ") + mark, CEditFrame::kEPSFormat,
                     cut(eps, epsText.find(mark))});
  // A NUL before the path ends the text there.
  Bytes early = eps;
  early[epsText.find("%%EndSetup") + 2] = 0;
  cases.push_back({"EPS ended early by a NUL", CEditFrame::kAI3Format, early});
  cases.push_back({"EPS of nothing but its NUL", CEditFrame::kEPSFormat, Bytes{0}});
  // More nodes or node bytes than the block holds.
  const auto moreNodes = [](int32_t* h) { h[2] += 1; };
  const auto manyNodes = [](int32_t* h) {
    h[2] = 1000000;
    h[1] = 2000000;
  };
  const auto moreBytes = [](int32_t* h) { h[1] += 14; };
  cases.push_back({"outline of one node more", CEditFrame::kSelectionFormat,
                   WithOutlineHeader(outline, moreNodes)});
  cases.push_back({"outline of a million nodes", CEditFrame::kSelectionFormat,
                   WithOutlineHeader(outline, manyNodes)});
  cases.push_back({"outline of more node bytes", CEditFrame::kSelectionFormat,
                   WithOutlineHeader(outline, moreBytes)});
  cases.push_back(
      {"glyph of one node more", CEditFrame::kGlyphFormat, WithGlyphOutlineHeader(*b, moreNodes)});
  cases.push_back({"glyph of a million nodes", CEditFrame::kGlyphFormat,
                   WithGlyphOutlineHeader(*b, manyNodes)});
  // Master counts outside 1..16, or not the glyph's or the font's.
  for (const int32_t masters : {0, 17, -1})
    cases.push_back({"outline of " + std::to_string(masters) + " masters",
                     CEditFrame::kSelectionFormat,
                     WithOutlineHeader(outline, [masters](int32_t* h) { h[0] = masters; })});
  cases.push_back({"glyph of 17 masters", CEditFrame::kGlyphFormat,
                   WithGlyphOutlineHeader(*b, [](int32_t* h) { h[0] = 17; })});
  CONTOUR twoMasters(2);
  fixtures::BuildOutline(twoMasters, "M 1,2; L 3,4");
  cases.push_back(
      {"outline of two masters", CEditFrame::kSelectionFormat, OutlineBytes(twoMasters)});
  GLYPH twoMasterGlyph(2);
  fixtures::BuildOutline(twoMasterGlyph, "M 1,2; L 3,4");
  cases.push_back({"glyph of two masters", CEditFrame::kGlyphFormat, GlyphBytes(twoMasterGlyph)});

  TestEditFrame* frame = OpenOn(editframe::fixture::kCodeA);
  ASSERT_NE(frame, nullptr);
  GLYPH* shown = frame->view()->glyph;
  const std::string before = fixtures::Describe(*shown);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutBlocks({{c.format, c.bytes}});
    ClearRecords();
    const bool wholeGlyph = c.format == std::string(CEditFrame::kGlyphFormat);
    EXPECT_EQ(wholeGlyph ? frame->PasteGlyph() : frame->Paste(), 1);
    EXPECT_EQ(font_->GetGlyph(kA), shown);
    EXPECT_EQ(frame->view()->glyph, shown);
    EXPECT_EQ(fixtures::Describe(*shown), before);
    EXPECT_TRUE(Befores().empty());
    EXPECT_TRUE(Changes().empty());
  }

  // The blocks the cases were made from paste.
  for (const auto& [format, bytes] : Blocks{{CEditFrame::kSelectionFormat, outline},
                                            {CEditFrame::kEPSFormat, eps},
                                            {CEditFrame::kGlyphFormat, glyph}}) {
    SCOPED_TRACE(format);
    TestEditFrame* fresh = Reopen(editframe::fixture::kCodeA);
    ASSERT_NE(fresh, nullptr);
    PutBlocks({{format, bytes}});
    const bool wholeGlyph = format == std::string(CEditFrame::kGlyphFormat);
    EXPECT_EQ(wholeGlyph ? fresh->PasteGlyph() : fresh->Paste(), 1);
    EXPECT_EQ(Befores().size(), 1u);
  }
}

TEST_F(ClipboardTest, PasteGlyphRefusesAGlyphOfAnotherMasterCountThanTheFonts) {
  frame_.reset();
  font_ = editframe::FixtureFont();
  font_->mm_space = std::make_unique<MMSPACE>();
  font_->mm_space->AddAxis("Weight");
  ASSERT_EQ(FontMasters(*font_), 2);
  main_.currentFont = font_.get();
  TestEditFrame* frame = OpenOn(kCodeH);
  ASSERT_NE(frame, nullptr);
  GLYPH* h = frame->view()->glyph;
  const std::string before = fixtures::DescribeAll(*h);

  GLYPH three(3);
  fixtures::BuildOutline(three, "M 1,2; L 3,4");
  PutBlocks({{CEditFrame::kGlyphFormat, GlyphBytes(three)}});
  ClearRecords();
  EXPECT_EQ(frame->PasteGlyph(), 1);
  EXPECT_EQ(font_->GetGlyph(kH), h);
  EXPECT_EQ(fixtures::DescribeAll(*h), before);
  EXPECT_TRUE(main_.sent.empty());

  GLYPH two(2);
  fixtures::BuildOutline(two, "M 1,2; L 3,4");
  PutBlocks({{CEditFrame::kGlyphFormat, GlyphBytes(two)}});
  EXPECT_EQ(frame->PasteGlyph(), 1);
  const GLYPH* pasted = font_->GetGlyph(kH);
  EXPECT_EQ(fixtures::DescribeAll(*pasted), "2 masters\nmove 1,2 | line 3,4\nmove 1,2 | line 3,4");
  EXPECT_STREQ(pasted->Name(), "H");
  EXPECT_EQ(Befores(),
            (std::vector<std::pair<intptr_t, intptr_t>>{{kH, CEditFrame::kChangePaste}}));
}

TEST_F(ClipboardTest, PasteGlyphDropsReferencesToGlyphsTheFontLacks) {
  TestEditFrame* frame = OpenOn(kCodeB);
  ASSERT_NE(frame, nullptr);
  GLYPH foreign(1);
  fixtures::BuildOutline(foreign, "M 1,2; L 3,4");
  foreign.components = std::make_unique<EXARRAY<SEACDATA>>();
  for (const int32_t index : {kA, kB, 4000}) {
    SEACDATA component;
    component.index = index;
    foreign.components->Append(&component, 1);
  }
  for (const int32_t key : {kA, 4000})
    foreign.SetKerningPair(key, -40, 0, 1, 0);
  PutBlocks({{CEditFrame::kGlyphFormat, GlyphBytes(foreign)}});
  ASSERT_EQ(frame->PasteGlyph(), 1);
  const GLYPH* pasted = font_->GetGlyph(kB);
  // A stays; the glyph itself (B's slot) and glyph 4000 go.
  ASSERT_NE(pasted->components, nullptr);
  ASSERT_EQ(pasted->components->count, 1);
  EXPECT_EQ(pasted->components->data()[0].index, kA);
  EXPECT_EQ(pasted->KerningCount(), 1);
  EXPECT_GE(pasted->FindKerningPair(kA), 0);
}

// ---------------------------------------------------------------------------
// The rules and a clipboard held by another program

TEST_F(ClipboardTest, TheRulesFollowTheSelectionTheOutlineLockAndTheClipboard) {
  TestEditFrame* frame = OpenWithSelection(editframe::fixture::kCodeA, {});
  ASSERT_NE(frame, nullptr);
  EXPECT_FALSE(frame->CanCopy());
  EXPECT_EQ(frame->Copy(), 0);
  EXPECT_TRUE(frame->CanCopyGlyph());
  EXPECT_FALSE(frame->CanPaste());
  EXPECT_FALSE(frame->CanPasteGlyph());
  EXPECT_EQ(frame->Paste(), 0);
  EXPECT_EQ(frame->PasteGlyph(), 0);

  frame->view()->glyph->GetNode(0)->header |= nSELECTED;
  EXPECT_TRUE(frame->CanCopy());
  PutBlocks({{CEditFrame::kAI3Format, Bytes{'x', 0}}, {CEditFrame::kGlyphFormat, Bytes{1}}});
  EXPECT_TRUE(frame->CanPaste());
  EXPECT_TRUE(frame->CanPasteGlyph());
  frame->view()->lockFlags |= CEditFrame::kLockOutline;
  EXPECT_FALSE(frame->CanPaste());
  EXPECT_FALSE(frame->CanPasteGlyph());
  EXPECT_EQ(frame->Paste(), 0);
  EXPECT_EQ(frame->PasteGlyph(), 0);
  frame->view()->lockFlags &= uint16_t(~CEditFrame::kLockOutline);

  // While another program holds the clipboard open nothing is written or
  // read, and what it holds stays.
  ASSERT_TRUE(ui::ClipboardOpen(&kOtherProgram));
  EXPECT_EQ(frame->Copy(), 0);
  EXPECT_EQ(frame->CopyGlyph(), 0);
  EXPECT_EQ(frame->Paste(), 0);
  EXPECT_EQ(frame->PasteGlyph(), 0);
  ASSERT_TRUE(ui::ClipboardClose());
  EXPECT_EQ(BlockOf(CEditFrame::kGlyphFormat), Bytes{1});
  EXPECT_FALSE(BlockOf(CEditFrame::kSelectionFormat).has_value());
  EXPECT_TRUE(main_.sent.empty());
}

// ---------------------------------------------------------------------------
// Cut, through the glyph window's command

TEST_F(ClipboardTest, CutDeletesTheSelectionEvenWhenTheCopyFails) {
  RegisterMaker(tool_class::kEdit, 0, "edit");
  for (const bool clipboardHeld : {false, true}) {
    SCOPED_TRACE(clipboardHeld ? "clipboard held by another program" : "clipboard free");
    frame_.reset();
    font_ = editframe::FixtureFont();
    main_.currentFont = font_.get();
    PutBlocks({{CEditFrame::kGlyphFormat, Bytes{7}}});
    std::unique_ptr<FGEDIT> window = editframe::OpenGlyphWindowByName(main_, {0, 0, 640, 520});
    ASSERT_NE(window, nullptr);
    window->AttachFont(font_.get());
    ui::testing::RunUntilIdle();
    GLYPH* glyph = window->view()->glyph;
    ASSERT_EQ(glyph, font_->GetGlyph(kA));
    glyph->UnselectAll();
    glyph->GetNode(1)->header |= nSELECTED;
    glyph->GetNode(2)->header |= nSELECTED;
    ClearRecords();

    if (clipboardHeld) ASSERT_TRUE(ui::ClipboardOpen(&kOtherProgram));
    window->Send(ui::msg::kCommand, ui::MakeWParam(32835, 0), 0);
    if (clipboardHeld) ASSERT_TRUE(ui::ClipboardClose());

    EXPECT_EQ(fixtures::Describe(*glyph), "move 50,0");
    EXPECT_EQ(main_.ParamsOf(WMX_BEFOREGLYPHCHANGE),
              (std::vector<std::pair<intptr_t, intptr_t>>{{kA, CEditFrame::kChangeOutline}}));
    if (clipboardHeld) {
      // The copy wrote nothing: the other program's block is still there.
      EXPECT_FALSE(BlockOf(CEditFrame::kSelectionFormat).has_value());
      EXPECT_EQ(BlockOf(CEditFrame::kGlyphFormat), Bytes{7});
    } else {
      EXPECT_TRUE(BlockOf(CEditFrame::kSelectionFormat).has_value());
      EXPECT_FALSE(BlockOf(CEditFrame::kGlyphFormat).has_value());
    }
    window.reset();
  }
}

}  // namespace edit_frame_clipboard_test_detail
