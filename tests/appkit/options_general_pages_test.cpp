// The General and Font Window pages of the Options sheet: the rules that
// move the preferences record to what the pages show and back (the clamps,
// the per cent shown for per mille, the bit fields rebuilt from their
// buttons, the faces cut to the record's arrays), and the pages themselves:
// what their controls show, the refusal of text that is not a number, the
// controls that follow others, which changes enable Apply, the font dialog
// behind the font buttons and the glyph window's grid.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "appkit/document_windows.h"
#include "appkit/glyph_window_hooks_stub.h"
#include "appkit/options_general_pages.h"
#include "appkit/options_sheet.h"
#include "appkit_test_support.h"
#include "model/program_options.h"
#include "platform/controls_basic.h"
#include "platform/controls_lists.h"
#include "platform/data_exchange.h"
#include "platform/font_dialog.h"
#include "support/dialog_host.h"

namespace {

using apptest::Center;
using ui::Window;
namespace testing_ = ui::testing;

// The names of the stored fields whose bytes differ between two records.
std::vector<std::string> GeneralPagesChangedFields(const PROGRAM_OPTIONS& a,
                                                   const PROGRAM_OPTIONS& b) {
  // Walks the table of stored fields and compares raw bytes at the field's offset and size, so
  // padding between fields is not looked at, while bytes of a face array after its terminator do
  // count. The names come back in table order; an empty result means the stored fields are
  // identical.
  std::vector<std::string> changed;
  for (const OptionField& field : OptionFields()) {
    const char* left = reinterpret_cast<const char*>(&a) + field.offset;
    const char* right = reinterpret_cast<const char*>(&b) + field.offset;
    if (std::memcmp(left, right, field.size) != 0) changed.push_back(field.name);
  }
  return changed;
}

// ---------------------------------------------------------------------------
// The rules, without windows.

TEST(GeneralPagesRules, GeneralValuesShownAndStored) {
  // Each case: the record before, what the page shows of it (an accessor
  // and its value; no accessor: not looked at), what the user changes, and
  // one field of the record after the store.
  using Shown = std::function<int64_t(const GENERAL_OPTION_VALUES&)>;
  using Stored = std::function<int64_t(const PROGRAM_OPTIONS&)>;
  // One row is a full round trip: prepare a default record, convert it to page values, edit those
  // values, store them back and read one field. Both accessors widen to int64_t so that 16-bit and
  // 32-bit fields share the same comparison.
  struct Case {
    const char* meaning;
    std::function<void(PROGRAM_OPTIONS&)> record;
    Shown shown;
    int64_t expectShown;
    std::function<void(GENERAL_OPTION_VALUES&)> edit;
    Stored stored;
    int64_t expectStored;
  };
  // A generic lambda, because the same no-op has to fit both the callback that takes a record and
  // the one that takes page values.
  const auto none = [](auto&) {};
  const Stored snap = [](const PROGRAM_OPTIONS& o) { return o.EditHitDistance; };
  const Shown trackBits = [](const GENERAL_OPTION_VALUES& v) {
    // The shifts bind tighter than the ors, so the three checks land in bits 0, 1 and 2. This
    // expects values of 0 or 1: guidelines alone give 1 << 1 = 2.
    return v.hintsTracking | v.guidelinesTracking << 1 | v.globalGuidelinesTracking << 2;
  };
  const Stored tracking = [](const PROGRAM_OPTIONS& o) { return o.TrackingMode; };
  // The overlap bits as the record packs them.
  const Shown overlapBits = [](const GENERAL_OPTION_VALUES& v) {
    // The fill button counts from 0, and the first button is the one that sets bit 0. Both 1 (the
    // second button) and -1 (no button) give 0 there, so orientation with the second button makes
    // 2 + 0 = 2.
    return (v.correctOrientation != 0 ? 2 : 0) + (v.overlapFill == 0 ? 1 : 0);
  };
  const Stored overlap = [](const PROGRAM_OPTIONS& o) { return o.OverlapMode; };
  // Rows whose edit is a no-op show what a plain open and store does to a value outside the rules.
  // -405 divided by ten truncates to -40 and comes back as -400; 0xFFF2 keeps its low three bits,
  // which is 2; an ascender of 300000000 times ten would be 3000000000, past INT32_MAX, so it
  // holds there.
  const Case cases[] = {
      {"snap-to distance 0 stores 1", none, nullptr, 0,
       [](GENERAL_OPTION_VALUES& v) { v.snapDistance = 0; }, snap, 1},
      {"a negative snap-to distance stores 1", none, nullptr, 0,
       [](GENERAL_OPTION_VALUES& v) { v.snapDistance = -5; }, snap, 1},
      {"snap-to distance 75 stores 50", none, nullptr, 0,
       [](GENERAL_OPTION_VALUES& v) { v.snapDistance = 75; }, snap, 50},
      {"snap-to distance 50 stays", none, nullptr, 0,
       [](GENERAL_OPTION_VALUES& v) { v.snapDistance = 50; }, snap, 50},
      {"descender -400 per mille shows -40 and comes back", none,
       [](const GENERAL_OPTION_VALUES& v) { return v.descender; }, -40, none,
       [](const PROGRAM_OPTIONS& o) { return o.FitDescender; }, -400},
      {"a descender of -405 shows -40 (truncated)",
       [](PROGRAM_OPTIONS& o) { o.FitDescender = -405; },
       [](const GENERAL_OPTION_VALUES& v) { return v.descender; }, -40, none,
       [](const PROGRAM_OPTIONS& o) { return o.FitDescender; }, -400},
      {"ascender 100 per cent stores 1000", [](PROGRAM_OPTIONS& o) { o.FitAscender = 700; },
       [](const GENERAL_OPTION_VALUES& v) { return v.ascender; }, 70,
       [](GENERAL_OPTION_VALUES& v) { v.ascender = 100; },
       [](const PROGRAM_OPTIONS& o) { return o.FitAscender; }, 1000},
      {"an ascender past the range holds at its end", none, nullptr, 0,
       [](GENERAL_OPTION_VALUES& v) { v.ascender = 300000000; },
       [](const PROGRAM_OPTIONS& o) { return o.FitAscender; }, INT32_MAX},
      {"autosave period 0 shows and stores 1", [](PROGRAM_OPTIONS& o) { o.AutoSaveTick = 0; },
       [](const GENERAL_OPTION_VALUES& v) { return v.autoSaveMinutes; }, 1, none,
       [](const PROGRAM_OPTIONS& o) { return o.AutoSaveTick; }, 1},
      {"a negative autosave period shows 1", [](PROGRAM_OPTIONS& o) { o.AutoSaveTick = -3; },
       [](const GENERAL_OPTION_VALUES& v) { return v.autoSaveMinutes; }, 1, none,
       [](const PROGRAM_OPTIONS& o) { return o.AutoSaveTick; }, 1},
      {"tracking offset per mille shown per cent, stored times ten",
       [](PROGRAM_OPTIONS& o) { o.TrackingDistance = 50; },
       [](const GENERAL_OPTION_VALUES& v) { return v.trackingOffset; }, 5,
       [](GENERAL_OPTION_VALUES& v) { v.trackingOffset = 7; },
       [](const PROGRAM_OPTIONS& o) { return o.TrackingDistance; }, 70},
      {"tracking bits beyond the three checks are dropped",
       [](PROGRAM_OPTIONS& o) { o.TrackingMode = 0xFFF2; }, trackBits, 2, none, tracking, 2},
      {"all three tracking checks", [](PROGRAM_OPTIONS& o) { o.TrackingMode = 0; }, trackBits, 0,
       [](GENERAL_OPTION_VALUES& v) {
         // The three checks carry the bits 1, 2 and 4, so setting them all stores 7 over a record
         // that began at 0.
         v.hintsTracking = v.guidelinesTracking = v.globalGuidelinesTracking = 1;
       },
       tracking, 7},
      {"overlap: orientation and the first button", [](PROGRAM_OPTIONS& o) { o.OverlapMode = 3; },
       overlapBits, 3, none, overlap, 3},
      {"overlap: bits beyond the two are dropped",
       [](PROGRAM_OPTIONS& o) { o.OverlapMode = 0xFF01; }, overlapBits, 1, none, overlap, 1},
      {"overlap: the second button clears bit 0", [](PROGRAM_OPTIONS& o) { o.OverlapMode = 3; },
       overlapBits, 3, [](GENERAL_OPTION_VALUES& v) { v.overlapFill = 1; }, overlap, 2},
      {"overlap: no button chosen clears bit 0", [](PROGRAM_OPTIONS& o) { o.OverlapMode = 1; },
       overlapBits, 1,
       [](GENERAL_OPTION_VALUES& v) {
         // -1 is the value for a group with no button chosen. The record began at 1, so this row
         // loses bit 0 and gains the orientation bit, giving 2.
         v.overlapFill = -1;
         v.correctOrientation = 1;
       },
       overlap, 2},
      {"node icons: style 2 shows unchecked and stores 0",
       [](PROGRAM_OPTIONS& o) { o.EditBitmapStyle = 2; },
       [](const GENERAL_OPTION_VALUES& v) { return v.bitmapIcons; }, 0, none,
       [](const PROGRAM_OPTIONS& o) { return o.EditBitmapStyle; }, 0},
      {"node icons: style 1 is checked", [](PROGRAM_OPTIONS& o) { o.EditBitmapStyle = 1; },
       [](const GENERAL_OPTION_VALUES& v) { return v.bitmapIcons; }, 1, none,
       [](const PROGRAM_OPTIONS& o) { return o.EditBitmapStyle; }, 1},
      {"EPS scaling on: 'do not rescale' clear", [](PROGRAM_OPTIONS& o) { o.EditScaleEPS = 1; },
       [](const GENERAL_OPTION_VALUES& v) { return v.keepEpsScale; }, 0,
       [](GENERAL_OPTION_VALUES& v) { v.keepEpsScale = 1; },
       [](const PROGRAM_OPTIONS& o) { return o.EditScaleEPS; }, 0},
      {"EPS scaling off: 'do not rescale' checked", [](PROGRAM_OPTIONS& o) { o.EditScaleEPS = 0; },
       [](const GENERAL_OPTION_VALUES& v) { return v.keepEpsScale; }, 1,
       [](GENERAL_OPTION_VALUES& v) { v.keepEpsScale = 0; },
       [](const PROGRAM_OPTIONS& o) { return o.EditScaleEPS; }, 1},
      {"a duplicate offset past 16 bits holds at the end", none, nullptr, 0,
       [](GENERAL_OPTION_VALUES& v) { v.duplicateX = -70000; },
       [](const PROGRAM_OPTIONS& o) { return o.DuplicateX; }, -32768},
      {"a grid step past 16 bits holds at the end", [](PROGRAM_OPTIONS& o) { o.EditGridY = -5; },
       [](const GENERAL_OPTION_VALUES& v) { return v.gridY; }, 0,
       [](GENERAL_OPTION_VALUES& v) { v.gridY = 40000; },
       [](const PROGRAM_OPTIONS& o) { return o.EditGridY; }, 32767},
  };
  // A new default record is made per row, so no row depends on the one before it. The same record
  // is read and then written, which is how a stored field can fall back on its old value.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    PROGRAM_OPTIONS record;
    c.record(record);
    GENERAL_OPTION_VALUES values = GeneralOptionValues(record);
    // An accessor given as nullptr makes an empty std::function, and calling one throws, so the
    // test for it has to come first. expectShown means nothing in those rows.
    if (c.shown) EXPECT_EQ(c.shown(values), c.expectShown);
    c.edit(values);
    StoreGeneralOptionValues(values, record);
    EXPECT_EQ(c.stored(record), c.expectStored);
  }
}

