// The "Transformation" dialog: the user picks one action of the registry in
// a tree grouped by kind, sets its options in the action's panel (laid over
// the placeholder under the tree) and applies it with OK, to the glyph
// window's current glyph or to the font window's selected cells.
//
// The caller sets the glyph or the cell range with its selection bits and
// the master argument, runs the dialog modally and looks at nothing after.
// The action last chosen, with its options, stays chosen for the next run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "geometry/actions.h"
#include "platform/controls_tree.h"
#include "platform/dialog.h"

class FONT;
namespace gfx {
class Font;
}

// The registry index of the action last chosen in the dialog, -1 before any;
// kept for the program's run.
extern int32_t g_CurrentActionIndex;

class COneAction : public ui::Dialog, public ACTION_HOST {
 public:
  static constexpr int32_t kTemplateId = 539;

  // The controls.
  static constexpr int kSelectLabel = 1944;
  static constexpr int kActionTree = 1599;
  static constexpr int kCurrentLabel = 1945;
  static constexpr int kDescription = 1409;
  static constexpr int kPanelPlace = kPanelPlaceholder;

  // The question before a run over cells: the count, then the question.
  static constexpr int32_t kQuestionText = 61327;
  static constexpr int32_t kQuestionLine = 61328;
  // The progress of runs over more than kProgressAbove cells.
  static constexpr int32_t kProgressTitle = 59584;
  static constexpr int32_t kProgressText = 59570;
  static constexpr int32_t kProgressAbove = 5;
  // Runs over more than this many glyphs keep no undo for them.
  static constexpr int32_t kUndoLimit = 64;
  // The kind of undo entry the glyph window's run announces first.
  static constexpr intptr_t kSingleGlyphUndoKind = 3;

  // Asks the main window for the current font and becomes the host of every
  // registered action.
  explicit COneAction(ui::Window* parent = nullptr);
  ~COneAction() override;

  // In, set by the caller before the run.
  int32_t masterArgument = 0;  // master index + 1; 0: every master
  FONT* font = nullptr;        // the current font (null: none open)
  int32_t firstCell = -1;      // the font window's cell range
  int32_t lastCell = -1;
  int32_t currentGlyph = -1;  // the glyph window's glyph index
  // Bit c of word c / 32 set when cell c is selected; null: every cell of
  // the range counts. The words must cover the range.
  const uint32_t* selectionBits = nullptr;

  // The chosen action's long name, shown under the tree.
  std::string description;

  // The action of a registry index (null outside the registry).
  static ACTION_BASE* ActionAt(int32_t index);
  ui::TreeView* tree() const;
  // The tree item of a registry index (0 when it has none).
  ui::TreeItem TreeItemOf(int32_t index) const;

  // ACTION_HOST.
  bool HasWindow() const override;
  // The panel of the action panels library; tests put their own.
  ACTION_PANEL* CreatePanel(int32_t dialogId) override;
  bool ControlRect(int32_t control, IRECT* rect) const override;

  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange* dx) override;
  void OnOK() override;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 protected:
  // The dialog's fields back; with refresh, also the open panel into its
  // action and the action's new description into its tree item.
  void ReadBackOptions(bool refresh);
  void OnSelectionChanged();
  // The panel's Enter (take its values) and Esc (put the action's back).
  void OnPanelRequest(bool take);
  // Closes the current action's panel, reading it back into the action.
  void HideCurrentOptions();
  void EnableOk();

 private:
  // Counts the selected cells of the range.
  int32_t CountSelected(int32_t first, int32_t last) const;
  bool CellSelected(int32_t cell) const;
  // Applies the current action over first..last (glyph indexes in single
  // mode, cells otherwise) and announces the changes.
  void ApplyOver(int32_t first, int32_t last, int32_t count, bool single);

  std::vector<ui::TreeItem> treeItems_;
  std::unique_ptr<gfx::Font> boldFont_;
  // Tree notices are ignored until initialisation has filled the tree.
  bool initialised_ = false;
};
