/*
 * Supplies the default behaviour that actions inherit, the value store behind their option panels,
 * and the factory that makes an action from its id. While a panel is open, settings travel from
 * the action's parameters into the panel's values and then its window, and return the same way
 * when it is synchronised or hidden. The registry holds host-less actions made by the same
 * factory, so those can be queried but cannot show options.
 */
#include <algorithm>
#include <new>

#include "geometry/actions.h"
#include "geometry/actions_effects.h"
#include "geometry/actions_geometric.h"
#include "geometry/actions_hinting.h"
#include "geometry/actions_metrics.h"
#include "geometry/actions_outline.h"
#include "model/string_table.h"

std::vector<std::unique_ptr<ACTION_BASE>> g_ActionRegistry;

namespace {
// Null until a hook is set; passing null to the setter removes it again.
AUTOSPACE_HOOK g_autoSpaceHook = nullptr;
}  // namespace

void SetAutoSpaceHook(AUTOSPACE_HOOK hook) {
  g_autoSpaceHook = hook;
}
AUTOSPACE_HOOK GetAutoSpaceHook() {
  return g_autoSpaceHook;
}

// The null check matters because a std::string must not be constructed from a null pointer; an id
// without text gives an empty name.
std::string ActionString(int32_t stringId) {
  const char* text = StringFromTable(stringId);
  return text ? text : "";
}

// ---- the panel's member values ----

ACTION_PANEL::~ACTION_PANEL() = default;

// Linear search by control id. The setters append only when this returns null, so they never add a
// second entry for one control.
ACTION_PANEL::Value* ACTION_PANEL::Find(int32_t control) {
  for (Value& v : values_)
    if (v.control == control) return &v;
  return nullptr;
}

const ACTION_PANEL::Value* ACTION_PANEL::Find(int32_t control) const {
  for (const Value& v : values_)
    if (v.control == control) return &v;
  return nullptr;
}

int32_t ACTION_PANEL::Int(int32_t control) const {
  const Value* v = Find(control);
  return v ? v->integer : 0;
}

// One entry carries both an integer and a real. Setting one leaves the other alone, and a new
// entry starts the other at zero: after SetReal(7, 2.5) on an unknown control, Int(7) is 0.
void ACTION_PANEL::SetInt(int32_t control, int32_t value) {
  if (Value* v = Find(control))
    v->integer = value;
  else
    values_.push_back({control, value, 0.0});
}

double ACTION_PANEL::Real(int32_t control) const {
  const Value* v = Find(control);
  return v ? v->real : 0.0;
}

void ACTION_PANEL::SetReal(int32_t control, double value) {
  if (Value* v = Find(control))
    v->real = value;
  else
    values_.push_back({control, 0, value});
}

// Ids come in the order in which the controls were first set.
std::vector<int32_t> ACTION_PANEL::Controls() const {
  std::vector<int32_t> ids;
  ids.reserve(values_.size());
  for (const Value& v : values_)
    ids.push_back(v.control);
  return ids;
}

// ---- the base ----

ACTION_BASE::ACTION_BASE(ACTION_HOST* host) : parent(host) {}

// Settings still in the panel are dropped here, not copied back: the derived part of the action is
// already destroyed, so its DialogToParams can no longer be reached.
ACTION_BASE::~ACTION_BASE() {
  // A host that forgot HideOptions must not leave a window behind.
  if (panel) {
    panel->Destroy();
    delete panel;
    panel = nullptr;
  }
}

void ACTION_BASE::Init(int32_t actionId, int32_t actionGroup, int32_t dialog, int32_t shortNameId,
                       int32_t longNameId) {
  id = actionId;
  group = actionGroup;
  dialogId = dialog;
  shortName = ActionString(shortNameId);
  longName = ActionString(longNameId);
}

int ACTION_BASE::Apply(GLYPH*, FONT*, int) {
  return 1;
}
ACTION_PANEL* ACTION_BASE::CreateOptionsDialog() {
  return nullptr;
}
std::string ACTION_BASE::GetDescription() {
  return shortName;
}
void ACTION_BASE::DialogToParams() {}
void ACTION_BASE::ParamsToDialog() {}
void ACTION_BASE::ParseParams(const char*) {}
std::string ACTION_BASE::FormatParams() {
  return std::string();
}

ACTION_PANEL* ACTION_BASE::NewPanel() {
  return parent ? parent->CreatePanel(dialogId) : nullptr;
}

// Brings the parameters up to date while the panel stays open; with no panel they keep their
// current values.
void ACTION_BASE::SyncFromPanel() {
  if (!panel) return;
  panel->UpdateData(true);
  DialogToParams();
}

