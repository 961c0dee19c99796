// What the VectorPaint tests share: the edit tool's test view (400 x 300
// pixels, scale 0.5, font (x, y) at client (50 + x / 2, 250 - y / 2)), a
// sub-tool made directly on it and driven through its own handlers, the
// question before flattening a Multiple Master glyph answered by the test,
// and fixture outlines.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tools/edit_tool_support.h"
#include "tools/paint_subtool.h"

namespace painttest {

// A square of 200 units, counter-clockwise (filled).
inline constexpr const char* kSquare = "M 100,100; L 300,100; L 300,300; L 100,300";
// An "O" of straight lines: the outer square counter-clockwise, the counter
// clockwise, so the counter is outside the filled area.
inline constexpr const char* kRing =
    "M 0,0; L 400,0; L 400,400; L 0,400; M 100,100; L 100,300; L 300,300; L 300,100";

class PaintTest : public edittooltest::EditToolTest {
 protected:
  void SetUp() override {
    EditToolTest::SetUp();
    answer_ = true;
    questions_ = 0;
    current_ = this;
    savedQuestion_ = SetPaintMastersQuestion([](CEditWnd*, int masters, int32_t text) {
      ++current_->questions_;
      current_->askedMasters_ = masters;
      current_->askedText_ = text;
      return current_->answer_;
    });
    savedOperation_ = paint::SetOverlapOperation(nullptr);
  }
  void TearDown() override {
    sub_.reset();
    SetPaintMastersQuestion(savedQuestion_);
    paint::SetOverlapOperation(savedOperation_);
    current_ = nullptr;
    EditToolTest::TearDown();
  }

  // A sub-tool of class T on the view, in the merge mode, its cursors loaded.
  template <class T>
  T* Sub(int mode = paint::kAdd) {
    sub_.reset();
    auto made = std::make_unique<T>(view_);
    made->mode = mode;
    made->LoadCursor();
    T* raw = made.get();
    sub_ = std::move(made);
    main_.Clear();
    frame_.Clear();
    return raw;
  }

  // The mouse through the sub-tool's own handlers; flags add to the
  // button's bit.
  void SubPress(ui::Point p, uint32_t flags = 0) {
    sub_->OnLButtonDown(ui::mk::kLButton | flags, p.x, p.y);
  }
  void SubMove(ui::Point p, uint32_t flags = 0) {
    sub_->OnMouseMove(ui::mk::kLButton | flags, p.x, p.y);
  }
  void SubHover(ui::Point p, uint32_t flags = 0) { sub_->OnMouseMove(flags, p.x, p.y); }
  void SubRelease(ui::Point p, uint32_t flags = 0) { sub_->OnLButtonUp(flags, p.x, p.y); }
  void SubRightPress(ui::Point p, uint32_t flags = 0) {
    sub_->OnRButtonDown(ui::mk::kRButton | flags, p.x, p.y);
  }
  void SubDrag(std::initializer_list<ui::Point> points, uint32_t flags = 0) {
    const ui::Point* p = points.begin();
    SubPress(*p, flags);
    for (++p; p != points.end(); ++p)
      SubMove(*p, flags);
    SubRelease(*(points.end() - 1), flags);
  }

  std::unique_ptr<SUBTOOL> sub_;
  // The answer to the masters question, how often it was asked, with how
  // many masters and in which text.
  bool answer_ = true;
  int questions_ = 0;
  int askedMasters_ = 0;
  int32_t askedText_ = 0;

 private:
  static inline PaintTest* current_ = nullptr;
  PAINT_MASTERS_QUESTION savedQuestion_ = nullptr;
  paint::OVERLAP_OPERATION savedOperation_ = nullptr;
};

}  // namespace painttest