TEST(GeneralPagesRules, UnchangedGeneralValuesStoreTheRecordAsItWas) {
  // The defaults are all within the rules: a store of what is shown
  // changes nothing.
  PROGRAM_OPTIONS record;
  // A copy has to be taken before the store, since the store writes into the record it was read
  // from.
  const PROGRAM_OPTIONS before = record;
  StoreGeneralOptionValues(GeneralOptionValues(record), record);
  // Comparing lists of names rather than a flag makes a failure print the fields that moved.
  EXPECT_EQ(GeneralPagesChangedFields(before, record), std::vector<std::string>{});
}

TEST(GeneralPagesRules, FontWindowValuesShownAndStored) {
  using Stored = std::function<int64_t(const PROGRAM_OPTIONS&)>;
  // Works like the rows of the General values, but without a look at what is shown: the stored
  // field alone tells whether reading and storing agree.
  struct Case {
    const char* meaning;
    std::function<void(PROGRAM_OPTIONS&)> record;
    std::function<void(FONT_WINDOW_OPTION_VALUES&)> edit;
    Stored stored;
    int64_t expected;
  };
  const auto none = [](auto&) {};
  const Stored style = [](const PROGRAM_OPTIONS& o) { return o.ChartStyle; };
  const Stored doubleClick = [](const PROGRAM_OPTIONS& o) { return o.ChartDoubleClick; };
  // The style word keeps five bits, 0x800 + 0x40 + 0x10 + 0x2 + 0x1 = 0x853. Clearing captions
  // (0x1) and hinting marks (0x10) leaves 0x842. In the double click word bit 0 is opening and bit
  // 1 a new window; 2 and 4 both come back with bit 0 set, as 3 and 1, because those words show
  // the opening check as on.
  const Case cases[] = {
      {"the default style loses the bit no check shows", none, none, style, 0x853},
      {"every bit set keeps the five", [](PROGRAM_OPTIONS& o) { o.ChartStyle = -1; }, none, style,
       0x853},
      {"no bits, one check", [](PROGRAM_OPTIONS& o) { o.ChartStyle = 0; },
       [](FONT_WINDOW_OPTION_VALUES& v) { v.smoothIcons = 1; }, style, 0x800},
      {"captions and marks cleared", none,
       [](FONT_WINDOW_OPTION_VALUES& v) { v.captions = v.hintingMarks = 0; }, style, 0x842},
      {"double click 0", [](PROGRAM_OPTIONS& o) { o.ChartDoubleClick = 0; }, none, doubleClick, 0},
      {"double click 2 checks both", [](PROGRAM_OPTIONS& o) { o.ChartDoubleClick = 2; }, none,
       doubleClick, 3},
      {"double click 4 opens only", [](PROGRAM_OPTIONS& o) { o.ChartDoubleClick = 4; }, none,
       doubleClick, 1},
      {"a new window without opening", [](PROGRAM_OPTIONS& o) { o.ChartDoubleClick = 0; },
       [](FONT_WINDOW_OPTION_VALUES& v) { v.doubleClickNewWindow = 1; }, doubleClick, 2},
      {"a list without a choice keeps the record's size",
       [](PROGRAM_OPTIONS& o) { o.ChartSampleSize = 3; },
       [](FONT_WINDOW_OPTION_VALUES& v) { v.sampleSize = -1; },
       [](const PROGRAM_OPTIONS& o) { return o.ChartSampleSize; }, 3},
      {"a chosen sorting", none, [](FONT_WINDOW_OPTION_VALUES& v) { v.sorting = 2; },
       [](const PROGRAM_OPTIONS& o) { return o.ChartSorting; }, 2},
      {"sizes and character sets as they are", none,
       [](FONT_WINDOW_OPTION_VALUES& v) {
         // The two edits touch different faces, the size of the caption and the character set of
         // the template, so a mix-up between the two faces would change the result.
         v.caption.sizeTenths = 75;
         v.templateFace.charSet = 204;
       },
       [](const PROGRAM_OPTIONS& o) {
         // Packs both fields into one number so that a single row can check them: 75 * 1000 + 204
         // = 75204. The factor leaves three digits for the character set.
         return o.ChartCaptionFontSize * 1000 + o.ChartTemplateFontCharSet;
       },
       75204},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    PROGRAM_OPTIONS record;
    c.record(record);
    // The page values are taken after the row has prepared the record, because fields the user
    // leaves without a choice are judged against what the record holds.
    FONT_WINDOW_OPTION_VALUES values = FontWindowOptionValues(record);
    c.edit(values);
    StoreFontWindowOptionValues(values, record);
    EXPECT_EQ(c.stored(record), c.expected);
  }
}

