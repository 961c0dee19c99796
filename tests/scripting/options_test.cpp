// The options object: every exposed preference against the record, reads
// after Init, storing and loading, the conversions on write, unknown names,
// and the options-changed message.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "appkit/wmx_messages.h"
#include "model/frame_link.h"
#include "model/program_options.h"
#include "scripting/options_object.h"
#include "scripting_test_support.h"

namespace {

// How a preference is exposed: the Python type it reads as and the width it
// is kept in.
enum class SliceOKind { I32, U16, I16, U8, F64, Str };

// One row of the table that the record and the scripts' view are both checked against. The numeric
// kinds leave text null and maxChars 0, and Str leaves number 0. A double holds each 32-bit
// default exactly, so one member serves integers and floats alike.
struct SliceOOptionRow {
  const char* name;
  SliceOKind kind;
  double number;         // default of the numeric kinds
  const char* text;      // default of the strings
  std::size_t maxChars;  // strings: most characters kept
};

// These helpers keep kind and default in step, so a numeric row cannot carry a text by mistake.
// I32 stands for signed and unsigned 32-bit fields of the record alike.
constexpr SliceOOptionRow I32(const char* name, double value) {
  return {name, SliceOKind::I32, value, nullptr, 0};
}
// For fields that scripts read as 0 to 65535, so a write of -1 reads back as 65535.
constexpr SliceOOptionRow U16(const char* name, double value) {
  return {name, SliceOKind::U16, value, nullptr, 0};
}
// For signed 16-bit fields, which read as -32768 to 32767.
constexpr SliceOOptionRow I16(const char* name, double value) {
  return {name, SliceOKind::I16, value, nullptr, 0};
}
// For one-byte fields, which read as 0 to 255.
constexpr SliceOOptionRow U8(const char* name, double value) {
  return {name, SliceOKind::U8, value, nullptr, 0};
}
// For 8-byte floats. The defaults in use, 2.0 and 10.0, are exact in binary, so the tests may
// compare them with plain equality.
constexpr SliceOOptionRow F64(const char* name, double value) {
  return {name, SliceOKind::F64, value, nullptr, 0};
}
// The limit comes before the default and leaves out the terminator: 79 here means a field of 80
// bytes in the record.
constexpr SliceOOptionRow Str(const char* name, std::size_t maxChars, const char* value) {
  return {name, SliceOKind::Str, 0, value, maxChars};
}

// The exposed preferences with the kinds and defaults scripts rely on; the
// record must agree.
const SliceOOptionRow kSliceOOptionRows[] = {
    // Glyph window and glyph editing.
    I32("FitAscender", 1000),
    I32("FitDescender", -400),
    I16("EditGridX", 100),
    I16("EditGridY", 100),
    I16("DuplicateX", 100),
    I16("DuplicateY", 100),
    I16("PasteX", 100),
    I16("PasteY", 100),
    U16("TrackingMode", 0),
    I32("TrackingDistance", 50),
    I32("EditBitmapStyle", 1),
    I32("EditScaleEPS", 1),
    I32("AutoRemoveHints", 1),
    U16("OverlapMode", 2),
    I32("EditChangeCursor", 1),
    I32("EditHandleTool", 1),
    I32("EditFollowScroll", 1),
    I32("EditInstantRefresh", 0),
    I32("EditShowCross", 1),
    I32("AutoAlignVector", 0),
    I32("HideAllLayers", 0),
    I32("EraseSize", 5),
    I32("ClosepathArrowLen", 8),
    I32("PaintStyleEx", 0x953051),
    I32("SnapStyleEx", 0xF),
    I32("LockStyleEx", 0x600),
    I32("PaintAutoTransform", 0),
    I32("DefaultGlyph", 65),
    I32("HideToolbars", 0),
    I32("SamplePPM1", 0x7FFFFC0),
    I32("SamplePPM2", 0),
    // Font window.
    I32("ChartSampleSize", 2),
    I32("ChartStyle", 0x873),
    I32("ChartPreviewMarks", 1),
    I32("ChartShowNotes", 1),
    I32("ChartAutoUnicode", 1),
    I32("ChartDoubleClick", 1),
    I32("ChartDragDrop", 1),
    I32("ChartAutoHide", 1),
    I32("ChartUseTemplate", 1),
    I32("ChartApplyTemplate", 1),
    Str("ChartCaptionFontName", 79, "Small Fonts"),
    I32("ChartCaptionFontSize", 60),
    U8("ChartCaptionFontCharSet", 0),
    Str("ChartTemplateFontName", 79, "Arial"),
    I32("ChartTemplateFontSize", 180),
    U8("ChartTemplateFontCharSet", 0),
    // Preview panels.
    Str("PreviewPPMs", 255, "5-36, 38, 40, 42, 48"),
    Str("PreviewPPMsExpanded", 255, "8-24"),
    I32("PreviewExpanded", 0),
    I32("PreviewExpandedHeight", 350),
    I32("PreviewWidth", 0),
    I32("PreviewSmooth", 1),
    Str("PreviewFontName", 127, ""),
    Str("PreviewSampleFontName", 127, ""),
    // Type 1 autohinting.
    I32("AutohintingMinHWidth", 20),
    I32("AutohintingMinVWidth", 20),
    I32("AutohintingMaxHWidth", 200),
    I32("AutohintingMaxVWidth", 200),
    I32("AutohintingMinHLen", 70),
    I32("AutohintingMinVLen", 70),
    F64("AutohintingHRatio", 2.0),
    F64("AutohintingVRatio", 2.0),
    I32("AutohintingRemoveHints", 0),
    // Type 1 import and export.
    I32("T1Decompose", 0),
    I32("T1Unicode", 1),
    I32("T1PFM", 1),
    I32("T1AFM", 1),
    I32("T1Autohint", 1),
    I32("T1Encoding", 2),
    I32("T1Terminal", 0),
    // TrueType and OpenType import.
    I32("TTIConvert", 0),
    I32("TTIKeepHints", 1),
    I32("TTIDecompose", 0),
    I32("TTIAutohint", 0),
    I32("TTIStoreTables", 0),
    I32("TTIReadBitmaps", 1),
    I32("TTIReadOT", 1),
    I32("TTIReadKernFeature", 1),
    // TrueType and OpenType export.
    I32("TTEHint", 1),
    I32("TTEKeep", 1),
    I32("TTEAutohint", 1),
    I32("TTEVisual", 1),
    I32("TTEWriteBitmaps", 1),
    I32("TTENoReorder", 0),
    I32("CopyHDMXData", 0),
    U16("TTEExportUnicode", 1),
    I32("TTECmap10", 0),
    I32("CodepagesCount", 0),
    I32("TTEheadBBoxSavings", 64),
    I32("TTEApplyBBoxSavings", 1),
    I32("TTEAutoWinAscDesc", 1),
    I32("TTEAddCharacters", 1),
    I32("TTEExportOT", 1),
    I32("TTEExportVOLT", 0),
    I32("TTEWriteKernFeature", 1),
    I32("TTHHintingOptions", 0xFF07),
    I32("TTToolReverseShift", 0),
    // Checking, optimising and tracing.
    I32("FontAudit", -1),
    I32("OptimizeReduce", 5),
    I32("OptimizeAlign", 5),
    I32("TracerPresetMode", 2),
    I32("TracerTolerance", 2),
    F64("TracerCurveFit", 10.0),
    I32("TracerStraightenAngle", 3),
    I32("TracerCurves", 1),
    I32("TracerExtremePoints", 1),
    // Other.
    I32("AutoSave", 0),
    I32("AutoSaveTick", 10),
    I32("AutoMetricsLeft", 30),
    I32("AutoMetricsRight", 30),
    I32("AutoMetricsClose", 10),
    I32("UnicodeRangePercent", 5),
    I32("CreateUnexistingCharacters", 0),
};

// Compares kind and byte size together, as a field of the right kind but another width would cut
// values at a different place. The default value is not looked at here; the test of Init does
// that.
bool SliceORecordAgrees(const SliceOOptionRow& row, const OptionField& field) {
  switch (row.kind) {
    case SliceOKind::I32:
      // The row does not tell signed from unsigned, since scripts see both as signed: 2**32 - 1
      // written to SamplePPM1 is expected to read back as -1.
      return (field.kind == OptionKind::Int32 || field.kind == OptionKind::UInt32) &&
             field.size == 4;
    case SliceOKind::U16:
      return field.kind == OptionKind::UInt16 && field.size == 2;
    case SliceOKind::I16:
      return field.kind == OptionKind::Int16 && field.size == 2;
    case SliceOKind::U8:
      return field.kind == OptionKind::UInt8 && field.size == 1;
    case SliceOKind::F64:
      // The record tells two sorts of float apart, but to a script both are a plain float of 8
      // bytes.
      return (field.kind == OptionKind::Ratio || field.kind == OptionKind::CurveFit) &&
             field.size == 8;
    case SliceOKind::Str:
      // Three record kinds read as str. The size must leave one byte for the terminator:
      // ChartCaptionFontName has maxLength 79 and size 80.
      return (field.kind == OptionKind::Text || field.kind == OptionKind::OptionalText ||
              field.kind == OptionKind::ReplacedText) &&
             field.maxLength == row.maxChars && field.size == row.maxChars + 1;
  }
  // Reached only by a value outside the enumeration, because each enumerator returns in its own
  // case.
  return false;
}

// The three arguments of one call to the frame receiver, kept so that a test can check them after
// the script has ended.
struct SliceOMessage {
  uint32_t message;
  uintptr_t wParam;
  intptr_t lParam;
};

// The receiver is a free function without a context argument, so its list has to be static. It
// therefore outlives each test, and SetUp empties it.
std::vector<SliceOMessage>& SliceORecordedMessages() {
  static std::vector<SliceOMessage> messages;
  return messages;
}

// Stands in for the main frame while a test runs: it only appends, so the list keeps the order of
// sending, and it answers 0 to every message.
intptr_t SliceORecordMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  SliceORecordedMessages().push_back({message, wParam, lParam});
  return 0;
}

