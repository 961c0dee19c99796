// Fonts for the tests of the native font file, built with the model alone: a
// font that uses every part the file carries (one, two or four masters), a
// font with empty slots between its glyphs, and a font whose glyph shows its
// mask in place of its outline.
//
// The fonts are built in the form a read leaves them in, so that one write
// and one read give the same font back: no empty slots after the last glyph,
// no curve node directly after an off-curve node, components and kerning that
// name glyphs of the font, a blend the design space maps onto itself, stems
// that match master 0's stem snaps and carry names, a nonzero style, per-size
// zone records inside the zone count, and values that fit their records
// (16-bit fields, weights that survive the file's fixed-point form).
//
// Plain C++ (no test framework), so that the fuzz seed writer can use it too.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/components.h"
#include "model/contour.h"
#include "model/encoding.h"
#include "model/export_params.h"
#include "model/font.h"
#include "model/glyph.h"
#include "model/guides.h"
#include "model/hints.h"
#include "model/image.h"
#include "model/mmspace.h"
#include "model/ot_data.h"
#include "model/otglyphinfo.h"
#include "model/ttinfo.h"

namespace fixtures {

// Appends a node whose point k on master m lies at (x + 40k + 9m, y - 30k + 5m).
inline void AppendVfbNode(CONTOUR& c, uint16_t header, int x, int y) {
  NODE_BUFFER b;
  b.node.header = header;
  for (int k = 0; k < (header & 0x0F); ++k)
    for (int m = 0; m < c.Masters(); ++m)
      b.node.SetPoint(k, SPOINT::Wrap(x + 40 * k + 9 * m, y - 30 * k + 5 * m), m, c.Masters());
  c.AppendNode(&b.node);
}

// A closed square of four nodes.
inline void AppendVfbSquare(CONTOUR& c, int x, int y, int size) {
  AppendVfbNode(c, nMOVE, x, y);
  AppendVfbNode(c, nLINE, x + size, y);
  AppendVfbNode(c, nLINE, x + size, y + size);
  AppendVfbNode(c, nLINE, x, y + size);
}

// One slot of a value per master: (position + 4m, width + m).
inline std::vector<SHINT> VfbValueSlot(int masters, int position, int width) {
  std::vector<SHINT> slot;
  for (int m = 0; m < masters; ++m)
    slot.emplace_back(int16_t(position + 4 * m), int16_t(width + m));
  return slot;
}

// A glyph of the given masters named `name`, an outline of a square and a
// quadratic bowl, widths 500 + 20m.
inline GLYPH* MakeVfbGlyph(int masters, const char* name) {
  auto* g = new GLYPH(masters);
  g->SetName(name);
  AppendVfbSquare(*g, 50, 0, 300);
  AppendVfbNode(*g, nMOVE, 400, 100);
  AppendVfbNode(*g, nOFF, 450, 300);
  AppendVfbNode(*g, nOFF | nSMOOTH, 550, 320);
  AppendVfbNode(*g, nLINE, 600, 100);
  AppendVfbNode(*g, nCURVE | nSMOOTH, 500, 0);
  for (int m = 0; m < masters; ++m) {
    g->SetWidth(m, int16_t(500 + 20 * m));
    g->SetHeight(m, int16_t(m == 0 ? 0 : 1000));
  }
  return g;
}

inline void FillVfbImage(IMAGE& image, int32_t w, int32_t h, int salt) {
  image.Create(w, h);
  for (int32_t k = 0; k < image.dataSize; ++k)
    image.bits[k] = uint8_t((k * 37 + salt) & 0xFF);
}

// A glyph with every part a glyph record carries.
inline GLYPH* MakeVfbFullGlyph(int masters, const char* name) {
  GLYPH* g = MakeVfbGlyph(masters, name);
  g->AddUnicode(0x41);
  g->AddUnicode(0x391);

  g->hints = std::make_unique<HINTSET>(masters);
  g->hints->hhints.Append(VfbValueSlot(masters, 0, -21).data(), 1);
  g->hints->hhints.Append(VfbValueSlot(masters, 300, 40).data(), 1);
  g->hints->vhints.Append(VfbValueSlot(masters, 50, 80).data(), 1);
  const REPLACERECORD records[] = {{1, 0}, {2, 0}, {255, 4}, {1, 1}, {2, 0}};
  g->hints->replaceTable.Append(records, 5);
  g->hints->hlinks = std::make_unique<EXARRAY<HLINK>>();
  const HLINK hlink(0, 3);
  g->hints->hlinks->Append(&hlink, 1);
  g->hints->vlinks = std::make_unique<EXARRAY<HLINK>>();
  const HLINK vlinks[] = {{1, 4}, {5, HLINK::kTopGhost}};
  g->hints->vlinks->Append(vlinks, 2);

  g->guides = std::make_unique<GUIDESET>(masters);
  g->guides->hguides.Append(VfbValueSlot(masters, 700, 0).data(), 1);
  g->guides->vguides.Append(VfbValueSlot(masters, 250, 1200).data(), 1);

  g->otData = std::make_unique<OTGLYPHINFO>();
  g->otData->type = OTGLYPHINFO::kLigature;
  OTANCHOR& top = g->otData->anchors[0];
  top.SetName("top");
  top.x.value = 250;
  top.y.value = 700;
  top.y.point = 2;
  top.mark = 0;
  top.data = 77;
  OTANCHOR& bottom = g->otData->anchors[1];
  bottom.SetName("_bottom");
  bottom.x.value = -15;
  bottom.mark = 3;
  bottom.data = -400000;
  g->otData->carets[0].value = 260;
  const int16_t extra[] = {3, 1, 4};
  g->otData->extraList.Append(extra, 3);

  g->mask = std::make_unique<CONTOUR>(masters);
  AppendVfbSquare(*g->mask, -20, -20, 560);
  g->maskWeights = WEIGHTVECTOR(masters);
  for (int m = 0; m < masters; ++m)
    g->maskWeights.x[m] = g->maskWeights.y[m] =
        m == 0 ? 0.5 : 0.125;  // exact in the file's fixed point
  g->maskWidth = 640;

  FillVfbImage(g->image, 40, 30, 5);
  g->imageBox = SRECT{-10, -200, 590, 800};
  GLYPHBITMAP& small = g->bitmaps[0];
  small.ppm = 12;
  small.x = -1;
  small.y = 9;
  small.aux1 = 4;
  small.aux2 = -6;
  small.image = std::make_unique<IMAGE>();
  FillVfbImage(*small.image, 7, 9, 1);
  GLYPHBITMAP& large = g->bitmaps[1];
  large.ppm = 48;
  large.image = std::make_unique<IMAGE>();
  FillVfbImage(*large.image, 27, 33, 2);

  g->ttData = std::make_unique<TTGLYPHDATA>();
  TTGLYPHDATA& tt = *g->ttData;
  tt.advance_width = 500;
  tt.left_side_bearing = 50;
  tt.advance_height = 1000;
  tt.top_side_bearing = 300;
  tt.y_pels = 11;
  tt.bounding_box = SRECT{50, 0, 600, 320};
  tt.number_of_contours = 2;
  tt.end_points = {3, 8};
  tt.points = {{1, 50, 0},    {1, 350, 0},   {1, 350, 300}, {1, 50, 300}, {1, 400, 100},
               {0, 450, 300}, {0, 550, 320}, {1, 600, 100}, {1, 500, 0}};
  tt.instructions = {0xB0, 0x05, 0x2F, 0x01, 0x2E};
  tt.hdmx = {8, 9, 10};
  g->hintingProgram = {0x01, 0x00, 0x07, 0x80, 0xFF, 0x10, 0x22};

  g->SetNote("Drawn from the 1932 specimen.\nSecond line.");
  g->customData = {0x00, 0xFF, 0x10, 0x7F};
  g->SetSketchData({{10, 20, 1}, {-300, 4000, 65535}});
  g->flags = GLYPH::kDefaultFlags | 0x100;
  g->mark = 0x2A;
  return g;
}

// The stem of a TrueType stem table that stands for snap value `width`.
inline TTINFO_STEMRECORD MakeVfbStem(int32_t width, int32_t upm, const char* name) {
  TTINFO_STEMRECORD stem(width, upm);
  std::snprintf(stem.name, sizeof stem.name, "%s", name);
  return stem;
}

inline void FillVfbMaster(MASTERINFO& mi, int m) {
  mi.font_matrix[0] = 0.001 + 0.0005 * m;
  mi.font_matrix[2] = 0.25;
  mi.font_matrix[4] = -3.5;
  mi.force_bold = m % 2;
  const int32_t blues[] = {-15, 0, 700, 715};
  for (int k = 0; k < 4; ++k)
    mi.blue_values[k] = blues[k] + 3 * m;
  mi.other_blues[0] = -215 - m;
  mi.other_blues[1] = -200;
  mi.family_blues[0] = -14;
  mi.family_blues[1] = 1;
  mi.family_other_blues[0] = -210;
  mi.family_other_blues[1] = -199;
  mi.blue_scale = 0.0625;
  mi.blue_shift = 9 + m;
  mi.blue_fuzz = 0;
  mi.std_hw = 60 + m;
  mi.stem_width = 82 + m;
  mi.stem_snap_h[0] = 60 + m;
  mi.stem_snap_h[1] = 66;
  mi.stem_snap_v[0] = 82 + m;
  mi.stem_snap_v[1] = 90;
  mi.stem_snap_v[2] = 104;
  mi.font_bbox = SRECT{int16_t(-50 - m), -250, 1200, int16_t(950 + m)};
  mi.avg_width = 480 + m;
  mi.max_width = 1180;
  mi.default_width = 510 + m;
  mi.ascender = 720 + m;
  mi.descender = -230;
  mi.x_height = 480;
  mi.cap_height = 690 - m;
}

// Every font-level part the file carries. `axes` 0, 1 or 2 gives 1, 2 or 4
// masters; the glyphs are:
//   0 "A"        every glyph part, kerning with 1 and 2
//   1 "Aring"    an outline and components made of 0 and 2
//   2 "ring"     an outline and nothing else
//   3 "a.longalternate"  a long name, one Unicode value, a note
inline std::unique_ptr<FONT> MakeVfbFullFont(int axes) {
  auto font = std::make_unique<FONT>(1);
  FONT& f = *font;
  MMSPACE& space = *f.mm_space;
  const char* axisNames[] = {"Weight", "Width"};
  for (int a = 0; a < axes && a < 2; ++a)
    space.AddAxis(axisNames[a]);
  const int masters = space.master_count;
  if (axes >= 1) {
    // A bent design map and axis graph, so that the blend is not the identity.
    space.design_map_count[0] = 3;
    space.design_map[0][0] = {100.0, 0.0};
    space.design_map[0][1] = {400.0, 0.5};
    space.design_map[0][2] = {900.0, 1.0};
    space.axes[0]->graph.RemoveAll();
    const IPOINT graph[] = {{0, 0}, {500, 400}, {1000, 1000}};
    space.axes[0]->graph.Append(graph, 3);
    MM_INSTANCE bold;
    bold.position[0] = 900.0;
    bold.position[1] = 250.0;
    f.instances.Append(&bold, 1);
    MM_INSTANCE light;
    light.position[0] = 100.5;
    f.instances.Append(&light, 1);
    AXIS_RECORD record;
    for (int k = 0; k < 18; ++k)
      record.bytes[k] = uint8_t(k * 13);
    record.bytes[0] = 0;
    f.axis_records.Append(&record, 1);
  }
  // The blend of the design position (650, 500), whose weights are exact in
  // binary and map back onto the same position.
  const double position[MMSPACE::kMaxAxes] = {650.0, 500.0, 0.0, 0.0};
  space.GetWeightVector(position, f.info.weight_vector);

  FONTINFO& info = f.info;
  SetString(&info.font_name, "SerivoxTest-BoldItalic");
  SetString(&info.full_name, "Serivox Test Bold Italic");
  SetString(&info.family_name, "Serivox Test");
  SetString(&info.style_name, "Bold Italic");
  SetString(&info.menu_name, "SerivoxTest");
  SetString(&info.weight, "Bold");
  SetString(&info.width, "Normal");
  SetString(&info.version, "002.005");
  SetString(&info.notice, "A test font of the native file.");
  SetString(&info.copyright, "Copyright (c) 2024 Nobody.");
  SetString(&info.trademark, "No mark.");
  SetString(&info.source, "vfb fixtures");
  SetString(&info.pref_family_name, "Serivox Test Family");
  SetString(&info.pref_style_name, "Bold It");
  SetString(&info.mac_compatible, "Serivox Test BoldIt");
  SetString(&info.license, "Free for tests.");
  SetString(&info.license_url, "https://example.org/license");
  SetString(&info.designer, "A. Designer");
  SetString(&info.designer_url, "https://example.org/designer");
  SetString(&info.vendor_url, "https://example.org/");
  SetString(&info.tt_version, "Version 2.005");
  SetString(&info.tt_u_id, "SRVX: Serivox Test: 2024");
  SetString(&info.pcl_chars_set, "10U");
  SetString(&f.further_name, "Serivox Test BdIt");
  info.unique_id = 4123456;
  info.xuid[0] = 6;
  info.xuid[1] = -7;
  info.xuid[2] = 123456789;
  info.xuid_num = 3;
  info.version_major = 2;
  info.version_minor = 5;
  info.year = 2024;
  std::memcpy(info.vendor, "SRVX", 4);
  info.font_style = FONTINFO::kBold | FONTINFO::kItalic;
  info.is_fixed_pitch = 1;
  info.italic_angle = -12.5;
  info.slant_angle = -11.25;
  info.underline_position = -120;
  info.underline_thickness = 60;
  info.ms_charset = 2;
  info.upm = 1000;
  const uint8_t panose[10] = {2, 11, 8, 3, 4, 5, 2, 9, 2, 4};
  std::memcpy(info.panose, panose, 10);
  info.blue_values_num = 4;
  info.other_blues_num = 2;
  info.family_blues_num = 2;
  info.family_other_blues_num = 2;
  info.stem_snap_h_num = 2;
  info.stem_snap_v_num = 3;
  // The file keeps the low 16 bits of these ids and a read lays them over a
  // new font's -1, so only values whose high half is all ones come back.
  info.pcl_id = -7;
  info.vp_id = -9;
  info.ms_id = 6;

  for (int m = 0; m < masters; ++m)
    FillVfbMaster(f.masters.masters[m], m);

  TTINFO& tt = f.ttinfo;
  tt.max_zones = 2;
  tt.max_twilight_points = 16;
  tt.max_storage = 64;
  tt.max_function_defs = 12;
  tt.max_instruction_defs = 1;
  tt.max_stack_elements = 256;
  tt.head_flags = 0x0001000B;
  tt.head_units_per_em = 1000;
  tt.head_mac_style = 3;
  tt.head_lowest_rec_ppem = 9;
  tt.head_font_direction_hint = -2;
  tt.head_creation[0] = 0xC0FFEE01;
  tt.head_creation[1] = 1;
  tt.os2_us_weight_class = 700;
  tt.os2_us_width_class = 5;
  tt.os2_fs_type = 8;
  tt.os2_y_subscript_x_size = 650;
  tt.os2_y_subscript_y_size = 600;
  tt.os2_y_subscript_x_offset = -10;
  tt.os2_y_subscript_y_offset = 75;
  tt.os2_y_superscript_x_size = 651;
  tt.os2_y_superscript_y_size = 601;
  tt.os2_y_superscript_x_offset = 11;
  tt.os2_y_superscript_y_offset = 350;
  tt.os2_y_strikeout_size = 50;
  tt.os2_y_strikeout_position = 259;
  tt.os2_s_family_class = 0x0805;
  tt.os2_ul_code_page_range1 = 0x80000001;
  tt.os2_ul_code_page_range2 = 0x00010000;
  tt.unicode_ranges[0] = 0x00000007;
  tt.unicode_ranges[1] = 0x80000000;
  tt.unicode_ranges[2] = 0;
  tt.unicode_ranges[3] = 0x12345678;
  for (int k = 0; k < 10; ++k)
    tt.reserved[k] = uint8_t(k + 1);
  tt.os2_s_typo_ascender = 750;
  tt.os2_s_typo_descender = -250;
  tt.os2_s_typo_line_gap = 90;
  tt.os2_fs_selection = 0x21;
  tt.os2_us_win_ascent = 960;
  tt.os2_us_win_descent = 270;
  tt.hhea_ascender = 940;
  tt.hhea_descender = -260;
  tt.hhea_line_gap = 67;
  tt.hinting_compiler_params[0] = 1;
  tt.hinting_compiler_params[1] = 0xFFFF;
  tt.hinting_compiler_params[2] = 300;
  tt.hdmx = {9, 10, 11, 12, 16, 24};
  tt.hdmx_sizes2 = {13, 14};
  tt.prep = {0xB0, 0x01, 0x8D};
  tt.fpgm = {0xB0, 0x00, 0x2C, 0x2D};
  tt.cvt = {0x00, 0x10, 0xFF, 0xF0};
  tt.gasp = {{8, 2}, {0xFFFF, 3}};
  tt.vdmx = {{12, 10, -3}, {24, 20, -6}};
  const MASTERINFO& master0 = f.masters.masters[0];
  for (int i = 0; i < info.stem_snap_h_num; ++i) {
    const TTINFO_STEMRECORD stem =
        MakeVfbStem(master0.stem_snap_h[i], info.upm, i ? "Y: thin" : "Y: bar");
    tt.hstem_data.Append(&stem, 1);
  }
  for (int i = 0; i < info.stem_snap_v_num; ++i) {
    const TTINFO_STEMRECORD stem = MakeVfbStem(master0.stem_snap_v[i], info.upm, "X: stem");
    tt.vstem_data.Append(&stem, 1);
  }
  // A stem beyond the snap count keeps what it has, even without a name.
  const TTINFO_STEMRECORD extra = MakeVfbStem(150, info.upm, "");
  tt.vstem_data.Append(&extra, 1);
  // Zones: (4 + 2) / 2 = 3, so zone indexes 0 to 2.
  const PPMRECORD ppm[] = {{0, 12, 1}, {2, 20, -1}, {1, 9, 2}};
  tt.ppm_records.Append(ppm, 3);
  tt.SetNameRecord(3, 1, 1033, 1, "Serivox Test");
  tt.SetNameRecord(1, 0, 0, 4, "Serivox Test \\A9 Bold");

  f.pclt.font_number = 0x80000007;
  f.pclt.pitch = 250;
  f.pclt.x_height = 480;
  f.pclt.style = 0x0101;
  f.pclt.type_family = 0x4000;
  f.pclt.cap_height = 690;
  f.pclt.symbol_set = 0x155;
  std::memcpy(f.pclt.typeface, "Serivox Test BdI", 16);
  std::memcpy(f.pclt.character_complement, "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFE", 8);
  std::memcpy(f.pclt.file_name, "SRVXBI", 6);
  f.pclt.stroke_weight = 3;
  f.pclt.width_type = 0xFE;
  f.pclt.serif_style = 0x41;
  f.pcl_option = -5;

  f.customdata = {1, 2, 3, 0, 250};
  TT_CUSTOM_TABLE table;
  table.tag = 0x4D455441;  // META
  table.data = {0, 1, 0, 0, 9, 9};
  f.truetypetables.push_back(table);
  TT_CUSTOM_TABLE emptyTable;
  emptyTable.tag = 0x7A65726F;
  f.truetypetables.push_back(emptyTable);
  f.ot_data = std::make_unique<OT_DATA>();
  // As the editors and the reader keep them: the source part and each block
  // on their own, with "\r\n" line ends.
  f.ot_data->sourceText = OWNED_STRING("@lc = [f i];\r\n");
  {
    OT_FEATURE_INFO* liga =
        new OT_FEATURE_INFO("liga", "feature liga {\r\n  sub f i by fi;\r\n} liga;\r\n");
    f.ot_data->featureInfos.Append(&liga, 1);
  }
  f.classes.emplace_back("@upper = [A Aring];");
  f.classes.emplace_back("@marks = [ring];");
  const int32_t collection[] = {2, 0, 3};
  f.collection.Append(collection, 3);

  // The whole encoding is named, as a read of only the named codes would
  // leave the font's own default names at the others.
  f.encoding->Clear();
  f.encoding->SetName(0x41, "A");
  f.encoding->SetName(0xC5, "Aring");
  f.encoding->SetName(0x2DA, "ring");
  f.encoding->FillEmptySlots();
  f.custom_encoding = std::make_unique<ENCODING>();
  f.custom_encoding->SetName(0x20, "space");
  f.custom_encoding->SetName(0x61, "a.longalternate");
  f.encoding_id = 3;

  f.guides = std::make_unique<GUIDESET>(masters);
  f.guides->hguides.Append(VfbValueSlot(masters, 640, 0).data(), 1);
  f.guides->vguides.Append(VfbValueSlot(masters, 75, -300).data(), 1);
  f.guides->vguides.Append(VfbValueSlot(masters, 925, 0).data(), 1);
  f.mask = std::make_unique<CONTOUR>(masters);
  AppendVfbSquare(*f.mask, 0, -250, 1000);
  SetString(&f.default_glyph, "ring");
  f.export_params = std::make_unique<EXPORT_PARAMS>();
  f.export_params->FitAscender = 950;
  f.export_params->TTEHint = 0;
  f.export_params->AutohintingHRatio = 2.5;
  f.export_flags = 3;

  GLYPH* a = MakeVfbFullGlyph(masters, "A");
  GLYPH* aring = MakeVfbGlyph(masters, "Aring");
  AppendVfbSquare(*aring, 200, 750, 100);
  aring->AddUnicode(0xC5);
  aring->components = std::make_unique<EXARRAY<SEACDATA>>();
  for (int i = 0; i < 2; ++i) {
    SEACDATA c;
    c.index = i == 0 ? 0 : 2;
    for (int m = 0; m < masters; ++m) {
      c.delta[m] = SPOINT::Wrap(15 * i + m, 720 * i - 2 * m);
      c.scale[m] = {i ? 0.75 : 1.0, 1.0 + 0.125 * m};
    }
    aring->components->Append(&c, 1);
  }
  GLYPH* ring = MakeVfbGlyph(masters, "ring");
  GLYPH* alternate = MakeVfbGlyph(masters, "a.longalternate");
  alternate->AddUnicode(0xE000);
  alternate->SetNote("ss01");
  for (GLYPH* g : {a, aring, ring, alternate})
    f.glyphs.Append(&g, 1);
  for (int m = 0; m < masters; ++m) {
    a->SetKerningPair(1, int16_t(-40 - m), m, 0, 0);
    a->SetKerningPair(2, int16_t(15 + 2 * m), m, 0, 0);
    ring->SetKerningPair(0, int16_t(-7), m, 0, 0);
  }
  return font;
}

// A one-master font of five slots with empty slots 1 and 3 between glyphs.
inline std::unique_ptr<FONT> MakeVfbGappedFont() {
  auto font = std::make_unique<FONT>(1);
  GLYPH* glyphs[] = {MakeVfbGlyph(1, "zero"), nullptr, MakeVfbGlyph(1, "two"), nullptr,
                     MakeVfbGlyph(1, "four")};
  glyphs[4]->SetKerningPair(2, -30, 0, 1, 0);
  font->glyphs.Append(glyphs, 5);
  font->info.stem_snap_v_num = 0;
  font->info.stem_snap_h_num = 0;
  return font;
}

// A one-master font whose glyph 0 has a mask; with `swapped` the glyph shows
// the mask in place of its outline.
inline std::unique_ptr<FONT> MakeVfbMaskFont(bool swapped) {
  auto font = std::make_unique<FONT>(1);
  GLYPH* g = MakeVfbGlyph(1, "swapped");
  g->mask = std::make_unique<CONTOUR>(1);
  AppendVfbSquare(*g->mask, 0, 0, 80);
  AppendVfbNode(*g->mask, nMOVE, 120, 120);
  AppendVfbNode(*g->mask, nLINE, 160, 120);
  g->maskWidth = 333;
  if (swapped) g->SwapMask();
  font->glyphs.Append(&g, 1);
  return font;
}

}  // namespace fixtures
