// The OpenType export driver: the compiler's whole-font host. It serves the
// Type 1 program from a PFB file piece by piece, keeps the CFF data Knotwork
// makes of it in memory, puts the font's own names, metrics and OS/2 values
// over what the program carried, opens the feature file and its includes,
// and writes the .otf file. Every fatal condition, the compiler's and the
// host's own, ends in the fatal slot, which throws the integer 1; the
// generation then closes what it opened. The .otf file is written beside its
// target and takes the target's place only when complete, so a failed
// generation leaves an existing file as it was.
#include "granary/otf_exporter.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "formats/tt_name.h"
#include "granary/feature_files.h"
#include "granary/otc_builders.h"
#include "granary/otc_context.h"
#include "granary/otc_internal.h"
#include "model/export_params.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/points.h"
#include "model/program_options.h"
#include "model/textfiles.h"

namespace {

constexpr size_t kPieceSize = 512;  // the answer areas of the read slots
// The escaped name text the compiler takes, in characters.
constexpr size_t kNameTextLimit = 8191;
}  // namespace

// One open file of the host.
struct HOSTFILE {
  std::string name;
  FILE* stream = nullptr;
  OTFEXPORTER* host = nullptr;
  // The last operation on the stream: an update stream must be positioned
  // between a write and a read.
  enum { kNone, kRead, kWrite } last = kNone;
};

struct OTFEXPORTER {
  OTC_CONTEXT* context = nullptr;
  OTC_CALLBACKS callbacks;

  HOSTFILE source;
  uint8_t source_buffer[kPieceSize] = {};
  const uint8_t* (*source_reader)(OTFEXPORTER* host, size_t* count) = nullptr;
  uint32_t segment_remainder = 0;
  bool source_ended = false;

  // The CFF data: its size is the one announced through slot 13, which the
  // writes of slots 9 and 10 may not pass.
  std::vector<uint8_t> cff;
  size_t cff_cursor = 0;
  bool cff_announced = false;
  int cff_value = 0;

  HOSTFILE output;
  uint8_t output_buffer[kPieceSize] = {};

  const char* feature_path = nullptr;
  std::string feature_folder = "./";
  const char* include_folder = nullptr;
  HOSTFILE feature;
  uint8_t feature_buffer[kPieceSize] = {};
  // The paths slot 20 returned: the feature reader reopens an outer file
  // after an include by the path it was given, which is used as it stands.
  std::vector<std::string> returned_paths;

  OTC_MAC_INFO mac_info{};
  // The font's vendor identifier, which the compiler points at.
  char vendor[16] = {};
  OTC_MESSAGE_FUNCTION message = nullptr;
};

