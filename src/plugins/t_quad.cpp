// T_QUAD: the rectangle shapes. "Rectangle" (axis-parallel, five handles:
// the centre and the four corners), "Ellipse" (the ellipse inscribed in that
// rectangle) and "Free Rectangle" (a rectangle that turns: the centre, a
// width handle on its turned x axis and a height handle on its turned y
// axis). Each is delivered as one closed contour of one master, counter-
// clockwise with y up, and sized exactly in dialog 130.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/data_exchange.h"
#include "platform/dialog.h"
#include "plugins/prim_module.h"

namespace {

constexpr int32_t kRectangleName = 1;
constexpr int32_t kEllipseName = 2;
constexpr int32_t kFreeRectangleName = 3;
constexpr int32_t kQuadPropertiesTemplate = 130;
constexpr int kWidthField = 1000;
constexpr int kHeightField = 1001;

constexpr res::TEXT_ENTRY kQuadTexts[] = {
    {kRectangleName, "Rectangle"},
    {kEllipseName, "Ellipse"},
    {kFreeRectangleName, "Free Rectangle"},
};

// The bezier control offset of a quarter ellipse, as a share of its radius.
constexpr double kQuarterEllipse = 0.55197;

void CopyName(int32_t id, res::ModuleId module, char* buffer, int32_t size) {
  if (!buffer || size <= 0) return;
  const char* text = res::LoadText(id, module);
  size_t n = std::min(std::strlen(text), size_t(size - 1));
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
}

// Keeps the rectangle's extreme screen coordinates.
void Widen(gfx::Rect* r, gfx::Point p) {
  r->left = std::min(r->left, p.x);
  r->top = std::min(r->top, p.y);
  r->right = std::max(r->right, p.x);
  r->bottom = std::max(r->bottom, p.y);
}

void ResetBounds(gfx::Rect* r) {
  *r = gfx::Rect{kPrimEmptyLow, kPrimEmptyLow, kPrimEmptyHigh, kPrimEmptyHigh};
}

IPOINT HandlePoint(int64_t x, int64_t y) { return IPOINT{PrimClamp32(x), PrimClamp32(y)}; }

// Width and height typed as whole numbers; not a number keeps the dialog open.
class QuadPropertiesDialog : public ui::Dialog {
 public:
  QuadPropertiesDialog(ui::Window* parent, res::ModuleId module)
      : ui::Dialog(kQuadPropertiesTemplate, parent, module) {}

  void DoDataExchange(ui::DataExchange* dx) override {
    ui::ExchangeInt(dx, kHeightField, height);
    ui::ExchangeInt(dx, kWidthField, width);
  }

  int32_t height = 0;
  int32_t width = 0;
};

// "Rectangle": centre c, corners c + (-w, h), (-w, -h), (w, -h), (w, h).
class PRIM_TEST : public PRIM_BASE {
 public:
  explicit PRIM_TEST(res::ModuleId moduleId) : PRIM_BASE(moduleId) { bitmapId = kPrimHandleBitmapId; }

  void GetName(char* buffer, int32_t size) override { CopyName(kRectangleName, module, buffer, size); }

  void Place(IPOINT p) override {
    handles.ElementAtGrow(4);
    IPOINT* h = handles.data();
    int64_t w = halfWidth, hh = halfHeight;
    h[0] = p;
    h[1] = HandlePoint(p.x - w, p.y + hh);
    h[2] = HandlePoint(p.x - w, p.y - hh);
    h[3] = HandlePoint(p.x + w, p.y - hh);
    h[4] = HandlePoint(p.x + w, p.y + hh);
  }

  void DrawShape(gfx::DrawContext* dc) override {
    if (!dc || handles.Count() < 5) return;
    const gfx::Pen* previousPen = dc->SelectPen(pen.get());
    gfx::Mix previousMix = dc->SetMix(gfx::Mix::kCopy);
    const IPOINT* h = handles.data();
    gfx::Point start = ToScreen(h[4].x, h[4].y);
    dc->MoveTo(start.x, start.y);
    for (int k : {1, 2, 3, 4}) {
      gfx::Point p = ToScreen(h[k].x, h[k].y);
      dc->LineTo(p.x, p.y);
    }
    dc->SetMix(previousMix);
    dc->SelectPen(previousPen);
  }

  void BuildContour() override {
    if (handles.Count() < 5) {
      contour.Clear();
      return;
    }
    const IPOINT* h = handles.data();
    StartContour(h[1].x, h[1].y);
    AddLineNode(h[2].x, h[2].y);
    AddLineNode(h[3].x, h[3].y);
    AddLineNode(h[4].x, h[4].y);
  }