TEST(GeneralPagesRules, FacesAreCutToTheRecordsArrays) {
  // Written as UTF-8 bytes, so that a cut counted in bytes can fall inside the character.
  const std::string e = "\xC3\xA9";  // one character, two bytes
  struct Case {
    const char* meaning;
    std::string face;
    std::string stored;
  };
  // The limit is 79 bytes of text plus the terminator. 78 letters and the two-byte character make
  // 80, so the cut would leave half a character and the whole of it goes, leaving 78 bytes. With
  // 77 letters the character ends at byte 79 and stays, and just the "d" is lost.
  const Case cases[] = {
      {"a short face", "DejaVu Sans", "DejaVu Sans"},
      {"79 characters fit", std::string(79, 'a'), std::string(79, 'a')},
      {"a longer face is cut to 79", std::string(120, 'b'), std::string(79, 'b')},
      {"a character the cut would split goes whole", std::string(78, 'c') + e + "d",
       std::string(78, 'c')},
      {"a character that ends at the cut stays", std::string(77, 'c') + e + "d",
       std::string(77, 'c') + e},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    PROGRAM_OPTIONS record;
    // Fills the array with no terminator at all. Reading it must stop at the array's size, and
    // after the store any missing terminator would show up as trailing x characters.
    std::memset(record.ChartTemplateFontName, 'x', sizeof record.ChartTemplateFontName);
    FONT_WINDOW_OPTION_VALUES values = FontWindowOptionValues(record);
    EXPECT_EQ(values.templateFace.face.size(), sizeof record.ChartTemplateFontName)
        << "an array without its end is read to its size";
    // Both faces get the same text, since the caption and the template each have an array of their
    // own to be cut to.
    values.caption.face = c.face;
    values.templateFace.face = c.face;
    StoreFontWindowOptionValues(values, record);
    EXPECT_EQ(std::string(record.ChartCaptionFontName), c.stored);
    EXPECT_EQ(std::string(record.ChartTemplateFontName), c.stored);
    // Reads the stored face back through the page's own conversion, which shows that a cut face
    // survives another opening of the page unchanged.
    EXPECT_EQ(FontWindowOptionValues(record).caption.face, c.stored);
  }
}

