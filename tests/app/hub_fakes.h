// What the main frame's tests stand in with: document windows of every kind
// that answer the private messages as the real ones will and record what
// reaches them, panels that record what the frame hands them, dialogs that
// answer from a script, and a fixture with a loaded frame that uses all
// three.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/app_test_support.h"
#include "app/frame_dialogs.h"
#include "app/frame_panels.h"
#include "app/main_frame.h"
#include "appkit/document_windows.h"
#include "appkit/wmx_messages.h"
#include "framework/kiv_sizing_bar.h"
#include "model/font.h"
#include "model/mmspace.h"
#include "model/weightvector.h"
#include "platform/application.h"
#include "platform/mdi.h"
#include "platform/mini_frame.h"
#include "platform/window_testing.h"
#include "registry/font_registry.h"

namespace hubtest {

// The name a recording writes for a font: its full name, else its
// PostScript name, else "unnamed"; "null" for none.
inline std::string FontTag(const FONT* font) {
  if (!font) return "null";
  if (const char* name = font->info.full_name.Get(); name && *name) return name;
  if (const char* name = font->info.font_name.Get(); name && *name) return name;
  return "unnamed";
}

// How many entries of `calls` start with `prefix`.
inline int CountPrefix(const std::vector<std::string>& calls, const std::string& prefix) {
  int n = 0;
  for (const std::string& call : calls)
    n += call.compare(0, prefix.size(), prefix) == 0;
  return n;
}

// ---------------------------------------------------------------------------
// A document window of one kind (1971 glyph, 1972 metrics, 1973 font window,
// 1974 font chart; 0 a window that answers no kind) on a font of the
// registry. It answers WMX_GETWINDOWKIND, WMX_GETFONT, WMX_GETGLYPH,
// WMX_GETVIEWSTATE, WMX_GETBLEND, WMX_GETLAYERMASK and WMX_QUERY 3, 4 and
// 1003 from its fields; on the WMX_CLOSEFONT broadcast a window of a later
// font shifts its index down and the window of the closed font closes
// itself (posting WMX_CLOSEWINDOW), as real windows do; on activation it
// sends WMX_CHILDACTIVATED (0, this) to its frame, and when the last
// document window goes, WMX_CHILDACTIVATED (1, 0). Every message it
// receives and every hooks call is recorded. The window deletes itself when
// it is destroyed (so does the frame's closing of its font): hold it only
// while ui::IsWindow says it is there.
class FakeDocument : public ui::MDIChildWindow,
                     public GLYPH_WINDOW_HOOKS,
                     public FONT_WINDOW_HOOKS,
                     public METRICS_WINDOW_HOOKS {
 public:
  struct Message {
    uint32_t message;
    ui::WPARAM wParam;
    ui::LPARAM lParam;
  };

  // Makes the window in `frame`'s client and activates it (maximised when
  // asked); null when it could not be made.
  static FakeDocument* Open(ui::MDIFrameWindow* frame, intptr_t kind, int32_t index,
                            int32_t glyph = -1, bool maximized = false) {
    auto* window = new FakeDocument(kind, index, glyph);
    const uint32_t style = ui::ws::kOverlappedWindow | (maximized ? ui::ws::kMaximize : 0);
    if (!window->CreateChild(frame, window->Title(), style)) {
      delete window;
      return nullptr;
    }
    window->SetAutoDelete(true);
    return window;
  }

  // ---- what it answers ----
  intptr_t kind;
  int32_t index;
  int32_t glyph;
  int master = 0;                       // WMX_GETVIEWSTATE
  WEIGHTVECTOR* blend = nullptr;        // WMX_GETBLEND (not owned)
  uint32_t layerMask = 0;               // WMX_GETLAYERMASK; WMX_SETLAYERMASK stores here
  ui::LRESULT setLayerMaskAnswer = 77;  // what WMX_SETLAYERMASK answers
  ui::LRESULT query3 = 1, query4 = 1;   // WMX_QUERY 3 and 4
  // WMX_QUERY 1003: the slot for its own font (lParam its index or -1),
  // -1 for another font.
  ui::LRESULT encodingSlot = 5;
  // Answers of other WMX_QUERY codes (0 when absent).
  std::map<int, ui::LRESULT> queryAnswers;
  // What WMX_SETCURRENTMASTER (0, m) and WMX_BLENDCHANGED (0, w) answer.
  ui::LRESULT forwardAnswer = 0;
  // Answers to any other message by number (the drag protocol's, requests
  // and the like); messages not listed go to the base window.
  std::map<uint32_t, ui::LRESULT> answers;
  // Closing the window (the close button, msg::kClose) closes its font
  // through the frame as the font window does; other kinds just go.
  bool closeClosesFont = true;

  // ---- what the hooks answer ----
  ui::Window* glyphView = nullptr;
  GLYPH* viewGlyph = nullptr;
  int toolKind = -1;
  int toolMode = -1;
  int32_t toolPromptId = 0;
  uint32_t viewLayerFlags = 0;
  uint32_t viewSnapFlags = 0;
  uint32_t paintStyle = 0, snapStyle = 0, lockStyle = 0;  // what the Set... calls left
  bool undoAnswer = true, redoAnswer = true;
  std::vector<int32_t> selectedCells;
  intptr_t selectionSummary = 0;
  int selectionValue = 0;
  void* chartState = nullptr;
  std::string metricsText;

  // ---- what it saw ----
  std::vector<Message> messages;
  std::vector<std::string> calls;

  // The messages of one number it received, in order.
  std::vector<Message> Received(uint32_t message) const {
    std::vector<Message> found;
    for (const Message& m : messages)
      if (m.message == message) found.push_back(m);
    return found;
  }
  int Count(uint32_t message) const { return int(Received(message).size()); }
  int CountCalls(const std::string& prefix) const { return CountPrefix(calls, prefix); }
  void Forget() {
    messages.clear();
    calls.clear();
  }

  // GLYPH_WINDOW_HOOKS.
  void RequestProperties(int code, intptr_t argument) override {
    Note("RequestProperties " + std::to_string(code) + " " + std::to_string(argument));
  }
  ui::Window* GlyphView() override { return Note("GlyphView"), glyphView; }
  GLYPH* ViewGlyph() override { return Note("ViewGlyph"), viewGlyph; }
  int ToolKind() override { return Note("ToolKind"), toolKind; }
  int ToolMode() override { return Note("ToolMode"), toolMode; }
  int32_t ToolPromptId() override { return Note("ToolPromptId"), toolPromptId; }
  void EditComponentProperties() override { Note("EditComponentProperties"); }
  uint32_t ViewLayerFlags() override { return Note("ViewLayerFlags"), viewLayerFlags; }
  uint32_t ViewSnapFlags() override { return Note("ViewSnapFlags"), viewSnapFlags; }
  void SetViewPaintStyle(uint32_t flags) override {
    paintStyle = flags;
    Note("SetViewPaintStyle " + std::to_string(flags));
  }
  void SetViewSnapStyle(uint32_t flags) override {
    snapStyle = flags;
    Note("SetViewSnapStyle " + std::to_string(flags));
  }
  void SetViewLockStyle(uint32_t flags) override {
    lockStyle = flags;
    Note("SetViewLockStyle " + std::to_string(flags));
  }
  bool Undo() override { return Note("Undo"), undoAnswer; }
  bool Redo() override { return Note("Redo"), redoAnswer; }
  void StartPrimitiveTool(int primitive) override {
    Note("StartPrimitiveTool " + std::to_string(primitive));
  }
  void RestartPythonTool(int32_t macroIndex) override {
    Note("RestartPythonTool " + std::to_string(macroIndex));
  }
  void SetViewGridSteps(int x, int y) override {
    Note("SetViewGridSteps " + std::to_string(x) + " " + std::to_string(y));
  }

  // FONT_WINDOW_HOOKS.
  std::vector<int32_t> SelectedCells() override { return Note("SelectedCells"), selectedCells; }
  bool IsCellSelected(int32_t cell) override {
    Note("IsCellSelected " + std::to_string(cell));
    for (int32_t c : selectedCells)
      if (c == cell) return true;
    return false;
  }
  void SelectCell(int32_t cell, bool select) override {
    Note("SelectCell " + std::to_string(cell) + (select ? " on" : " off"));
    std::erase(selectedCells, cell);
    if (select) selectedCells.push_back(cell);
  }
  void DeselectAll() override {
    Note("DeselectAll");
    selectedCells.clear();
  }
  intptr_t SelectionSummary() override { return Note("SelectionSummary"), selectionSummary; }
  int SelectionValue() override { return Note("SelectionValue"), selectionValue; }
  void* ChartState() override { return Note("ChartState"), chartState; }

  // METRICS_WINDOW_HOOKS.
  std::string Text() override { return Note("Text"), metricsText; }
  void SetText(const std::string& text) override {
    metricsText = text;
    Note("SetText " + text);
  }

  void OnMDIActivate(bool active, ui::MDIChildWindow*, ui::MDIChildWindow*) override {
    if (active) ui::SendMessage(GetMDIFrame(), WMX_CHILDACTIVATED, 0, ui::LPARAM(this));
  }

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    messages.push_back({message, wParam, lParam});
    switch (message) {
      case WMX_GETWINDOWKIND:
        return kind;
      case WMX_GETFONT:
        if (wParam == 0) return index;
        return reinterpret_cast<ui::LRESULT>(
            index >= 0 && index < g_FontRegistry.Count() ? g_FontRegistry.GetFont(index)
                                                         : nullptr);
      case WMX_GETGLYPH:
        return glyph;
      case WMX_GETVIEWSTATE:
        return master;
      case WMX_GETBLEND:
        return reinterpret_cast<ui::LRESULT>(blend);
      case WMX_GETLAYERMASK:
        return ui::LRESULT(layerMask);
      case WMX_SETLAYERMASK:
        layerMask = uint32_t(wParam);
        return setLayerMaskAnswer;
      case WMX_SETCURRENTMASTER:
        if (wParam == 0) master = int(lParam);
        return forwardAnswer;
      case WMX_BLENDCHANGED:
        return forwardAnswer;
      case WMX_SETFONT:
        index = int32_t(wParam);
        return 0;
      case WMX_GOTOGLYPH:
        glyph = int32_t(wParam);
        return 0;
      case WMX_QUERY:
        switch (int(wParam)) {
          case 3:
            return query3;
          case 4:
            return query4;
          case 1003:
            return int32_t(lParam) == index || int32_t(lParam) == -1 ? encodingSlot : -1;
          default: {
            auto found = queryAnswers.find(int(wParam));
            return found == queryAnswers.end() ? 0 : found->second;
          }
        }
      case WMX_CLOSEFONT: {
        const int32_t closed = int32_t(wParam);
        if (closed == index || closed == -1) {
          index = -1;
          Post(WMX_CLOSEWINDOW);
        } else if (closed >= 0 && closed < index) {
          --index;
        }
        return 0;
      }
      case WMX_CLOSEWINDOW:
        Destroy();
        return 0;
      case ui::msg::kClose:
        if (closeClosesFont && kind == kFontWindowKind && index >= 0) {
          ui::SendMessage(GetMDIFrame(), WMX_CLOSEFONT, ui::WPARAM(index), 1);
          return 0;
        }
        break;
      case ui::msg::kDestroy: {
        ui::MDIFrameWindow* frame = GetMDIFrame();
        if (frame && ui::IsWindow(frame) && ui::IsWindow(frame->client())) {
          bool others = false;
          for (ui::MDIChildWindow* child : frame->client()->MDIChildren())
            if (child != this) others = true;
          if (!others) ui::SendMessage(frame, WMX_CHILDACTIVATED, 1, 0);
        }
        break;
      }
      default:
        if (auto found = answers.find(message); found != answers.end()) return found->second;
        break;
    }
    return MDIChildWindow::WindowProc(message, wParam, lParam);
  }