  void MoveHandle(int32_t i, IPOINT p, uint32_t keys) override {
    if (handles.Count() < 1) return;
    IPOINT c = handles.data()[0];
    if (i == 0) {
      MoveAll(p);
      return;
    }
    // The dragged corner stays symmetric about the centre, whichever it was.
    int64_t w = std::llabs(int64_t(p.x) - c.x);
    int64_t h = std::llabs(int64_t(p.y) - c.y);
    if (keys & kPrimKeyShift) w = h = std::max(w, h);
    halfWidth = PrimClamp32(w);
    halfHeight = PrimClamp32(h);
    Place(c);
  }

  void GetBounds(gfx::Rect* r) override {
    if (!r) return;
    ResetBounds(r);
    for (int32_t k = 0; k < handles.Count(); ++k) {
      const IPOINT& h = handles.data()[k];
      Widen(r, ToScreen(h.x, h.y));
    }
  }

  int32_t EditProperties(ui::Window* parent) override {
    QuadPropertiesDialog dialog(parent, module);
    dialog.width = PrimClamp32(2 * int64_t(halfWidth));
    dialog.height = PrimClamp32(2 * int64_t(halfHeight));
    intptr_t end = dialog.DoModal();
    // Cancel, and a dialog that could not be made, change nothing.
    if (end == ui::dlgid::kCancel || end < 0) return 0;
    halfWidth = dialog.width / 2;
    halfHeight = dialog.height / 2;
    IPOINT c;
    GetHandle(&c, 0);
    Place(c);
    return 1;
  }

  int32_t HasProperties() override { return 1; }

  int32_t halfWidth = 200;
  int32_t halfHeight = 200;

 protected:
  // Every handle moves by p - centre.
  void MoveAll(IPOINT p) {
    IPOINT c = handles.data()[0];
    int64_t dx = int64_t(p.x) - c.x, dy = int64_t(p.y) - c.y;
    for (int32_t k = 0; k < handles.Count(); ++k) {
      IPOINT& h = handles.data()[k];
      h = HandlePoint(h.x + dx, h.y + dy);
    }
  }
};

// "Ellipse": the rectangle's handles; four cubic quarters from the left
// middle, down, right, up and back.
class PRIM_ELLIPSE : public PRIM_TEST {
 public:
  using PRIM_TEST::PRIM_TEST;

  void GetName(char* buffer, int32_t size) override { CopyName(kEllipseName, module, buffer, size); }

  void DrawShape(gfx::DrawContext* dc) override {
    if (!dc || handles.Count() < 5) return;
    const IPOINT* h = handles.data();
    gfx::Point a = ToScreen(h[3].x, h[3].y);
    gfx::Point b = ToScreen(h[1].x, h[1].y);
    const gfx::Pen* previousPen = dc->SelectPen(pen.get());
    const gfx::Brush* previousBrush = dc->SelectBrush(gfx::DrawContext::StockNullBrush());
    gfx::Mix previousMix = dc->SetMix(gfx::Mix::kCopy);
    dc->Ellipse(std::min(a.x, b.x), std::min(a.y, b.y), PrimClamp32(int64_t(std::max(a.x, b.x)) + 1),
                PrimClamp32(int64_t(std::max(a.y, b.y)) + 1));
    dc->SetMix(previousMix);
    dc->SelectBrush(previousBrush);
    dc->SelectPen(previousPen);
  }

  void BuildContour() override {
    if (handles.Count() < 5) {
      contour.Clear();
      return;
    }
    const IPOINT* h = handles.data();
    int64_t left = h[1].x, right = h[4].x, top = h[1].y, bottom = h[2].y;
    int64_t x = (left + right) / 2;
    int64_t y = (top + bottom) / 2;
    int64_t ky = PrimRound(double(top - y) * kQuarterEllipse);
    int64_t kx = PrimRound(double(right - x) * kQuarterEllipse);
    StartContour(left, y);
    AddCurveNode({x, bottom, left, y - ky, x - kx, bottom});
    AddCurveNode({right, y, x + kx, bottom, right, y - ky});
    AddCurveNode({x, top, right, y + ky, x + kx, top});
    AddCurveNode({left, y, x - kx, top, left, y + ky});
  }
};

// "Free Rectangle": half width w along the turned x axis, half height h
// along the turned y axis, turned by `angle` about the centre.
class PRIM_RECT : public PRIM_TEST {
 public:
  using PRIM_TEST::PRIM_TEST;

  void GetName(char* buffer, int32_t size) override {
    CopyName(kFreeRectangleName, module, buffer, size);
  }

  void Place(IPOINT p) override {
    handles.ElementAtGrow(2);
    IPOINT* h = handles.data();
    h[0] = p;
    h[1] = HandlePoint(PrimRound(p.x + halfWidth * std::cos(angle)),
                       PrimRound(p.y + halfWidth * std::sin(angle)));
    h[2] = HandlePoint(PrimRound(p.x + halfHeight * std::cos(angle + kPrimHalfPi)),
                       PrimRound(p.y + halfHeight * std::sin(angle + kPrimHalfPi)));
  }

