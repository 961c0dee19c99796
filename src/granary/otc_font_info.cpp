// The whole-font build: Knotwork's CFF read back into the context, the
// per-master metrics, and the order in which a font is built and written.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "granary/feat_reader.h"
#include "granary/knotwork.h"
#include "granary/kw_cff_reader.h"
#include "granary/otc_builders.h"
#include "granary/otc_context.h"
#include "granary/otc_internal.h"
#include "granary/otc_sfnt.h"
#include "model/points.h"

namespace {

constexpr int32_t kOne = 0x10000;  // 1.0 in 16.16

// Conversion-option bits of the host and the Knotwork options they ask for.
constexpr int kOptionSubroutinize = 0x20;
constexpr int kOptionAddEuro = 0x40;
constexpr int kOptionExpandSeac = 0x80;

// Result flags of otcReadFontInfo.
constexpr int kResultMultipleMaster = 1;
constexpr int kResultCid = 2;
constexpr int kResultStandardEncoding = 0x10;

constexpr size_t kVersionLength = 31;
constexpr int kMasterRows = 8;

OTC_CONTEXT* Of(void* user) {
  return static_cast<OTC_CONTEXT*>(user);
}

otc::CFF_READER* Reader(OTC_CONTEXT* context) {
  return static_cast<otc::CFF_READER*>(context->cff_reader);
}

// --- The CFF reader's callbacks: each forwards to the slot of the same role. ---

void ReaderFatal(void* user) {
  OTC_CONTEXT* context = Of(user);
  context->cb.fatal(context->cb.user);
  std::abort();  // the host's fatal slot must not return
}
// The reader reports its errors and then calls the fatal slot itself, so a
// message goes out at error level at most: shown with the font name and
// marking the compile failed, without ending it twice.
void ReaderMessage(void* user, int level, const char* text) {
  otcMessage(Of(user), std::min(level, kOtcError), "%s", text);
}
void* ReaderAllocate(void* user, size_t size) {
  OTC_CONTEXT* context = Of(user);
  return context->cb.allocate(context->cb.user, size);
}
void ReaderRelease(void* user, void* block) {
  otcRelease(Of(user), block);
}
const uint8_t* ReaderDataAt(void* user, int64_t offset, int64_t* count) {
  OTC_CONTEXT* context = Of(user);
  size_t available = 0;
  const uint8_t* bytes = context->cb.cff_data_at != nullptr
                             ? context->cb.cff_data_at(context->cb.user, offset, &available)
                             : nullptr;
  *count = bytes != nullptr ? int64_t(available) : 0;
  return bytes;
}
const uint8_t* ReaderNextBlock(void* user, int64_t* count) {
  OTC_CONTEXT* context = Of(user);
  size_t available = 0;
  const uint8_t* bytes = context->cb.cff_more != nullptr
                             ? context->cb.cff_more(context->cb.user, &available)
                             : nullptr;
  *count = bytes != nullptr ? int64_t(available) : 0;
  return bytes;
}

void CloseReader(OTC_CONTEXT* context) {
  otc::CFF_READER* reader = Reader(context);
  context->cff_reader = nullptr;
  otc::CffReaderFree(reader);
}

void OpenReader(OTC_CONTEXT* context) {
  CloseReader(context);
  otc::CFF_CALLBACKS cb;
  cb.user = context;
  cb.fatal = ReaderFatal;
  cb.message = ReaderMessage;
  cb.allocate = ReaderAllocate;
  cb.release = ReaderRelease;
  cb.data_at = ReaderDataAt;
  cb.next_block = ReaderNextBlock;
  context->cff_reader = otc::CffReaderNew(&cb, 0);
}

uint16_t Sid(int32_t value) {
  return value < 0 || value > 0xFFFF ? kNone : uint16_t(value);
}

// The text of a SID, terminated, in the spill buffer (valid until the next
// CFF data access); "" when the font has none.
const char* TerminatedString(OTC_CONTEXT* context, uint16_t sid) {
  int32_t length = 0;
  const char* text = otcCffString(context, sid, &length);
  if (text == nullptr || length <= 0) return "";
  OTC_ARRAY* spill = &context->cff_spill;
  otcArrayGrow(spill, 1, length);
  std::memcpy(spill->data, text, size_t(length));
  static_cast<char*>(spill->data)[length] = '\0';
  spill->count = length;
  return static_cast<const char*>(spill->data);
}

void SetFontName(OTC_CONTEXT* context, const uint8_t* bytes, int32_t length) {
  OTC_ARRAY* name = &context->font_name;
  otcArrayGrow(name, 1, length);
  if (length > 0) std::memcpy(name->data, bytes, size_t(length));
  static_cast<char*>(name->data)[length] = '\0';
  name->count = length;
}

// Values the font-wide steps compute when the host leaves them at 0: each
// font starts from them as a fresh context does, whatever an earlier font
// on this context left behind.
void ClearComputedValues(OTC_CONTEXT* context) {
  context->win_ascent = context->win_descent = 0;
  context->subscript_x_size = context->subscript_y_size = 0;
  context->subscript_x_offset = context->subscript_y_offset = 0;
  context->superscript_x_size = context->superscript_y_size = 0;
  context->superscript_x_offset = context->superscript_y_offset = 0;
  context->strikeout_size = context->strikeout_position = 0;
  context->cid_registry = context->cid_ordering = kNone;
  context->cid_supplement = 0;
}

void ReadGlyphs(OTC_CONTEXT* context, int32_t count) {
  // 0xFFFF means "no glyph" everywhere, so it cannot be a glyph index.
  if (count < 0 || count >= int32_t(kNone)) otcFatal(context, "too many glyphs");
  OTC_ARRAY* list = &context->glyphs;
  list->count = 0;
  if (count > 0) otcArrayGrow(list, sizeof(OTC_GLYPH), count - 1);
  for (int32_t g = 0; g < count; ++g) {
    const otc::CFF_GLYPH_INFO* info = otc::CffGlyphInfo(Reader(context), g, nullptr);
    OTC_GLYPH& glyph = otcArrayItems<OTC_GLYPH>(list)[g];
    glyph = OTC_GLYPH{};
    glyph.id = uint16_t(info->id);
    glyph.code = info->code >= 0 && info->code <= 0xFF ? int16_t(info->code) : int16_t(-1);
    glyph.width = ClampToInt16(info->advance_width);
    glyph.vwidth = kOtcUnset;
    glyph.bbox[0] = ClampToInt16(info->bbox_left);
    glyph.bbox[1] = ClampToInt16(info->bbox_bottom);
    glyph.bbox[2] = ClampToInt16(info->bbox_right);
    glyph.bbox[3] = ClampToInt16(info->bbox_top);
    // The reader's list lives until its next call: the codes are copied,
    // in their order, into the glyph index module's pool.
    OTC_CODE_NODE** tail = &glyph.codes;
    for (const otc::CFF_CODE* code = info->further_codes; code != nullptr; code = code->next) {
      auto* node =
          static_cast<OTC_CODE_NODE*>(otcGlyphPoolAllocate(context, sizeof(OTC_CODE_NODE)));
      node->next = nullptr;
      node->code = int16_t(code->code & 0xFF);
      *tail = node;
      tail = &node->next;
    }
    glyph.name = nullptr;
    glyph.flags = 0;
    glyph.unicode = kNone;
    glyph.unicodes = nullptr;
    glyph.vorigin = kOtcUnset;
    list->count = g + 1;
  }
}

}  // namespace

