// A plain colour chooser: a grid of basic colours, a row of custom colours
// the process keeps between runs, the current colour and its red, green and
// blue values as numbers. Tests drive it with injected input or answer it
// through a hook.
//
// No Qt type appears here.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/dialog.h"

namespace ui {

// Flags of the colour dialog (the numbers the program's code uses).
namespace cc {
constexpr uint32_t kRgbInit = 0x0001;  // start at the colour given (else black)
constexpr uint32_t kFullOpen = 0x0002;
constexpr uint32_t kPreventFullOpen = 0x0004;
constexpr uint32_t kShowHelp = 0x0008;
constexpr uint32_t kSolidColor = 0x0080;
constexpr uint32_t kAnyColor = 0x0100;
}  // namespace cc

// The ids of its controls.
namespace colordlg {
constexpr int kRedEdit = 706;
constexpr int kGreenEdit = 707;
constexpr int kBlueEdit = 708;
constexpr int kCurrent = 709;
constexpr int kAddCustom = 712;
constexpr int kBasicCells = 720;
constexpr int kCustomCells = 721;
}  // namespace colordlg

// A grid of colour cells: a click or the arrows pick one, and the parent
// gets the command message with code kPicked.
class ColorCells : public Window {
 public:
  static constexpr uint16_t kPicked = 1;
  static constexpr const char* kClassName = "ColorCells";

  ColorCells(int columns, std::vector<gfx::Color> colors);
  LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override;

  void SetColors(std::vector<gfx::Color> colors);
  const std::vector<gfx::Color>& colors() const { return colors_; }
  int selected() const { return selected_; }
  void Select(int index);  // -1: none; no notice
  // The cell's rectangle in client coordinates.
  Rect CellRect(int index) const;

 private:
  void Pick(int index);
  void Paint();

  int columns_;
  std::vector<gfx::Color> colors_;
  int selected_ = -1;
};

class ColorDialog : public Dialog {
 public:
  explicit ColorDialog(gfx::Color initial = 0, uint32_t flags = 0, Window* parent = nullptr);
  ~ColorDialog() override;

  intptr_t DoModal() override;
  // The chosen colour after OK (the initial one before and after Cancel);
  // while the dialog runs, the current one.
  gfx::Color GetColor() const { return color_; }
  void SetCurrentColor(gfx::Color color);
  uint32_t flags() const { return flags_; }

  // The 48 basic colours, rows of eight.
  static const std::vector<gfx::Color>& BasicColors();
  // The process's 16 custom colours (white until set); OK stores the
  // dialog's back. ResetPlatform clears them.
  static std::array<gfx::Color, 16>& CustomColors();

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  bool OnCommand(int commandId, int code, Window* control) override;

 private:
  class Swatch;
  void ShowValues();
  void ReadValues();

  gfx::Color initial_;
  gfx::Color color_;
  uint32_t flags_;
  std::unique_ptr<ColorCells> basic_;
  std::unique_ptr<ColorCells> custom_;
  std::unique_ptr<Swatch> swatch_;
  int nextCustom_ = 0;
  bool updating_ = false;
};

namespace testing {
// While set, ColorDialog::DoModal shows nothing: a colour answers OK with it,
// nullopt answers Cancel. Null restores the dialog; ResetPlatform clears it.
using ColorDialogAnswerer = std::function<std::optional<gfx::Color>(gfx::Color initial)>;
void SetColorDialogAnswerer(ColorDialogAnswerer answerer);
}  // namespace testing

}  // namespace ui