  void DrawShape(gfx::DrawContext* dc) override {
    if (!dc || handles.Count() < 1) return;
    IPOINT corners[4];
    Corners(corners);
    const gfx::Pen* previousPen = dc->SelectPen(pen.get());
    gfx::Mix previousMix = dc->SetMix(gfx::Mix::kCopy);
    gfx::Point start = ToScreen(corners[0].x, corners[0].y);
    dc->MoveTo(start.x, start.y);
    for (int k : {1, 2, 3, 0}) {
      gfx::Point p = ToScreen(corners[k].x, corners[k].y);
      dc->LineTo(p.x, p.y);
    }
    dc->SetMix(previousMix);
    dc->SelectPen(previousPen);
  }

  void BuildContour() override {
    if (handles.Count() < 1) {
      contour.Clear();
      return;
    }
    IPOINT corners[4];
    Corners(corners);
    StartContour(corners[0].x, corners[0].y);
    for (int k : {1, 2, 3}) AddLineNode(corners[k].x, corners[k].y);
  }

  void MoveHandle(int32_t i, IPOINT p, uint32_t keys) override {
    if (handles.Count() < 1 || i < 0 || i > 2) return;
    if (i == 0) {
      MoveAll(p);
      return;
    }
    IPOINT c = handles.data()[0];
    int32_t d = PrimTrunc(PrimDistance(c, p));
    double a = std::atan2(double(int64_t(p.y) - c.y), double(int64_t(p.x) - c.x));
    if (i == 1) {
      halfWidth = d;
    } else {
      halfHeight = d;
      a -= kPrimHalfPi;
    }
    if (keys & kPrimKeyShift) a = PrimSnapAngle(a);
    angle = a;
    Place(c);
  }

  void GetBounds(gfx::Rect* r) override {
    if (!r) return;
    ResetBounds(r);
    if (handles.Count() < 1) return;
    IPOINT corners[4];
    Corners(corners);
    for (const IPOINT& k : corners) Widen(r, ToScreen(k.x, k.y));
  }

  double angle = 0.0;

 private:
  // c + A (top right when unturned), c - B, c - A, c + B; the diagonal is
  // formed in doubles, so no size overflows it.
  void Corners(IPOINT (&out)[4]) const {
    IPOINT c = handles.data()[0];
    double w = halfWidth, h = halfHeight;
    double r = std::sqrt(w * w + h * h);
    double b = std::atan2(h, w);
    int64_t ax = PrimRound(r * std::cos(b + angle)), ay = PrimRound(r * std::sin(b + angle));
    int64_t bx = PrimRound(r * std::cos(angle - b)), by = PrimRound(r * std::sin(angle - b));
    out[0] = HandlePoint(c.x + ax, c.y + ay);
    out[1] = HandlePoint(c.x - bx, c.y - by);
    out[2] = HandlePoint(c.x - ax, c.y - ay);
    out[3] = HandlePoint(c.x + bx, c.y + by);
  }
};

ui::DialogTemplate QuadPropertiesTemplate() {
  using namespace ui::dlgitem;
  ui::DialogTemplate t;
  t.caption = "Primitive Properties";
  t.fontFace = "MS Sans Serif";
  t.pointSize = 8;
  t.units = ui::DialogUnits{0, 0, 104, 116};
  t.items = {
      Label("Width:", -1, {4, 4, 26, 8}),
      EditBox(kWidthField, {4, 13, 42, 12}),
      Label("Height:", -1, {52, 4, 26, 8}),
      EditBox(kHeightField, {52, 13, 42, 12}),
      DefPushButton("OK", ui::dlgid::kOk, {4, 100, 46, 12}),
      PushButton("Cancel", ui::dlgid::kCancel, {55, 100, 45, 12}),
  };
  return t;
}

void RegisterQuadDialogs(res::ModuleId module) {
  static const ui::DialogTemplate properties = QuadPropertiesTemplate();
  ui::RegisterDialogTemplate(module, kQuadPropertiesTemplate, &properties);
}

int32_t MakeQuadShapes(res::ModuleId module, PRIM_BASE** shapes) {
  shapes[0] = new PRIM_TEST(module);
  shapes[1] = new PRIM_ELLIPSE(module);
  shapes[2] = new PRIM_RECT(module);
  return 3;
}

}  // namespace

const PRIM_LIBRARY& PrimLibrary() {
  static const PRIM_LIBRARY library{"T_QUAD", kQuadTexts, RegisterQuadDialogs, MakeQuadShapes};
  return library;
}
