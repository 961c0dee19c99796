// The record tags of the native font file and of its older form, in one
// table: every reader and writer of the file names its records from here. A
// tag keeps one name wherever it occurs (1231 ends a glyph group as well as an
// older glyph).
#pragma once

#include <cstdint>

namespace vfb {

// ---- framing ----
constexpr uint16_t kOpen = 1;       // opens a file (marker)
constexpr uint16_t kEndOfFile = 2;  // ends the file (marker)
constexpr uint16_t kOpenFont = 4;   // opens the font data (marker)
constexpr uint16_t kEndOfFont = 5;  // ends the font data (marker)

// ---- blocks: a marker opens each, another closes it ----
constexpr uint16_t kFontInfoBlock = 257;
constexpr uint16_t kFontInfoEnd = 513;
constexpr uint16_t kEncodingBlock = 262;
constexpr uint16_t kSecondEncodingBlock = 268;  // the second font's encoding
constexpr uint16_t kEncodingEnd = 518;
constexpr uint16_t kMultipleMasterBlock = 271;
constexpr uint16_t kMultipleMasterEnd = 527;
constexpr uint16_t kKerningBlock = 272;  // older kerning, read only
constexpr uint16_t kKerningEnd = 528;

// ---- font information (257 ... 513) ----
constexpr uint16_t kFontName = 1026;
constexpr uint16_t kMasterCount = 1503;
constexpr uint16_t kBlendWeights = 1517;
constexpr uint16_t kUniqueId = 1044;
constexpr uint16_t kVersion = 1046;
constexpr uint16_t kNotice = 1038;
constexpr uint16_t kFullName = 1025;
constexpr uint16_t kFamilyName = 1027;
constexpr uint16_t kPrefFamilyName = 1024;
constexpr uint16_t kMenuName = 1056;
constexpr uint16_t kWeight = 1028;
constexpr uint16_t kWidth = 1065;
constexpr uint16_t kLicense = 1069;
constexpr uint16_t kLicenseUrl = 1070;
constexpr uint16_t kCopyright = 1037;
constexpr uint16_t kTrademark = 1061;
constexpr uint16_t kDesigner = 1062;
constexpr uint16_t kDesignerUrl = 1063;
constexpr uint16_t kVendorUrl = 1064;
constexpr uint16_t kSource = 1039;
constexpr uint16_t kIsFixedPitch = 1034;
constexpr uint16_t kItalicAngle = 1029;
constexpr uint16_t kSlantAngle = 1047;
constexpr uint16_t kUnderlinePosition = 1030;
constexpr uint16_t kUnderlineThickness = 1031;
constexpr uint16_t kMsCharset = 1054;
constexpr uint16_t kPanose = 1118;
constexpr uint16_t kTTVersion = 1128;
constexpr uint16_t kTTUniqueId = 1129;
constexpr uint16_t kStyleName = 1127;
constexpr uint16_t kPrefStyleName = 1137;
constexpr uint16_t kMacCompatible = 1139;
constexpr uint16_t kFurtherName = 1140;
constexpr uint16_t kVendor = 1121;
constexpr uint16_t kXuid = 1133;
constexpr uint16_t kXuidCount = 1134;
constexpr uint16_t kYear = 1132;
constexpr uint16_t kVersionMajor = 1130;
constexpr uint16_t kVersionMinor = 1131;
constexpr uint16_t kUpm = 1135;
constexpr uint16_t kCollection = 1068;
constexpr uint16_t kBlueValuesCount = 1530;
constexpr uint16_t kOtherBluesCount = 1531;
constexpr uint16_t kFamilyBluesCount = 1532;
constexpr uint16_t kFamilyOtherBluesCount = 1533;
constexpr uint16_t kStemSnapHCount = 1534;
constexpr uint16_t kStemSnapVCount = 1535;
constexpr uint16_t kFontStyle = 1267;
constexpr uint16_t kPclId = 1057;
constexpr uint16_t kVpId = 1058;
constexpr uint16_t kMsId = 1060;
constexpr uint16_t kPclCharsSet = 1059;
constexpr uint16_t kCvt = 1261;
constexpr uint16_t kPrep = 1262;
constexpr uint16_t kFpgm = 1263;
constexpr uint16_t kGasp = 1265;
constexpr uint16_t kTrueTypeTables = 1264;
constexpr uint16_t kVdmx = 1271;
constexpr uint16_t kHheaLineGap = 1270;
constexpr uint16_t kHheaAscender = 1278;
constexpr uint16_t kHheaDescender = 1279;
constexpr uint16_t kStemThresholds = 1268;
constexpr uint16_t kStemWidths = 1269;
constexpr uint16_t kUnicodeRanges = 2021;
constexpr uint16_t kCompilerParam1 = 1272;
constexpr uint16_t kCompilerParam2 = 1274;
constexpr uint16_t kCompilerParam3 = 1275;
constexpr uint16_t kPPMRecords = 1273;
constexpr uint16_t kNameRecords = 1138;
constexpr uint16_t kPcl = 1136;
constexpr uint16_t kPclOption = 2022;
constexpr uint16_t kFontCustomData = 2016;
constexpr uint16_t kCustomTable = 2014;
constexpr uint16_t kFeatureText = 1276;
constexpr uint16_t kGlyphClass = 1277;
// Written by earlier versions, read only.
constexpr uint16_t kOldAscender = 1040;
constexpr uint16_t kOldDescender = 1041;
constexpr uint16_t kOldCapHeight = 1042;
constexpr uint16_t kOldXHeight = 1043;
constexpr uint16_t kOldMsId = 1055;
constexpr uint16_t kOldStems = 1266;

// ---- encodings (262 or 268 ... 518) ----
constexpr uint16_t kEncodingName = 1500;
constexpr uint16_t kSecondEncodingName = 1501;
constexpr uint16_t kEncodingId = 1502;

// ---- Multiple Master design space (271 ... 527) ----
constexpr uint16_t kAxisCount = 1513;
constexpr uint16_t kAxisName = 1514;
constexpr uint16_t kAxisGraphs = 1523;
constexpr uint16_t kDesignMapCounts = 1515;
constexpr uint16_t kDesignMaps = 1516;
constexpr uint16_t kMasterName = 1504;
constexpr uint16_t kMasterRecord = 1505;
constexpr uint16_t kInstances = 1247;
constexpr uint16_t kAxisRecords = 1252;
constexpr uint16_t kMasterInfo = 1536;

// ---- older kerning (272 ... 528) ----
constexpr uint16_t kKerningPair = 1410;

// ---- font-level records ----
constexpr uint16_t kDefaultGlyph = 1066;
constexpr uint16_t kFontGuides = 1294;
constexpr uint16_t kFontMask = 1295;
constexpr uint16_t kWindowState = 1742;
constexpr uint16_t kExportParams = 1743;
constexpr uint16_t kExportFlags = 1744;

// ---- glyphs of the main font: 2001 or 2006, then records of that glyph ----
constexpr uint16_t kGlyph = 2001;
constexpr uint16_t kEmptySlot = 2006;
constexpr uint16_t kGlyphImage = 2007;
constexpr uint16_t kLinks = 2008;
constexpr uint16_t kMask = 2009;
constexpr uint16_t kGlyphFlags = 2010;
constexpr uint16_t kMaskWidth = 2011;
constexpr uint16_t kMark = 2012;
constexpr uint16_t kBitmaps = 2013;
constexpr uint16_t kGlyphCustomData = 2015;
constexpr uint16_t kNote = 2017;
constexpr uint16_t kOpenTypeData = 2018;
constexpr uint16_t kSketchData = 2019;
constexpr uint16_t kAnchorMarks = 2020;
constexpr uint16_t kUnicodes = 1250;  // also the older glyph's Unicode text
// The glyph records lie in 2001 ... 2020.
constexpr uint16_t kFirstGlyphRecord = kGlyph;
constexpr uint16_t kLastGlyphRecord = 2020;

// ---- glyph groups (1236 or 1239 ... 1231) ----
constexpr uint16_t kGroupOpen = 1236;
constexpr uint16_t kSecondGroupOpen = 1239;  // a glyph of the second font
constexpr uint16_t kGlyphEnd = 1231;         // also ends an older glyph
constexpr uint16_t kOutline = 2002;
constexpr uint16_t kHintSet = 2003;
constexpr uint16_t kGuideSet = 2004;
constexpr uint16_t kMetrics = 2005;
constexpr uint16_t kGlyphName = 1232;  // also the older glyph's name
constexpr uint16_t kComponents = 1251;
// The older group form.
constexpr uint16_t kGlyphMasterCount = 1235;
constexpr uint16_t kNodeCount = 1249;
constexpr uint16_t kAdvances = 1248;
constexpr uint16_t kNodeBytes = 1238;
constexpr uint16_t kHorizontalHints = 1242;
constexpr uint16_t kVerticalHints = 1243;
constexpr uint16_t kReplaceTable = 1520;
constexpr uint16_t kHorizontalGuides = 1244;
constexpr uint16_t kVerticalGuides = 1245;
constexpr uint16_t kAdvanceWidths = 1237;

// ---- the older form (read only) ----
constexpr uint16_t kOldInfoBlock = 258;
constexpr uint16_t kOldInfoEnd = 514;
constexpr uint16_t kOldGlyphBlock = 259;
constexpr uint16_t kOldGlyphBlockEnd = 515;
constexpr uint16_t kHintListBlock = 260;
constexpr uint16_t kHintListBlockEnd = 516;
constexpr uint16_t kSubroutineBlock = 261;
constexpr uint16_t kSubroutineBlockEnd = 517;
constexpr uint16_t kOldKerningPair = 1400;
// PostScript values of the only master (258 ... 514).
constexpr uint16_t kBlueValues = 1100;
constexpr uint16_t kOtherBlues = 1101;
constexpr uint16_t kFamilyBlues = 1102;
constexpr uint16_t kFamilyOtherBlues = 1103;
constexpr uint16_t kBlueScale = 1104;
constexpr uint16_t kBlueShift = 1105;
constexpr uint16_t kBlueFuzz = 1106;
constexpr uint16_t kStdHW = 1107;
constexpr uint16_t kStdVW = 1108;
constexpr uint16_t kStemSnapH = 1109;
constexpr uint16_t kStemSnapV = 1110;
constexpr uint16_t kForceBold = 1111;
// An older glyph (1230 ... 1231).
constexpr uint16_t kOldGlyphStart = 1230;
constexpr uint16_t kOldGlyphCode = 1200;
constexpr uint16_t kOldPoints = 1201;  // also a subroutine's points
constexpr uint16_t kOldMaskPoints = 1202;
constexpr uint16_t kOldHGuides = 1203;
constexpr uint16_t kOldVGuides = 1204;
constexpr uint16_t kOldHHints = 1205;
constexpr uint16_t kOldVHints = 1206;
constexpr uint16_t kSharedHHints = 1208;
constexpr uint16_t kSharedVHints = 1209;
constexpr uint16_t kVHintOffset = 1211;
constexpr uint16_t kHHintOffset = 1212;
constexpr uint16_t kWidthOffset = 1216;
constexpr uint16_t kOldWidth = 1217;
constexpr uint16_t kOldImage = 1223;
constexpr uint16_t kOldComponents = 1224;
constexpr uint16_t kOldReplacement = 1290;
// Shared hint lists (260 ... 516) and outline subroutines (261 ... 517).
constexpr uint16_t kSharedHList = 1282;
constexpr uint16_t kSharedVList = 1283;
constexpr uint16_t kSubroutineIndex = 1300;
constexpr uint16_t kSubroutineStart = 1305;
constexpr uint16_t kSubroutineEnd = 1306;

}  // namespace vfb
