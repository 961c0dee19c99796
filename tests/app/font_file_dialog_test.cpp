// The font file dialogs: the summary of what opening or generating will do,
// from the preferences or a font's own generation parameters, and the
// dialogs themselves run as a user runs them: the summary shown, the font
// name read from the file named in the name field, the font's own lines in
// blue.
#include "app/font_file_dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "appkit/import_export_dialogs.h"
#include "model/export_params.h"
#include "model/font.h"
#include "model/program_options.h"
#include "platform/application.h"
#include "platform/graphics.h"
#include "platform/window.h"
#include "platform/window_testing.h"
#include "support/dialog_host.h"

namespace {

// Checks FontFileSummary as a plain function over a table of preferences and font parameters, then
// checks that the file dialogs put its result on screen. The dialog tests share a fixture that
// owns the application object and the owner window, and that puts the global preferences back
// afterwards. Each of them builds a script of steps before calling DoModal, because DoModal
// returns only once a step has ended the dialog. The steps capture the test's locals by reference
// and leave their findings there for checks made after the run. The font names expected come from
// real font files in this folder, so those files must be installed.
constexpr const char kType1Folder[] = "/usr/share/fonts/X11/Type1";

// ---------------------------------------------------------------------------
// The summary lines.

struct SummaryCase {
  const char* meaning;
  bool saveMode;
  std::function<void(PROGRAM_OPTIONS&)> options;
  // The font's own parameters and which formats they are for; no font when
  // null.
  std::function<void(EXPORT_PARAMS&)> own;
  // Bit value 2 makes the Type 1 line come from the font's own parameters and bit value 1 the
  // TrueType line. With 0 the parameters are present but not used.
  uint16_t ownFlags;
  const char* type1;
  const char* trueType;
  // Expected only in save mode: the open case with both flag bits set still expects false for
  // both.
  bool type1Own, trueTypeOwn;
};

// Lines are compared as whole strings, so the trailing space after a semicolon, or its absence
// after the encoding, is part of what is expected.
TEST(FontFileSummary, OpenAndSaveModeLinesFromThePreferencesOrTheFontsOwnParameters) {
  const auto none = [](PROGRAM_OPTIONS&) {};
  const SummaryCase cases[] = {
      {"open, the default preferences", false, none, nullptr, 0, "Type 1 options: make Unicode; ",
       "TT/OTF options: keep instructions; ", false, false},
      {"open, every option on", false,
       [](PROGRAM_OPTIONS& o) {
         o.T1Decompose = o.T1Unicode = o.TTIConvert = o.TTIKeepHints = o.TTIAutohint =
             o.TTIDecompose = 1;
       },
       nullptr, 0, "Type 1 options: decompose; make Unicode; ",
       "TT/OTF options: convert to Type 1; keep instructions; autohint; decompose; ", false, false},
      {"open, every option off, a font's own parameters not looked at", false,
       [](PROGRAM_OPTIONS& o) { o.T1Unicode = o.TTIKeepHints = 0; },
       [](EXPORT_PARAMS& p) { p.T1PFM = 0; }, 3, "Type 1 options: ", "TT/OTF options: ", false,
       false},
      {"save, the default preferences", true, none, nullptr, 0,
       "Type 1 options: make PFM; make AFM; auto encoding;",
       "TT/OTF options: hinted (keep, autohint, visual); export Unicode; ", false, false},
      {"save, hinting with nothing chosen", true,
       [](PROGRAM_OPTIONS& o) { o.TTEKeep = o.TTEAutohint = o.TTEVisual = 0; }, nullptr, 0,
       "Type 1 options: make PFM; make AFM; auto encoding;",
       "TT/OTF options: hinted (); export Unicode; ", false, false},
      {"save, only autohint", true, [](PROGRAM_OPTIONS& o) { o.TTEKeep = o.TTEVisual = 0; },
       nullptr, 0, "Type 1 options: make PFM; make AFM; auto encoding;",
       "TT/OTF options: hinted (autohint); export Unicode; ", false, false},
      {"save, unhinted, every Unicode bit", true,
       [](PROGRAM_OPTIONS& o) {
         o.TTEHint = 0;
         // 0x8003 is 0x8000 + 2 + 1. Bit 1 gives "export Unicode", and the two higher bits add
         // "reencode 256" and "256 only".
         o.TTEExportUnicode = 0x8003;
         o.T1PFM = o.T1AFM = 0;
         o.T1Encoding = 0;
       },
       nullptr, 0, "Type 1 options: custom encoding;",
       "TT/OTF options: unhinted; export Unicode; reencode 256; 256 only; ", false, false},
      {"save, the Unicode details without the export", true,
       [](PROGRAM_OPTIONS& o) {
         // The same two detail bits without the lowest one: 0x8002 & 1 is 0, so the line says
         // nothing about Unicode, details included.
         o.TTEExportUnicode = 0x8002;
         o.T1Encoding = 1;
       },
       nullptr, 0, "Type 1 options: make PFM; make AFM; standard encoding;",
       "TT/OTF options: hinted (keep, autohint, visual); ", false, false},
      {"save, the font's own Type 1 parameters", true, none,
       [](EXPORT_PARAMS& p) {
         p.T1PFM = 0;
         p.T1Encoding = 3;
         // Changed in the font's parameters, but the flags are 2, so the TrueType line must still
         // say "hinted" from the preferences.
         p.TTEHint = 0;
       },
       2, "Type 1 options: make AFM; Unicode encoding;",
       "TT/OTF options: hinted (keep, autohint, visual); export Unicode; ", true, false},
      {"save, the font's own TrueType parameters", true, none,
       [](EXPORT_PARAMS& p) {
         // The mirror of the case before: the flags are 1, so this change must not show and the
         // Type 1 line keeps "make PFM".
         p.T1PFM = 0;
         p.TTEHint = 0;
         p.TTEExportUnicode = 0;
       },
       1, "Type 1 options: make PFM; make AFM; auto encoding;", "TT/OTF options: unhinted; ", false,
       true},
      {"save, parameters the font does not use", true, none, [](EXPORT_PARAMS& p) { p.T1PFM = 0; },
       0, "Type 1 options: make PFM; make AFM; auto encoding;",
       "TT/OTF options: hinted (keep, autohint, visual); export Unicode; ", false, false},
  };
  for (const SummaryCase& c : cases) {
    SCOPED_TRACE(c.meaning);
    // A fresh default set for each case, so that no case sees another's changes or the global
    // preferences.
    PROGRAM_OPTIONS options;
    c.options(options);
    std::unique_ptr<FONT> font;
    // Without own parameters the font stays null, which also covers the call with no font at all.
    if (c.own) {
      font = std::make_unique<FONT>(0);
      font->export_params = std::make_unique<EXPORT_PARAMS>();
      // Starts from the defaults, not from the options the case has changed, so the font differs
      // from a default one only by what the next call edits.
      font->export_params->FromOptions(PROGRAM_OPTIONS());
      c.own(*font->export_params);
      font->export_flags = c.ownFlags;
    }
    const FONT_FILE_SUMMARY s = FontFileSummary(c.saveMode, font.get(), options);
    EXPECT_EQ(s.type1, c.type1);
    EXPECT_EQ(s.trueType, c.trueType);
    EXPECT_EQ(s.type1Own, c.type1Own);
    EXPECT_EQ(s.trueTypeOwn, c.trueTypeOwn);
  }
}

// ---------------------------------------------------------------------------
// The dialogs.

class FontFileDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come first: registering the class and creating the window below need the platform
    // running.
    dialog_host::StartPlatform();
    ui::WindowClass cls;
    cls.name = "SxFontDialogOwner";
    cls.backgroundColor = ui::color::kWindow + 1;
    ui::RegisterWindowClass(cls);
    ASSERT_TRUE(owner_.Create("SxFontDialogOwner", "Owner",
                              ui::ws::kOverlappedWindow | ui::ws::kVisible, 0,
                              ui::Rect{50, 50, 850, 650}, nullptr, 0));
    owner_.SetActive();
  }
  void TearDown() override {
    // The window goes before the platform is reset, since it belongs to that platform.
    owner_.Destroy();
    ui::testing::ResetPlatform();
    *g_Options = savedOptions_;
  }
  static std::string Text(ui::FileDialog& d, int id) {
    ui::Window* w = d.GetCustomItem(id);
    return w ? w->GetText() : "<none>";
  }
  // Whether a static of the area shows pure blue text.
  static bool ShowsBlue(ui::FileDialog& d, int id) {
    ui::Window* w = d.GetCustomItem(id);
    if (w == nullptr) return false;
    // Forces a repaint, so that the pixels read below are those of the current text and colour.
    w->Invalidate();
    w->Update();
    const gfx::Bitmap* image = w->image();
    for (int32_t y = 0; y < image->height(); ++y)
      for (int32_t x = 0; x < image->width(); ++x) {
        const gfx::Color c = image->GetPixel(x, y);
        // The limits leave room for smoothed glyph edges yet need a nearly pure pixel: (0, 0, 255)
        // passes, black fails on blue, and a grey of (192, 192, 192) fails already because its
        // blue isn't above 200.
        if (gfx::Blue(c) > 200 && gfx::Red(c) < 60 && gfx::Green(c) < 60) return true;
      }
    return false;
  }

  // Declared before the window so that it is built first and destroyed last.
  ui::Application app_;
  ui::Window owner_;
  // Copied when the fixture is constructed, before SetUp and the test body can change the
  // preferences, so g_Options must already point to a set by then.
  PROGRAM_OPTIONS savedOptions_ = *g_Options;
};