const char* otcReadFontInfo(OTC_CONTEXT* context, int options, int* flags) {
  otcUseHostAllocators(context);
  *flags = 0;
  // A font starts on an empty context whatever the host did after an
  // abandoned compile: its reader, glyphs, rules and error flag go first.
  otcReuse(context);
  otcSetFontName(context, "");  // no message of this font carries the last one's name
  context->style = 0;
  ClearComputedValues(context);

  uint32_t word = 0;
  if (options & kOptionSubroutinize) word |= kKwSubroutinize;
  if (options & kOptionAddEuro) word |= kKwAddEuro;
  if (options & kOptionExpandSeac) word |= kKwExpandSeac;
  kwCompile(context->knotwork, word);
  otcUseHostAllocators(context);  // Knotwork left the arrays allocating through itself

  OpenReader(context);
  const otc::CFF_FONT_INFO info = *otc::CffFontInfo(Reader(context));

  if (info.font_name_length < 0) otcFatal(context, "invalid CFF data offset");
  SetFontName(context, otcCffData(context, info.font_name_offset, info.font_name_length),
              info.font_name_length);
  context->notice_sid = Sid(info.notice_sid);
  context->copyright_sid = Sid(info.copyright_sid);
  context->full_name_sid = Sid(info.full_name_sid);
  context->family_name_sid = Sid(info.family_name_sid);
  context->weight_sid = Sid(info.weight_sid);
  context->font_bbox[0] = ClampToInt16(info.bbox_left);
  context->font_bbox[1] = ClampToInt16(info.bbox_bottom);
  context->font_bbox[2] = ClampToInt16(info.bbox_right);
  context->font_bbox[3] = ClampToInt16(info.bbox_top);
  context->units_per_em = uint16_t(std::clamp<int32_t>(info.units_per_em, 0, 0xFFFF));
  context->italic_angle = info.italic_angle;
  context->underline_position = ClampToInt16(RoundHalfDown(info.underline_position / 65536.0));
  context->underline_thickness = ClampToInt16(RoundHalfDown(info.underline_thickness / 65536.0));
  context->encoding_selector = int16_t(info.encoding_kind);
  if (info.is_fixed_pitch != 0) context->style |= kOtcFixedPitch;

  const bool cid = info.registry_sid >= 0;
  if (cid) {
    context->cid_registry = Sid(info.registry_sid);
    context->cid_ordering = Sid(info.ordering_sid);
    context->cid_supplement = uint16_t(std::clamp<int32_t>(info.supplement, 0, 0xFFFF));
    context->style |= kOtcCidKeyed;
    // As "%g" prints it, with a decimal point whatever the locale.
    const auto [end, ec] = std::to_chars(context->version_string, context->version_string + 31,
                                         info.cid_font_version, std::chars_format::general, 6);
    *(ec == std::errc() ? end : context->version_string) = '\0';
  } else if (info.version_sid >= 0) {
    int32_t length = 0;
    const char* text = otcCffString(context, Sid(info.version_sid), &length);
    const size_t kept = text != nullptr ? std::min(size_t(std::max(length, 0)), kVersionLength) : 0;
    if (kept > 0) std::memcpy(context->version_string, text, kept);
    context->version_string[kept] = '\0';
  } else {
    std::snprintf(context->version_string, sizeof context->version_string, "%s",
                  "(version unavailable)");
  }

  const int axes = std::clamp<int32_t>(info.axis_count, 0, otc::kCffMaxAxes);
  context->master_count = uint16_t(std::clamp<int32_t>(info.master_count, 1, otc::kCffMaxMasters));
  std::fill(std::begin(context->design_values), std::end(context->design_values), 0);
  for (int axis = 0; axis < axes; ++axis)
    context->design_values[axis] = info.user_design_vector[axis];
  if (context->master_count > 1) context->style |= kOtcMultipleMaster;
  OTC_ARRAY* axis_records = &context->axes;
  if (axes > 0) {
    otcArrayGrow(axis_records, sizeof(OTC_AXIS), axes - 1);
    std::memset(axis_records->data, 0, size_t(axes) * sizeof(OTC_AXIS));
  }
  axis_records->count = axes;

  ReadGlyphs(context, info.glyph_count);
  context->vendor = otcVendorFromNotice(context, TerminatedString(context, context->notice_sid));

  if (cid) {
    *flags = kResultCid;
  } else if (context->master_count > 1) {
    *flags = kResultMultipleMaster;
  }
  if (info.encoding_kind == 0) *flags |= kResultStandardEncoding;
  return static_cast<const char*>(context->font_name.data);
}