 private:
  FakeDocument(intptr_t k, int32_t i, int32_t g) : kind(k), index(i), glyph(g) {}
  std::string Title() const { return "Fake " + std::to_string(kind) + " " + std::to_string(index); }
  void Note(const std::string& call) { calls.push_back(call); }
};

// ---------------------------------------------------------------------------
// Panels that record every call as one line ("MastersSelect 2",
// "CollectionSetFont NimbusSans forced", "AxisSetSpace null"): fonts by
// FontTag, a design space as "masters N" or "null", a blend as "blend N"
// (its master count) or "null". Create makes real hidden mini frames for
// the floating panels in `makePanels` and real docking bars (through
// FMAIN::CreateDockingBar) for those in `makeBars`; the fake owns them.
class RecordingPanels : public MAIN_FRAME_PANELS {
 public:
  bool makePanels[kPanelCount] = {true, true, true, true, true};
  bool makeBars[kBarCount] = {true, true, true, true, true, true};

  // The answers.
  int mastersCurrent = 0;
  int axisValue = 3;
  double axisPosition[4] = {};
  int32_t fontsSelected = -1;
  int classesCurrentValue = -1;

  std::vector<std::string> calls;
  int Count(const std::string& prefix) const { return CountPrefix(calls, prefix); }
  bool Has(const std::string& call) const {
    for (const std::string& c : calls)
      if (c == call) return true;
    return false;
  }
  // The calls starting with `prefix`, in order.
  std::vector<std::string> Matching(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& c : calls)
      if (c.compare(0, prefix.size(), prefix) == 0) found.push_back(c);
    return found;
  }
  void Forget() { calls.clear(); }

  // Whether a floating panel was made and is visible now.
  bool Visible(int panel) const {
    return frames_[panel] && ui::IsWindow(frames_[panel].get()) && frames_[panel]->IsVisible();
  }
  CKIVSizingControlBar* SizingBar(int bar) { return bars_[bar].get(); }

  void Create(FMAIN& frame) override {
    Note("Create");
    static const char* const kTitles[kPanelCount] = {"Axis", "Masters", "Primitives",
                                                      "Editing Layers", "Font Map"};
    for (int panel = 0; panel < kPanelCount; ++panel) {
      if (!makePanels[panel]) continue;
      auto mini = std::make_unique<ui::MiniFrameWindow>();
      const ui::Rect rect{100 + 20 * panel, 100, 260 + 20 * panel, 300};
      if (mini->CreateMiniFrame(kTitles[panel], ui::ws::kPopup | ui::ws::kCaption, rect, &frame))
        frames_[panel] = std::move(mini);
    }
    static const char* const kBarTitles[kBarCount] = {"Collection", "Fonts",   "Edit Macro",
                                                      "Output",     "OpenType", "Preview"};
    for (int bar = 0; bar < kBarCount; ++bar) {
      if (!makeBars[bar]) continue;
      auto sizing = std::make_unique<CKIVSizingControlBar>();
      frame.CreateDockingBar(*sizing, kBarTitles[bar], 40000 + bar);
      if (ui::IsWindow(sizing.get())) bars_[bar] = std::move(sizing);
    }
  }
  void Destroy() override {
    Note("Destroy");
    for (auto& f : frames_) {
      if (f && ui::IsWindow(f.get())) f->Destroy();
      f.reset();
    }
    for (auto& b : bars_) {
      if (b && ui::IsWindow(b.get())) b->Destroy();
      b.reset();
    }
  }
  ui::Window* PanelFrame(int panel) override {
    return panel >= 0 && panel < kPanelCount ? frames_[panel].get() : nullptr;
  }
  ui::ControlBar* Bar(int bar) override {
    return bar >= 0 && bar < kBarCount ? bars_[bar].get() : nullptr;
  }

  void MastersSetSpace(const MMSPACE* space, bool redraw) override {
    Note("MastersSetSpace " + Space(space) + (redraw ? " redraw" : ""));
  }
  void MastersSelect(int master) override { Note("MastersSelect " + std::to_string(master)); }
  int MastersCurrent() override { return Note("MastersCurrent"), mastersCurrent; }
  void MastersSetLayerMask(uint32_t flags) override {
    Note("MastersSetLayerMask " + std::to_string(flags));
  }
  void MastersEnableColumn(int column, bool enable) override {
    Note("MastersEnableColumn " + std::to_string(column) + (enable ? " on" : " off"));
  }
  void AxisSetSpace(const MMSPACE* space) override { Note("AxisSetSpace " + Space(space)); }
  void AxisSetBlend(const WEIGHTVECTOR* blend) override { Note("AxisSetBlend " + Blend(blend)); }
  void AxisGetPosition(double position[4]) override {
    Note("AxisGetPosition");
    for (int i = 0; i < 4; ++i)
      position[i] = axisPosition[i];
  }
  void AxisSetPosition(const double position[4]) override {
    for (int i = 0; i < 4; ++i)
      axisPosition[i] = position[i];
    Note("AxisSetPosition");
  }
  void AxisSendBlend() override { Note("AxisSendBlend"); }
  int AxisValue() override { return Note("AxisValue"), axisValue; }
  void PrimitivesEnable(bool enable) override {
    Note(std::string("PrimitivesEnable ") + (enable ? "on" : "off"));
  }
  void LayersSetStyles(uint32_t paint, uint32_t snap, uint32_t lock) override {
    Note("LayersSetStyles " + std::to_string(paint) + " " + std::to_string(snap) + " " +
         std::to_string(lock));
  }
  void FontMapSetFont(FONT* font) override { Note("FontMapSetFont " + FontTag(font)); }
  void FontsAdd(int32_t index) override { Note("FontsAdd " + std::to_string(index)); }
  void FontsRemove(int32_t index) override { Note("FontsRemove " + std::to_string(index)); }
  void FontsSelect(int32_t index) override { Note("FontsSelect " + std::to_string(index)); }
  int32_t FontsSelected() override { return Note("FontsSelected"), fontsSelected; }
  void FontsRefresh(int32_t index) override { Note("FontsRefresh " + std::to_string(index)); }
  void CollectionSetFont(FONT* font, bool forced) override {
    Note("CollectionSetFont " + FontTag(font) + Forced(forced));
  }
  void ClassesSetFont(FONT* font, bool forced) override {
    Note("ClassesSetFont " + FontTag(font) + Forced(forced));
  }
  void CollectionGlyphChanged(FONT* font, int32_t glyph) override {
    Note("CollectionGlyphChanged " + FontTag(font) + " " + std::to_string(glyph));
  }
  void CollectionShowPage(int page, FONT* font) override {
    Note("CollectionShowPage " + std::to_string(page) + " " + FontTag(font));
  }
  int ClassesCurrentValue() override { return Note("ClassesCurrentValue"), classesCurrentValue; }
  void OpenTypeSetFont(FONT* font, bool forced) override {
    Note("OpenTypeSetFont " + FontTag(font) + Forced(forced));
  }
  void PreviewSetFont(FONT* font, int32_t glyph, bool forced) override {
    Note("PreviewSetFont " + FontTag(font) + " " + std::to_string(glyph) + Forced(forced));
  }
  void PreviewSetBlend(const WEIGHTVECTOR* blend) override {
    Note("PreviewSetBlend " + Blend(blend));
  }
  void PreviewGlyphChanged(FONT* font, int32_t glyph) override {
    Note("PreviewGlyphChanged " + FontTag(font) + " " + std::to_string(glyph));
  }
  void AnchorsSetGlyph(FONT* font, int32_t glyph, bool forced) override {
    Note("AnchorsSetGlyph " + FontTag(font) + " " + std::to_string(glyph) + Forced(forced));
  }

  ~RecordingPanels() override { Destroy(); }

 private:
  void Note(const std::string& call) { calls.push_back(call); }
  static std::string Forced(bool forced) { return forced ? " forced" : ""; }
  static std::string Space(const MMSPACE* space) {
    return space ? "masters " + std::to_string(space->master_count) : "null";
  }
  static std::string Blend(const WEIGHTVECTOR* blend) {
    return blend ? "blend " + std::to_string(blend->count) : "null";
  }

  std::unique_ptr<ui::MiniFrameWindow> frames_[kPanelCount];
  std::unique_ptr<CKIVSizingControlBar> bars_[kBarCount];
};