TEST_F(FontFileDialogs, OpenShowsTheSummaryAndTheNameOfTheFontTyped) {
  CFontFileDialog dialog(true, "vfb", "", ui::ofn::kHideReadOnly | ui::ofn::kAllowMultiSelect,
                         "Type 1|*.pfb||", &owner_);
  dialog.SetInitialFolder(kType1Folder);
  // Computed by the function the table test covers, so this test only has to show that the dialog
  // displays its result.
  const FONT_FILE_SUMMARY expected = FontFileSummary(false, nullptr, *g_Options);
  std::vector<std::string> names;
  dialog_host::Script script({
      [&] {
        EXPECT_EQ(dialog.saveMode, 0);
        EXPECT_EQ(Text(dialog, font_file_dialog::kType1Line), expected.type1);
        EXPECT_EQ(Text(dialog, font_file_dialog::kTrueTypeLine), expected.trueType);
        EXPECT_FALSE(ShowsBlue(dialog, font_file_dialog::kType1Line));
        ui::Window* options = dialog.GetCustomItem(font_file_dialog::kOptionsButton);
        ASSERT_NE(options, nullptr);
        EXPECT_TRUE(options->IsEnabled());
        // Nothing is typed yet, so the first name collected is the empty one.
        names.push_back(Text(dialog, font_file_dialog::kFontNameEdit));
      },
      [&] {
        dialog.SetDlgItemText(ui::filedlg::kFileNameEdit, "NimbusSans-Regular.pfb");
        names.push_back(Text(dialog, font_file_dialog::kFontNameEdit));
        // Where file names are case-sensitive this file does not exist, so a fresh read would
        // clear the name, as the missing file does next. Keeping the name shows that the
        // comparison ignores case.
        dialog.SetDlgItemText(ui::filedlg::kFileNameEdit, "NIMBUSSANS-REGULAR.PFB");
        names.push_back(Text(dialog, font_file_dialog::kFontNameEdit));
        // A file that can't be found must clear the name left by the previous font.
        dialog.SetDlgItemText(ui::filedlg::kFileNameEdit, "missing.pfb");
        names.push_back(Text(dialog, font_file_dialog::kFontNameEdit));
        // A full path, where the names before it were relative to the initial folder.
        dialog.SetDlgItemText(ui::filedlg::kFileNameEdit,
                              std::string(kType1Folder) + "/NimbusRoman-Bold.pfb");
        names.push_back(Text(dialog, font_file_dialog::kFontNameEdit));
      },
      [&] { dialog.EndDialog(ui::dlgid::kCancel); },
  });
  EXPECT_EQ(dialog.DoModal(), ui::dlgid::kCancel);
  // The name of a file that differs only in case is not read again.
  EXPECT_EQ(names, (std::vector<std::string>{"", "NimbusSans-Regular", "NimbusSans-Regular", "",
                                             "NimbusRoman-Bold"}));
}

