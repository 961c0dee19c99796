// The family-name check: while naming a font, the user sees which fonts an
// online font shop sells under names containing the family name, a sample
// of the one chosen, and can open the shop's page of it in the web browser.
// The shop is the one the settings name (appkit/font_shop_gateway.h); with
// no server set the dialog says so and sends nothing.
//
// The opener sets familyName and runs the dialog modally; OK and Cancel only
// close it. The search runs as soon as the dialog shows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/dialog.h"
#include "platform/graphics.h"

class CKIVButton;
namespace ui {
class ListView;
}

// The sample pane: shows what an address answers when it is a PNG, GIF or
// JPEG picture (at most 4096 x 4096), at its top-left over white; anything
// else, a failure and "about:blank" leave it blank. It fetches with the
// gateway's client on the interface thread.
class CWebBrowser2 : public ui::Window {
 public:
  CWebBrowser2();
  ~CWebBrowser2() override;

  // A visible child over rect (parent client coordinates).
  bool Create(const ui::Rect& rect, ui::Window* parent, int id);
  void Navigate(const std::string& address);
  // Blank, with a line of text in the middle (empty: none).
  void ShowNotice(const std::string& text);
  // Shows the picture in the bytes, blank when they are none; returns a
  // gfx::picture_result code.
  int ShowPicture(const uint8_t* data, size_t size);

  const gfx::Bitmap* picture() const { return picture_.get(); }
  const std::string& notice() const { return notice_; }
  const std::string& address() const { return address_; }

  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  void Paint();

  std::unique_ptr<gfx::Bitmap> picture_;
  std::string notice_;
  std::string address_;
};

class CMyFontsDlg : public ui::Dialog {
 public:
  static constexpr int kTemplateId = 417;

  static constexpr int kFamilyField = 1864;
  static constexpr int kCheckButton = 1675;
  static constexpr int kResultList = 1722;
  static constexpr int kSamplePane = 1862;
  static constexpr int kSampleTextField = 1863;
  static constexpr int kPreviewButton = 1674;
  static constexpr int kVisitButton = 1676;
  static constexpr int32_t kVisitBitmap = 496;
  // The width the samples are asked for, in pixels.
  static constexpr int32_t kSampleWidth = 1000;

  explicit CMyFontsDlg(ui::Window* parent = nullptr);
  ~CMyFontsDlg() override;

  std::string shopPage;  // the home page, then the page of the font last previewed
  CWebBrowser2 browser;
  std::string sampleText = "The quick brown fox jumped over the lazy dog";
  std::string familyName;  // in

  ui::ListView* resultList() const;
  CKIVButton* visitButton() const { return visit_.get(); }

  void Check();
  void Preview();
  void Visit();

  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange* dx) override;
  bool OnCommand(int commandId, int code, ui::Window* control) override;
  ui::LRESULT WindowProc(uint32_t message, ui::WPARAM wParam, ui::LPARAM lParam) override;

 private:
  std::unique_ptr<CKIVButton> visit_;
};