// ---------------------------------------------------------------------------
// Dialogs that record each call as one line ("FontInfo NimbusSans",
// "Ask <text> | <second> 1", "NewGlyphWindow 2 max") and answer from a
// script: per dialog (the method's name) first the queue `script[name]`,
// then `answers[name]`, then `defaultAnswer` (2, Cancel). A hook of the
// dialog, when set, runs instead and its result is the answer (it may edit
// what the dialog edits; `Next(name)` gives the scripted answer). The
// New...Window calls make FakeDocuments of the right kind on the index
// (null when `failWindows` is set), activated, and keep them in `windows`.
class ScriptedDialogs : public MAIN_FRAME_DIALOGS {
 public:
  int defaultAnswer = 2;
  std::map<std::string, int> answers;
  std::map<std::string, std::deque<int>> script;
  std::vector<std::string> calls;
  bool failWindows = false;
  // The windows made, in order (they may have gone since: check IsWindow).
  std::vector<FakeDocument*> windows;
  // Runs on every window made, before the call returns it.
  std::function<void(FakeDocument&)> onWindow;

  std::function<int(const std::string& text, const std::string& second, int buttons)> onAsk;
  std::function<int(FONT*)> onFontInfo;
  std::function<int(int page, ui::Window* glyphWindow)> onOptions;
  std::function<int(FONT*, TRANSFORM_RANGE*)> onTransformRange;
  std::function<int(FONT*, ADD_AXIS_CHOICE*)> onAddAxis;
  std::function<int(FONT*, int* axis, double* sliderValue)> onRemoveAxis;
  std::function<int(FONT*)> onAxisGraph;
  std::function<int(FONT*, MMSPACE*)> onEditAxisNames;
  std::function<int(FONT*, int32_t* sourceIndex, WEIGHTVECTOR*, int* createGlyphs)> onAssignMask;
  std::function<int(FONT*, WEIGHTVECTOR*)> onGenerateInstance;
  std::function<int(FONT*, bool overFontWindow, GLYPH_CHOICE*)> onChooseGlyph;
  std::function<int(FONT*, int32_t glyph)> onRenameGlyph;
  std::function<int(std::string* names, int* decompose)> onGenerateGlyphs;
  std::function<int(const std::string& caption, const std::string& explanation,
                    const std::string& current, std::string* chosen, int* useAsDefault)>
      onGenerateTable;
  std::function<int(FONT*, int32_t glyph, intptr_t argument)> onKerning;
  // The left glyph the kerning dialog reports as its last (-2: the glyph it
  // was opened on).
  int32_t kerningLastLeft = -2;

