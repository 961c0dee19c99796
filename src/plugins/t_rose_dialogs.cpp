/*
 * Builds the two properties templates and moves the values between their controls and the dialog's
 * integers. Each template is built on the first call and kept in a function static, so the
 * reference handed out, and an address taken from it for registration, stays valid afterwards.
 * Both templates use the same three edit control ids, which lets one exchange routine serve both
 * shapes.
 */
#include "plugins/t_rose_dialogs.h"

#include "platform/controls_basic.h"
#include "platform/data_exchange.h"
#include "plugins/t_rose_geometry.h"

namespace t_rose {

namespace {

using ui::DialogTemplate;
using ui::DialogUnits;
namespace dlgitem = ui::dlgitem;

DialogTemplate RoseDialogFrame(const char* caption) {
  DialogTemplate t;
  t.caption = caption;
  t.fontFace = "MS Sans Serif";
  t.pointSize = 8;
  t.units = DialogUnits{0, 0, 104, 116};
  return t;
}

// A right-aligned label.
ui::DialogItemTemplate RoseRightLabel(const char* text, DialogUnits units) {
  return dlgitem::Label(text, -1, units, ui::ss::kRight);
}

ui::DialogItemTemplate RoseHidden(ui::DialogItemTemplate item) {
  // Clears only the visible bit: the item stays in the template with its id, so the exchange still
  // has a control to work with.
  item.style &= ~ui::ws::kVisible;
  return item;
}

}  // namespace

const DialogTemplate& StarDialogTemplate() {
  static const DialogTemplate t = [] {
    DialogTemplate d = RoseDialogFrame("Star Properties");
    d.items = {
        dlgitem::Label("Number of rays:", -1, {4, 6, 50, 8}),
        dlgitem::EditBox(rose_id::kCount, {57, 4, 36, 12}),
        dlgitem::Label("Internal Radius:", -1, {4, 28, 50, 8}),
        dlgitem::EditBox(rose_id::kFirst, {57, 26, 36, 12}),
        dlgitem::Label("External Radius:", -1, {4, 42, 52, 8}),
        dlgitem::EditBox(rose_id::kSecond, {57, 40, 36, 12}),
        dlgitem::DefPushButton("OK", ui::dlgid::kOk, {4, 100, 46, 12}),
        dlgitem::PushButton("Cancel", ui::dlgid::kCancel, {53, 100, 46, 12}),
    };
    return d;
  }();
  return t;
}

const DialogTemplate& PolygonDialogTemplate() {
  static const DialogTemplate t = [] {
    DialogTemplate d = RoseDialogFrame("Polygon Properties");
    // The last two items are hidden but needed, because DoDataExchange exchanges kSecond whichever
    // template is running.
    d.items = {
        RoseRightLabel("Number of sides:", {4, 6, 56, 8}),
        dlgitem::EditBox(rose_id::kCount, {64, 4, 36, 12}),
        RoseRightLabel("Radius:", {4, 25, 56, 8}),
        dlgitem::EditBox(rose_id::kFirst, {64, 22, 36, 12}),
        dlgitem::DefPushButton("OK", ui::dlgid::kOk, {4, 100, 46, 12}),
        dlgitem::PushButton("Cancel", ui::dlgid::kCancel, {53, 100, 46, 12}),
        RoseHidden(RoseRightLabel("External radius:", {4, 38, 56, 8})),
        RoseHidden(dlgitem::EditBox(rose_id::kSecond, {64, 36, 36, 12})),
    };
    return d;
  }();
  return t;
}

void RosePropertiesDialog::DoDataExchange(ui::DataExchange* dx) {
  ui::ExchangeInt(dx, rose_id::kCount, count);
  // Comes straight after the count's exchange, since it checks the value that exchange has just
  // read; 1 and 1000 themselves pass.
  ui::ValidateRange(dx, count, kMinCount, kMaxCount);
  ui::ExchangeInt(dx, rose_id::kFirst, first);
  ui::ExchangeInt(dx, rose_id::kSecond, second);
}

}  // namespace t_rose
