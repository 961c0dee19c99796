// The font window's operations over its selected glyphs: the confirmation
// and progress they share with the clipboard commands, the loop that runs
// one glyph operation over the selection, and the outline and layer commands
// built on it.
#include <cstdio>
#include <string>

#include "appkit/app_dialogs.h"
#include "appkit/message_dialog.h"
#include "appkit/progress.h"
#include "appkit/wmx_messages.h"
#include "editors/font_chart_frame.h"
#include "editors/selection_operations.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/program_options.h"
#include "platform/application.h"
#include "platform/command.h"
#include "platform/message_box.h"
#include "resources/resources.h"

namespace font_chart_operations_detail {

// The %d takes the cell count; with its digits the sentence stays well inside the 160-byte buffer
// that ConfirmAndStartProgress formats it into.
constexpr const char* kConfirmText =
    "You will apply selected action to the %d characters. This operation is not undoable.";
constexpr const char* kConfirmQuestion = "Do you want to continue and transform characters?";
constexpr const char* kYes = "&Yes";
constexpr const char* kNo = "&No";
// "Processing" and "Working...".
constexpr int32_t kProgressTitle = 59569;
constexpr int32_t kProgressText = 59570;
// "%d glyphs have more than one master and were left unchanged ...".
constexpr int32_t kSeveralMastersSkippedText = 59597;

// GLYPH::HasContent kinds of the update rules.
constexpr uint32_t kNodes = 0x1;
constexpr uint32_t kHints = 0x6;
constexpr uint32_t kGuides = 0x18;
constexpr uint32_t kComponents = 0x20;
constexpr uint32_t kNodesOrComponents = 0x21;
constexpr uint32_t kBackground = 0x40;
constexpr uint32_t kMask = 0x80;
constexpr uint32_t kLinks = 0x300;
// The kinds are bits and combine by OR: 0x306 is kHints (0x006) with kLinks (0x300), just as 0x21
// above is kNodes with kComponents. A change to a single kind has to be repeated in its
// combinations.
constexpr uint32_t kHintsOrLinks = 0x306;

// The commands that only run an operation over the selection, each enabled
// by the kinds of content some selected glyph must have.
struct PlainCommand {
  uint32_t id;
  // A plain function pointer keeps the table constexpr; it converts to a GlyphOperation when the
  // command runs. These operations get a null data pointer, so one that needs options or a result
  // struct can't go in this table.
  int (*operation)(int32_t, GLYPH*, FONT*, int, void*);
  uint32_t kinds;
};
constexpr PlainCommand kPlainCommands[] = {
    {32816, &selection_operations::Autohint, kNodes},
    {32910, &selection_operations::CheckConnections, kNodes},
    {32925, &selection_operations::Decompose, kComponents},
    {32874, &selection_operations::AddExtremes, kNodes},
    {32908, &selection_operations::HorizontalMirror, kNodes},
    {32909, &selection_operations::VerticalMirror, kNodes},
    {32960, &selection_operations::HintsToLinks, kHints},
    {32961, &selection_operations::LinksToHints, kLinks},
    {32907, &selection_operations::ClearMask, kMask},
    {32988, &selection_operations::CreateBackground, kNodesOrComponents},
    {32989, &selection_operations::RemoveBackground, kBackground},
    {32898, &selection_operations::RemoveGuides, kGuides},
    {32815, &selection_operations::RemoveHints, kHints},
    {32926, &selection_operations::ReverseAll, kNodes},
};

// The overlap commands report the glyphs of several masters they skipped.
struct OverlapCommand {
  // There is no kinds field because registration enables every entry by kNodes. The operations
  // here get an OVERLAP_RUN as their data.
  uint32_t id;
  int (*operation)(int32_t, GLYPH*, FONT*, int, void*);
};
constexpr OverlapCommand kOverlapCommands[] = {
    {32846, &selection_operations::MergeContours},
    {33428, &selection_operations::GetIntersection},
    {33507, &selection_operations::DeleteIntersection},
};

// These commands stay out of the tables because each needs something of its own: an enabling rule
// that kinds can't express, or data prepared before the run.
constexpr uint32_t kToCubicCommand = 32892;
constexpr uint32_t kToQuadraticCommand = 32891;
constexpr uint32_t kAutoReplaceCommand = 33079;
constexpr uint32_t kMaskToMasterCommand = 33146;
constexpr uint32_t kOptimizeCommand = 32911;

// The loop's view of the window: its cells, its confirmation and progress,
// and the main frame for the undo points and the notices.
class FrameRunHost : public selection_operations::SELECTION_RUN_HOST {
 public:
  explicit FrameRunHost(FCHART& frame) : frame_(frame) {}
  FONT* Font() override { return frame_.font(); }
  std::vector<int32_t> SelectedCells() override { return frame_.view().SelectedCells(); }
  // The -1 makes the frame count its own selection, and true means a run over the selection always
  // asks first.
  int ConfirmAndStartProgress() override { return frame_.ConfirmAndStartProgress(-1, true); }
  void EndProgress() override { frame_.EndProgress(); }
  // True tells the loop to stop. Cancellation is tested before messages are pumped, so a cancel
  // that arrives during this step's pumping is reported by the next step.
  bool ProgressStep(int32_t position) override {
    if (ProgressIsCancelled()) return true;
    ProgressPumpMessages();
    ProgressSetPos(position);
    ProgressPumpMessages();
    return false;
  }
  void BeforeGlyphChange(int32_t glyph) override {
    ui::SendToMainWindow(WMX_BEFOREGLYPHCHANGE, ui::WPARAM(glyph), 0);
  }
  // Unlike the message before the change, this one carries the font too, so the receiver can tell
  // whose glyph index it is.
  void GlyphChanged(int32_t glyph, FONT* font) override {
    ui::SendToMainWindow(WMX_FONTGLYPHCHANGED, ui::WPARAM(intptr_t(glyph)),
                         reinterpret_cast<ui::LPARAM>(font));
  }

