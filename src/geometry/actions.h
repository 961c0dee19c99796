// Transformation actions: named, parameterised operations on one glyph (shift,
// scale, remove hints, set the width, ...), created by id. The same object
// serves the apply-one-action dialog, the transformation programs and their
// ".prg" files, and the option panel that edits its parameters.
//
// This library holds no window code: the host dialog and the option panel are
// reached through ACTION_HOST and ACTION_PANEL, which the dialogs implement.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/components.h"
#include "model/points.h"

class FONT;
class GLYPH;

// The action ids, in the order of the registry.
namespace action_id {
constexpr int32_t kShift = 0;
constexpr int32_t kMirror = 1;
constexpr int32_t kScale = 2;
constexpr int32_t kRotate = 3;
constexpr int32_t kSlant = 4;
constexpr int32_t kRemove = 5;
constexpr int32_t kAutohint = 6;
constexpr int32_t kTTAutohint = 7;
constexpr int32_t kAutoreplace = 8;
constexpr int32_t kToLinks = 9;
constexpr int32_t kToHints = 10;
constexpr int32_t kDecompose = 11;
constexpr int32_t kConvert3 = 12;
constexpr int32_t kConvert2 = 13;
constexpr int32_t kReverseAll = 14;
constexpr int32_t kAlignment = 15;
constexpr int32_t kExtremes = 16;
constexpr int32_t kOverlap = 17;
constexpr int32_t kWidth = 18;
constexpr int32_t kBearing = 19;
constexpr int32_t kAlignWidth = 20;
constexpr int32_t kAutospacing = 21;
constexpr int32_t kBold = 22;
constexpr int32_t kCollege = 23;
constexpr int32_t kShadow = 24;
constexpr int32_t k3D = 25;
constexpr int32_t k3DRotate = 26;
constexpr int32_t kGradient = 27;
constexpr int32_t kRandom = 28;
constexpr int32_t kEnvelope = 29;
constexpr int32_t kMakeLayer = 30;
constexpr int32_t kOptimize = 31;
constexpr int32_t kDropTTH = 32;
constexpr int32_t kAdjust = 33;
constexpr int32_t kCount = 34;
}  // namespace action_id

// The groups of the apply-one-action tree (their names are string-table
// entries 4009 to 4012).
namespace action_group {
constexpr int32_t kContour = 0;
constexpr int32_t kHints = 1;
constexpr int32_t kMetrics = 2;
constexpr int32_t kEffects = 3;
}  // namespace action_group

class ACTION_HOST;

// An action's option panel: a child dialog whose members are the values of its
// controls, keyed by control id (integers for edits, check boxes, radio groups
// and combo boxes; reals for the edits that show factors and angles). The
// action writes the members before the window exists and reads them back when
// the panel is read or closed; the panel layer moves them to and from the
// controls. A member never set reads as 0.
class ACTION_PANEL {
 public:
  virtual ~ACTION_PANEL();

  int32_t Int(int32_t control) const;
  void SetInt(int32_t control, int32_t value);
  double Real(int32_t control) const;
  void SetReal(int32_t control, double value);
  // The controls that have a member, in the order they were first set.
  std::vector<int32_t> Controls() const;

  // Creates the panel window from dialog template dialogId as a child of the
  // host. False when the window cannot be made.
  virtual bool Create(int32_t dialogId, ACTION_HOST* host) = 0;
  // Moves the window to rect (client coordinates of the host) and repaints.
  virtual void MoveTo(const IRECT& rect) = 0;
  // Data exchange: fromControls true copies the controls into the members,
  // false the members into the controls. False when a control's text does not
  // parse (the members read before it are taken).
  virtual bool UpdateData(bool fromControls) = 0;
  // Shows and enables the window.
  virtual void Show() = 0;
  // Destroys the window (the object stays until deleted).
  virtual void Destroy() = 0;
  // The adjust panel's check list: sets member 1874 to the bit mask of the
  // checked items. Other panels have no check list.
  virtual void GetItemMask() {}

 private:
  struct Value {
    int32_t control;
    int32_t integer;
    double real;
  };
  Value* Find(int32_t control);
  const Value* Find(int32_t control) const;
  std::vector<Value> values_;
};

// The window that hosts an action's option panel (the apply-one-action dialog,
// the transformation program dialog).
class ACTION_HOST {
 public:
  virtual ~ACTION_HOST() = default;
  // True while the host's window exists.
  virtual bool HasWindow() const = 0;
  // A new panel object for dialog template dialogId, not yet created as a
  // window; null when the host has none for it. The caller owns it.
  virtual ACTION_PANEL* CreatePanel(int32_t dialogId) = 0;
  // The rectangle of the host's control `control` in the host's client
  // coordinates; false when the host has no such control.
  virtual bool ControlRect(int32_t control, IRECT* rect) const = 0;
};