TEST_F(FontFileDialogs, GenerateShowsTheFontsOwnParametersInBlue) {
  FONT font(0);
  font.export_params = std::make_unique<EXPORT_PARAMS>();
  font.export_params->FromOptions(*g_Options);
  // Makes the font's line differ from one made from default preferences, so that showing the wrong
  // source would fail on the text as well as on the colour.
  font.export_params->T1PFM = 0;
  font.export_flags = 2;
  CFontFileDialog dialog(false, "vfb", "", ui::ofn::kHideReadOnly | ui::ofn::kOverwritePrompt,
                         "Type 1|*.pfb||", &owner_);
  // The dialog is given a plain pointer to the local font, which is declared earlier and so
  // outlives it.
  dialog.font = &font;
  const FONT_FILE_SUMMARY expected = FontFileSummary(true, &font, *g_Options);
  // Stops here if the summary does not mark the line as the font's own, since the check for blue
  // below would then have no basis.
  ASSERT_TRUE(expected.type1Own);
  dialog_host::Script script({
      [&] {
        EXPECT_EQ(dialog.saveMode, 1);
        EXPECT_EQ(Text(dialog, font_file_dialog::kType1Line), expected.type1);
        EXPECT_EQ(Text(dialog, font_file_dialog::kTrueTypeLine), expected.trueType);
        EXPECT_TRUE(ShowsBlue(dialog, font_file_dialog::kType1Line));
        EXPECT_FALSE(ShowsBlue(dialog, font_file_dialog::kTrueTypeLine));
      },
      [&] { dialog.EndDialog(ui::dlgid::kCancel); },
  });
  EXPECT_EQ(dialog.DoModal(), ui::dlgid::kCancel);
}

