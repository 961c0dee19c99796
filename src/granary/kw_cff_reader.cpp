// The compiler's CFF reader: the header, INDEXes and DICTs, the font dicts
// of a CID-keyed font, the Multiple Master entry and its procedures, the
// glyph table from charset, encoding and FDSelect, and the entry points.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>

#include "formats/cff_strings.h"
#include "granary/knotwork.h"
#include "granary/kw_cff_reader_internal.h"

namespace otc {

namespace {

constexpr int32_t kFirstCustomSid = kCffStandardStringCount;  // 391
constexpr int kBcdLimit = 62;                                 // characters of one BCD real
// Reads a font may take per byte it holds, beyond the fixed allowance.
constexpr int64_t kReadsPerByte = 64;

enum class DictKind { kTop, kFontDict, kPrivate };

// What one DICT read gathers besides what goes straight into the reader.
struct DictValues {
  bool has_private = false;
  int64_t private_size = 0;
  int64_t private_offset = 0;
  bool has_subrs = false;
  int64_t subrs = 0;
  int32_t default_width = 0;
  int32_t nominal_width = 0;
  bool has_matrix = false;
  double matrix[6] = {};
};

// A whole number of font units; a font dict's matrix can scale a glyph
// beyond what the record holds, which is refused rather than wrapped.
int32_t Whole(CFF_READER* r, double x) {
  if (!(x >= INT32_MIN && x <= INT32_MAX)) CffError(r, "range check\n");
  return int32_t(x);
}

// The largest of the four scale terms decides units per em; a matrix whose
// terms give less than 1 or more than 65 535 units (a zero matrix, or terms
// so tiny that the reciprocal overflows) is refused.
int32_t UnitsPerEm(CFF_READER* r, const double* m) {
  double largest = 0;
  for (int i = 0; i < 4; ++i)
    largest = std::max(largest, std::fabs(m[i]));
  if (!(largest > 0) || !std::isfinite(largest)) CffError(r, "bad FontMatrix");
  const double units = std::floor(1.0 / largest + 0.5);
  if (!(units >= 1 && units <= 65535)) CffError(r, "bad FontMatrix");
  return int32_t(units);
}

// `first` applied, then `second`.
void Concatenate(const double* first, const double* second, double* out) {
  double m[6];
  m[0] = first[0] * second[0] + first[1] * second[2];
  m[1] = first[0] * second[1] + first[1] * second[3];
  m[2] = first[2] * second[0] + first[3] * second[2];
  m[3] = first[2] * second[1] + first[3] * second[3];
  m[4] = first[4] * second[0] + first[5] * second[2] + second[4];
  m[5] = first[4] * second[1] + first[5] * second[3] + second[5];
  std::memcpy(out, m, sizeof m);
}

// A BCD real after its 30. The text is converted in the C form whatever the
// process locale, so a decimal-comma locale cannot turn "0.5" into 0.
double ReadBcd(CFF_READER* r) {
  static constexpr char kNibbles[] = "0123456789.EE?-?";
  char text[kBcdLimit + 2];
  int length = 0;
  auto put = [&](char c) {
    if (length >= kBcdLimit) CffError(r, "BCD buffer overflow");
    text[length++] = c;
  };
  for (bool done = false; !done;) {
    const uint8_t byte = CffReadByte(r);
    for (const int nibble : {byte >> 4, byte & 0xF}) {
      if (nibble == 0xF) {
        done = true;
        break;
      }
      if (nibble == 0xD) CffError(r, "reserved nibble code (BCD op)");
      put(kNibbles[nibble]);
      if (nibble == 0xC) put('-');
    }
  }
  text[length] = '\0';
  double value = 0;
  const auto result = std::from_chars(text, text + length, value, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    // Too large is infinite (refused by any later fetch), too small is 0.
    const bool tiny = std::strstr(text, "E-") != nullptr;
    value = tiny ? 0.0 : (text[0] == '-' ? -HUGE_VAL : HUGE_VAL);
  } else if (result.ec != std::errc()) {
    value = 0;  // no number at all
  }
  return value;
}

void ReadMultipleMaster(CFF_READER* r) {
  const int axes = r->run.depth - 4;
  // More axes or masters than the registers hold would write past them.
  if (axes < 1 || axes > kCffMaxAxes) CffError(r, "stack check");
  const int32_t masters = CffFetchInteger(r, 0);
  if (masters < 1 || masters > kCffMaxMasters) CffError(r, "stack check");
  const int32_t length = CffFetchInteger(r, axes + 1);
  if (length < 0 || length > kCffMaxTransient) CffError(r, "stack check");
  const int32_t ndv = CffFetchInteger(r, axes + 2);
  const int32_t cdv = CffFetchInteger(r, axes + 3);
  int32_t udv[kCffMaxAxes];
  for (int i = 0; i < axes; ++i)
    udv[i] = CffFetchFixed(r, 1 + i);

  CFF_FONT_INFO& info = r->info;
  info.axis_count = axes;
  info.master_count = masters;
  info.len_build_char_array = length;
  info.ndv_sid = ndv;
  info.cdv_sid = cdv;
  if (!r->design_vector_set) {
    std::copy(udv, udv + axes, r->udv);
    r->udv_count = axes;
  }
  std::copy(r->udv, r->udv + kCffMaxAxes, info.user_design_vector);
  if (r->transient == nullptr || r->transient_length != length) {
    CffRelease(r, r->transient);
    r->transient = nullptr;
    r->transient_length = 0;
    r->transient = static_cast<int32_t*>(CffAllocate(r, size_t(length) * sizeof(int32_t)));
    r->transient_length = length;
    std::fill(r->transient, r->transient + length, 0);
  }
  r->mm_seen = true;
  if (!r->weight_vector_set) CffRunDesignProcedures(r);
}

// One operator of a DICT of this kind. `again` is a later read of the Top
// DICT: values follow the weight vector, but the structure (where charset,
// CharStrings and the font dicts are) stays as first read.
void DictOperator(CFF_READER* r, int op, DictKind kind, bool again, DictValues* v) {
  const bool top = kind == DictKind::kTop;
  const bool font_dict = kind == DictKind::kFontDict;
  const bool structure = top && !again;
  CFF_FONT_INFO& info = r->info;
  switch (op) {
    case 0:
      if (top) info.version_sid = CffFetchInteger(r, 0);
      return;
    case 1:
      if (top) info.notice_sid = CffFetchInteger(r, 0);
      return;
    case 2:
      if (top) info.full_name_sid = CffFetchInteger(r, 0);
      return;
    case 3:
      if (top) info.family_name_sid = CffFetchInteger(r, 0);
      return;
    case 4:
      if (top) info.weight_sid = CffFetchInteger(r, 0);
      return;
    case 5:
      if (top) {
        const double left = CffFetchReal(r, 0), bottom = CffFetchReal(r, 1);
        const double right = CffFetchReal(r, 2), top_edge = CffFetchReal(r, 3);
        info.bbox_left = Whole(r, std::floor(left));
        info.bbox_bottom = Whole(r, std::floor(bottom));
        info.bbox_right = Whole(r, std::ceil(right));
        info.bbox_top = Whole(r, std::ceil(top_edge));
      }
      return;
    case 15:
      if (structure) r->charset_offset = CffFetchInteger(r, 0);
      return;
    case 16:
      if (structure) r->encoding_offset = CffFetchInteger(r, 0);
      return;
    case 17:
      if (structure) {
        r->charstrings_offset = CffFetchInteger(r, 0);
        r->has_charstrings = true;
      }
      return;
    case 18:
      if (top || font_dict) {
        v->private_size = CffFetchInteger(r, 0);
        v->private_offset = CffFetchInteger(r, 1);
        v->has_private = true;
      }
      return;
    case 19:
      if (kind == DictKind::kPrivate) {
        v->subrs = CffFetchInteger(r, 0);
        v->has_subrs = true;
      }
      return;
    case 20:
      if (kind == DictKind::kPrivate) v->default_width = CffFetchFixed(r, 0);
      return;
    case 21:
      if (kind == DictKind::kPrivate) v->nominal_width = CffFetchFixed(r, 0);
      return;
    case KwEscape(0):
      if (top) info.copyright_sid = CffFetchInteger(r, 0);
      return;
    case KwEscape(1):
      if (top) info.is_fixed_pitch = CffFetchInteger(r, 0) != 0 ? 1 : 0;
      return;
    case KwEscape(2):
      if (top) info.italic_angle = CffFetchFixed(r, 0);
      return;
    case KwEscape(3):
      if (top) info.underline_position = CffFetchFixed(r, 0);
      return;
    case KwEscape(4):
      if (top) info.underline_thickness = CffFetchFixed(r, 0);
      return;
    case KwEscape(6):
      if (CffFetchInteger(r, 0) != 2) CffError(r, "unsupported charstring type");
      return;
    case KwEscape(7):
      if (top || font_dict) {
        if (r->run.depth != 6) CffError(r, "stack check");
        for (int i = 0; i < 6; ++i)
          v->matrix[i] = CffFetchReal(r, i);
        UnitsPerEm(r, v->matrix);
        v->has_matrix = true;
      }
      return;
    case KwEscape(20):
    case KwEscape(39):
      CffError(r, "unsupported font type");
    case KwEscape(24):
      if (top) ReadMultipleMaster(r);
      return;
    case KwEscape(26):
      if (top) {
        const int count = std::min(r->run.depth, kCffMaxAxes);
        for (int i = 0; i < count; ++i)
          info.axis_types[i] = CffFetchInteger(r, i);
      }
      return;
    case KwEscape(30):
      if (top) {
        info.registry_sid = CffFetchInteger(r, 0);
        info.ordering_sid = CffFetchInteger(r, 1);
        info.supplement = CffFetchInteger(r, 2);
        if (!again) r->is_cid = true;
      }
      return;
    case KwEscape(31):
      if (top) info.cid_font_version = CffFetchReal(r, 0);
      return;
    case KwEscape(36):
      if (structure) {
        r->fdarray_offset = CffFetchInteger(r, 0);
        r->has_fdarray = true;
      }
      return;
    case KwEscape(37):
      if (structure) {
        r->fdselect_offset = CffFetchInteger(r, 0);
        r->has_fdselect = true;
      }
      return;
    case KwEscape(25):
    case KwEscape(27):
    case KwEscape(28):
    case KwEscape(29):
      CffError(r, "reserved DICT op");
    default:
      if (op >= KwEscape(40)) CffError(r, "reserved DICT op");
      return;  // a key this reader has no use for
  }
}

// Runs a glyph, a caller's snippet or a DICT's blend so that nothing of it
// outlasts it: the registers a `store` may write are put back and, for a
// glyph or a snippet, the transient array starts empty, as its values belong
// to one glyph. Otherwise a glyph could change the weights or leave values
// for the next, and what the reader returns would depend on the order glyphs
// are asked for or on how often a DICT is read. Only the design procedures
// set the weights.
class IsolatedRun {
 public:
  IsolatedRun(CFF_READER* r, bool clear_transient) : r_(r) {
    std::copy(std::begin(r->weight_vector), std::end(r->weight_vector), weights_);
    std::copy(std::begin(r->ndv), std::end(r->ndv), ndv_);
    std::copy(std::begin(r->udv), std::end(r->udv), udv_);
    counts_[0] = r->weight_count;
    counts_[1] = r->ndv_count;
    counts_[2] = r->udv_count;
    if (clear_transient && r->transient != nullptr)
      std::fill(r->transient, r->transient + r->transient_length, 0);
  }
  ~IsolatedRun() {
    std::copy(std::begin(weights_), std::end(weights_), r_->weight_vector);
    std::copy(std::begin(ndv_), std::end(ndv_), r_->ndv);
    std::copy(std::begin(udv_), std::end(udv_), r_->udv);
    r_->weight_count = counts_[0];
    r_->ndv_count = counts_[1];
    r_->udv_count = counts_[2];
  }
  IsolatedRun(const IsolatedRun&) = delete;
  IsolatedRun& operator=(const IsolatedRun&) = delete;

