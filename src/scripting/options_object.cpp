#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "scripting/options_object.h"
#include "scripting/options_access.h"

#include <cstdint>
#include <cstring>
#include <exception>
#include <iterator>
#include <new>
#include <string>
#include <string_view>

#include "appkit/wmx_messages.h"
#include "model/frame_link.h"
#include "model/program_options.h"
#include "scripting/sx_modules.h"
#include "scripting/text_convert.h"
#include "settings/settings_store.h"

namespace scripting {
namespace {

// The preferences a script reaches, each under the name it is stored under.
// How a value is read and written follows the record's own field kind; the
// record holds further fields that scripts do not see.
constexpr const char* kOptionAttributeNames[] = {
    "UnicodeRangePercent",
    "AutoAlignVector",
    "HideAllLayers",
    "TrackingMode",
    "TrackingDistance",
    "FitAscender",
    "FitDescender",
    "EraseSize",
    "ClosepathArrowLen",
    "DefaultGlyph",
    "SamplePPM1",
    "SamplePPM2",
    "EditBitmapStyle",
    "EditChangeCursor",
    "EditHandleTool",
    "EditFollowScroll",
    "EditInstantRefresh",
    "EditShowCross",
    "EditScaleEPS",
    "HideToolbars",
    "AutoMetricsLeft",
    "AutoMetricsRight",
    "AutoMetricsClose",
    "AutohintingMinHLen",
    "AutohintingMinVLen",
    "AutohintingMinHWidth",
    "AutohintingMinVWidth",
    "AutohintingMaxHWidth",
    "AutohintingMaxVWidth",
    "AutohintingRemoveHints",
    "CreateUnexistingCharacters",
    "AutohintingHRatio",
    "AutohintingVRatio",
    "OptimizeAlign",
    "OptimizeReduce",
    "PreviewPPMs",
    "PreviewPPMsExpanded",
    "PreviewExpandedHeight",
    "PreviewWidth",
    "PreviewSmooth",
    "PreviewExpanded",
    "PreviewFontName",
    "PreviewSampleFontName",
    "OverlapMode",
    "PaintStyleEx",
    "SnapStyleEx",
    "LockStyleEx",
    "EditGridX",
    "EditGridY",
    "DuplicateX",
    "DuplicateY",
    "PasteX",
    "PasteY",
    "AutoRemoveHints",
    "PaintAutoTransform",
    "FontAudit",
    "TTIAutohint",
    "TTIDecompose",
    "TTIKeepHints",
    "TTIConvert",
    "TTIStoreTables",
    "TTIReadKernFeature",
    "TTEWriteKernFeature",
    "TTECmap10",
    "TTHHintingOptions",
    "TTEExportUnicode",
    "TTEHint",
    "TTEAutohint",
    "TTEKeep",
    "TTEVisual",
    "TTEheadBBoxSavings",
    "TTEApplyBBoxSavings",
    "TTEAutoWinAscDesc",
    "TTEAddCharacters",
    "TTENoReorder",
    "TTEExportOT",
    "TTEExportVOLT",
    "TTIReadOT",
    "TTToolReverseShift",
    "TTEWriteBitmaps",
    "TTIReadBitmaps",
    "CopyHDMXData",
    "T1Terminal",
    "T1Encoding",
    "T1Decompose",
    "T1PFM",
    "T1AFM",
    "T1Autohint",
    "T1Unicode",
    "CodepagesCount",
    "AutoSave",
    "AutoSaveTick",
    "ChartUseTemplate",
    "ChartDoubleClick",
    "ChartDragDrop",
    "ChartAutoHide",
    "ChartShowNotes",
    "ChartPreviewMarks",
    "ChartSampleSize",
    "ChartStyle",
    "ChartCaptionFontSize",
    "ChartTemplateFontSize",
    "ChartCaptionFontCharSet",
    "ChartTemplateFontCharSet",
    "ChartAutoUnicode",
    "ChartApplyTemplate",
    "ChartCaptionFontName",
    "ChartTemplateFontName",
    "TracerCurves",
    "TracerExtremePoints",
    "TracerTolerance",
    "TracerStraightenAngle",
    "TracerPresetMode",
    "TracerCurveFit",
};
static_assert(std::size(kOptionAttributeNames) == 114);

constexpr const char* kOptionMethodNames[] = {"Init", "Load", "Save"};

// The record's field behind a script's attribute name (exact case), or null.
const OptionField* FindOptionAttribute(std::string_view name) {
  for (const char* attribute : kOptionAttributeNames) {
    if (name == attribute) return FindOptionField(name);
  }
  return nullptr;
}

bool IsOptionMethodName(std::string_view name) {
  for (const char* method : kOptionMethodNames) {
    if (name == method) return true;
  }
  return false;
}

// A new object of the field's current value; null with the error set.
PyObject* ReadOptionValue(const PROGRAM_OPTIONS& options, const OptionField& field) {
  switch (field.kind) {
    // A 32-bit word reads signed, whichever sign the record gives it, so
    // that a bit set with its top bit on reads the same as before.
    case OptionKind::Int32:
    case OptionKind::UInt32:
      return PyLong_FromLong(ReadOptionField<int32_t>(options, field));
    case OptionKind::Int16:
      return PyLong_FromLong(ReadOptionField<int16_t>(options, field));
    case OptionKind::UInt16:
      return PyLong_FromLong(ReadOptionField<uint16_t>(options, field));
    case OptionKind::UInt8:
      return PyLong_FromLong(ReadOptionField<uint8_t>(options, field));
    case OptionKind::Ratio:
    case OptionKind::CurveFit:
      return PyFloat_FromDouble(ReadOptionField<double>(options, field));
    case OptionKind::Text:
    case OptionKind::OptionalText:
    case OptionKind::ReplacedText: {
      const char* text = reinterpret_cast<const char*>(&options) + field.offset;
      const void* zero = std::memchr(text, '\0', field.size);
      const std::size_t length =
          zero != nullptr ? static_cast<std::size_t>(static_cast<const char*>(zero) - text)
                          : field.maxLength;
      return MakePythonText(std::string_view(text, length));
    }
  }
  PyErr_SetString(PyExc_SystemError, "an option of unknown kind");
  return nullptr;
}

// Stores a script's value into the field: exactly an int for the integer
// kinds (the bits beyond the field's width dropped, never an overflow),
// exactly a float for the real ones, exactly a str for texts (cut to the
// field's limit). The field keeps its value on failure (the error set).
bool WriteOptionValue(PROGRAM_OPTIONS& options, const OptionField& field, PyObject* value) {
  switch (field.kind) {
    case OptionKind::Int32:
    case OptionKind::UInt32:
    case OptionKind::Int16:
    case OptionKind::UInt16:
    case OptionKind::UInt8: {
      if (value == nullptr || !PyLong_CheckExact(value)) {
        SetConversionTypeError();
        return false;
      }
      const unsigned long long bits = PyLong_AsUnsignedLongLongMask(value);
      if (bits == static_cast<unsigned long long>(-1) && PyErr_Occurred() != nullptr) return false;
      if (field.size == sizeof(uint32_t)) {
        WriteOptionField(options, field, static_cast<uint32_t>(bits));
      } else if (field.size == sizeof(uint16_t)) {
        WriteOptionField(options, field, static_cast<uint16_t>(bits));
      } else {
        WriteOptionField(options, field, static_cast<uint8_t>(bits));
      }
      return true;
    }
    case OptionKind::Ratio:
    case OptionKind::CurveFit:
      if (value == nullptr || !PyFloat_CheckExact(value)) {
        SetConversionTypeError();
        return false;
      }
      WriteOptionField(options, field, PyFloat_AS_DOUBLE(value));
      return true;
    case OptionKind::Text:
    case OptionKind::OptionalText:
    case OptionKind::ReplacedText: {
      std::string text;
      if (!ReadPythonText(value, field.maxLength, text)) return false;
      // maxLength < size, so the field stays terminated.
      char* target = reinterpret_cast<char*>(&options) + field.offset;
      std::memcpy(target, text.data(), text.size());
      std::memset(target + text.size(), 0, field.size - text.size());
      return true;
    }
  }
  PyErr_SetString(PyExc_SystemError, "an option of unknown kind");
  return false;
}

// Runs a part that may throw from the C++ side and turns what it throws into
// the interpreter's error; false then.
template <typename Action>
bool GuardOptionsCall(Action&& action) {
  try {
    action();
    return true;
  } catch (const std::bad_alloc&) {
    PyErr_NoMemory();
  } catch (const std::exception& error) {
    PyErr_SetString(PyExc_RuntimeError, error.what());
  }
  return false;
}

// SX.Options(...): a further options object; the arguments are not looked at.
PyObject* NewOptionsFunction(PyObject* /*self*/, PyObject* /*args*/) {
  return NewOptionsObject();
}

}  // namespace

int OptionsAttributeKind(const char* name) {
  if (FindOptionAttribute(name) != nullptr) return kOptionsPreference;
  if (IsOptionMethodName(name)) return kOptionsMethod;
  return kOptionsOther;
}

PyObject* OptionsGetAttr(const char* name) {
  const OptionField* field = FindOptionAttribute(name);
  if (field == nullptr) {
    PyErr_SetString(PyExc_AttributeError, name);
    return nullptr;
  }
  return ReadOptionValue(*g_Options, *field);
}

// An unknown name is ignored, so a misspelt assignment changes nothing. A
// deletion of a known one is a value of the wrong type. Nothing is
// announced: windows re-read the preferences on Init or Load.
int OptionsSetAttr(const char* name, PyObject* value) {
  const OptionField* field = FindOptionAttribute(name);
  if (field == nullptr) return 0;
  return WriteOptionValue(*g_Options, *field, value) ? 0 : -1;
}

int OptionsInit() {
  if (!GuardOptionsCall([] { g_Options->SetDefaults(); })) return -1;
  SendFrameMessage(WMX_OPTIONSCHANGED, 0, 0);
  return 0;
}

int OptionsLoad() {
  if (!GuardOptionsCall([] { g_Options->Load(AppProfile()); })) return -1;
  SendFrameMessage(WMX_OPTIONSCHANGED, 0, 0);
  return 0;
}

int OptionsSave() {
  return GuardOptionsCall([] { g_Options->Save(AppProfile()); }) ? 0 : -1;
}

void RegisterOptionsType() {
  if (!MakeOptionsType()) {
    PyErr_Clear();
    return;
  }
  AddSxFunction("Options", &NewOptionsFunction, "Options interface");
}

PyObject* NewOptionsObject() {
  return MakeOptionsType() ? NewOptionsInstance() : nullptr;
}

}  // namespace scripting
