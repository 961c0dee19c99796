// The main window the dialogs that change glyphs talk to in tests: it
// answers the current font, records the change notices (and whether the
// progress was up at each) and runs a hook on each.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "appkit/message_dialog.h"
#include "appkit/progress.h"
#include "appkit/wmx_messages.h"
#include "appkit_test_support.h"
#include "platform/window.h"

class FONT;

namespace apptest {

struct GlyphNotice {
  uint32_t message;
  intptr_t glyph;
  intptr_t lParam;
  bool operator==(const GlyphNotice&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const GlyphNotice& n) {
  return out << (n.message == WMX_BEFOREGLYPHCHANGE ? "before " : "changed ") << n.glyph << " "
             << n.lParam;
}

class RecordingMainWindow : public ui::Window {
 public:
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override {
    switch (message) {
      case WMX_GETCURRENTFONT:
        return reinterpret_cast<ui::LRESULT>(font);
      case WMX_BEFOREGLYPHCHANGE:
      case WMX_FONTGLYPHCHANGED:
        notices.push_back({message, intptr_t(wParam), intptr_t(lParam)});
        if (g_StatusDlg && g_StatusDlg->created() && g_StatusDlg->IsVisible()) progressSeen = true;
        if (onNotice) onNotice(notices.back());
        return 0;
      case WMX_PROGRESSSTATE:
        return 0;
      default:
        return DefaultProc(message, wParam, lParam);
    }
  }
  bool Make(const char* title = "Main") {
    RegisterTestClass();
    return Create("SxAppTestWindow", title, ui::ws::kOverlappedWindow | ui::ws::kVisible, 0,
                  ui::Rect{50, 50, 850, 650}, nullptr, 0);
  }
  FONT* font = nullptr;
  std::vector<GlyphNotice> notices;
  bool progressSeen = false;
  std::function<void(const GlyphNotice&)> onNotice;
};

// A dialog-host step that answers the open question with the button given
// (1 "&Yes", 2 "&No"), adding its texts, "text | line | yes / no", to asked.
inline std::function<void()> AnswerQuestion(int button, std::vector<std::string>* asked) {
  return [button, asked] {
    auto* question = dynamic_cast<CMsgDlg*>(ui::Window::GetActive());
    if (!question) {
      asked->push_back("no question");
      return;
    }
    asked->push_back(question->messageText + " | " + question->secondLine + " | " +
                     question->GetDlgItemText(ui::dlgid::kOk) + " / " +
                     question->GetDlgItemText(ui::dlgid::kCancel));
    question->Send(ui::msg::kCommand, ui::MakeWParam(uint16_t(button), 0),
                   reinterpret_cast<ui::LPARAM>(question->GetDlgItem(button)));
  };
}

}  // namespace apptest