// The placeholder control of the hosts that the panel is laid over.
constexpr int32_t kPanelPlaceholder = 1410;

class ACTION_BASE {
 public:
  explicit ACTION_BASE(ACTION_HOST* parent);
  virtual ~ACTION_BASE();
  ACTION_BASE(const ACTION_BASE&) = delete;
  ACTION_BASE& operator=(const ACTION_BASE&) = delete;

  // Changes the glyph on master `master`, or on every master for -1, with the
  // glyph's font as context. Nonzero when the action ran, 0 when it refused.
  // Records no undo.
  virtual int Apply(GLYPH* glyph, FONT* font, int master);
  virtual ACTION_PANEL* CreateOptionsDialog();
  virtual void ShowOptions();
  virtual void HideOptions();
  virtual std::string GetDescription();
  virtual void DialogToParams();
  virtual void ParamsToDialog();
  virtual void ParseParams(const char* text);
  virtual std::string FormatParams();

  int32_t id = -1;
  int32_t dialogId = -1;
  std::string longName;
  std::string shortName;
  ACTION_PANEL* panel = nullptr;
  ACTION_HOST* parent = nullptr;
  int32_t group = action_group::kContour;

 protected:
  // Sets id, group and dialog id and loads both names from the string table.
  void Init(int32_t actionId, int32_t actionGroup, int32_t dialog, int32_t shortNameId,
            int32_t longNameId);
  // The panel object of dialogId from the host; null without a host.
  ACTION_PANEL* NewPanel();
  // Brings the parameters up to date from an open panel (the panel's data
  // exchange from the controls, then DialogToParams); the first step of every
  // GetDescription of an action with parameters.
  void SyncFromPanel();
};

// The action of id with the given parent (null allowed); null for an id
// outside 0..33 and when memory is exhausted. The caller owns it.
ACTION_BASE* CreateAction(int32_t id, ACTION_HOST* parent);

// One action per id (index = id; null where CreateAction gave none). Owns them.
extern std::vector<std::unique_ptr<ACTION_BASE>> g_ActionRegistry;
void BuildActionRegistry();
void FreeActionRegistry();

// Reading and writing parameter texts.
//
// A form is read value by value from one PARAM_TEXT, as blank-skipping numeric
// patterns read it; a form matches only when every value it names was read
// and lies in its range. Every read is locale-independent, so program files
// read the same under any locale.
class PARAM_TEXT {
 public:
  explicit PARAM_TEXT(const char* text);

  // " %f": a real in single precision, widened. False when there is no number
  // or it is not finite (nan, inf, or beyond the single-precision range).
  bool Real(double* value);
  // " %f" into an integer field: truncated toward zero and clamped to
  // [low, high]. False as for Real.
  bool RealToInt(int64_t low, int64_t high, int64_t* value);
  // " %d": an optionally signed decimal integer, clamped to [low, high].
  bool Int(int64_t low, int64_t high, int64_t* value);
  // " %x": an unsigned hexadecimal integer (an optional "0x" prefix, as the
  // pattern allows), clamped to [low, high].
  bool Hex(int64_t low, int64_t high, int64_t* value);
  // A fixed enumerated value: as RealToInt or Int, but a value outside
  // [low, high] makes the form fail instead of being clamped.
  bool RealEnum(int64_t low, int64_t high, int64_t* value);
  bool IntEnum(int64_t low, int64_t high, int64_t* value);

  // True once a read found a number it would not take (not finite, or an
  // enumerated value out of range). A form that fails so does not fall back
  // to a shorter form: the text matches no form and the parameters stay. A
  // form that fails because a value is missing or is no number does.
  bool Refused() const { return refused_; }

 private:
  const char* p_;
  bool refused_ = false;
};

// "%.*f" with `decimals` digits after the point, independent of the locale.
std::string FormatFixed(double value, int decimals);
// printf into a std::string (for descriptions from string-table templates).
std::string FormatText(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// The text of a string-table id, or "" when the table lacks it.
std::string ActionString(int32_t stringId);

// Degrees and radians as the actions convert them.
constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kRadiansToDegrees = 57.29577951308232;

// Automatic sidebearings measure a rendering of the glyph, which the views
// library does; the view layer registers that service at start-up.
struct SPACINGPARAMS {
  int32_t leftSpace = 0;
  int32_t rightSpace = 0;
  double threshold = 0;
  double strength = 0;
};
// Sets the sidebearings and advance of master `master` of the glyph; 1 when it
// changed the glyph or it has no outline, 0 otherwise.
using AUTOSPACE_HOOK = int (*)(GLYPH* glyph, const SPACINGPARAMS& params, int32_t master,
                               const GLYPHTABLE* glyphs);
void SetAutoSpaceHook(AUTOSPACE_HOOK hook);
AUTOSPACE_HOOK GetAutoSpaceHook();