// ---------------------------------------------------------------------------
// The pages in a sheet.

// A main window that writes what it hears of the options into a log.
class GeneralPagesMain : public apptest::Recorder {
 public:
  // Notes the message and still hands it to the recorder, so the base class behaves as it does in
  // other tests. While log is null the message passes without a note.
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    if (message == WMX_OPTIONSCHANGED && log) log->push_back("options changed");
    return Recorder::WindowProc(message, wParam, lParam);
  }
  // Not owned; the test that sets it keeps the vector alive for as long as the window can receive
  // messages.
  std::vector<std::string>* log = nullptr;
};

// A glyph window whose view takes the grid steps into the same log.
class GeneralPagesGlyphWindow : public ui::Window, public apptest::NullGlyphWindowHooks {
 public:
  // Overrides one hook and leaves the rest to the null hooks. The text holds both steps in the
  // order x, y, so swapped steps would be noticed.
  void SetViewGridSteps(int x, int y) override {
    if (log) log->push_back("grid " + std::to_string(x) + " " + std::to_string(y));
  }
  // Points at the same vector as the main window's log, since the order of the two entries is what
  // the test compares. Not owned.
  std::vector<std::string>* log = nullptr;
};

// Points g_Options at a record of the fixture's own for the length of a case, so tests can set
// fields freely, open the sheet, and read the same record after Apply. The helpers work on
// whichever page is active, so Open has to come before them.
class GeneralPagesCase : public apptest::AppTest {
 protected:
  void SetUp() override {
    apptest::AppTest::SetUp();
    // Message boxes are answered with OK and their texts gathered in messages_, so a refusal
    // neither waits for a user nor goes unnoticed.
    dialog_host::AnswerMessagesOk(messages_);
    saved_ = g_Options;
    g_Options = &record_;
  }
  void TearDown() override {
    // The sheet goes first, while the record and the main window it was made with are still there.
    // The base class takes its own set-up down last.
    sheet_.reset();
    g_Options = saved_;
    testing_::ResetInput();
    // The remembered page is static and would otherwise carry over from one case to the next.
    COptionsSheet::rememberedPage = 0;
    apptest::AppTest::TearDown();
  }

  // A sheet over the main window showing `page`, made from the record as it
  // is now; it stays until the case ends (or the next Open).
  void Open(int page, bool ntFamily = true) {
    // Destroys the old sheet before the new one is built. Assigning the new pointer alone would
    // construct the second sheet while the first was still alive.
    sheet_.reset();
    sheet_ = std::make_unique<COptionsSheet>(&main_, page, record_, ntFamily);
    ASSERT_TRUE(sheet_->Create(&main_));
    // Page and Item look at the active page, so the ids the tests use make sense only if the sheet
    // opened on the page asked for.
    ASSERT_EQ(sheet_->GetActiveIndex(), page);
  }
  // The cast is unchecked: it relies on a sheet being open and on its pages deriving from
  // COptionsPage.
  COptionsPage& Page() { return *static_cast<COptionsPage*>(sheet_->GetActivePage()); }
  // Looks on the active page alone. Some ids, such as 1944, are used on both pages, so the result
  // depends on which page is shown.
  Window* Item(int id) { return Page().GetDlgItem(id); }
  void ClickItem(int id) {
    Window* control = Item(id);
    ASSERT_NE(control, nullptr) << id;
    // Clicks with the mouse at the control's centre instead of calling a handler, so a disabled
    // box refuses it as it would for a user. The queue is then run until idle so that the effects
    // are in place when the caller looks.
    testing_::Click(control, Center(control));
    testing_::RunUntilIdle();
  }
  void Notify(int id, uint16_t code) {
    // Builds the command notice a control sends to its parent: id in the low word, code in the
    // high word, the control itself in lParam. It reaches the page even for a hidden control,
    // which a mouse click cannot do.
    Page().Send(ui::msg::kCommand, ui::MakeWParam(uint16_t(id), code),
                reinterpret_cast<ui::LPARAM>(Item(id)));
  }
  bool IsChecked(int id) { return Page().IsDlgButtonChecked(id) == ui::bst::kChecked; }
  // An id the page does not have counts as disabled instead of being dereferenced.
  bool IsEnabled(int id) { return Item(id) != nullptr && Item(id)->IsEnabled(); }

  // Declared before sheet_, so it also outlives the sheet in the order members are destroyed.
  PROGRAM_OPTIONS record_;
  PROGRAM_OPTIONS* saved_ = nullptr;
  std::unique_ptr<COptionsSheet> sheet_;
  // Gathers texts across all sheets of a case; a test that compares them row by row has to clear
  // it itself.
  std::vector<std::string> messages_;
};

