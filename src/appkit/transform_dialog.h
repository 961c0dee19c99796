// The "Transformation" program dialog: the user chains actions into a
// program (g_TransformProgram), sets each step's options in its panel,
// opens and saves ".prg" files, chooses the glyphs and the master, previews
// the steps and runs the program over the current font, every open font or
// a list of font files. And the name prompt of a saved program.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "appkit/transform_preview.h"
#include "geometry/actions.h"
#include "platform/controls_tree.h"
#include "platform/dialog.h"

class FONT;
class CKIVButton;
namespace gfx {
class Font;
}
namespace ui {
class ListBox;
class ComboBox;
}  // namespace ui

// Opens the program file at path into g_TransformProgram (its actions hosted
// by host) and gives the program's lines as the dialog lists them: one
// description per action of the program, whether the file was read or
// refused, so that the list never shows another program than the one a run
// would apply. 1 when the file was read (name then set), 0 otherwise.
int OpenTransformProgram(const std::string& path, std::string* name, ACTION_HOST* host,
                         std::vector<std::string>* lines);

class CTransform : public ui::Dialog, public ACTION_HOST, public TRANSFORM_PREVIEW_OWNER {
 public:
  static constexpr int32_t kTemplateId = 294;

  // The controls.
  static constexpr int kRangeLabel = 1944;
  static constexpr int kRangeList = 1407;
  static constexpr int kListButton = 1403;
  static constexpr int kMasterLabel = 1432;
  static constexpr int kMasterList = 1411;
  static constexpr int kCountText = 1433;
  static constexpr int kProgramLabel = 1945;
  static constexpr int kRegisteredList = 1547;
  static constexpr int kLoadRegistered = 1548;
  static constexpr int kActionTree = 1599;
  static constexpr int kAddButton = 1408;
  static constexpr int kOpenButton = 1362;
  static constexpr int kSaveButton = 1363;
  static constexpr int kProgramList = 1405;
  static constexpr int kUpButton = 1359;
  static constexpr int kDownButton = 1360;
  static constexpr int kDeleteButton = 1358;
  static constexpr int kResetButton = 1361;
  static constexpr int kCurrentLabel = 1946;
  static constexpr int kDescription = 1409;
  static constexpr int kPanelPlace = kPanelPlaceholder;
  static constexpr int kPreviewButton = 1365;

  // The most glyph indexes a glyph list is converted to.
  static constexpr int kMaxListGlyphs = 2048;

  // Asks the main window for the current font.
  explicit CTransform(ui::Window* parent = nullptr);
  ~CTransform() override;

  // Set by the caller before the run: the range cells of the current font,
  // the font window's selection (bit c of word c / 32; empty: every cell),
  // the metrics window's text as the glyph list, and the range (0 to 6).
  int32_t currentCell = -1;
  int32_t firstCell = -1;
  int32_t lastCell = -1;
  std::vector<uint32_t> selection;
  std::string glyphListText;
  int32_t range = 0;

  // The current font (null when none is open); asked at construction.
  FONT* font = nullptr;
  // The program's name, "Untitled Transformation" until a file is loaded or
  // saved.
  std::string programName;

  // What the dialog shows and keeps.
  const std::vector<int32_t>& listGlyphs() const { return listGlyphs_; }
  const std::vector<std::string>& registeredPaths() const { return registeredPaths_; }
  int32_t selectedLine() const { return selectedLine_; }
  int32_t masterIndex() const { return master_; }
  const std::string& description() const { return description_; }
  ui::TreeView* tree() const;
  ui::ListBox* programList() const;
  // The tree item of one of the dialog's own actions (0 when none).
  ui::TreeItem TreeItemOfAction(int32_t id) const;
  CTransformPreview& preview() { return *preview_; }

  // The buttons' states from the controls read back.
  void UpdateButtons() override;
  // The count text of the range; writes every control.
  void UpdateRangeLabel();
  // The controls back; the open step panel into its action, and with refresh
  // the action's new description into its line.
  void ReadBackOptions(bool refresh) override;
  // The line's text from its action, then the action's panel closed.
  void RefreshLine(int32_t line);
  // Closes the selected line's panel (it is read back into its action).
  void HideCurrentOptions();

  // The dialog's opening of a program file (registered or chosen): the open
  // panel closed, the file read, the list refilled from the program.
  void OpenProgram(const std::string& path);

  // ACTION_HOST.
  bool HasWindow() const override;
  // The panel of the action panels library; tests put their own.
  ACTION_PANEL* CreatePanel(int32_t dialogId) override;
  bool ControlRect(int32_t control, IRECT* rect) const override;

  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange* dx) override;
  void OnOK() override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 protected:
  // The preview's rebuild; tests count it.
  virtual void RecomputePreview();
  // The two lists of the list button; tests answer them. The glyph list
  // takes the text and gives it back changed after OK (true).
  virtual bool RunGlyphListDialog(std::string* text);
  virtual void RunFontsListDialog();

 private:
  void OnRangeChange();
  void OnMasterChange();
  void OnActionChosen();
  void OnLineChosen();
  void AddAction();
  void DeleteLine();
  void MoveLine(int32_t step);
  void ResetProgram();
  void LoadRegistered();
  void OpenProgramFile();
  void SaveProgramFile();
  void OpenPreview();
  void OnListButton();
  void SetListTooltip();
  void OnPanelRequest(bool take);
  void ConvertGlyphList();
  void RemoveMasterRow();
  void ListRegistered();
  void FillProgramList(const std::vector<std::string>& lines);
  ACTION_BASE* LineAction(int32_t line) const;
  void EnableControl(int id, bool on);
  int32_t CountRange() const;

  std::unique_ptr<gfx::Font> boldFont_;
  // One action per id, feeding the tree only.
  std::vector<std::unique_ptr<ACTION_BASE>> ownActions_;
  std::vector<ui::TreeItem> treeItems_;
  std::vector<std::string> registeredPaths_;
  std::vector<int32_t> listGlyphs_;
  std::unique_ptr<CTransformPreview> preview_;
  std::vector<std::unique_ptr<CKIVButton>> buttons_;
  int32_t selectedAction_ = -1;
  std::string description_;
  int32_t selectedLine_ = -1;
  int32_t master_ = 0;
  std::string countText_;
  bool initialised_ = false;
};

// The name prompt of a program being saved; name is exchanged with its edit.
class CTName : public ui::Dialog {
 public:
  static constexpr int32_t kTemplateId = 531;
  static constexpr int kNameEdit = 1427;

  explicit CTName(ui::Window* parent = nullptr);
  ~CTName() override;

  void DoDataExchange(ui::DataExchange* dx) override;

  std::string name;
};