  int Count(const std::string& prefix) const { return CountPrefix(calls, prefix); }
  void Forget() { calls.clear(); }
  // The scripted answer of a dialog (used up from its queue).
  int Next(const std::string& name) {
    auto queued = script.find(name);
    if (queued != script.end() && !queued->second.empty()) {
      const int answer = queued->second.front();
      queued->second.pop_front();
      return answer;
    }
    auto fixed = answers.find(name);
    return fixed != answers.end() ? fixed->second : defaultAnswer;
  }

  ui::MDIChildWindow* NewFontWindow(FMAIN& frame, int32_t index, bool maximized) override {
    return Make("NewFontWindow", frame, kFontWindowKind, index, maximized);
  }
  ui::MDIChildWindow* NewGlyphWindow(FMAIN& frame, int32_t index, bool maximized) override {
    return Make("NewGlyphWindow", frame, kGlyphWindowKind, index, maximized);
  }
  ui::MDIChildWindow* NewMetricsWindow(FMAIN& frame, int32_t index, bool maximized) override {
    return Make("NewMetricsWindow", frame, kMetricsWindowKind, index, maximized);
  }
  int Ask(ui::Window*, const std::string& text, const std::string& second,
          int buttons) override {
    Note("Ask " + text + " | " + second + " " + std::to_string(buttons));
    return onAsk ? onAsk(text, second, buttons) : Next("Ask");
  }
  int FontInfo(ui::Window*, FONT* font) override {
    Note("FontInfo " + FontTag(font));
    return onFontInfo ? onFontInfo(font) : Next("FontInfo");
  }
  int Options(ui::Window*, int page, ui::Window* glyphWindow) override {
    Note("Options " + std::to_string(page) + (glyphWindow ? " glyph" : " null"));
    return onOptions ? onOptions(page, glyphWindow) : Next("Options");
  }
  int TransformRange(ui::Window*, FONT* font, TRANSFORM_RANGE* range) override {
    Note("TransformRange " + FontTag(font));
    return onTransformRange ? onTransformRange(font, range) : Next("TransformRange");
  }
  void KeyboardMap(ui::Window*) override { Note("KeyboardMap"); }
  int AddAxis(ui::Window*, FONT* font, ADD_AXIS_CHOICE* choice) override {
    Note("AddAxis " + FontTag(font));
    return onAddAxis ? onAddAxis(font, choice) : Next("AddAxis");
  }
  int RemoveAxis(ui::Window*, FONT* font, int* axis, double* sliderValue) override {
    Note("RemoveAxis " + FontTag(font));
    return onRemoveAxis ? onRemoveAxis(font, axis, sliderValue) : Next("RemoveAxis");
  }
  int AxisGraph(ui::Window*, FONT* font) override {
    Note("AxisGraph " + FontTag(font));
    return onAxisGraph ? onAxisGraph(font) : Next("AxisGraph");
  }
  int EditAxisNames(ui::Window*, FONT* font, MMSPACE* space) override {
    Note("EditAxisNames " + FontTag(font));
    return onEditAxisNames ? onEditAxisNames(font, space) : Next("EditAxisNames");
  }
  int AssignMask(ui::Window*, FONT* font, int32_t* sourceIndex, WEIGHTVECTOR* weights,
                 int* createGlyphs) override {
    Note("AssignMask " + FontTag(font));
    return onAssignMask ? onAssignMask(font, sourceIndex, weights, createGlyphs)
                        : Next("AssignMask");
  }
  int GenerateInstance(ui::Window*, FONT* font, WEIGHTVECTOR* weights) override {
    Note("GenerateInstance " + FontTag(font));
    return onGenerateInstance ? onGenerateInstance(font, weights) : Next("GenerateInstance");
  }
  int ChooseGlyph(ui::Window*, FONT* font, bool overFontWindow, GLYPH_CHOICE* choice) override {
    Note("ChooseGlyph " + FontTag(font) + (overFontWindow ? " fontwindow" : ""));
    return onChooseGlyph ? onChooseGlyph(font, overFontWindow, choice) : Next("ChooseGlyph");
  }
  int FindOutline(ui::Window*, FONT* font) override {
    Note("FindOutline " + FontTag(font));
    return Next("FindOutline");
  }
  int ApplyAction(ui::Window*, const ACTION_TARGET& target) override {
    std::string cells;
    for (size_t i = 0; i < target.selection.size(); ++i)
      cells += (i ? "," : "") + std::to_string(target.selection[i]);
    Note("ApplyAction glyph " + std::to_string(target.glyph) + " cells " +
         std::to_string(target.firstCell) + ".." + std::to_string(target.lastCell) + " [" + cells +
         "] master " + std::to_string(target.masterArgument));
    return Next("ApplyAction");
  }
  int RenameGlyph(ui::Window*, FONT* font, int32_t glyph) override {
    Note("RenameGlyph " + FontTag(font) + " " + std::to_string(glyph));
    return onRenameGlyph ? onRenameGlyph(font, glyph) : Next("RenameGlyph");
  }
  int GenerateGlyphs(ui::Window*, std::string* names, int* decompose) override {
    Note("GenerateGlyphs");
    return onGenerateGlyphs ? onGenerateGlyphs(names, decompose) : Next("GenerateGlyphs");
  }
  int GenerateTable(ui::Window*, const std::string& caption, const std::string& explanation,
                    const std::string& current, std::string* chosen, int* useAsDefault) override {
    Note("GenerateTable " + caption + " | " + current);
    return onGenerateTable ? onGenerateTable(caption, explanation, current, chosen, useAsDefault)
                           : Next("GenerateTable");
  }
  int Kerning(ui::Window*, FONT* font, int32_t glyph, intptr_t argument,
              int32_t* lastLeft) override {
    Note("Kerning " + FontTag(font) + " " + std::to_string(glyph) + " " +
         std::to_string(argument));
    const int answer = onKerning ? onKerning(font, glyph, argument) : Next("Kerning");
    // The dialog's last left glyph: the one set (onKerning may set it),
    // else the current glyph.
    if (lastLeft) *lastLeft = kerningLastLeft >= -1 ? kerningLastLeft : glyph;
    return answer;
  }