TEST_F(GeneralPagesCase, GeneralPageShowsTheRecordAndStoresItsControls) {
  record_.FitDescender = -400;
  record_.AutoSaveTick = 0;
  record_.TrackingMode = 0xFFF4;  // global guidelines alone, and bits no check shows
  record_.OverlapMode = 3;
  record_.EditBitmapStyle = 2;
  record_.DuplicateX = 12;
  record_.PasteY = -7;
  record_.EditScaleEPS = 1;
  Open(0);
  struct Text {
    int id;
    const char* text;
  };
  // Some of these come straight from the defaults and some from the fields set above. The autosave
  // period of 0 shows as 1, and the tracking distance shows as a tenth of what the record holds.
  for (const Text& t : {Text{1003, "100"}, Text{1004, "-40"}, Text{1005, "12"}, Text{1009, "-7"},
                        Text{1001, "100"}, Text{1010, "3"}, Text{1007, "5"}, Text{1801, "1"}})
    EXPECT_EQ(Item(t.id)->GetText(), t.text) << t.id;
  struct Check {
    int id;
    bool checked;
  };
  // 0xFFF4 has bit 2 set and bits 0 and 1 clear, so of the three tracking boxes 1572 alone is
  // checked. Bitmap style 2 leaves 1017 clear, and EPS scaling turned on leaves 1742 clear because
  // that box says the opposite.
  for (const Check& c : {Check{1570, false}, Check{1571, false}, Check{1572, true},
                         Check{1017, false}, Check{1742, false}, Check{1118, true},
                         Check{1120, true}, Check{1121, false}, Check{1574, true}})
    EXPECT_EQ(IsChecked(c.id), c.checked) << c.id;
  EXPECT_FALSE(Page().modified()) << "filling the controls is not a change";

  Item(1003)->SetText("100");
  Item(1004)->SetText("-45");
  // Above the upper limit on purpose: the text is a valid number, so the page accepts it without a
  // message and the store brings it down to 50.
  Item(1010)->SetText("75");
  Item(1007)->SetText("8");
  ClickItem(1570);
  ClickItem(1017);
  ASSERT_TRUE(sheet_->Apply());
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(record_.FitAscender, 1000);
  EXPECT_EQ(record_.FitDescender, -450);
  EXPECT_EQ(record_.EditHitDistance, 50);
  EXPECT_EQ(record_.TrackingDistance, 80);
  // Bit 2 was shown and bit 0 was added by the click on 1570, giving 0x4 + 0x1 = 0x5; the high
  // bits of 0xFFF4 are gone.
  EXPECT_EQ(record_.TrackingMode, 0x5) << "1572 stored while disabled";
  // Nobody touched this control: the 0 in the record was shown as 1, and storing the page writes
  // what it shows.
  EXPECT_EQ(record_.AutoSaveTick, 1);
  EXPECT_EQ(record_.OverlapMode, 3);
  EXPECT_EQ(record_.EditBitmapStyle, 1);
  EXPECT_EQ(record_.EditScaleEPS, 1);
}

TEST_F(GeneralPagesCase, TextThatIsNotANumberIsRefusedOnTheEdit) {
  struct Case {
    int id;
    const char* text;
    const char* message;
  };
  // The message follows the kind of field, not the kind of mistake: "abc" gets the integer message
  // in an offset and the positive integer message in the tracking distance. Empty text is refused
  // like any other text that is not a number.
  const Case cases[] = {
      {1005, "abc", ui::dx_message::kInteger},
      {1010, "7x", ui::dx_message::kInteger},
      {1003, "", ui::dx_message::kInteger},
      {1001, "-1", ui::dx_message::kPositiveInteger},
      {1007, "abc", ui::dx_message::kPositiveInteger},
      {1801, "-1", ui::dx_message::kPositiveInteger},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Assigns into the same object, so g_Options keeps pointing at it while the values return to
    // their defaults.
    record_ = PROGRAM_OPTIONS();
    const PROGRAM_OPTIONS before = record_;
    Open(0);
    // A valid change on another control, so that a page which stored some fields before refusing
    // would show up in the comparison below. In the row for 1010 itself the bad text replaces it.
    Item(1010)->SetText("9");
    Item(c.id)->SetText(c.text);
    // Drops anything gathered so far, so the comparison is with the messages of this Apply alone.
    messages_.clear();
    EXPECT_FALSE(sheet_->Apply());
    // Exactly one message: the exchange stops at the control that fails.
    EXPECT_EQ(messages_, std::vector<std::string>{c.message});
    // The focus lands on the refused edit, so the user can correct it at once.
    EXPECT_EQ(Window::GetFocus(), Item(c.id));
    EXPECT_EQ(GeneralPagesChangedFields(before, record_), std::vector<std::string>{})
        << "a refused page stores nothing";
  }
}