 private:
  CFF_READER* r_;
  int32_t weights_[kCffMaxMasters];
  int32_t ndv_[kCffMaxAxes];
  int32_t udv_[kCffMaxAxes];
  int counts_[3];
};

// The DICT of `length` bytes at `pos`: operands onto the reader's stack,
// each operator taken and the stack cleared after it.
void ReadDict(CFF_READER* r, int64_t pos, int64_t length, DictKind kind, bool again,
              DictValues* v) {
  if (length <= 0) CffError(r, "empty DICT");
  const int64_t end = pos + length;
  CffSeek(r, pos);
  CffClearStack(r);
  while (r->at.pos < end) {
    const int b0 = CffReadByte(r);
    if (b0 == 28 || (b0 >= 32 && b0 <= 254)) {
      CffPushFixed(r, CffShortNumber(r, b0, CffReadByte) * kCffFixedOne);
    } else if (b0 == 29) {
      CffPushInteger(r, int32_t(CffReadUnsigned(r, 4)));
    } else if (b0 == 30) {
      CffPushReal(r, ReadBcd(r));
    } else if (b0 == 31) {
      // A Type 2 snippet (a blend) leaves its values beside the operands
      // already read.
      IsolatedRun isolated(r, false);
      RunCharstring(r, kCffContinue, kCffRunSnippet, end);
    } else if (b0 == 255) {
      CffError(r, "reserved charstring op");
    } else {
      const int op = b0 == 12 ? KwEscape(CffReadByte(r)) : b0;
      DictOperator(r, op, kind, again, v);
      CffClearStack(r);
    }
  }
}

// The font's units per em and, for a CID-keyed font, each font dict's
// matrix combined with the Top DICT's: the units come from the matrix that
// maps the first font dict's glyphs, so a Top DICT of [1 0 0 1 0 0] over
// font dicts of [0.001 0 0 0.001 0 0] gives 1000 and leaves those glyphs
// unscaled, while a font dict of another scale scales its glyphs.
void SettleMatrices(CFF_READER* r, const DictValues& top, const DictValues* fd_values) {
  static constexpr double kIdentity[6] = {1, 0, 0, 1, 0, 0};
  const double* top_matrix = top.has_matrix ? top.matrix : kIdentity;
  double reference[6];
  int32_t units = 1000;
  if (r->is_cid && r->fd_count > 0 && fd_values[0].has_matrix) {
    Concatenate(fd_values[0].matrix, top_matrix, reference);
    units = UnitsPerEm(r, reference);
  } else if (top.has_matrix) {
    units = UnitsPerEm(r, top.matrix);
  }
  r->units_per_em = units;
  if (!r->is_cid) {
    // The Top DICT's matrix (the default one when it has none) in font
    // units. One that is not a plain scale (one axis narrower, a slant, an
    // offset) shapes the glyphs as FreeType draws them: their advances and
    // boxes follow it as a font dict's do.
    static constexpr double kDefault[6] = {0.001, 0, 0, 0.001, 0, 0};
    CffFontDict& values = r->private_values;
    bool plain = true;
    for (int i = 0; i < 6; ++i) {
      values.matrix[i] = (top.has_matrix ? top.matrix[i] : kDefault[i]) * units;
      plain = plain && values.matrix[i] == kIdentity[i];
    }
    values.has_matrix = !plain;
    return;
  }
  for (int32_t f = 0; f < r->fd_count; ++f) {
    CffFontDict& fd = r->fds[f];
    fd.has_matrix = fd_values[f].has_matrix;
    if (!fd.has_matrix) continue;
    Concatenate(fd_values[f].matrix, top_matrix, fd.matrix);
    for (double& term : fd.matrix)
      term *= units;
  }
}

void ReadPrivate(CFF_READER* r, const DictValues& owner, CffFontDict* fd, bool again) {
  // A Private DICT of no bytes is a font without private values (all of
  // them at their defaults), which a writer may well leave empty.
  if (!owner.has_private || owner.private_size == 0) return;
  DictValues v;
  ReadDict(r, owner.private_offset, owner.private_size, DictKind::kPrivate, again, &v);
  fd->default_width = v.default_width;
  fd->nominal_width = v.nominal_width;
  if (again || !v.has_subrs) return;
  CffReadIndex(r, owner.private_offset + v.subrs, &fd->subrs);
  fd->has_subrs = true;
}

// The Private DICT of a name-keyed font, or the font dicts of a CID-keyed
// one with theirs; then units per em and the matrices. A later read (after
// the weight vector changed) takes the blended values again.
void ReadFontDicts(CFF_READER* r, const DictValues& top, bool again) {
  if (!r->is_cid) {
    if (!again) {
      r->has_private = top.has_private;
      r->private_offset = top.private_offset;
      r->private_size = top.private_size;
    }
    DictValues owner;
    owner.has_private = r->has_private;
    owner.private_offset = r->private_offset;
    owner.private_size = r->private_size;
    ReadPrivate(r, owner, &r->private_values, again);
    if (!again) SettleMatrices(r, top, nullptr);
    return;
  }
  if (!r->has_fdarray) CffError(r, "missing FDArray operator");
  if (!again) {
    CffReadIndex(r, r->fdarray_offset, &r->fdarray);
    // The count is 16-bit and its offsets were there to read, so the
    // records stay in proportion to the data.
    CffRelease(r, r->fds);
    r->fds = nullptr;
    r->fd_count = 0;
    const int32_t count = r->fdarray.count;
    r->fds =
        static_cast<CffFontDict*>(CffAllocate(r, size_t(std::max(count, 1)) * sizeof(CffFontDict)));
    for (int32_t i = 0; i < count; ++i)
      new (&r->fds[i]) CffFontDict();
    r->fd_count = count;
  }
  // Scratch for the matrices, freed here or by CffReaderFree after a throw.
  CffRelease(r, r->fd_scratch);
  r->fd_scratch = nullptr;
  r->fd_scratch = static_cast<DictValues*>(
      CffAllocate(r, size_t(std::max(r->fd_count, 1)) * sizeof(DictValues)));
  DictValues* values = static_cast<DictValues*>(r->fd_scratch);
  for (int32_t f = 0; f < r->fd_count; ++f)
    new (&values[f]) DictValues();
  for (int32_t f = 0; f < r->fd_count; ++f) {
    int64_t length = 0;
    const int64_t at = CffIndexElement(r, r->fdarray, f, &length);
    ReadDict(r, at, length, DictKind::kFontDict, again, &values[f]);
    if (!values[f].has_private) CffError(r, "FD missing Private operator");
    ReadPrivate(r, values[f], &r->fds[f], again);
  }
  if (!again) SettleMatrices(r, top, values);
  CffRelease(r, r->fd_scratch);
  r->fd_scratch = nullptr;
}

void ResetInfo(CFF_READER* r) {
  CFF_FONT_INFO& info = r->info;
  const int32_t name_length = info.font_name_length;
  const int64_t name_offset = info.font_name_offset;
  info = CFF_FONT_INFO{};
  info.font_name_length = name_length;
  info.font_name_offset = name_offset;
  info.version_sid = info.notice_sid = info.copyright_sid = -1;
  info.family_name_sid = info.full_name_sid = info.weight_sid = -1;
  info.units_per_em = 1000;
  info.underline_position = -100 * kCffFixedOne;
  info.underline_thickness = 50 * kCffFixedOne;
  info.master_count = 1;
  info.ndv_sid = info.cdv_sid = -1;
  for (int32_t& sid : info.axis_types)
    sid = -1;
  info.registry_sid = info.ordering_sid = info.supplement = -1;
}

// What the Top DICT's structure decides, set again after every read.
void SettleInfo(CFF_READER* r) {
  CFF_FONT_INFO& info = r->info;
  info.units_per_em = r->units_per_em;
  info.glyph_count = r->charstrings.count;
  info.charset_kind =
      r->charset_offset >= 0 && r->charset_offset <= 2 ? int32_t(r->charset_offset) : 3;
  info.encoding_kind = r->is_cid                 ? 0
                       : r->encoding_offset == 0 ? 0
                       : r->encoding_offset == 1 ? 1
                                                 : 2;
  std::copy(r->udv, r->udv + kCffMaxAxes, info.user_design_vector);
}

void ReadTopDict(CFF_READER* r, bool again, DictValues* v) {
  ResetInfo(r);
  int64_t length = 0;
  const int64_t at = CffIndexElement(r, r->top_index, 0, &length);
  ReadDict(r, at, length, DictKind::kTop, again, v);
}

// After CffSetWeightVector or CffSetUserDesignVector: the Private DICTs'
// blended widths follow the new weights before the next glyph runs.
void RefreshFontDicts(CFF_READER* r) {
  if (!r->opened || !r->privates_stale) return;
  ReadFontDicts(r, DictValues{}, true);
  r->privates_stale = false;
}

void CheckGlyph(CFF_READER* r, int32_t glyph) {
  if (!r->opened) CffOpen(r);
  if (!r->glyphs_built) CffBuildGlyphTable(r);
  RefreshFontDicts(r);
  if (glyph < 0 || glyph >= r->charstrings.count) CffError(r, "INDEX bounds");
}

int32_t Round(CFF_READER* r, double x) {
  return Whole(r, std::floor(x + 0.5));
}

}  // namespace

CFF_READER* CffReaderNew(const CFF_CALLBACKS* callbacks, int64_t offset) {
  void* block = callbacks->allocate(callbacks->user, sizeof(CFF_READER));
  if (block == nullptr) {
    if (callbacks->message != nullptr)
      callbacks->message(callbacks->user, kCffMessageError, "out of memory");
    callbacks->fatal(callbacks->user);
    std::abort();  // the host's fatal callback must not return
  }
  CFF_READER* r = new (block) CFF_READER();
  r->cb = *callbacks;
  r->start = offset;
  std::fill(std::begin(r->standard_glyph), std::end(r->standard_glyph), -1);
  return r;
}

void CffReaderFree(CFF_READER* r) {
  if (r == nullptr) return;
  CffRelease(r, r->glyphs);
  CffRelease(r, r->further_codes);
  CffRelease(r, r->fds);
  CffRelease(r, r->fd_scratch);
  CffRelease(r, r->transient);
  CffRelease(r, r->string_buffer);
  const CFF_CALLBACKS cb = r->cb;
  r->~CFF_READER();
  cb.release(cb.user, r);
}

void CffOpen(CFF_READER* r) {
  if (r->opened) return;
  CffSeek(r, 0);
  r->major = CffReadByte(r);
  r->minor = CffReadByte(r);
  r->hdr_size = CffReadByte(r);
  r->off_size = CffReadByte(r);
  if (r->major != 1) CffError(r, "unknown CFF version");

  CffReadIndex(r, r->hdr_size, &r->name_index);
  if (r->name_index.count != 1) CffError(r, "multiple-font FontSet");
  int64_t name_length = 0;
  r->info.font_name_offset = CffIndexElement(r, r->name_index, 0, &name_length);
  r->info.font_name_length = int32_t(name_length);
  CffReadIndex(r, r->name_index.End(), &r->top_index);
  CffReadIndex(r, r->top_index.End(), &r->string_index);
  CffReadIndex(r, r->string_index.End(), &r->gsubrs);

  DictValues top;
  ReadTopDict(r, false, &top);
  ReadFontDicts(r, top, false);
  if (!r->has_charstrings) CffError(r, "no CharStrings!");
  CffReadIndex(r, r->charstrings_offset, &r->charstrings);
  SettleInfo(r);
  r->opened = true;
  // The allowance grows with what the font holds (see read_budget).
  int64_t extent = std::max({r->charstrings.End(), r->gsubrs.End(), r->string_index.End(),
                             r->private_offset + r->private_size, r->fdarray.End()});
  if (r->private_values.has_subrs) extent = std::max(extent, r->private_values.subrs.End());
  for (int32_t f = 0; f < r->fd_count; ++f)
    if (r->fds[f].has_subrs) extent = std::max(extent, r->fds[f].subrs.End());
  r->read_budget += std::min<int64_t>(extent, int64_t(1) << 32) * kReadsPerByte;
  r->privates_stale = false;
}

namespace {

void ReadCharset(CFF_READER* r) {
  CffGlyphEntry* glyphs = r->glyphs;
  const int32_t n = r->charstrings.count;
  const uint16_t* predefined = nullptr;
  int32_t predefined_count = 0;
  switch (r->charset_offset) {
    case 0:
      predefined = kCffISOAdobeCharset;
      predefined_count = 229;
      break;
    case 1:
      predefined = kCffExpertCharset;
      predefined_count = 166;
      break;
    case 2:
      predefined = kCffExpertSubsetCharset;
      predefined_count = 87;
      break;
    default:
      break;
  }
  if (predefined != nullptr) {
    for (int32_t i = 0; i < std::min(n, predefined_count); ++i)
      glyphs[i].id = predefined[i];
    return;
  }
  if (n <= 1) return;  // glyph 0 is .notdef; nothing to read
  CffSeek(r, r->charset_offset);
  const int format = CffReadByte(r);
  if (format == 0) {
    for (int32_t i = 1; i < n; ++i)
      glyphs[i].id = int32_t(CffReadUnsigned(r, 2));
    return;
  }
  if (format != 1 && format != 2) CffError(r, "reserved charset format");
  // Ranges until every glyph has a SID; a last range that reaches past the
  // glyph count is cut there.
  for (int32_t i = 1; i < n;) {
    const int32_t first = int32_t(CffReadUnsigned(r, 2));
    const int32_t left = int32_t(CffReadUnsigned(r, format == 1 ? 1 : 2));
    if (first + left > 65535) CffError(r, "INDEX bounds");
    for (int32_t k = 0; k <= left && i < n; ++k)
      glyphs[i++].id = first + k;
  }
}

void ReadEncoding(CFF_READER* r) {
  CffGlyphEntry* glyphs = r->glyphs;
  const int32_t n = r->charstrings.count;
  if (r->encoding_offset == 0 || r->encoding_offset == 1) {
    const bool expert = r->encoding_offset == 1;
    for (int32_t i = 0; i < n; ++i) {
      const auto sid = uint16_t(glyphs[i].id);
      glyphs[i].code = expert ? ExpertCodeOfSID(sid) : StandardCodeOfSID(sid);
    }
    return;
  }
  CffSeek(r, r->encoding_offset);
  const int format = CffReadByte(r);
  // A code or glyph outside the font is refused rather than written to.
  auto set = [r, glyphs, n](int32_t glyph, int32_t code) {
    if (glyph >= n || code > 255) CffError(r, "INDEX bounds");
    glyphs[glyph].code = code;
  };
  switch (format & 0x7F) {
    case 0: {
      const int count = CffReadByte(r);
      for (int i = 1; i <= count; ++i)
        set(i, CffReadByte(r));
      break;
    }
    case 1: {
      const int ranges = CffReadByte(r);
      int32_t glyph = 1;
      for (int i = 0; i < ranges; ++i) {
        const int first = CffReadByte(r);
        const int left = CffReadByte(r);
        for (int k = 0; k <= left; ++k)
          set(glyph++, first + k);
      }
      break;
    }
    default:
      CffError(r, "reserved Encoding format");
  }
  if ((format & 0x80) == 0) return;
  const int count = CffReadByte(r);
  if (count == 0) return;
  r->further_codes = static_cast<CFF_CODE*>(CffAllocate(r, size_t(count) * sizeof(CFF_CODE)));
  r->further_count = 0;
  for (int i = 0; i < count; ++i) {
    const int32_t code = CffReadByte(r);
    const int32_t sid = int32_t(CffReadUnsigned(r, 2));
    int32_t glyph = 0;
    while (glyph < n && glyphs[glyph].id != sid)
      ++glyph;
    if (glyph == n) CffError(r, "supplement SID not found");
    CFF_CODE* added = &r->further_codes[r->further_count++];
    added->code = code;
    added->next = nullptr;
    // Kept in the order the font gives them.
    CFF_CODE** tail = &glyphs[glyph].further;
    while (*tail != nullptr)
      tail = const_cast<CFF_CODE**>(&(*tail)->next);
    *tail = added;
  }
}

void ReadFdSelect(CFF_READER* r) {
  if (!r->has_fdselect) CffError(r, "missing FDSelect operator");
  CffGlyphEntry* glyphs = r->glyphs;
  const int32_t n = r->charstrings.count;
  CffSeek(r, r->fdselect_offset);
  const int format = CffReadByte(r);
  auto font_dict = [r](int32_t fd) {
    if (fd >= r->fd_count) CffError(r, "INDEX bounds");
    return fd;
  };
  if (format == 0) {
    for (int32_t i = 0; i < n; ++i)
      glyphs[i].fd = font_dict(CffReadByte(r));
    return;
  }
  if (format != 3) CffError(r, "reserved FDSelect format");
  // Ranges must start at glyph 0, increase, and end (the sentinel) at the
  // glyph count, so that every glyph has one font dict.
  const int32_t ranges = int32_t(CffReadUnsigned(r, 2));
  int32_t first = int32_t(CffReadUnsigned(r, 2));
  if (ranges == 0 ? first != n : first != 0) CffError(r, "INDEX bounds");
  for (int32_t i = 0; i < ranges; ++i) {
    const int32_t fd = font_dict(CffReadByte(r));
    const int32_t next = int32_t(CffReadUnsigned(r, 2));
    if (next <= first || next > n) CffError(r, "INDEX bounds");
    for (int32_t g = first; g < next; ++g)
      glyphs[g].fd = fd;
    first = next;
  }
  if (first != n) CffError(r, "INDEX bounds");
}

}  // namespace

void CffBuildGlyphTable(CFF_READER* r) {
  if (r->glyphs_built) return;
  if (!r->opened) CffOpen(r);
  const int32_t n = r->charstrings.count;
  CffRelease(r, r->glyphs);
  r->glyphs = nullptr;
  CffRelease(r, r->further_codes);
  r->further_codes = nullptr;
  r->further_count = 0;
  // The count is 16-bit and its offsets were read, so this stays in
  // proportion to the data.
  r->glyphs =
      static_cast<CffGlyphEntry*>(CffAllocate(r, size_t(std::max(n, 1)) * sizeof(CffGlyphEntry)));
  for (int32_t i = 0; i < n; ++i)
    r->glyphs[i] = CffGlyphEntry{0, -1, 0, nullptr};
  std::fill(std::begin(r->standard_glyph), std::end(r->standard_glyph), -1);

  ReadCharset(r);
  if (r->is_cid) {
    ReadFdSelect(r);
  } else {
    // The Standard code of each glyph, whatever the font's own encoding:
    // accented composites name their base and accent by it.
    for (int32_t i = 0; i < n; ++i) {
      const int code = StandardCodeOfSID(uint16_t(r->glyphs[i].id));
      if (code >= 0 && r->standard_glyph[code] < 0) r->standard_glyph[code] = i;
    }
    ReadEncoding(r);
  }
  r->glyphs_built = true;
}

void CffRunDesignProcedures(CFF_READER* r) {
  if (!r->mm_seen) return;
  const CffCursor saved = CffTell(r);
  // Registers the procedures fill start unassigned, so a procedure that
  // leaves one out is caught when it is loaded.
  r->ndv_count = 0;
  r->weight_count = 0;
  for (const int32_t sid : {r->info.ndv_sid, r->info.cdv_sid}) {
    if (sid < kFirstCustomSid) CffError(r, "bad NDV/CDV proc");
    int64_t length = 0;
    const int64_t at = CffIndexElement(r, r->string_index, sid - kFirstCustomSid, &length);
    CffClearStack(r);
    RunCharstring(r, at, kCffRunSnippet, at + length);
  }
  CffClearStack(r);
  CffRestore(r, saved);
}

const CFF_FONT_INFO* CffFontInfo(CFF_READER* r) {
  if (!r->opened) {
    CffOpen(r);
  } else {
    DictValues top;
    ReadTopDict(r, true, &top);
    SettleInfo(r);
  }
  return &r->info;
}

const CFF_GLYPH_INFO* CffGlyphInfo(CFF_READER* r, int32_t glyph,
                                   const CFF_OUTLINE_CALLBACKS* outline) {
  CheckGlyph(r, glyph);
  {
    IsolatedRun isolated(r, true);
    CffRunGlyph(r, glyph, outline, false);
  }
  const CffGlyphEntry& entry = r->glyphs[glyph];
  const CffRunState& run = r->run;
  CFF_GLYPH_INFO& info = r->glyph_info;
  info = CFF_GLYPH_INFO{};
  info.id = entry.id;
  info.code = entry.code;
  info.further_codes = entry.further;
  info.advance_width = Round(r, run.advance_width);
  info.advance_height = Round(r, run.advance_height);
  if (run.has_box) {
    info.bbox_left = Whole(r, std::floor(run.box_left));
    info.bbox_bottom = Whole(r, std::floor(run.box_bottom));
    info.bbox_right = Whole(r, std::ceil(run.box_right));
    info.bbox_top = Whole(r, std::ceil(run.box_top));
  }
  return &info;
}

void CffGlyphAdvance(CFF_READER* r, int32_t glyph, int32_t* width, int32_t* height) {
  CheckGlyph(r, glyph);
  {
    IsolatedRun isolated(r, true);
    CffRunGlyph(r, glyph, nullptr, true);
  }
  *width = Round(r, r->run.advance_width);
  *height = Round(r, r->run.advance_height);
}

void CffSetUserDesignVector(CFF_READER* r, int count, const int32_t* values) {
  count = std::clamp(count, 0, kCffMaxAxes);
  std::fill(std::begin(r->udv), std::end(r->udv), 0);
  std::copy(values, values + count, r->udv);
  r->udv_count = count;
  r->design_vector_set = true;
  r->weight_vector_set = false;  // the weights follow the design again
  std::copy(r->udv, r->udv + kCffMaxAxes, r->info.user_design_vector);
  r->privates_stale = true;
  if (r->mm_seen) {
    CffRunDesignProcedures(r);
  } else {
    CffOpen(r);  // its Top DICT runs them
  }
}

void CffSetWeightVector(CFF_READER* r, int count, const int32_t* values) {
  count = std::clamp(count, 0, kCffMaxMasters);
  std::fill(std::begin(r->weight_vector), std::end(r->weight_vector), 0);
  std::copy(values, values + count, r->weight_vector);
  r->weight_count = count;
  r->weight_vector_set = true;
  r->privates_stale = true;
}

const char* CffGetString(CFF_READER* r, int32_t sid, int32_t* length) {
  if (sid < 0) CffError(r, "INDEX bounds");
  if (sid < kFirstCustomSid) {
    const char* text = kCffStandardStrings[sid];
    *length = int32_t(std::strlen(text));
    return text;
  }
  if (!r->opened) CffOpen(r);
  int64_t size = 0;
  const int64_t at = CffIndexElement(r, r->string_index, sid - kFirstCustomSid, &size);
  // The String INDEX's last byte was there when it was read, so the buffer
  // stays within the bytes the host holds.
  if (size > INT32_MAX) CffError(r, "INDEX bounds");
  if (size > r->string_capacity) {
    CffRelease(r, r->string_buffer);
    r->string_buffer = nullptr;
    r->string_capacity = 0;
    r->string_buffer = static_cast<char*>(CffAllocate(r, size_t(size)));
    r->string_capacity = int32_t(size);
  }
  CffSeek(r, at);
  for (int64_t i = 0; i < size; ++i)
    r->string_buffer[i] = char(CffReadByte(r));
  *length = int32_t(size);
  return size > 0 ? r->string_buffer : "";
}

int CffRunSnippet(CFF_READER* r, const uint8_t* bytes, int32_t length, int32_t* values) {
  if (!r->opened) CffOpen(r);
  CffClearStack(r);
  CffSeekMemory(r, bytes, length);
  {
    IsolatedRun isolated(r, true);
    RunCharstring(r, kCffContinue, kCffRunSnippet);
  }
  const int count = r->run.depth;
  for (int i = 0; i < count; ++i)
    values[i] = CffFetchFixed(r, i);
  return count;
}

}  // namespace otc
