#include "editors/code_editor.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "appkit/wmx_messages.h"
#include "editors/feature_drop_text.h"
#include "model/font.h"
#include "platform/application.h"
#include "platform/controls.h"

namespace code_editor_detail {

// What the drop asks its source (WMX_DRAGSOURCEINFO).
constexpr ui::WPARAM kInfoClassIndex = 1;
constexpr ui::WPARAM kInfoFirstOrIndexAt = 2;
constexpr ui::WPARAM kInfoLastCode = 4;
constexpr ui::WPARAM kInfoIsDragged = 5;
constexpr ui::WPARAM kInfoCount = 6;

}  // namespace code_editor_detail

// ---------------------------------------------------------------------------
// The drag-source edit

bool CDragRichEditCtrl::Create(uint32_t style, const ui::Rect& rect, ui::Window* parent, int id) {
  return ui::Window::Create(ui::control_class::kEdit, "",
                            style | ui::ws::kChild | ui::es::kMultiLine, 0, rect, parent, id);
}

ui::LRESULT CDragRichEditCtrl::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  if (RouteDragInput(message, wParam, lParam)) return 0;
  // The drag moves the capture to a new target for a moment and takes it
  // back; only a capture that went elsewhere for good ends the drag.
  if (message == ui::msg::kCaptureChanged && dragging_ && ui::Window::GetCapture() != this &&
      ui::Window::GetCapture() != nullptr)
    CancelDrag();
  return DRAG_SOURCE<ui::Edit>::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------------------
// The feature-code editor

CODE_EDITOR_HOST* CMyRichEditCtrl::Host() const {
  return dynamic_cast<CODE_EDITOR_HOST*>(GetParent());
}

void CMyRichEditCtrl::PutCaretAt(ui::Point client) {
  const size_t whole = CharPositionAt(client);
  const int32_t at = int32_t(std::min<size_t>(whole, size_t(std::numeric_limits<int32_t>::max())));
  SetSel(at, at);
  Send(ui::em::kScrollCaret);
}

int32_t CMyRichEditCtrl::FindWord(const std::string& word, int32_t from, int32_t end,
                                  int32_t* wordEnd) const {
  return feature_drop_text::FindWholeWord(GetText(), word, from, end, wordEnd);
}

std::string CMyRichEditCtrl::DropText(int kind) {
  using namespace code_editor_detail;
  ui::Window* source = dropSource_;
  if (kind == drag_kind::kPicture) return std::string(feature_drop_text::kTestingText);
  if (kind != drag_kind::kFontGlyphs && kind != drag_kind::kListGlyphs &&
      kind != drag_kind::kGlyphClass)
    return {};
  // The source may answer for a font that has closed: the registry then
  // gives none, and nothing is named.
  const ui::LRESULT fontIndex = source->Send(WMX_GETFONT, 0, 0);
  if (!ui::IsWindow(source)) return {};
  const FONT* font = reinterpret_cast<const FONT*>(
      ui::SendToMainWindow(WMX_GETFONTBYINDEX, ui::WPARAM(fontIndex), 0));
  if (!font) return {};

  // Every answer is taken from the source before any glyph is named: a
  // source that goes away, or a font that closes, while it is asked leaves
  // nothing to insert rather than names made of answers it never gave.
  bool gone = false;
  auto ask = [source, &gone](ui::WPARAM what, ui::LPARAM param) -> ui::LRESULT {
    if (gone || !ui::IsWindow(source)) {
      gone = true;
      return 0;
    }
    return source->Send(WMX_DRAGSOURCEINFO, what, param);
  };
  auto fontStill = [&]() -> const FONT* {
    if (gone || !ui::IsWindow(source) || !ui::IsWindow(this)) return nullptr;
    const FONT* now = reinterpret_cast<const FONT*>(
        ui::SendToMainWindow(WMX_GETFONTBYINDEX, ui::WPARAM(fontIndex), 0));
    return now == font ? now : nullptr;
  };

  if (kind == drag_kind::kGlyphClass) {
    const ui::LRESULT index = ask(kInfoClassIndex, 0);
    const FONT* still = fontStill();
    if (!still || index < 0 || size_t(index) >= still->classes.size()) return {};
    const char* text = still->classes[size_t(index)].Get();
    if (!text) return {};
    return feature_drop_text::ClassText(text, ui::GetKeyState(ui::vk::kControl) < 0);
  }

  const ui::LRESULT count = ask(kInfoCount, 0);
  if (count <= 0) return {};
  std::vector<std::string> names;
  if (kind == drag_kind::kFontGlyphs) {
    auto narrow = [](ui::LRESULT v) {
      return int32_t(std::clamp<ui::LRESULT>(v, std::numeric_limits<int32_t>::min(),
                                             std::numeric_limits<int32_t>::max()));
    };
    const int32_t first = narrow(ask(kInfoFirstOrIndexAt, 0));
    const int32_t last = narrow(ask(kInfoLastCode, 0));
    // The codes the source reports dragged, over the same bounded span the
    // names are then taken from.
    std::vector<int32_t> dragged;
    const feature_drop_text::CodeSpan span = feature_drop_text::DraggedCodeSpan(first, last);
    for (int64_t code = span.begin; code <= span.end && !gone; ++code)
      if (ask(kInfoIsDragged, ui::LPARAM(code)) != 0) dragged.push_back(int32_t(code));
    const FONT* still = fontStill();
    if (!still) return {};
    names = feature_drop_text::NamesAtDraggedCodes(still, first, last, [&](int32_t code) {
      return std::binary_search(dragged.begin(), dragged.end(), code);
    });
  } else {
    const int32_t n = int32_t(std::min<ui::LRESULT>(count, feature_drop_text::kMostItems));
    std::vector<int32_t> indexes;
    for (int32_t i = 0; i < n && !gone; ++i) {
      const ui::LRESULT index = ask(kInfoFirstOrIndexAt, ui::LPARAM(i));
      indexes.push_back(index < 0 || index > std::numeric_limits<int32_t>::max() ? -1
                                                                               : int32_t(index));
    }
    const FONT* still = fontStill();
    if (!still) return {};
    names = feature_drop_text::NamesAtIndexes(still, int32_t(indexes.size()),
                                              [&](int32_t i) { return indexes[size_t(i)]; });
  }
  // What follows the inserted text decides the ";" rule: the character just
  // after the selection being replaced.
  if (!ui::IsWindow(this)) return {};
  uint32_t start = 0;
  uint32_t end = 0;
  GetSel(&start, &end);
  const std::string text = GetText();
  const char atCaret = end < text.size() ? text[end] : '\0';
  return feature_drop_text::GlyphNamesText(names, atCaret);
}