 private:
  void Note(const std::string& call) { calls.push_back(call); }
  ui::MDIChildWindow* Make(const char* name, FMAIN& frame, intptr_t kind, int32_t index,
                           bool maximized) {
    Note(std::string(name) + " " + std::to_string(index) + (maximized ? " max" : ""));
    if (failWindows) return nullptr;
    FakeDocument* window = FakeDocument::Open(&frame, kind, index, -1, maximized);
    if (!window) return nullptr;
    windows.push_back(window);
    if (onWindow) onWindow(*window);
    return window;
  }
};

// ---------------------------------------------------------------------------
// A case with the shell's recording services, the three fakes installed and
// a frame loaded (FMAIN, or the CountingFrame when `UseCountingFrame()` is
// overridden to true). Set `panels_.makePanels`/`makeBars` and call Reload()
// for other panels.
class HubCase : public apptest::AppCase {
 protected:
  void SetUp() override {
    AppCase::SetUp();
    servicesBefore_ = SetMainFrameServices(&services_);
    panelsBefore_ = SetMainFramePanels(&panels_);
    dialogsBefore_ = SetMainFrameDialogs(&dialogs_);
    Reload();
  }
  void TearDown() override {
    frame_.reset();
    SetMainFrameDialogs(dialogsBefore_);
    SetMainFramePanels(panelsBefore_);
    SetMainFrameServices(servicesBefore_);
    AppCase::TearDown();
  }
  virtual bool UseCountingFrame() { return false; }