TEST_F(GeneralPagesCase, GuidelinesAndUnicodeChecksFollowTheirRules) {
  struct Case {
    const char* meaning;
    bool ntFamily;
    int32_t unicode;
    uint16_t tracking;
    std::vector<int> clicks;
    bool globalEnabled, unicodeEnabled;
    uint16_t storedTracking;
    int32_t storedUnicode;
  };
  // Box 1571 carries bit 1 and box 1572 bit 2. Starting at 0x4 and checking 1571 gives 0x6;
  // starting at 0x6 and clearing it gives 0x4, because disabling 1572 does not uncheck it. With
  // 1571 clear, a click on 1572 is ignored and 0x0 stays. Without the NT flag the same holds for
  // 1574, whose value is stored as it was.
  const Case cases[] = {
      {"global guidelines wait for guidelines", true, 1, 0x4, {}, false, true, 0x4, 1},
      {"a disabled box does not take clicks", true, 1, 0x0, {1572}, false, true, 0x0, 1},
      {"checking guidelines enables it", true, 1, 0x4, {1571}, true, true, 0x6, 1},
      {"then it takes clicks", true, 1, 0x0, {1571, 1572}, true, true, 0x6, 1},
      {"clearing guidelines disables it, state kept", true, 1, 0x6, {1571}, false, true, 0x4, 1},
      {"Unicode strings on their own", true, 0, 0x0, {1574}, false, true, 0x0, 1},
      {"without the flag the Unicode box is off, its value kept",
       false,
       1,
       0x0,
       {1574},
       false,
       false,
       0x0,
       1},
      {"likewise when clear", false, 0, 0x0, {1574}, false, false, 0x0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    // The record is set before Open because the sheet takes its values when it is made.
    record_.UnicodeStrings = c.unicode;
    record_.TrackingMode = c.tracking;
    Open(0, c.ntFamily);
    for (int id : c.clicks)
      ClickItem(id);
    // The enabled states are read after the clicks and before Apply, so they reflect the page's
    // own handling of the boxes.
    EXPECT_EQ(IsEnabled(1572), c.globalEnabled);
    EXPECT_EQ(IsEnabled(1574), c.unicodeEnabled);
    ASSERT_TRUE(sheet_->Apply());
    EXPECT_EQ(record_.TrackingMode, c.storedTracking);
    EXPECT_EQ(record_.UnicodeStrings, c.storedUnicode);
  }
}

TEST_F(GeneralPagesCase, ChangesMarkThePageModifiedAsListed) {
  enum How { kClick, kEdit, kCommand };
  struct Case {
    int page;
    int id;
    How how;
    uint16_t code;  // for kCommand
    bool modifies;
  };
  // The rows of a page share one sheet, so their order matters. Box 1572 comes before 1571,
  // because clicking 1571 clears it and disables 1572; on the second page the font buttons, the
  // preview and the marks come before 1497, 1473 and 1578 for the same reason. The rows with false
  // pin down controls whose change leaves Apply as it was.
  const Case cases[] = {
      // General: edits.
      {0, 1003, kEdit, 0, true},
      {0, 1004, kEdit, 0, true},
      {0, 1005, kEdit, 0, true},
      {0, 1006, kEdit, 0, true},
      {0, 1001, kEdit, 0, true},
      {0, 1002, kEdit, 0, true},
      {0, 1010, kEdit, 0, true},
      {0, 1007, kEdit, 0, true},
      {0, 1008, kEdit, 0, false},
      {0, 1009, kEdit, 0, false},
      {0, 1801, kEdit, 0, false},
      // General: buttons (the overlap ones are hidden: their notice stands in).
      {0, 1572, kClick, 0, true},
      {0, 1571, kClick, 0, true},
      {0, 1570, kClick, 0, true},
      {0, 1569, kClick, 0, true},
      {0, 1742, kClick, 0, true},
      {0, 1018, kClick, 0, true},
      {0, 1017, kClick, 0, true},
      {0, 1019, kClick, 0, true},
      {0, 1800, kClick, 0, true},
      {0, 1573, kClick, 0, true},
      {0, 1574, kClick, 0, false},
      {0, 1118, kCommand, ui::bn::kClicked, true},
      {0, 1120, kCommand, ui::bn::kClicked, true},
      {0, 1121, kCommand, ui::bn::kClicked, true},
      // Font Window (the boxes that others enable come first).
      {1, 1494, kClick, 0, true},
      {1, 1495, kClick, 0, true},
      {1, 1474, kClick, 0, true},
      {1, 1636, kClick, 0, false},
      {1, 1637, kClick, 0, false},
      {1, 1497, kClick, 0, true},
      {1, 1473, kClick, 0, true},
      {1, 1578, kClick, 0, true},
      {1, 1595, kClick, 0, true},
      {1, 1596, kClick, 0, true},
      {1, 1600, kClick, 0, true},
      {1, 1594, kClick, 0, true},
      {1, 1598, kClick, 0, true},
      {1, 1597, kClick, 0, false},
      {1, 1599, kClick, 0, false},
      {1, 1818, kClick, 0, false},
      {1, 1496, kCommand, ui::cbn::kSelChange, true},
      {1, 1852, kCommand, ui::cbn::kSelChange, true},
  };
  // The font buttons' dialog is cancelled.
  testing_::SetFontDialogAnswerer([](const ui::FontDescription&, uint32_t) {
    // An empty choice is the answer for a cancelled dialog. The rows for 1494 and 1495 still
    // expect the page to be marked.
    return std::optional<ui::testing::FontChoice>();
  });
  // Everything the rows click is enabled.
  record_.TrackingMode = 0x2;
  // Bits 0 and 1 stand for captions and templates: the first enables 1494, the second 1495 and
  // 1474.
  record_.ChartStyle = 0x3;
  // Enables the two boxes for marks, 1636 and 1637.
  record_.ChartPreviewMarks = 1;
  // No page has this number, so the first row opens a sheet. Later rows open one when the page
  // changes, which works because the table is grouped by page.
  int shown = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    if (c.page != shown) {
      Open(c.page);
      shown = c.page;
      EXPECT_FALSE(Page().modified()) << "opening is no change";
    }
    // Clears the mark left by the row before, so the flag read below belongs to this row's change.
    Page().SetModified(false);
    switch (c.how) {
      case kClick:
        ClickItem(c.id);
        break;
      case kEdit:
        Item(c.id)->SetText("12");
        break;
      case kCommand:
        // Used for controls a click cannot reach and for the lists, where the notice alone stands
        // for a new choice.
        Notify(c.id, c.code);
        break;
    }
    EXPECT_EQ(Page().modified(), c.modifies);
  }
}