// Storing writes the settings file: only into a folder of the test run's own.
bool SliceOHasPrivateSettings() {
  // An empty variable counts as unset, so the tests that store settings are left out in both
  // cases.
  const char* folder = std::getenv("SERIVOX_CONFIG_DIR");
  return folder != nullptr && *folder != '\0';
}

// The dictionary is borrowed from the main module, so callers must not release it. It is null when
// the module cannot be had.
PyObject* SliceOMainDict() {
  PyObject* main = PyImport_AddModule("__main__");  // borrowed
  return main != nullptr ? PyModule_GetDict(main) : nullptr;
}

// A str of the main module as UTF-8; "<missing>" when there is none.
std::string SliceOMainText(const char* name) {
  PyObject* dict = SliceOMainDict();
  PyObject* value = dict != nullptr ? PyDict_GetItemString(dict, name) : nullptr;  // borrowed
  // The UTF-8 buffer belongs to the str object, which the dictionary owns. It is good only while
  // that object lives, hence the copy made on return.
  const char* text = value != nullptr && PyUnicode_Check(value) ? PyUnicode_AsUTF8(value) : nullptr;
  if (text == nullptr) {
    // A str that has no UTF-8 form leaves a Python error set, which would otherwise show up in a
    // later, unrelated call.
    PyErr_Clear();
    return "<missing>";
  }
  return text;
}