  // Drops the frame (and its windows) and loads a new one.
  void Reload() {
    frame_.reset();
    if (UseCountingFrame())
      frame_ = std::make_unique<apptest::CountingFrame>();
    else
      frame_ = std::make_unique<FMAIN>();
    ASSERT_TRUE(frame_->LoadFrame());
    panels_.Forget();
    dialogs_.Forget();
  }
  FMAIN& frame() { return *frame_; }

  // An empty font named `name` (of `glyphs` empty slots), now current.
  static int32_t AddFont(const char* name, int glyphs = 0) {
    return apptest::AddEmptyFont(name, glyphs);
  }
  // A URW Type 1 font read through the registry by its name
  // ("NimbusSans-Regular", "NimbusSans-Bold"; the fonts-urw-base35 files
  // the registry reads as .pfb), now current; -1 when it could not be read.
  static int32_t AddUrwFont(const std::string& name) {
    std::string stem = name;
    if (const size_t dot = stem.rfind('.'); dot != std::string::npos) stem.resize(dot);
    int32_t index = -1;  // the registry leaves it alone
    const std::string path = "/usr/share/fonts/X11/Type1/" + stem + ".pfb";
    if (g_FontRegistry.OpenFont(path.c_str(), &index) != kOpenDone) return -1;
    // The registry appends the font it read.
    g_FontRegistry.current = g_FontRegistry.Count() - 1;
    return g_FontRegistry.current;
  }
  // A fake document window of `kind` on font `index` showing `glyph`, made
  // and activated (the frame hears WMX_CHILDACTIVATED).
  FakeDocument* OpenDocument(intptr_t kind, int32_t index, int32_t glyph = -1) {
    FakeDocument* window = FakeDocument::Open(frame_.get(), kind, index, glyph);
    EXPECT_NE(window, nullptr);
    return window;
  }

  // Messages to the frame.
  ui::LRESULT Send(uint32_t message, ui::WPARAM wParam = 0, ui::LPARAM lParam = 0) {
    return frame_->Send(message, wParam, lParam);
  }
  ui::LRESULT Command(uint32_t id) {
    return frame_->Send(ui::msg::kCommand, ui::MakeWParam(uint16_t(id), 0), 0);
  }

  ui::Application app_;
  apptest::RecordingServices services_;
  RecordingPanels panels_;
  ScriptedDialogs dialogs_;
  std::unique_ptr<FMAIN> frame_;

 private:
  MAIN_FRAME_SERVICES* servicesBefore_ = nullptr;
  MAIN_FRAME_PANELS* panelsBefore_ = nullptr;
  MAIN_FRAME_DIALOGS* dialogsBefore_ = nullptr;
};

}  // namespace hubtest