const uint8_t* otcCffData(OTC_CONTEXT* context, int64_t offset, int32_t length) {
  static const uint8_t kNothing[1] = {0};
  if (offset < 0 || length < 0) otcFatal(context, "invalid CFF data offset");
  size_t count = 0;
  const uint8_t* bytes = context->cb.cff_data_at != nullptr
                             ? context->cb.cff_data_at(context->cb.user, offset, &count)
                             : nullptr;
  if (bytes == nullptr) count = 0;
  if (count >= size_t(length)) return count > 0 ? bytes : kNothing;

  // The spill buffer grows with what the host hands over, never ahead of
  // it, so a length the data does not hold costs no more than the data.
  OTC_ARRAY* spill = &context->cff_spill;
  spill->count = 0;
  for (;;) {
    if (count == 0) otcFatal(context, "invalid CFF data offset");
    const size_t wanted = size_t(length) - size_t(spill->count);
    const size_t taken = std::min(count, wanted);
    otcArrayAppendBytes(spill, bytes, taken);
    if (spill->count == length) break;
    count = 0;
    bytes =
        context->cb.cff_more != nullptr ? context->cb.cff_more(context->cb.user, &count) : nullptr;
    if (bytes == nullptr) count = 0;
  }
  return static_cast<const uint8_t*>(spill->data);
}