// Gives each test the default preferences, a recording receiver and an options object named
// options in the main module. The record and the receiver are shared by the whole program, so both
// are saved first and put back afterwards.
class SliceOOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    scripttest::EnsureInterpreter();
    // The copy must be taken before SetDefaults, or TearDown would put back the defaults instead
    // of the values found here.
    savedOptions_ = *g_Options;
    g_Options->SetDefaults();
    SliceORecordedMessages().clear();
    // Installed only after the list is emptied, so a test starts with no messages from an earlier
    // one.
    savedReceiver_ = SetFrameReceiver(&SliceORecordMessage);
    options_ = scripting::NewOptionsObject();
    ASSERT_NE(options_, nullptr);
    // The dictionary takes a reference of its own; options_ keeps the one that TearDown releases.
    ASSERT_EQ(PyDict_SetItemString(SliceOMainDict(), "options", options_), 0);
  }

  // Runs even when SetUp stopped at a failed assertion, so it has to cope with a null options_ and
  // with names that were never set.
  void TearDown() override {
    if (PyObject* dict = SliceOMainDict()) {
      for (const char* name : {"options", "sliceo_error", "sliceo_value"}) {
        // Tests that never set sliceo_error or sliceo_value make the deletion raise KeyError.
        // Clearing it keeps the error out of the next test.
        if (PyDict_DelItemString(dict, name) != 0) PyErr_Clear();
      }
    }
    Py_XDECREF(options_);
    SetFrameReceiver(savedReceiver_);
    *g_Options = savedOptions_;
  }

  // Runs `statement` in the main module, catching what it raises, then reads
  // `attribute` of `options`: the error as "Type: text" ("" for none) and the
  // attribute's repr go to sliceo_error and sliceo_value.
  void RunAndRead(const std::string& statement, const std::string& attribute) {
    // The statement is indented once as the body of the try, so it must be a single line; steps
    // are joined with semicolons. Steps before the one that raises keep their effect. The
    // attribute is read outside the try, so it must be readable or the whole script fails.
    const std::string text = "try:\n    " + statement +
                             "\n    sliceo_error = ''\n"
                             "except Exception as error:\n"
                             "    sliceo_error = type(error).__name__ + ': ' + str(error)\n"
                             "sliceo_value = repr(options." +
                             attribute + ")\n";
    // A failure here leaves only this helper. The calling test goes on and compares whatever the
    // two names held before.
    ASSERT_EQ(scripttest::Run(text), 1) << text << scripttest::StdErrText();
  }

  PyObject* options_ = nullptr;
  // A copy of the whole record, so fields that scripts cannot reach are restored too.
  PROGRAM_OPTIONS savedOptions_;
  FRAME_RECEIVER savedReceiver_ = nullptr;
};