 private:
  FCHART& frame_;
};

}  // namespace font_chart_operations_detail

namespace fcod = font_chart_operations_detail;

// Callers must tell three results apart: 0 means change nothing, 1 and 2 mean go on. With ask, a
// count of 4 that is confirmed gives 1 and a count of 5 gives 2. An empty selection is worded as 1
// character in the question, but count itself stays 0 and so gives 1.
int FCHART::ConfirmAndStartProgress(int count, bool ask) {
  if (count < 0) count = view_.SelectedCount();
  if (ask) {
    CMsgDlg question(ui::MainWindow(), app_dialog::kMessage);
    char text[160];
    std::snprintf(text, sizeof text, fcod::kConfirmText, count < 1 ? 1 : count);
    question.messageText = text;
    question.secondLine = fcod::kConfirmQuestion;
    question.okCaption = fcod::kYes;
    question.cancelCaption = fcod::kNo;
    const intptr_t answer = question.DoModal();
    // The program goes on while the question is up: a window closed
    // meanwhile has nothing left to change.
    if (!ui::IsWindow(this)) return 0;
    // Focus returns to the window whatever the answer was, so this comes before the answer is
    // tested.
    SetFocus();
    if (answer != ui::dlgid::kOk) return 0;
  }
  if (count < kProgressFrom) return 1;
  ProgressBegin(nullptr);
  ProgressSetTitleId(fcod::kProgressTitle);
  ProgressSetTextId(fcod::kProgressText);
  // The range ends at count, so the positions passed to ProgressStep are on the scale of cells,
  // not percent.
  ProgressSetRange(0, count);
  progressShown_ = true;
  return 2;
}

void FCHART::EndProgress() {
  // The flag makes this callable after any result of ConfirmAndStartProgress, and a second call
  // does nothing.
  if (!progressShown_) return;
  progressShown_ = false;
  ProgressEnd();
}

// The host lives on the stack for this one run. data is handed through untouched, so callers can
// pass the address of a local and read results from it once this returns.
int FCHART::ApplyToSelection(const GlyphOperation& operation, void* data) {
  fcod::FrameRunHost host(*this);
  return selection_operations::ApplyOperationToCells(host, operation, data);
}

bool FCHART::SelectionHasContent(uint32_t kinds) const {
  // The order matters: the font and the selection are tested first, so the cell list is built and
  // the font used only when both exist.
  return font() && view_.HasSelection() &&
         selection_operations::SomeGlyphAtCells(
             font(), view_.SelectedCells(), [kinds](GLYPH& g) { return g.HasContent(kinds) != 0; });
}