ui::LRESULT CMyRichEditCtrl::WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) {
  switch (message) {
    case WMX_DRAGQUERY:
      return wParam >= ui::WPARAM(drag_kind::kFontGlyphs) &&
                     wParam <= ui::WPARAM(drag_kind::kGlyphClass)
                 ? kDragAccepted
                 : 0;
    case WMX_DRAGENTER: {
      // A new drag: no source of an earlier one that never dropped is kept,
      // and the caret goes under the pointer at once, so that a release
      // without a further move lands there, not on an old selection.
      dropSource_ = nullptr;
      const ui::Point at = ScreenToClient(ui::GetCursorPos());
      if (GetClientRect().Contains(at)) PutCaretAt(at);
      return 0;
    }
    case WMX_DRAGLEAVE:
      return 0;
    case WMX_DRAGOVER:
      if (const auto* p = reinterpret_cast<const ui::Point*>(lParam)) PutCaretAt(*p);
      return 0;
    case WMX_DROPSOURCE:
      dropSource_ = reinterpret_cast<ui::Window*>(lParam);
      return 0;
    case WMX_DROP: {
      if (!dropSource_ || !ui::IsWindow(dropSource_)) {
        dropSource_ = nullptr;
        return 0;
      }
      const std::string text = DropText(int(wParam));
      // The editor itself may have gone while the source was asked.
      if (!ui::IsWindow(this)) return 0;
      dropSource_ = nullptr;
      if (!text.empty()) ReplaceSel(text, true);
      return 0;
    }
    case ui::msg::kRButtonDown:
      if (wParam & (ui::mk::kLButton | ui::mk::kControl)) {
        SetFocus();
        PutCaretAt(ui::LParamToPoint(lParam));
        if (CODE_EDITOR_HOST* host = Host()) host->RunFind(this);
        return 0;
      }
      break;
    case ui::msg::kSetFocus: {
      const ui::LRESULT r = CDragRichEditCtrl::WindowProc(message, wParam, lParam);
      if (CODE_EDITOR_HOST* host = Host()) host->SetFocusedEditor(this);
      return r;
    }
    case ui::msg::kGetDlgCode:
      CDragRichEditCtrl::WindowProc(message, wParam, lParam);
      return kDialogCode;
    default:
      break;
  }
  return CDragRichEditCtrl::WindowProc(message, wParam, lParam);
}