TEST_F(SliceOOptions, EveryExposedPreferenceIsAFieldOfTheRecordWithTheSameKind) {
  // Serves twice: it finds rows listed twice, and below it separates the exposed fields from the
  // rest of the record.
  std::set<std::string> names;
  for (const SliceOOptionRow& row : kSliceOOptionRows) {
    SCOPED_TRACE(row.name);
    EXPECT_TRUE(names.insert(row.name).second) << "listed twice";
    const OptionField* field = FindOptionField(row.name);
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(SliceORecordAgrees(row, *field));
  }
  // Has to be raised or lowered with the table, so that a row cannot vanish from it unnoticed.
  EXPECT_EQ(names.size(), 114u);

  // The record's other fields are not attributes: not readable, and a write
  // goes nowhere.
  for (const OptionField& field : OptionFields()) {
    if (names.count(field.name) != 0) continue;
    SCOPED_TRACE(field.name);
    PyObject* value = PyObject_GetAttrString(options_, field.name);
    EXPECT_EQ(value, nullptr);
    EXPECT_TRUE(PyErr_ExceptionMatches(PyExc_AttributeError));
    Py_XDECREF(value);
    // The AttributeError is expected and must be gone before the next lookup, which should start
    // with no error set.
    PyErr_Clear();
  }
  // Backup cannot be read back through the object, so TTEHint is read merely because RunAndRead
  // needs an attribute that exists. The record itself then shows whether the write went through.
  RunAndRead("options.Backup = 0", "TTEHint");
  EXPECT_EQ(SliceOMainText("sliceo_error"), "");
  EXPECT_EQ(g_Options->Backup, 1);
}