namespace {

OTFEXPORTER* Exporter(void* user) {
  return static_cast<OTFEXPORTER*>(user);
}

// Slot 2: compiler texts and the host's own go to the caller's function.
void HostMessage(void* user, int level, const char* text) {
  OTFEXPORTER* host = Exporter(user);
  if (host->message != nullptr) host->message(host, level, text);
}

// Closes a file without a report: the fatal path and the clean-up after it.
void CloseQuietly(HOSTFILE* file) {
  if (file->stream != nullptr) std::fclose(file->stream);
  file->stream = nullptr;
  file->last = HOSTFILE::kNone;
}

// Slot 1.
[[noreturn]] void HostFatal(void* user) {
  CloseQuietly(&Exporter(user)->output);
  throw 1;
}

[[noreturn]] void ExporterError(OTFEXPORTER* host, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
[[noreturn]] void ExporterError(OTFEXPORTER* host, const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text(length > 0 ? size_t(length) : 0, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
  va_end(args);
  HostMessage(host, kOtcFatal, text.c_str());
  HostFatal(host);
}

[[noreturn]] void FileError(HOSTFILE* file, const char* reason) {
  ExporterError(file->host, "file error <%s> [%s]", reason, file->name.c_str());
}

[[noreturn]] void FileError(HOSTFILE* file) {
  const int error = errno;
  FileError(file, error != 0 ? std::strerror(error) : "input/output error");
}

void FileOpen(HOSTFILE* file, OTFEXPORTER* host, const std::string& name, const char* mode) {
  CloseQuietly(file);
  file->name = name;
  file->host = host;
  errno = 0;
  file->stream = std::fopen(name.c_str(), mode);
  if (file->stream == nullptr) FileError(file);
}

size_t FileRead(HOSTFILE* file, size_t count, uint8_t* buffer) {
  if (file->last == HOSTFILE::kWrite && std::fseek(file->stream, 0, SEEK_CUR) != 0) FileError(file);
  file->last = HOSTFILE::kRead;
  errno = 0;
  const size_t read = std::fread(buffer, 1, count, file->stream);
  if (read == 0 && std::ferror(file->stream)) FileError(file);
  return read;
}

// Exactly `count` bytes; a file that ends first is a file error.
void FileReadExactly(HOSTFILE* file, size_t count, uint8_t* buffer) {
  if (FileRead(file, count, buffer) != count) {
    if (std::ferror(file->stream)) FileError(file);
    FileError(file, "unexpected end of file");
  }
}

void FileWrite(HOSTFILE* file, size_t count, const uint8_t* bytes) {
  if (file->stream == nullptr) FileError(file, "file not open");
  if (file->last == HOSTFILE::kRead && std::fseek(file->stream, 0, SEEK_CUR) != 0) FileError(file);
  file->last = HOSTFILE::kWrite;
  errno = 0;
  if (count > 0 && std::fwrite(bytes, 1, count, file->stream) != count) FileError(file);
}

void FileSeek(HOSTFILE* file, int64_t offset) {
  errno = 0;
  if (offset < 0 || std::fseek(file->stream, long(offset), SEEK_SET) != 0) FileError(file);
  file->last = HOSTFILE::kNone;
}

int64_t FileTell(HOSTFILE* file) {
  errno = 0;
  const long at = std::ftell(file->stream);
  if (at == -1) FileError(file);
  return at;
}

void FileClose(HOSTFILE* file) {
  if (file->stream == nullptr) return;
  FILE* stream = file->stream;
  file->stream = nullptr;
  file->last = HOSTFILE::kNone;
  const bool failed = std::ferror(stream) != 0;
  errno = 0;
  if (std::fclose(stream) != 0 || failed) FileError(file);
}

// --- Slots ---

void* Allocate(void* user, size_t size) {
  void* block = std::malloc(size != 0 ? size : 1);
  if (block == nullptr) ExporterError(Exporter(user), "out of memory");
  return block;
}

void* Reallocate(void* user, void* block, size_t size) {
  void* moved = std::realloc(block, size != 0 ? size : 1);
  if (moved == nullptr) ExporterError(Exporter(user), "out of memory");
  return moved;
}

void Release(void*, void* block) {
  std::free(block);
}

const char* SourceName(void* user) {
  return Exporter(user)->source.name.c_str();
}

const uint8_t* ReadSource(void* user, size_t* count) {
  OTFEXPORTER* host = Exporter(user);
  *count = 0;
  if (host->source_reader == nullptr) return nullptr;
  return host->source_reader(host, count);
}

// The next piece of the Type 1 program: the segments' contents without their
// headers, text and binary alike; count 0 at the end marker.
const uint8_t* ReadPfbSegment(OTFEXPORTER* host, size_t* count) {
  *count = 0;
  if (host->source_ended) return nullptr;
  for (;;) {
    if (host->segment_remainder > 0) {
      const size_t piece = std::min<size_t>(host->segment_remainder, kPieceSize);
      FileReadExactly(&host->source, piece, host->source_buffer);
      host->segment_remainder -= uint32_t(piece);
      *count = piece;
      return host->source_buffer;
    }
    uint8_t header[2];
    FileReadExactly(&host->source, 2, header);
    if (header[0] == 0x80 && header[1] == 3) {
      host->source_ended = true;
      return nullptr;
    }
    if (header[0] != 0x80 || (header[1] != 1 && header[1] != 2))
      ExporterError(host, "invalid segment [%s]", host->source.name.c_str());
    uint8_t length[4];
    FileReadExactly(&host->source, 4, length);
    host->segment_remainder = uint32_t(length[0]) | uint32_t(length[1]) << 8 |
                              uint32_t(length[2]) << 16 | uint32_t(length[3]) << 24;
  }
}

const char* CffBufferName(void*) {
  return "internal CFF data buffer";
}

// Room for `count` more CFF bytes at the cursor, within the announced size.
void CheckCffRoom(OTFEXPORTER* host, size_t count) {
  if (!host->cff_announced) ExporterError(host, "CFF data written before its size was announced");
  if (count > host->cff.size() - host->cff_cursor)
    ExporterError(host, "CFF data larger than announced");
}

void WriteCffByte(void* user, int value) {
  OTFEXPORTER* host = Exporter(user);
  CheckCffRoom(host, 1);
  host->cff[host->cff_cursor++] = uint8_t(value);
}

void WriteCffBytes(void* user, size_t count, const uint8_t* bytes) {
  OTFEXPORTER* host = Exporter(user);
  CheckCffRoom(host, count);
  if (count > 0) std::memcpy(host->cff.data() + host->cff_cursor, bytes, count);
  host->cff_cursor += count;
}

const uint8_t* CffDataAt(void* user, int64_t offset, size_t* count) {
  OTFEXPORTER* host = Exporter(user);
  if (offset < 0 || uint64_t(offset) >= host->cff.size()) {
    *count = 0;
    return nullptr;
  }
  *count = host->cff.size() - size_t(offset);
  return host->cff.data() + offset;
}

const uint8_t* CffMore(void*, size_t* count) {
  *count = 0;  // the CFF data is always in one piece
  return nullptr;
}

void BeginCff(void* user, int64_t size, int value) {
  OTFEXPORTER* host = Exporter(user);
  if (size < 0) ExporterError(host, "CFF data of negative size");
  try {
    host->cff.assign(size_t(size), 0);
  } catch (const std::bad_alloc&) {
    ExporterError(host, "out of memory");
  } catch (const std::length_error&) {
    ExporterError(host, "out of memory");
  }
  host->cff_cursor = 0;
  host->cff_value = value;
  host->cff_announced = true;
}

const char* OutputName(void* user) {
  return Exporter(user)->output.name.c_str();
}

void PutByte(void* user, int value) {
  const uint8_t byte = uint8_t(value & 0xFF);
  FileWrite(&Exporter(user)->output, 1, &byte);
}

void WriteBytes(void* user, size_t count, const uint8_t* bytes) {
  FileWrite(&Exporter(user)->output, count, bytes);
}

int64_t ExporterTell(void* user) {
  return FileTell(&Exporter(user)->output);
}

void ExporterSeek(void* user, int64_t offset) {
  FileSeek(&Exporter(user)->output, offset);
}

const uint8_t* ReadBack(void* user, size_t* count) {
  OTFEXPORTER* host = Exporter(user);
  *count = FileRead(&host->output, kPieceSize, host->output_buffer);
  return host->output_buffer;
}

const char* OpenFeature(void* user, const char* name, int64_t offset) {
  OTFEXPORTER* host = Exporter(user);
  std::string path;
  if (name == nullptr) {
    if (host->feature_path == nullptr) return nullptr;
    path = host->feature_path;
  } else if (name[0] == '/' || std::find(host->returned_paths.begin(), host->returned_paths.end(),
                                         name) != host->returned_paths.end()) {
    path = name;
  } else {
    path = FindFeatureFile(host->feature_folder,
                           host->include_folder != nullptr ? host->include_folder : "", name);
    if (path.empty()) return nullptr;
  }
  if (host->feature.stream != nullptr) ExporterError(host, "previous feature file not closed\n");
  FileOpen(&host->feature, host, path, "rb");
  if (offset != 0) FileSeek(&host->feature, offset);
  if (std::find(host->returned_paths.begin(), host->returned_paths.end(), path) ==
      host->returned_paths.end())
    host->returned_paths.push_back(path);
  return host->feature.name.c_str();
}

const uint8_t* ReadFeature(void* user, size_t* count) {
  OTFEXPORTER* host = Exporter(user);
  *count = 0;
  if (host->feature.stream == nullptr) return nullptr;
  *count = FileRead(&host->feature, kPieceSize, host->feature_buffer);
  return *count > 0 ? host->feature_buffer : nullptr;
}

void CloseFeature(void* user) {
  FileClose(&Exporter(user)->feature);
}

void AnonymousBlock(void*, const char*, size_t, uint32_t) {}

const char* GlyphAlias(void*, const char* name) {
  return name;
}

// The host's callbacks; the temporary-file slots stay empty, since Knotwork
// keeps everything in memory.
OTC_CALLBACKS CallbackTemplate(OTFEXPORTER* host) {
  OTC_CALLBACKS cb;
  cb.user = host;
  cb.fatal = HostFatal;
  cb.message = HostMessage;
  cb.allocate = Allocate;
  cb.reallocate = Reallocate;
  cb.release = Release;
  cb.source_name = SourceName;
  cb.read_source = ReadSource;
  cb.cff_buffer_name = CffBufferName;
  cb.write_cff_byte = WriteCffByte;
  cb.write_cff_bytes = WriteCffBytes;
  cb.cff_data_at = CffDataAt;
  cb.cff_more = CffMore;
  cb.begin_cff = BeginCff;
  cb.output_name = OutputName;
  cb.put_byte = PutByte;
  cb.write = WriteBytes;
  cb.tell = ExporterTell;
  cb.seek = ExporterSeek;
  cb.read_back = ReadBack;
  cb.open_feature = OpenFeature;
  cb.read_feature = ReadFeature;
  cb.close_feature = CloseFeature;
  cb.anon_block = AnonymousBlock;
  cb.resolve_glyph = nullptr;
  cb.glyph_alias = GlyphAlias;
  return cb;
}

// --- Font information ---

bool HasText(const OWNED_STRING& text) {
  return text.Get() != nullptr && text.Get()[0] != '\0';
}

// The nearest integer, halves going down, held to 16 bits.
int16_t ScaledValue(double r, double value) {
  const double rounded = std::ceil(r * value - 0.5);
  return int16_t(std::clamp(rounded, -32768.0, 32767.0));
}

// An unsigned 16-bit value scaled the same way, its 16 bits kept in the
// context's signed field.
int16_t ScaledUnsigned(double r, double value) {
  const double rounded = std::ceil(r * value - 0.5);
  return int16_t(uint16_t(std::clamp(rounded, 0.0, 65535.0)));
}

// The form otcAddName reads for the Unicode platforms: ASCII as it stands,
// every other unit and the backslash as "\XXXX". A zero unit ends the text.
std::string EscapeUnits(const char16_t* units, size_t count) {
  std::string out;
  for (size_t i = 0; i < count && units[i] != 0; ++i) {
    const char16_t unit = units[i];
    char form[6];
    if (unit < 0x80 && unit != '\\') {
      form[0] = char(unit);
      form[1] = '\0';
    } else {
      std::snprintf(form, sizeof form, "\\%04X", unsigned(unit));
    }
    if (out.size() + std::strlen(form) > kNameTextLimit) break;
    out += form;
  }
  // A text cut inside a surrogate pair loses the half that is left.
  if (out.size() >= 5 && out[out.size() - 5] == '\\') {
    const unsigned long last = std::strtoul(out.c_str() + out.size() - 4, nullptr, 16);
    if (last >= 0xD800 && last <= 0xDBFF) out.resize(out.size() - 5);
  }
  return out;
}

// The form for the other platforms: ASCII as it stands, every other byte and
// the backslash as "\XX". A zero byte ends the text.
std::string EscapeBytes(const std::string& bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto byte = uint8_t(c);
    if (byte == 0) break;
    char form[4];
    if (byte < 0x80 && byte != '\\') {
      form[0] = char(byte);
      form[1] = '\0';
    } else {
      std::snprintf(form, sizeof form, "\\%02X", unsigned(byte));
    }
    if (out.size() + std::strlen(form) > kNameTextLimit) break;
    out += form;
  }
  return out;
}

struct NAME_ENTRY {
  uint16_t platform, encoding, language, name_id;
  std::string text;  // escaped
};

// Replaces the entry with the same four identifiers in place, else appends.
void SetNameEntry(std::vector<NAME_ENTRY>& list, NAME_ENTRY entry) {
  for (NAME_ENTRY& e : list) {
    if (e.platform == entry.platform && e.encoding == entry.encoding &&
        e.language == entry.language && e.name_id == entry.name_id) {
      e.text = std::move(entry.text);
      return;
    }
  }
  list.push_back(std::move(entry));
}

// A record's UTF-16 text in the escaped form of its platform: the code page
// of the platform (Mac OS Roman for the Macintosh) for the 8-bit ones.
std::string EscapedRecordText(uint16_t platform, const char16_t* units, size_t count) {
  if (platform == 0 || platform == 3) return EscapeUnits(units, count);
  TTNameRecord record;
  record.platformID = platform;
  record.SetUnicode(units, count);
  record.ToText();
  return EscapeBytes(record.text);
}

int32_t NameMode(const FONT& font) {
  if (font.export_params && (font.export_flags & 1)) return font.export_params->TTEFontNames;
  EXPORT_PARAMS params;
  if (g_Options != nullptr) params.FromOptions(*g_Options);
  return params.TTEFontNames;
}

// The name records in the order they go to the compiler.
std::vector<NAME_ENTRY> NameEntries(const FONT& font, const std::string& family,
                                    const std::string& style, const std::string& full,
                                    const std::string& compact) {
  const FONTINFO& info = font.info;
  const int32_t mode = NameMode(font);
  std::vector<NAME_ENTRY> list;
  if (mode != 2) {
    std::vector<std::u16string> texts;  // the Unicode text of each Windows record
    // The font's texts are Windows 1252.
    auto set = [&](uint16_t id, const std::string& text) {
      const TTNameRecord windows(3, 1, kWindowsEnglish, id, text.c_str());
      SetNameEntry(list, {3, 1, kWindowsEnglish, id,
                          EscapeUnits(windows.unicode.data(), windows.unicode.size())});
      texts.push_back(windows.unicode);
    };
    auto set_if = [&](uint16_t id, const OWNED_STRING& text) {
      if (HasText(text)) set(id, text.Get());
    };
    set_if(0, info.copyright);
    set(16, HasText(info.pref_family_name) ? info.pref_family_name.Get() : family);
    set(17, HasText(info.pref_style_name) ? info.pref_style_name.Get() : style);
    set(1, family);
    set(2, style);
    set(3, HasText(info.tt_u_id) ? info.tt_u_id.Get() : "SERIVOX30:OTFEXPORT");
    set(4, full);
    set(5, HasText(info.tt_version) ? info.tt_version.Get()
           : HasText(info.version)  ? info.version.Get()
                                    : "");
    set(6, HasText(info.font_name) ? info.font_name.Get() : compact);
    set_if(7, info.trademark);
    set_if(9, info.designer);
    set_if(12, info.designer_url);
    set_if(10, info.notice);
    set_if(11, info.vendor_url);
    set_if(13, info.license);
    set_if(14, info.license_url);
    set_if(18, info.mac_compatible);
    set_if(19, info.sample_text);
    const size_t windows_count = list.size();
    for (size_t i = 0; i < windows_count; ++i) {
      const std::u16string& text = texts[i];
      list.push_back({1, 0, 0, list[i].name_id, EscapedRecordText(1, text.data(), text.size())});
    }
  }
  if (mode != 1) {
    const TTINFO& tt = font.ttinfo;
    for (int32_t i = 0; i < tt.name_records.count; ++i) {
      const FONTNAMERECORD* own = tt.name_records.data()[i];
      if (own == nullptr || own->text.empty()) continue;
      SetNameEntry(list, {own->platform_id, own->encoding_id, own->language_id, own->name_id,
                          EscapedRecordText(own->platform_id,
                                            reinterpret_cast<const char16_t*>(own->text.data()),
                                            own->Length())});
    }
  }
  return list;
}

void SetFontInfo(OTFEXPORTER* host, FONT* font) {
  OTC_CONTEXT* context = host->context;
  const FONTINFO& info = font->info;
  const TTINFO& tt = font->ttinfo;

  context->font_revision = FontRevisionFixed(info.version_major, info.version_minor);

  os2SetPanose(context, info.panose);
  os2SetFsType(context, uint16_t(tt.os2_fs_type));
  os2SetFamilyClass(context, int16_t(tt.os2_s_family_class));

  const std::string family = HasText(info.family_name) ? info.family_name.Get() : "Untitled";
  const std::string style = HasText(info.style_name) ? info.style_name.Get() : "Regular";
  const std::string full = HasText(info.full_name) ? info.full_name.Get() : family + style;

  // A font that is not bold gets 400 or 500, a bold one 600 or above.
  int weight = FindWeightCode(info.weight.Get());
  if (info.font_style & FONTINFO::kBold) {
    if (weight <= 9 || weight == kAllWeightsCode) weight = kBoldWeightCode;
  } else if (weight < 4 || weight > 9) {
    weight = kNormalWeightCode;
  }
  os2SetWeightClass(context, uint16_t(WeightCodeToClass(weight)));
  int width = FindWidthCode(style.c_str());
  // "All" or "any" is no width: the class would leave the table's range.
  if (width < 1 || width > 9) width = kMediumWidthCode;
  os2SetWidthClass(context, uint16_t(width));

  if (tt.unicode_ranges[0] != 0 || tt.unicode_ranges[1] != 0 || tt.unicode_ranges[2] != 0 ||
      tt.unicode_ranges[3] != 0)
    os2SetUnicodeRanges(context, tt.unicode_ranges);
  if (tt.os2_ul_code_page_range1 != 0 || tt.os2_ul_code_page_range2 != 0) {
    const uint32_t pages[2] = {tt.os2_ul_code_page_range1, tt.os2_ul_code_page_range2};
    os2SetCodePageRanges(context, pages);
  }

  // The TrueType values are kept in TrueType units.
  if (tt.head_units_per_em == 0) ExporterError(host, "units per em of the TrueType values is 0");
  const double r = double(info.upm) / double(tt.head_units_per_em);
  context->win_ascent = ScaledUnsigned(r, double(uint16_t(tt.os2_us_win_ascent)));
  context->win_descent = ScaledUnsigned(r, double(uint16_t(tt.os2_us_win_descent)));

  MASTERINFO blended;
  const MASTERINFO* master = &font->masters.masters[0];
  if (FontMasters(*font) > 1) master = font->masters.Blend(&blended, info.weight_vector);
  context->x_height = ClampToInt16(master->x_height);
  context->cap_height = ClampToInt16(master->cap_height);

  context->subscript_x_size = ScaledValue(r, tt.os2_y_subscript_x_size);
  context->subscript_y_size = ScaledValue(r, tt.os2_y_subscript_y_size);
  context->subscript_x_offset = ScaledValue(r, tt.os2_y_subscript_x_offset);
  context->subscript_y_offset = ScaledValue(r, tt.os2_y_subscript_y_offset);
  context->superscript_x_size = ScaledValue(r, tt.os2_y_superscript_x_size);
  context->superscript_y_size = ScaledValue(r, tt.os2_y_superscript_y_size);
  context->superscript_x_offset = ScaledValue(r, tt.os2_y_superscript_x_offset);
  context->superscript_y_offset = ScaledValue(r, tt.os2_y_superscript_y_offset);
  context->strikeout_size = ScaledValue(r, tt.os2_y_strikeout_size);
  context->strikeout_position = ScaledValue(r, tt.os2_y_strikeout_position);

  // The font's vendor replaces the one the Notice suggested, even when empty.
  std::memset(host->vendor, 0, sizeof host->vendor);
  std::memcpy(host->vendor, info.vendor, sizeof info.vendor);
  context->vendor = host->vendor;

  const double angle = std::isfinite(info.italic_angle) ? info.italic_angle * 65536.0 : 0.0;
  context->italic_angle = int32_t(std::clamp(angle, -2147483648.0, 2147483647.0));
  // The compiler takes the underline's centre, as the CFF gives it, and
  // writes post's top from it; the font holds the centre too.
  context->underline_position = info.underline_position;
  context->underline_thickness = info.underline_thickness;

  context->typo_ascender = ScaledValue(r, tt.os2_s_typo_ascender);
  context->typo_descender = ScaledValue(r, tt.os2_s_typo_descender);
  context->typo_line_gap = ScaledValue(r, tt.os2_s_typo_line_gap);

  otcIndexCffGlyphs(context);

  // Every Unicode value of a named glyph the CFF holds; a later glyph takes
  // a value from an earlier one.
  auto* map = static_cast<uint16_t*>(otcAllocate(context, 65536 * sizeof(uint16_t)));
  std::fill_n(map, 65536, uint16_t(0xFFFF));
  context->unicode_map = map;
  for (int32_t i = 0; i < font->GlyphCount(); ++i) {
    const GLYPH* glyph = font->glyphs.data()[i];
    if (glyph == nullptr || glyph->Name() == nullptr || glyph->UnicodeCount() == 0) continue;
    const uint16_t index = otcGlyphIndexByName(context, glyph->Name());
    if (index == 0xFFFF) continue;
    for (int k = 0; k < glyph->UnicodeCount(); ++k) {
      const uint16_t value = glyph->GetUnicode(k);
      if (value != 0xFFFF) map[value] = index;  // 0xFFFF marks an empty entry
    }
  }

  if (!HasText(info.family_name)) ExporterError(host, "Family name is not defined");

  // A PostScript name: no spaces, controls or bytes past ASCII.
  std::string compact = family;
  std::erase_if(compact, [](char c) { return static_cast<signed char>(c) <= 0x20; });

  for (const NAME_ENTRY& entry : NameEntries(*font, family, style, full, compact)) {
    if (otcAddName(context, entry.platform, entry.encoding, entry.language, entry.name_id,
                   entry.text.c_str()) != 0) {
      const std::string text = "name record left out: its text is malformed (platform " +
                               std::to_string(entry.platform) + ", encoding " +
                               std::to_string(entry.encoding) + ", language " +
                               std::to_string(entry.language) + ", name ID " +
                               std::to_string(entry.name_id) + ")";
      HostMessage(host, kOtcWarning, text.c_str());
    }
  }

  OTC_FONT_DESCRIPTION description{};
  description.flags = kOtcStandardEncodingVector;
  if (info.font_style & FONTINFO::kItalic) description.flags |= kOtcItalic;
  if (info.font_style & FONTINFO::kBold) description.flags |= kOtcBold;
  description.encoding = g_Win1252GlyphNames;
  OTC_WIN_INFO windows{};
  windows.kern_name_count = 0;
  windows.style_class = 0;
  windows.charset = 0;
  windows.default_char = 32;
  windows.break_char = 32;
  otcSetFontDescription(context, &description, &windows, &host->mac_info);
}

// The Type 1 path with its extension replaced by ".otf".
std::string DefaultOutputPath(const std::string& type1_path) {
  const size_t slash = type1_path.rfind('/');
  const size_t dot = type1_path.rfind('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
    return type1_path.substr(0, dot) + ".otf";
  return type1_path + ".otf";
}

void Generate(OTFEXPORTER* host, int options, FONT* font, const char* type1_path,
              const char* output_path, const char* feature_path) {
  if (font == nullptr || type1_path == nullptr) ExporterError(host, "no font to generate");

  // The Type 1 program, converted to CFF on the way in.
  const std::string source_path = type1_path;
  FileOpen(&host->source, host, source_path, "rb");
  uint8_t head[2] = {};
  if (FileRead(&host->source, 2, head) != 2 || head[0] != 0x80 || head[1] != 0x01)
    ExporterError(host, "unknown file type [%s]\n", source_path.c_str());
  FileSeek(&host->source, 0);
  host->source_reader = ReadPfbSegment;
  host->segment_remainder = 0;
  host->source_ended = false;
  host->cff.clear();
  host->cff_cursor = 0;
  host->cff_announced = false;
  host->cff_value = 0;
  int flags = 0;
  otcReadFontInfo(host->context, options, &flags);
  FileClose(&host->source);
  host->source_reader = nullptr;

  host->feature_path = feature_path;
  host->feature_folder = feature_path != nullptr ? FeatureFolderOf(feature_path) : "./";
  host->returned_paths.clear();
  host->mac_info = OTC_MAC_INFO{};

  SetFontInfo(host, font);

  const std::string output =
      output_path != nullptr ? std::string(output_path) : DefaultOutputPath(source_path);
  // A fatal error leaves by the thrown 1, which the save routine lets pass
  // after removing its file.
  errno = 0;
  const bool written = WriteFileReplacing(output, [host, &output](const std::string& temporary) {
    FileOpen(&host->output, host, temporary, "w+b");
    // Messages name the file the user asked for.
    host->output.name = output;
    otcBuildFont(host->context);
    FileClose(&host->output);
    return true;
  });
  if (!written) {
    host->output.name = output;
    FileError(&host->output, errno != 0 ? std::strerror(errno)
                                        : "the new file could not take the place of the old");
  }
}

// Closes whatever an abandoned generation left open.
void CloseAll(OTFEXPORTER* host) {
  CloseQuietly(&host->source);
  CloseQuietly(&host->feature);
  CloseQuietly(&host->output);
  host->source_reader = nullptr;
}

}  // namespace

OTFEXPORTER* OTFExporterNew(const char* include_folder) {
  auto* host = new (std::nothrow) OTFEXPORTER;
  if (host == nullptr) throw 1;
  host->callbacks = CallbackTemplate(host);
  host->include_folder = include_folder;
  host->source.host = host->output.host = host->feature.host = host;
  try {
    host->context = otcNew(&host->callbacks);
  } catch (...) {
    delete host;
    throw 1;
  }
  return host;
}

void OTFExporterGenerate(OTFEXPORTER* host, int options, OTC_MESSAGE_FUNCTION message, FONT* font,
                         const char* type1_path, const char* output_path,
                         const char* feature_path) {
  if (host == nullptr) throw 1;
  host->message = message;
  bool out_of_memory = false;
  try {
    Generate(host, options, font, type1_path, output_path, feature_path);
    return;
  } catch (const std::bad_alloc&) {
    // The host's own texts and lists, which the slots do not allocate.
    out_of_memory = true;
  } catch (...) {
  }
  CloseAll(host);
  if (out_of_memory) {
    // Said after the cleanup: the caller's function may fail too while
    // memory is short.
    try {
      HostMessage(host, kOtcFatal, "out of memory");
    } catch (...) {
    }
  }
  throw 1;
}

void OTFExporterFree(OTFEXPORTER* host) {
  if (host == nullptr) return;
  CloseAll(host);
  if (host->context != nullptr) otcFree(host->context);
  delete host;
}

const OTC_CALLBACKS* OTFExporterCallbacks(const OTFEXPORTER* host) {
  return host != nullptr ? &host->callbacks : nullptr;
}