void ACTION_BASE::ShowOptions() {
  // A negative dialogId marks an action without options. An open panel is kept, so a second call
  // does not replace it.
  if (panel || dialogId < 0 || !parent || !parent->HasWindow()) return;
  panel = CreateOptionsDialog();
  if (!panel) return;
  // Fills the panel's values before its window exists; UpdateData(false) below then passes them to
  // the controls.
  ParamsToDialog();
  if (!panel->Create(dialogId, parent)) {
    delete panel;
    // Back to null, so a later ShowOptions can try again and HideOptions has nothing to do.
    panel = nullptr;
    return;
  }
  IRECT place;
  if (parent->ControlRect(kPanelPlaceholder, &place)) panel->MoveTo(place);
  panel->UpdateData(false);
  panel->Show();
}

void ACTION_BASE::HideOptions() {
  if (!panel) return;
  // The values must be read before Destroy, while the controls still exist.
  panel->UpdateData(true);
  DialogToParams();
  panel->Destroy();
  delete panel;
  panel = nullptr;
}

// ---- factory and registry ----

namespace {

ACTION_BASE* NewAction(int32_t id, ACTION_HOST* parent) {
  using namespace action_id;
  switch (id) {
    case kShift:
      return new ACTION_SHIFT(parent);
    case kMirror:
      return new ACTION_MIRROR(parent);
    case kScale:
      return new ACTION_SCALE(parent);
    case kRotate:
      return new ACTION_ROTATE(parent);
    case kSlant:
      return new ACTION_SLANT(parent);
    case kRemove:
      return new ACTION_REMOVE(parent);
    case kAutohint:
      return new ACTION_AUTOHINT(parent);
    case kTTAutohint:
      return new ACTION_TT_AUTOHINT(parent);
    case kAutoreplace:
      return new ACTION_AUTOREPLACE(parent);
    case kToLinks:
      return new ACTION_TOLINKS(parent);
    case kToHints:
      return new ACTION_TOHINTS(parent);
    case kDecompose:
      return new ACTION_DECOMPOSE(parent);
    case kConvert3:
      return new ACTION_CONVERT3(parent);
    case kConvert2:
      return new ACTION_CONVERT2(parent);
    case kReverseAll:
      return new ACTION_REVERSE_ALL(parent);
    case kAlignment:
      return new ACTION_ALIGNMENT(parent);
    case kExtremes:
      return new ACTION_EXTREMES(parent);
    case kOverlap:
      return new ACTION_OVERLAP(parent);
    case kWidth:
      return new ACTION_WIDTH(parent);
    case kBearing:
      return new ACTION_BEARING(parent);
    case kAlignWidth:
      return new ACTION_ALIGNWIDTH(parent);
    case kAutospacing:
      return new ACTION_AUTOSPACING(parent);
    case kBold:
      return new ACTION_BOLD(parent);
    case kCollege:
      return new ACTION_COLLEGE(parent);
    case kShadow:
      return new ACTION_SHADOW(parent);
    case k3D:
      return new ACTION_3D(parent);
    case k3DRotate:
      return new ACTION_3DROTATE(parent);
    case kGradient:
      return new ACTION_GRADIENT(parent);
    case kRandom:
      return new ACTION_RANDOM(parent);
    case kEnvelope:
      return new ACTION_ENVELOPE(parent);
    case kMakeLayer:
      return new ACTION_MAKELAYER(parent);
    case kOptimize:
      return new ACTION_OPTIMIZE(parent);
    case kDropTTH:
      return new ACTION_DROP_TTH(parent);
    case kAdjust:
      return new ACTION_ADJUST(parent);
    default:
      return nullptr;  // out of range
  }
}

}  // namespace

// Null means either an unknown id or no memory, so callers must check. Other exceptions pass
// through. The caller owns the result.
ACTION_BASE* CreateAction(int32_t id, ACTION_HOST* parent) {
  try {
    return NewAction(id, parent);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void BuildActionRegistry() {
  FreeActionRegistry();
  // Reserving first keeps emplace_back from reallocating, which could throw and leak the raw
  // pointer just created.
  g_ActionRegistry.reserve(action_id::kCount);
  // A failed creation still takes its slot as null, so index and id stay equal: if id 5 fails, id
  // 6 is still at index 6.
  for (int32_t i = 0; i < action_id::kCount; i++)
    g_ActionRegistry.emplace_back(CreateAction(i, nullptr));
}

// Destroys the actions, so raw pointers taken from the registry dangle afterwards, also after a
// rebuild.
void FreeActionRegistry() {
  g_ActionRegistry.clear();
}