TEST_F(SliceOOptions, AfterInitEveryAttributeReadsItsDefault) {
  // Away from the defaults first, so that Init has something to undo.
  for (const SliceOOptionRow& row : kSliceOOptionRows) {
    const OptionField* field = FindOptionField(row.name);
    ASSERT_NE(field, nullptr) << row.name;
    // Texts keep their last byte, the terminator.
    const std::size_t bytes = row.kind == SliceOKind::Str ? field->size - 1 : field->size;
    // Writes straight into the record through the field's offset. A 16-bit field becomes 0x5A5A,
    // which is 23130, and an 80-byte text gets 79 letters Z; neither is a default of the table, so
    // a field that Init missed would show.
    std::memset(reinterpret_cast<char*>(g_Options) + field->offset, 0x5A, bytes);
  }
  ASSERT_EQ(scripttest::Run("options.Init()\n"), 1) << scripttest::StdErrText();

  for (const SliceOOptionRow& row : kSliceOOptionRows) {
    SCOPED_TRACE(row.name);
    PyObject* value = PyObject_GetAttrString(options_, row.name);
    ASSERT_NE(value, nullptr);
    switch (row.kind) {
      case SliceOKind::F64:
        // The exact type is asked for, since an int of equal value would pass the comparison
        // below.
        ASSERT_TRUE(PyFloat_CheckExact(value));
        EXPECT_EQ(PyFloat_AsDouble(value), row.number);
        break;
      case SliceOKind::Str: {
        ASSERT_TRUE(PyUnicode_CheckExact(value));
        const char* text = PyUnicode_AsUTF8(value);
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text, row.text);
        break;
      }
      // Takes the four integer kinds. They must read as plain int, so a switch such as AutoSave
      // gives 0 and not False. The cast back from double loses nothing: 0x953051 comes back as
      // 9777233.
      default:
        ASSERT_TRUE(PyLong_CheckExact(value));
        EXPECT_EQ(PyLong_AsLongLong(value), static_cast<long long>(row.number));
        break;
    }
    Py_DECREF(value);
  }
}

TEST_F(SliceOOptions, SavedPreferencesComeBackOnLoad) {
  if (!SliceOHasPrivateSettings()) {
    GTEST_SKIP() << "storing needs a private settings folder (SERIVOX_CONFIG_DIR)";
  }
  // Stored values of every kind come back over the defaults; Save ignores
  // its arguments.
  ASSERT_EQ(scripttest::Run("options.Init()\n"
                            "options.EditGridX = -7\n"
                            "options.TrackingMode = 5\n"
                            "options.ChartCaptionFontName = 'Caf\\xe9'\n"
                            "options.TracerCurveFit = 12.5\n"
                            "options.AutohintingVRatio = 1.25\n"
                            "options.Save(1, 2, 3)\n"
                            "options.Init()\n"
                            "options.Load()\n"
                            "sliceo_value = repr((options.EditGridX, options.TrackingMode,\n"
                            "    options.ChartCaptionFontName, options.TracerCurveFit,\n"
                            "    options.AutohintingVRatio))\n"),
            1)
      << scripttest::StdErrText();
  // Init ran between Save and Load, so these values can only have come from the stored settings.
  // The script text names the letter by its Latin-1 code, while the repr is fetched as UTF-8,
  // hence two bytes for it here.
  EXPECT_EQ(SliceOMainText("sliceo_value"), "(-7, 5, 'Caf\xc3\xa9', 12.5, 1.25)");

  // Init, Save, a change, Load: the change is gone.
  ASSERT_EQ(scripttest::Run("options.Init()\n"
                            "options.Save()\n"
                            "options.EditGridX = 9\n"
                            "options.Load()\n"
                            "sliceo_value = repr(options.EditGridX)\n"),
            1)
      << scripttest::StdErrText();
  // The 9 was set after Save, so Load replaces it with the stored default of 100.
  EXPECT_EQ(SliceOMainText("sliceo_value"), "100");
}