void otcComputeMasterMetrics(OTC_CONTEXT* context) {
  otc::CFF_READER* reader = Reader(context);
  if (reader == nullptr) return;
  const int masters = std::clamp<int>(context->master_count, 1, otc::kCffMaxMasters);
  const int32_t glyph_count = context->glyphs.count;
  const uint16_t mask = context->os2_mask;
  int16_t rows[kMasterRows][otc::kCffMaxMasters] = {};

  // The box of a glyph at the current master; 0 when the font lacks it.
  auto box_value = [&](uint16_t unicode, bool top) -> int16_t {
    const uint16_t gid = otcGlyphIndexByUnicode(context, unicode);
    if (gid == kNone) return 0;
    const otc::CFF_GLYPH_INFO* info = otc::CffGlyphInfo(reader, gid, nullptr);
    return ClampToInt16(top ? info->bbox_top : info->bbox_bottom);
  };

  for (int master = 0; master < masters; ++master) {
    int32_t weights[otc::kCffMaxMasters] = {};
    weights[master] = kOne;
    otc::CffSetWeightVector(reader, masters, weights);

    int32_t largest = 0;
    int64_t sum = 0;
    for (int32_t g = 0; g < glyph_count; ++g) {
      int32_t width = 0, height = 0;
      otc::CffGlyphAdvance(reader, g, &width, &height);
      largest = g == 0 ? width : std::max(largest, width);
      sum += width;
    }
    rows[0][master] = 0;
    rows[1][master] = box_value(0x0064, true);
    rows[2][master] = box_value(0x0070, false);
    rows[3][master] = int16_t(context->units_per_em / 12);
    rows[4][master] = ClampToInt16(largest);
    rows[5][master] = glyph_count > 0 ? ClampToInt16(int32_t(sum / glyph_count)) : int16_t(0);
    // x-height and cap height the host keeps are its own on every master;
    // unset, they are measured as usual.
    rows[6][master] = (mask & 0x40) && context->x_height != kOtcUnset ? context->x_height
                                                                      : box_value(0x0078, true);
    rows[7][master] = (mask & 0x80) && context->cap_height != kOtcUnset ? context->cap_height
                                                                        : box_value(0x0048, true);
  }

  // Later steps read the font at its own instance again.
  const int axes = std::clamp<int32_t>(context->axes.count, 0, otc::kCffMaxAxes);
  otc::CffSetUserDesignVector(reader, axes, context->design_values);

  // Every row goes to the tables: each of the eight named metrics must be
  // there once, or no Multiple Master font could be written under a mask.
  for (int row = 0; row < kMasterRows; ++row)
    mmSetOs2Row(context, row, rows[row]);
}

void otcBuildFont(OTC_CONTEXT* context) {
  otcUseHostAllocators(context);
  const bool multiple_master = (context->style & kOtcMultipleMaster) != 0;
  if (multiple_master) otcSortInstances(context);
  otcComputeHorizontalMetrics(context);
  otcBuildCmaps(context);
  // Without a main feature file the host's open slot answers null and the
  // parse reads nothing; a host without the slot has no features at all.
  if (context->cb.open_feature != nullptr) otcParseFeatures(context);
  otcComputeOs2Metrics(context);
  if (multiple_master) otcComputeMasterMetrics(context);
  otcComputeVerticalMetrics(context);
  if (context->style & kOtcDerivedMetrics) otcRegisterKernFeature(context);
  SfntFill(context);
  SfntWrite(context);
  CloseReader(context);
  otcReuse(context);
}