TEST_F(GeneralPagesCase, TheGlyphWindowTakesTheGridBeforeTheWindowsHear) {
  std::vector<std::string> log;
  GeneralPagesMain main;
  ASSERT_TRUE(main.Make(ui::Rect{60, 60, 700, 500}));
  // Set after the window is made, so messages sent during creation are not logged.
  main.log = &log;
  // The fixture's own main window keeps no log, so this one takes its place as the main window for
  // the length of the test.
  ui::SetMainWindow(&main);
  apptest::RegisterTestClass();
  GeneralPagesGlyphWindow glyph;
  ASSERT_TRUE(glyph.Create("SxAppTestWindow", "Glyph", ui::ws::kOverlappedWindow, 0,
                           ui::Rect{0, 0, 100, 100}, nullptr, 0));
  glyph.log = &log;
  // A plain window without the glyph window hooks, to show that being handed a window is not
  // enough to get the grid.
  Window plain;
  ASSERT_TRUE(plain.Create("SxAppTestWindow", "Plain", ui::ws::kOverlappedWindow, 0,
                           ui::Rect{0, 0, 100, 100}, nullptr, 0));
  GeneralPagesGlyphWindow gone;
  ASSERT_TRUE(gone.Create("SxAppTestWindow", "Gone", ui::ws::kOverlappedWindow, 0,
                          ui::Rect{0, 0, 100, 100}, nullptr, 0));
  gone.log = &log;
  // Destroys the window but not the C++ object, so the pointer handed over later is still valid
  // and only the window behind it is gone.
  gone.Destroy();
  struct Case {
    const char* meaning;
    Window* handed;
    std::vector<std::string> expected;
  };
  // The expected lists are compared in order: the view has its new steps before the main window
  // hears of the change, so a redraw on that message would already use them. In the other rows the
  // main window still hears of it.
  const Case cases[] = {
      {"a glyph window", &glyph, {"grid 25 40", "options changed"}},
      {"none", nullptr, {"options changed"}},
      {"a window of another kind", &plain, {"options changed"}},
      {"a glyph window that is gone", &gone, {"options changed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    Open(0);
    // A new sheet knows no glyph window, so it is handed over again in each row, after Open.
    sheet_->general.SetGlyphWindow(c.handed);
    Item(1001)->SetText("25");
    Item(1002)->SetText("40");
    // Forgets what opening the sheet and editing may have logged, leaving the entries of Apply.
    log.clear();
    ASSERT_TRUE(sheet_->Apply());
    EXPECT_EQ(log, c.expected);
  }
  // The sheet was handed windows that are local to this test, so it has to go before they do.
  sheet_.reset();
  // Puts the fixture's window back before the local one goes out of scope; TearDown runs later
  // than that.
  ui::SetMainWindow(&main_);
}

TEST_F(GeneralPagesCase, FontWindowOkWithoutChangeDropsOnlyTheUnknownStyleBit) {
  // Storing the General page would turn this 0 into 1 and add EditHitDistance to the changed
  // fields, so it tells whether a page that was not opened is left alone.
  record_.EditHitDistance = 0;  // out of the page's range: the General page is not shown
  const PROGRAM_OPTIONS before = record_;
  Open(1);
  for (int id : {1497, 1473, 1474, 1818, 1578, 1636, 1637, 1594, 1596, 1597, 1598, 1599, 1595})
    EXPECT_TRUE(IsChecked(id)) << id;
  EXPECT_FALSE(IsChecked(1600));
  // The casts also check the kind of control: a null result means the id does not belong to a
  // combo box.
  auto* size = dynamic_cast<ui::ComboBox*>(Item(1496));
  auto* sorting = dynamic_cast<ui::ComboBox*>(Item(1852));
  ASSERT_NE(size, nullptr);
  ASSERT_NE(sorting, nullptr);
  EXPECT_EQ(size->GetCount(), 5);
  EXPECT_EQ(size->GetLBText(size->GetCurSel()), "32 x 32");
  EXPECT_EQ(sorting->GetCount(), 4);
  EXPECT_EQ(sorting->GetLBText(sorting->GetCurSel()), "Unnamed/unencoded first");
  ASSERT_TRUE(sheet_->Apply());
  EXPECT_EQ(record_.ChartStyle, 0x853);
  // The style is the one field that moves, losing the bit that has no check; the other fields come
  // back exactly as they were read.
  EXPECT_EQ(GeneralPagesChangedFields(before, record_), std::vector<std::string>{"ChartStyle"});
}

TEST_F(GeneralPagesCase, FontWindowButtonsFollowTheirChecks) {
  // Each step clicks one box; then the five dependent controls' states:
  // caption font, template font, template preview, hinting and mask marks.
  struct Step {
    // 0 stands for no click, which lets the first step check the page as it opened.
    int click;
    std::vector<bool> enabled;
    int32_t style;
  };
  // The steps build on each other in one sheet. From 0x1, 1497 clears bit 0, 1473 sets 0x2, and
  // 1636 sets 0x10, making 0x12. Box 1578 adds no style bit; it switches the two boxes for marks,
  // and turning it off keeps the 0x10 already checked. Then 1497 gives 0x13 and taking 0x2 away
  // again leaves 0x11.
  const Step steps[] = {
      {0, {true, false, false, false, false}, 0x1},
      {1497, {false, false, false, false, false}, 0x0},
      {1473, {false, true, true, false, false}, 0x2},
      {1578, {false, true, true, true, true}, 0x2},
      {1636, {false, true, true, true, true}, 0x12},
      {1578, {false, true, true, false, false}, 0x12},
      {1497, {true, true, true, false, false}, 0x13},
      {1473, {true, false, false, false, false}, 0x11},
  };
  record_.ChartStyle = 0x1;
  // Starts with the marks off, so the first click on 1578 turns them on.
  record_.ChartPreviewMarks = 0;
  Open(1);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.click);
    if (s.click != 0) ClickItem(s.click);
    std::vector<bool> enabled;
    for (int id : {1494, 1495, 1474, 1636, 1637})
      enabled.push_back(IsEnabled(id));
    EXPECT_EQ(enabled, s.enabled);
    // Applies without closing the sheet, so the next step goes on from the same controls.
    ASSERT_TRUE(sheet_->Apply());
    EXPECT_EQ(record_.ChartStyle, s.style);
  }
}