// A click on a control of a dialog (or of a file dialog's own area).
void ClickControl(ui::Window* control) {
  // A failed assertion here only leaves this helper; the calling step goes on.
  ASSERT_NE(control, nullptr);
  const ui::Rect r = control->GetClientRect();
  // The middle of the client area, in the control's own coordinates: a control of 80 by 24 is
  // clicked at (40, 12).
  ui::testing::Click(control, ui::Point{r.Width() / 2, r.Height() / 2});
}

TEST_F(FontFileDialogs, OptionsButtonOpensTheOptionsOfTheModeAndOkRefreshesTheSummary) {
  struct Case {
    const char* meaning;
    bool open;
    int end;  // the button that ends the options dialog
    int check;
    const char* type1;  // the summary's first line after it
  };
  // The default preferences: opening makes Unicode indexes, generating
  // makes PFM and AFM files. The line is marked while the options dialog is
  // up: only OK computes it again.
  const Case cases[] = {
      {"open, OK", true, ui::dlgid::kOk, import_options::kType1Decompose,
       "Type 1 options: decompose; make Unicode; "},
      {"open, Cancel", true, ui::dlgid::kCancel, import_options::kType1Decompose, "marked"},
      {"generate, OK", false, ui::dlgid::kOk, export_options::kPfm,
       "Type 1 options: make AFM; auto encoding;"},
      {"generate, Cancel", false, ui::dlgid::kCancel, export_options::kPfm, "marked"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meaning);
    *g_Options = PROGRAM_OPTIONS();
    CFontFileDialog dialog(c.open, "vfb", "", ui::ofn::kHideReadOnly, "Type 1|*.pfb||", &owner_);
    dialog.SetInitialFolder(kType1Folder);
    // Set by the second step and used by the third. The last step must not touch it, because the
    // options dialog has closed by then.
    ui::Dialog* options = nullptr;
    // Shows that the script reached its last step, so a run that ended early can't pass without
    // its checks.
    bool checked = false;
    dialog_host::Script script({
        [&] { ClickControl(dialog.GetCustomItem(font_file_dialog::kOptionsButton)); },
        [&] {
          // The click has opened a second modal dialog inside the first one's run, so the active
          // window is now the options dialog.
          options = dynamic_cast<ui::Dialog*>(ui::Window::GetActive());
          ASSERT_NE(options, nullptr);
          EXPECT_EQ(options->parentWindow(), &dialog);
          if (c.open)
            EXPECT_NE(dynamic_cast<CImportOptions*>(options), nullptr);
          else
            EXPECT_NE(dynamic_cast<CExportOptions*>(options), nullptr);
          // A text the summary never produces: if it is still there after closing, the line was
          // not computed again.
          dialog.GetCustomItem(font_file_dialog::kType1Line)->SetText("marked");
          // Flips one preference from its default: decompose goes from off to on, PFM from on to
          // off.
          ClickControl(options->GetDlgItem(c.check));
        },
        [&] { ClickControl(options->GetDlgItem(c.end)); },
        [&] {
          EXPECT_EQ(ui::Window::GetActive(), &dialog) << "the options dialog is closed";
          EXPECT_EQ(Text(dialog, font_file_dialog::kType1Line), c.type1);
          checked = true;
          dialog.EndDialog(ui::dlgid::kCancel);
        },
    });
    EXPECT_EQ(dialog.DoModal(), ui::dlgid::kCancel);
    EXPECT_TRUE(checked);
    // Brings both modes to 1 for changed and 0 for untouched. After OK, T1Decompose is 1, and
    // T1PFM is 0, giving 1 - 0 = 1. After Cancel, they are 0 and 1 - 1 = 0.
    const int32_t changed = c.open ? g_Options->T1Decompose : 1 - g_Options->T1PFM;
    EXPECT_EQ(changed, c.end == ui::dlgid::kOk ? 1 : 0) << "the preference edited only on OK";
  }
}

TEST_F(FontFileDialogs, SaveAsShowsTheNameOfTheFileItStartsWith) {
  CVFBFileDialog dialog(false, "vfb", "NimbusSans-Regular.pfb",
                        ui::ofn::kHideReadOnly | ui::ofn::kOverwritePrompt,
                        "Serivox (*.vfb)|*.vfb||", &owner_);
  dialog.SetInitialFolder(kType1Folder);
  dialog_host::Script script({
      [&] {
        // The name is there without any typing: the initial file name is looked up in the initial
        // folder when the dialog starts.
        EXPECT_EQ(Text(dialog, font_file_dialog::kFontNameEdit), "NimbusSans-Regular");
        // This dialog has the font name field but no summary lines, so the lookup of the first
        // line gives null.
        EXPECT_EQ(dialog.GetCustomItem(font_file_dialog::kType1Line), nullptr);
      },
      [&] { dialog.EndDialog(ui::dlgid::kCancel); },
  });
  EXPECT_EQ(dialog.DoModal(), ui::dlgid::kCancel);
}

}  // namespace