void FCHART::RegisterOperationCommands() {
  namespace so = selection_operations;
  // The handlers run long after registration has returned, so kinds, and the rule below, are
  // captured by value.
  auto enableByKinds = [this](uint32_t kinds) {
    return [this, kinds](ui::CommandUI& ui) { ui.Enable(SelectionHasContent(kinds)); };
  };
  auto enableByRule = [this](std::function<bool(GLYPH&)> rule) {
    return [this, rule = std::move(rule)](ui::CommandUI& ui) {
      ui.Enable(font() && view_.HasSelection() &&
                so::SomeGlyphAtCells(font(), view_.SelectedCells(), rule));
    };
  };

  for (const fcod::PlainCommand& command : fcod::kPlainCommands) {
    OnCommand(command.id,
              [this, operation = command.operation] { ApplyToSelection(operation, nullptr); });
    OnUpdateUI(command.id, enableByKinds(command.kinds));
  }

  for (const fcod::OverlapCommand& command : fcod::kOverlapCommands) {
    OnCommand(command.id, [this, operation = command.operation] {
      // A fresh run for each command starts the skipped count anew. After the operation only this
      // local and the main window are used, not the font window.
      so::OVERLAP_RUN run;
      ApplyToSelection(operation, &run);
      if (run.skipped <= 0) return;
      char text[256];
      // The fallback "%d" still shows the bare number when the text can't be loaded.
      std::snprintf(text, sizeof text,
                    res::LoadTextOr(fcod::kSeveralMastersSkippedText, "%d").c_str(), run.skipped);
      ui::MessageBox(ui::MainWindow(), text, std::string(), ui::mb::kOk | ui::mb::kIconInformation);
    });
    OnUpdateUI(command.id, enableByKinds(fcod::kNodes));
  }

  OnCommand(fcod::kToCubicCommand, [this] { ApplyToSelection(&so::ToCubic, nullptr); });
  // The rule looks for the opposite curve type: converting to cubic needs a selected glyph with
  // quadratic nodes, and converting to quadratic needs one with cubic nodes.
  OnUpdateUI(fcod::kToCubicCommand,
             enableByRule([](GLYPH& g) { return g.HasQuadraticNodes() != 0; }));
  OnCommand(fcod::kToQuadraticCommand, [this] { ApplyToSelection(&so::ToQuadratic, nullptr); });
  OnUpdateUI(fcod::kToQuadraticCommand,
             enableByRule([](GLYPH& g) { return g.HasCubicNodes() != 0; }));

  // Ctrl held as the command starts rebuilds every glyph's program.
  OnCommand(fcod::kAutoReplaceCommand, [this] {
    so::AUTOREPLACE_RUN run;
    // A negative state means the key is down. It is read before ApplyToSelection because the
    // confirmation dialog would give the user time to let go of Ctrl.
    run.all = ui::GetKeyState(ui::vk::kControl) < 0;
    ApplyToSelection(&so::AutoReplace, &run);
  });
  OnUpdateUI(fcod::kAutoReplaceCommand, enableByKinds(fcod::kHintsOrLinks));

  OnCommand(fcod::kMaskToMasterCommand, [this] {
    FONT* f = font();
    if (!f) return;
    so::MASK_MASTER_CHOICE choice;
    const bool chosen = so::ChooseMaskMaster(f, &choice);
    if (!ui::IsWindow(this)) return;
    SetFocus();
    // The choice was made for the masters of f. If the window shows another font by now, the
    // choice is dropped; the pointers are only compared.
    if (!chosen || font() != f) return;
    ApplyToSelection(&so::MaskToMaster, &choice);
  });
  OnUpdateUI(fcod::kMaskToMasterCommand, enableByRule(&so::MaskToMasterTakes));

  OnCommand(fcod::kOptimizeCommand, [this] {
    // Built on each run, so the command follows the preferences as they are now.
    OPTIMIZER_OPTIONS options = so::OptimizerOptionsFromPreferences(*g_Options);
    ApplyToSelection(&so::Optimize, &options);
  });
  OnUpdateUI(fcod::kOptimizeCommand, enableByKinds(fcod::kNodesOrComponents));
}