TEST_F(GeneralPagesCase, DoubleClickChecksBuildTheirWord) {
  struct Case {
    int32_t before;
    std::vector<int> clicks;
    int32_t stored;
  };
  // Box 1596 is bit 0 and box 1600 is bit 1, so 1 with 1600 clicked makes 3 and 3 with 1596
  // clicked makes 2. The row without clicks shows that Apply stores the page even when nothing was
  // changed: 2 opens with both boxes checked and is stored as 3.
  const Case cases[] = {
      {1, {1600}, 3}, {3, {1596}, 2}, {2, {}, 3}, {0, {1596}, 1}, {1, {1596}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    record_.ChartDoubleClick = c.before;
    Open(1);
    for (int id : c.clicks)
      ClickItem(id);
    ASSERT_TRUE(sheet_->Apply());
    EXPECT_EQ(record_.ChartDoubleClick, c.stored);
  }
}

TEST_F(GeneralPagesCase, FontButtonsTakeTheFontDialogsChoice) {
  struct Seen {
    ui::FontDescription initial;
    uint32_t flags = 0;
  };
  std::vector<Seen> seen;
  // Captured by reference below, so a row changes the dialog's answer by assigning here, without
  // installing the answerer again.
  std::optional<ui::testing::FontChoice> answer;
  testing_::SetFontDialogAnswerer([&](const ui::FontDescription& initial, uint32_t flags) {
    // Keeps what the page passed in as well as giving the answer, so the starting font and the
    // flags can be checked after the click.
    seen.push_back({initial, flags});
    return answer;
  });
  const std::string longFace(100, 'L');
  struct Case {
    const char* meaning;
    int button;
    std::optional<ui::testing::FontChoice> answer;
    const char* initialFace;
    int32_t initialTenths;
    std::string face;  // stored in the face of the button
    int32_t tenths;
  };
  // A choice holds a font description and, apart from it, the size in tenths. The descriptions
  // leave the height at 0, so the stored 145 and 90 can come only from the second part. The
  // cancelled row expects the starting face and size back.
  const Case cases[] = {
      {"caption font chosen", 1494, ui::testing::FontChoice{{0, 700, true, "DejaVu Serif"}, 145},
       "Small Fonts", 60, "DejaVu Serif", 145},
      {"template font cancelled", 1495, std::nullopt, "Arial", 180, "Arial", 180},
      {"a long face is cut to 79", 1495, ui::testing::FontChoice{{0, 400, false, longFace}, 90},
       "Arial", 180, std::string(79, 'L'), 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    record_ = PROGRAM_OPTIONS();
    // Both checks on, as the two font buttons are disabled without them.
    record_.ChartStyle = 0x3;
    // Two different character sets, so that a dialog result written to the wrong face, or a set
    // reset on the way, would be seen.
    record_.ChartCaptionFontCharSet = 204;
    record_.ChartTemplateFontCharSet = 2;
    Open(1);
    Page().SetModified(false);
    seen.clear();
    answer = c.answer;
    ClickItem(c.button);
    // Must hold before seen[0] is read below; it also shows that one click opens the dialog once.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].initial.face, c.initialFace);
    EXPECT_EQ(seen[0].initial.height, ui::FontHeightOfTenths(c.initialTenths));
    EXPECT_EQ(seen[0].initial.weight, 400);
    EXPECT_FALSE(seen[0].initial.italic);
    const uint32_t flags = ui::cf::kScreenFonts | ui::cf::kEffects | ui::cf::kInitFromDescription;
    // Masks the flags before comparing, so the page may pass further ones without failing the
    // test.
    EXPECT_EQ(seen[0].flags & flags, flags);
    EXPECT_TRUE(Page().modified()) << "either answer marks the page";
    ASSERT_TRUE(sheet_->Apply());
    const bool caption = c.button == 1494;
    // The expected face is a std::string, so the array is compared by its text up to the
    // terminator and not by address.
    EXPECT_EQ(caption ? record_.ChartCaptionFontName : record_.ChartTemplateFontName, c.face);
    EXPECT_EQ(caption ? record_.ChartCaptionFontSize : record_.ChartTemplateFontSize, c.tenths);
    // The dialog has no choice of character set: each face keeps its own.
    EXPECT_EQ(record_.ChartCaptionFontCharSet, 204);
    EXPECT_EQ(record_.ChartTemplateFontCharSet, 2);
    // The other face is as it was.
    EXPECT_EQ(std::string(caption ? record_.ChartTemplateFontName : record_.ChartCaptionFontName),
              caption ? "Arial" : "Small Fonts");
  }
}

TEST_F(GeneralPagesCase, TitlesAreBoldAndTheNoteIsSmallAndGrey) {
  Open(0);
  // Page 0 was just opened, which is what makes this unchecked cast to its class valid.
  auto& page = static_cast<COptEditPage&>(Page());
  ASSERT_NE(page.boldFont(), nullptr);
  EXPECT_EQ(page.boldFont()->weight(), 700);
  // Compares pointers: the titles must use the page's own bold font object, not just one that
  // looks the same.
  for (int id : {1944, 1945, 1946})
    EXPECT_EQ(Item(id)->GetFont(), page.boldFont()) << id;
  // The text colour belongs to CStaticEx, so the cast also shows that the control was made as that
  // class and not as a plain static.
  auto* note = dynamic_cast<CStaticEx*>(Item(2014));
  ASSERT_NE(note, nullptr);
  ASSERT_NE(note->GetFont(), nullptr);
  EXPECT_EQ(note->GetFont()->face(), "Small Fonts");
  EXPECT_EQ(note->GetFont()->height(), -9);
  EXPECT_EQ(note->GetFont()->weight(), 400);
  // Compared with the system colour at run time, so the test holds whatever value that colour has.
  EXPECT_EQ(note->textColor(), ui::GetSysColor(ui::color::kButtonShadow));
  // The Font Window page's two titles are bold too.
  sheet_->SetActivePage(1);
  // Page and Item now refer to the second page, whose class and bold font are its own; ids 1944
  // and 1945 are looked up there.
  auto& chart = static_cast<COptFontWindow&>(Page());
  ASSERT_NE(chart.boldFont(), nullptr);
  for (int id : {1944, 1945})
    EXPECT_EQ(Item(id)->GetFont(), chart.boldFont()) << id;
}

}  // namespace