TEST_F(SliceOOptions, WritesTakeExactlyTheKindsTypeAndKeepWhatFits) {
  // The same 300 characters that the scripts build with '0123456789' * 30. Its first 79, 127 or
  // 255 characters are what a field of that limit must keep.
  const std::string digits = [] {
    std::string text;
    for (int i = 0; i < 30; ++i)
      text += "0123456789";
    return text;
  }();
  // One message serves every refusal by type, deletion included. Subclasses are refused as well,
  // which is why True fails for an int field and why the cases derive classes from float and str.
  const std::string typeError = "TypeError: CXX: type error.";
  struct Case {
    // Many refusals first store a legal value other than the default, such as 7. Finding it
    // afterwards shows that the refused write changed nothing and did not reset the field either.
    std::string statement;
    std::string attribute;
    std::string value;  // repr afterwards
    std::string error;  // "" when the write succeeds
  };
  // Integers keep their low bits, read in the field's own sign. For 16 bits 40000 becomes 40000 -
  // 65536 = -25536, 65537 becomes 1 and 2**40 + 3 becomes 3. For 8 bits 300 becomes 300 - 256 =
  // 44. For 32 bits 2**70 + 5 becomes 5 and 2**31 becomes -2147483648.
  const Case cases[] = {
      // Floats take floats only; an int is refused and the value stays.
      {"options.TracerCurveFit = 2.5; options.TracerCurveFit = 10", "TracerCurveFit", "2.5",
       typeError},
      {"options.TracerCurveFit = 2.5; options.TracerCurveFit = 10.0", "TracerCurveFit", "10.0", ""},
      {"options.AutohintingHRatio = type('F', (float,), {})(1.5)", "AutohintingHRatio", "2.0",
       typeError},
      // Integers take ints only: no float, bool, text or deletion.
      {"options.EditGridX = 7; options.EditGridX = 2.5", "EditGridX", "7", typeError},
      {"options.FitAscender = 7; options.FitAscender = True", "FitAscender", "7", typeError},
      {"options.FitAscender = 7; options.FitAscender = '8'", "FitAscender", "7", typeError},
      {"del options.EditGridY", "EditGridY", "100", typeError},
      // The bits beyond the field's width are dropped, never an overflow.
      {"options.EditGridX = 40000", "EditGridX", "-25536", ""},
      {"options.DuplicateY = 65537", "DuplicateY", "1", ""},
      {"options.TrackingMode = -1", "TrackingMode", "65535", ""},
      {"options.OverlapMode = 2**40 + 3", "OverlapMode", "3", ""},
      {"options.ChartCaptionFontCharSet = 256", "ChartCaptionFontCharSet", "0", ""},
      {"options.ChartTemplateFontCharSet = 300", "ChartTemplateFontCharSet", "44", ""},
      {"options.FitAscender = 2**70 + 5", "FitAscender", "5", ""},
      {"options.FitDescender = 2**31", "FitDescender", "-2147483648", ""},
      {"options.SamplePPM1 = 2**32 - 1", "SamplePPM1", "-1", ""},
      // Strings take str only, Latin-1, cut at a zero character and at the
      // field's limit.
      {"options.ChartCaptionFontName = '0123456789' * 30", "ChartCaptionFontName",
       "'" + digits.substr(0, 79) + "'", ""},
      {"options.PreviewPPMs = '0123456789' * 30", "PreviewPPMs", "'" + digits.substr(0, 255) + "'",
       ""},
      {"options.PreviewFontName = '0123456789' * 30", "PreviewFontName",
       "'" + digits.substr(0, 127) + "'", ""},
      {"options.PreviewPPMs = 'ab\\x00cd'", "PreviewPPMs", "'ab'", ""},
      {"options.ChartTemplateFontName = ''", "ChartTemplateFontName", "''", ""},
      {"options.ChartTemplateFontName = 'Caf\\xe9'", "ChartTemplateFontName", "'Caf\xc3\xa9'", ""},
      {"options.ChartTemplateFontName = 'x\\u03a9'", "ChartTemplateFontName", "'Arial'",
       "UnicodeEncodeError: 'latin-1' codec can't encode character '\\u03a9' in position 1: "
       "ordinal not in range(256)"},
      {"options.ChartCaptionFontName = 'a' * 79 + '\\u03a9'", "ChartCaptionFontName",
       "'" + std::string(79, 'a') + "'", ""},
      {"options.ChartCaptionFontName = b'Fixed'", "ChartCaptionFontName", "'Small Fonts'",
       typeError},
      {"options.ChartCaptionFontName = type('S', (str,), {})('Fixed')", "ChartCaptionFontName",
       "'Small Fonts'", typeError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    // Cases that expect an untouched default, such as 2.0 or 'Arial', rely on this; without it
    // they would see what an earlier case wrote.
    g_Options->SetDefaults();
    RunAndRead(c.statement, c.attribute);
    EXPECT_EQ(SliceOMainText("sliceo_error"), c.error);
    EXPECT_EQ(SliceOMainText("sliceo_value"), c.value);
  }

  // The record keeps Latin-1 bytes, terminated within the field.
  g_Options->SetDefaults();
  RunAndRead("options.ChartTemplateFontName = 'Caf\\xe9'", "ChartTemplateFontName");
  // Looks at the record directly, as the attribute would hide its encoding: the last letter is one
  // byte here and two in UTF-8.
  EXPECT_STREQ(g_Options->ChartTemplateFontName, "Caf\xe9");
  RunAndRead("options.ChartCaptionFontName = '0123456789' * 30", "ChartCaptionFontName");
  // A length of 79 puts the terminator at index 79, the last byte of the 80-byte field.
  EXPECT_EQ(std::strlen(g_Options->ChartCaptionFontName), 79u);
}

TEST_F(SliceOOptions, UnknownNamesAndTheObjectItself) {
  // A misspelt name: the write is ignored, the read raises.
  RunAndRead("options.TTEHitn = 0", "TTEHint");
  EXPECT_EQ(SliceOMainText("sliceo_error"), "");
  // TTEHint still has its default of 1, so the misspelt write did not land on the similar name.
  EXPECT_EQ(SliceOMainText("sliceo_value"), "1");
  // The failing read needs a try of its own, because RunAndRead reads its attribute outside the
  // try.
  ASSERT_EQ(scripttest::Run("try:\n"
                            "    options.TTEHitn\n"
                            "    sliceo_error = ''\n"
                            "except AttributeError as error:\n"
                            "    sliceo_error = str(error)\n"
                            "sliceo_value = repr((repr(options), type(options).__name__,\n"
                            "    options.__doc__, options.Init() is None))\n"),
            1)
      << scripttest::StdErrText();
  EXPECT_EQ(SliceOMainText("sliceo_error"), "'Options' object has no attribute 'TTEHitn'");
  EXPECT_EQ(SliceOMainText("sliceo_value"),
            "('<Serivox Options>', 'Options', 'Options interface', True)");

  // Every instance is a view of the same record, and a new one is owned by
  // its caller alone.
  PyObject* other = scripting::NewOptionsObject();
  ASSERT_NE(other, nullptr);
  // A count of 1 means that the object is not shared or cached elsewhere, so the release below
  // destroys it.
  EXPECT_EQ(Py_REFCNT(other), 1);
  PyObject* seven = PyLong_FromLong(7);
  ASSERT_EQ(PyObject_SetAttrString(other, "EraseSize", seven), 0);
  // Setting an attribute does not take over the caller's reference, so it is released here.
  Py_DECREF(seven);
  Py_DECREF(other);
  // The other object is gone by now, and pass changes nothing. The 7 in place of the default 5
  // must therefore come from the record, read through the fixture's object.
  RunAndRead("pass", "EraseSize");
  EXPECT_EQ(SliceOMainText("sliceo_value"), "7");
}

// Setting attributes sends nothing, however many are set, and neither does Save; only replacing
// the whole record through Init or Load is announced.
TEST_F(SliceOOptions, InitAndLoadTellTheMainFrameOnce) {
  struct Case {
    const char* statement;
    std::size_t messages;
  };
  const Case cases[] = {
      {"options.Init()", 1},
      {"options.Load()", 1},
      {"options.EditGridX = 5; options.ChartCaptionFontName = 'x'", 0},
      {"options.Save()", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    // Leaves out this one case and not the whole test, as the others do not store anything.
    if (std::strstr(c.statement, "Save") != nullptr && !SliceOHasPrivateSettings()) continue;
    // Emptied for each case, so the count belongs to this statement alone.
    SliceORecordedMessages().clear();
    ASSERT_EQ(scripttest::Run(std::string(c.statement) + "\n"), 1) << scripttest::StdErrText();
    ASSERT_EQ(SliceORecordedMessages().size(), c.messages);
    for (const SliceOMessage& m : SliceORecordedMessages()) {
      // The message carries no details: both parameters are 0, so a receiver learns only that the
      // options changed.
      EXPECT_EQ(m.message, WMX_OPTIONSCHANGED);
      EXPECT_EQ(m.wParam, 0u);
      EXPECT_EQ(m.lParam, 0);
    }
  }
}

}  // namespace
