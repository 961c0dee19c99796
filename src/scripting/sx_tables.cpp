// The named integers of the modules SX and sx_cmd, in their order. Repeated
// rows are kept as rows: SS_NOPREFIX appears twice among the constants, and a
// later command row of a name replaces the earlier value in sx_cmd.
#include "scripting/sx_modules.h"

namespace scripting {
namespace {

// The control kinds, layout codes, drawing codes and node kinds of the
// dialog, canvas and node classes, then the window and static-control style
// bits those dialogs take and their usual combinations. "WS_TABSTOP " keeps
// the blank at its end: scripts reach it only through SX.__dict__.
// clang-format off
constexpr NAMED_VALUE kSxConstantRows[] = {
    {"EDITCONTROL", 0}, {"STATICCONTROL", 1}, {"CHECKBOXCONTROL", 2}, {"BUTTONCONTROL", 3},
    {"LISTCONTROL", 4}, {"CHOICECONTROL", 5}, {"PREVIEWCONTROL", 6}, {"aALIGN", -100},
    {"aNEXT", -101}, {"aIDENT", -102}, {"aIDENT2", -103}, {"aIDENT3", -104}, {"aAUTO", -105},
    {"aSAME", -106}, {"cPEN_SOLID", 0}, {"cPEN_NULL", 1}, {"cPEN_DOT", 2}, {"cPEN_DASH", 3},
    {"cBRUSH_SOLID", 0}, {"cBRUSH_NULL", 1}, {"cRECT_RECTANGLE", 0}, {"cRECT_ELLIPSE", 1},
    {"cRECT_3DDOWN", 2}, {"cRECT_3DDOWN_SOLID", 3}, {"cRECT_3DUP", 4}, {"cRECT_3DUP_SOLID", 5},
    {"cRECT_3DDOWN_FLAT", 6}, {"cRECT_3DUP_FLAT", 7}, {"cRECT_BLACK_FRAME", 8},
    {"cRECT_BLACK_THICK_FRAME", 9}, {"cRECT_BLACK_SOLID", 10}, {"cRECT_FOCUS", 11},
    {"cRECT_SIZE", 12}, {"cRECT_GRAY_FRAME", 13}, {"cRECT_GRAY_SOLID", 14},
    {"cRECT_LTGRAY_SOLID", 15}, {"cRECT_WHITE_SOLID", 16}, {"cRECT_YELLOW_FRAME", 17},
    {"cRECT_YELLOW_SOLID", 18}, {"cRECT_INVERT", 19}, {"cTO_LEFT", 0}, {"cTO_RIGHT", 2},
    {"cTO_CENTER", 1}, {"cTO_TOP", 0}, {"cTO_BOTTOM", 8}, {"cTO_VCENTER", 4},
    {"cRGB_WHITE", 16777215}, {"cRGB_BLACK", 0}, {"cRGB_RED", 255}, {"cRGB_GREEN", 65280},
    {"cRGB_BLUE", 16711680}, {"cRGB_GRAY", 8421504}, {"cRGB_LTGRAY", 12632256},
    {"cRGB_YELLOW", 8454143}, {"nMOVE", 17}, {"nLINE", 1}, {"nCURVE", 35}, {"nOFF", 65},
    {"nSHARP", 0}, {"nSMOOTH", 4096}, {"nFIXED", 12288}, {"cDS_BLACK", 1}, {"cDS_WHITE", 16},
    {"cDS_NOT", 6}, {"cDS_COPY", 13}, {"cDS_NOTCOPY", 4}, {"cDS_XOR", 7}, {"cDS_NOTXOR", 10},
    {"cDS_AND", 9}, {"cDS_NOTAND", 8}, {"cDS_OR", 15}, {"cDS_NOTOR", 2}, {"WS_BORDER", 8388608},
    {"WS_CAPTION", 12582912}, {"WS_CHILD", 1073741824}, {"WS_CLIPCHILDREN", 33554432},
    {"WS_CLIPSIBLINGS", 67108864}, {"WS_DISABLED", 134217728}, {"WS_DLGFRAME", 4194304},
    {"WS_GROUP", 131072}, {"WS_HSCROLL", 1048576}, {"WS_MAXIMIZE", 16777216},
    {"WS_MAXIMIZEBOX", 65536}, {"WS_MINIMIZE", 536870912}, {"WS_MINIMIZEBOX", 131072},
    {"WS_OVERLAPPED", 0}, {"WS_OVERLAPPEDWINDOW", 13565952}, {"WS_POPUP", -2147483648},
    {"WS_POPUPWINDOW", -2138570752}, {"WS_SYSMENU", 524288}, {"WS_TABSTOP ", 65536},
    {"WS_THICKFRAME", 262144}, {"WS_VISIBLE", 268435456}, {"WS_VSCROLL", 2097152},
    {"SS_BLACKFRAME", 7}, {"SS_BLACKRECT", 4}, {"SS_CENTER", 1}, {"SS_GRAYFRAME", 8},
    {"SS_GRAYRECT", 5}, {"SS_ICON", 3}, {"SS_LEFT", 0}, {"SS_LEFTNOWORDWRAP", 12},
    {"SS_NOPREFIX", 128}, {"SS_RIGHT", 2}, {"SS_SIMPLE", 11}, {"SS_USERITEM", 10},
    {"SS_WHITEFRAME", 9}, {"SS_WHITERECT", 6}, {"SS_OWNERDRAW", 13}, {"SS_BITMAP", 14},
    {"SS_ENHMETAFILE", 15}, {"SS_ETCHEDHORZ", 16}, {"SS_ETCHEDVERT", 17}, {"SS_ETCHEDFRAME", 18},
    {"SS_TYPEMASK", 31}, {"SS_NOPREFIX", 128}, {"SS_NOTIFY", 256}, {"SS_CENTERIMAGE", 512},
    {"SS_RIGHTJUST", 1024}, {"SS_REALSIZEIMAGE", 2048}, {"SS_SUNKEN", 4096},
    {"SS_ENDELLIPSIS", 16384}, {"SS_PATHELLIPSIS", 32768}, {"SS_WORDELLIPSIS", 49152},
    {"SS_ELLIPSISMASK", 49152}, {"STYLE_LABEL", 268435456}, {"STYLE_FRAME", 268435474},
    {"STYLE_CHECKBOX", 268435459}, {"STYLE_EDIT", 276824064}, {"STYLE_CUSTOM", 276824064},
    {"STYLE_LIST", 278921216}, {"STYLE_CHOICE", 278921219}, {"STYLE_BUTTON", 268435456},
};
// clang-format on

// The menu command ids a script can send to the main frame.
// ActionMaskMetricsToMaster is stored as -32378: its low 16 bits are the
// command id 33158.
// clang-format off
constexpr NAMED_VALUE kSxCommandRows[] = {
    {"FileNew", 57600}, {"FileOpen", 57601}, {"FileSave", 57603}, {"FileSaveAs", 57604},
    {"FileSaveAll", 33003}, {"FileClose", 57602}, {"FileFontInfo", 33001}, {"FilePrint", 57607},
    {"FileExit", 32865}, {"FileRevert", 33233}, {"EditUndo", 32853}, {"EditRedo", 32854},
    {"EditCut", 57635}, {"EditCopy", 57634}, {"EditPaste", 57637}, {"EditInsert", 33183},
    {"EditDelete", 32871}, {"EditDuplicate", 32872}, {"EditSelectAll", 57642},
    {"EditDeselect", 32895}, {"EditInvertSelectoin", 32875}, {"EditFind", 57636},
    {"EditProperties", 32887}, {"ViewGrid", 32855}, {"ViewGuidelines", 32856}, {"ViewHints", 32857},
    {"ViewBlues", 32807}, {"ViewMask", 32972}, {"ViewBitmap", 32858}, {"ViewNodes", 32859},
    {"ViewVectors", 32860}, {"ViewConnections", 32861}, {"ViewPreview", 32862},
    {"ViewFontAudit", 32939}, {"ViewZoomCustom", 33064}, {"ViewZoomFit", 33065},
    {"ViewZoom25", 33066}, {"ViewZoom50", 33067}, {"ViewZoom75", 33068}, {"ViewZoom100", 33069},
    {"ViewZoom150", 33071}, {"ViewZoom200", 33072}, {"ViewQuickZoomin", 33062},
    {"ViewQuickZoomout", 33063}, {"ViewCharacterPrev", 32863}, {"ViewCharacterNext", 32864},
    {"ViewZoomin", 32851}, {"ViewZoomout", 32852}, {"SymbolNew", 32884}, {"SymbolCopy", 32839},
    {"SymbolPaste", 32840}, {"SymbolSaveEps", 32881}, {"SymbolOpenEps", 32880},
    {"SymbolAddComponent", 33033}, {"SymbolEditComposite", 33169}, {"SymbolDecompose", 32925},
    {"SymbolChooseSymbol", 32927}, {"SymbolRenameSymbol", 32930}, {"SymbolAssignNames", 32929},
    {"SymbolCalculateUnicode", 32931}, {"SymbolClearUnicode", 32932},
    {"SymbolGenerateNames", 33053}, {"SymbolGenerateGlyphs", 33212}, {"MaskCopy", 32904},
    {"MaskPaste", 32906}, {"MaskClear", 32907}, {"MaskToMaster", 33146}, {"MaskExchange", 32905},
    {"TemplateCopy", 33182}, {"TemplateMaskCopy", 33187}, {"TemplatePaste", 33188},
    {"TemplateClear", 33186}, {"BitmapCreate", 32988}, {"BitmapTrace", 33042},
    {"BitmapOpen", 33040}, {"BitmapSave", 33041}, {"BitmapCopy", 33045}, {"BitmapRemove", 32989},
    {"HintsRemove", 32815}, {"HintsRemoveH", 32896}, {"HintsRemoveV", 32897},
    {"HintsAutohint", 32816}, {"HintsAutoreplace", 33079}, {"HintsToLinks", 32960},
    {"HintsFromLinks", 32961}, {"HintsAddLinkH", 32962}, {"HintsAddLinkV", 32963},
    {"GuidesRemove", 32898}, {"GuidesRemoveH", 32899}, {"GuidesRemoveV", 32900},
    {"ActionHMirror", 32908}, {"ActionVMirror", 32909}, {"ActionCheckConnection", 32910},
    {"ActionReverseAll", 32926}, {"ActionRemoveOverlap", 32846}, {"ActionNodesAtExtremes", 32874},
    {"ActionSnapToGuides", 32890}, {"ActionOptimize", 32911}, {"ActionConvertToSpline", 32891},
    {"ActionConvertToBeziers", 32892}, {"OperTransform", 32830}, {"OperInterpolate", 32918},
    {"OperBitmap", 32987}, {"OperEnvelope", 32994}, {"OperCurve", 33046}, {"OperSet", 33048},
    {"OperReverseContours", 32817}, {"OperSetStartpoint", 32818}, {"OperT1Hinting", 32822},
    {"OperTTHinting", 32831}, {"ToolEdit", 32847}, {"ToolErase", 32848}, {"ToolMeter", 32850},
    {"ToolVectorPaint", 32903}, {"ToolsRemoveAxis", 32966}, {"ToolsDefineNewAxis", 32967},
    {"ToolsEditAxisGraph", 32969}, {"ToolsModifyAxisNames", 32970}, {"ToolsAssignMask", 32973},
    {"ToolsTransform", 32978}, {"ToolsTransformRange", 32976}, {"ToolsMacro", 33221},
    {"ToolsOptions", 32894}, {"ToolsMacro", 33221}, {"WindowNewGlyph", 32990},
    {"WindowNewMetrics", 32991}, {"WindowShowMasters", 32945}, {"WindowShowAxis", 32955},
    {"WindowShowPrimitives", 32977}, {"WindowCascade", 57650}, {"WindowTileHorz", 57651},
    {"WindowTileVert", 57652}, {"HelpIndex", 57666}, {"HelpUsing", 57668}, {"HelpAbout", 33043},
    {"HelpAboutSerivox", 33160}, {"HelpContext", 57669}, {"Help", 57670}, {"ToolOk", 40001},
    {"ToolCancel", 40002}, {"ToolAutohint", 40010}, {"Tool100", 40020}, {"ToolAtmPreview", 40050},
    {"ToolPrimitiveProperties", 40030}, {"ToolPrint", 32834}, {"SymbolCreateSymbol", 33173},
    {"TTHViewPpmUp", 40280}, {"TTHViewPpmDown", 40281}, {"TTHViewImage", 40033},
    {"TTHViewProgram", 40050}, {"TTHViewGrid", 40051}, {"TTHViewCenter", 40052},
    {"TTHViewBitmap", 40053}, {"TTHViewNumbers", 40054}, {"TTHViewPreview", 40055},
    {"TTHViewOutline", 40059}, {"TTHMidDelta", 40064}, {"TTHFinDelta", 40065},
    {"TTHVerticalMode", 40070}, {"TTHHorizontalMode", 40071}, {"TTHHorizontal", 40071},
    {"TTHAlign", 40072}, {"TTHSingle", 40073}, {"TTHDouble", 40074}, {"TTHInterpolate", 40075},
    {"TTHResetProgram", 40201}, {"TTHResetFinalDeltas", 40202}, {"TTHRresetDeltas", 40203},
    {"TTHConvertHintsToCommands", 40204}, {"TTHRemoveHorizontalCommands", 40205},
    {"TTHRemoveVerticalVommands", 40206}, {"TTHOptions", 40207}, {"TTHRemoveBitmap", 40238},
    {"TTHGenerateBitmap", 40240}, {"SeacmenuResetShift", 40196}, {"SeacmenuOpenComponent", 40197},
    {"SeacmenuToFront", 40198}, {"SeacmenuToTop", 40198}, {"SeacmenuCopyMetrics", 40199},
    {"SeacmenuProperties", 40399}, {"BitmapmenuReset", 40113}, {"BitmapmenuDelete", 40114},
    {"Bitmapmenu100Scale", 40115}, {"MetricsOpen", 33100}, {"MetricsSave", 33101},
    {"MetricsPrint", 33102}, {"MetricsQuicksave", 33103}, {"MetricsUndo", 33104},
    {"MetricsAuto", 33105}, {"MetricsClear", 33106}, {"MetricsEditKerning", 33125},
    {"MetricsEditMetrics", 32948}, {"MetricsEditKerning", 32949}, {"MetricsPreview", 32950},
    {"MetricsPrev", 32951}, {"MetricsNext", 32952}, {"ActionErase", 32919},
    {"ActionFindSymbol", 32928}, {"ActionAutohint", 32913}, {"ActionPointNext", 33156},
    {"ActionPointPrev", 33157}, {"ActionMaskMetricsToMaster", -32378},
    {"ActionExchangeMask", 33181}, {"ActionFixAll", 3}, {"FontModeNames", 33208},
    {"FontModeIndex", 33209}, {"FontModeRanges", 32974}, {"FontModeCodepages", 33060},
    {"FontOpenEditWindow", 32980}, {"FontEdit", 32981}, {"FontSelectEncoding", 33138},
    {"FontSaveEncoding", 33176}, {"FontSelectDefault", 33189}, {"FontRemoveUnicode", 33218},
    {"VPSelect", 40082}, {"VPPencil", 40089}, {"VPLine", 40085}, {"VPBrush", 40084},
    {"VPPolygon", 40086}, {"VPEllipse", 40088}, {"VPRectangle", 40087}, {"VPText", 40081},
    {"VPBrushRound", 40099}, {"VPBrushFlat", 40098}, {"VPBrushContour", 40097},
    {"VPBrushBlack", 40097}, {"VPBrushWhite", 40096}, {"VPBrushAuto", 40080},
    {"VPBrushWidth1", 40095}, {"VPBrushWidth2", 40094}, {"VPBrushWidth3", 40093},
    {"VPOptions", 40092}, {"Macro0", 10140}, {"Macro1", 10141}, {"Macro2", 10142},
    {"Macro3", 10143}, {"Macro4", 10144}, {"Macro5", 10145}, {"Macro6", 10146}, {"Macro7", 10147},
    {"Macro8", 10148}, {"Macro9", 10149}, {"OTCompile", 33203}, {"OTSample", 33206},
    {"OTFeaturesNew", 33222}, {"OTFeaturesOpen", 33210}, {"OTFeaturesSave", 33211},
    {"SeacmenuDecompose", 40110}, {"SeacmenuDelete", 40111}, {"Seacmenu100Scale", 40112},
    {"SeacmenuHMirror", 40113}, {"SeacmenuVMirror", 40114}, {"NodeConnectionSharp", 40140},
    {"NodeConnectionSmooth", 40141}, {"NodeConnectionFixed", 40142}, {"NodeSelectContour", 40148},
    {"NodeSelectNode", 40149}, {"NodeInsert", 40152}, {"NodeConvert", 40153},
    {"NodeNormalize", 40154}, {"NodeMakeFirst", 40158}, {"NodeMakeContourFirst", 40160},
    {"NodeDeleteContour", 40161}, {"NodeReverseContour", 40162}, {"NodeSubstractContour", 40163},
    {"NodeDuplicateNode", 40190}, {"NodeMakeCorner", 40191}, {"MenuDelete", 40150},
    {"MenuProperty", 40151}, {"MorphmenuReset", 40175}, {"WarpmenuSelectPredefined", 40170},
    {"HintConvertToHint", 40164}, {"HintReverse", 40165}, {"HintDefineStem", 40186},
    {"HintConvertToLink", 40159}, {"LinkReverse", 40166}, {"GuideAlign", 40169},
    {"GuideCreateOrtogonal", 40155}, {"GuideConvertToGlobal", 40172},
    {"GlobalguideAscender", 40180}, {"GlobalguideDescender", 40181},
    {"GlobalguideCapsHeight", 40182}, {"GlobalguidexHeight", 40183},
    {"GlobalguideVisualAscender", 40184}, {"GlobalguideVisualDescender", 40185},
    {"WindowShowOpenType", 33202}, {"WindowShowOutput", 163},
};
// clang-format on

}  // namespace

// The span views a constexpr array with static storage, so callers may keep it for the life of the
// process and own nothing. Its length comes from the array, so an added row needs no change here.
// MakeSxModule stores these rows after sx, options, OK and Cancel, so a row with one of those
// names would replace that entry in SX. Values are signed 32-bit, so a style with the top bit set
// is negative: WS_POPUP is -2147483648, and combined with WS_BORDER (8388608) and WS_SYSMENU
// (524288) it gives -2138570752, the WS_POPUPWINDOW row.
std::span<const NAMED_VALUE> SxConstants() { return kSxConstantRows; }
// The order of these rows decides values, so they must not be sorted or merged carelessly:
// AddSxNamedValues stores them one after another in the module's dictionary. MetricsEditKerning is
// stored first as 33125 and later as 32949, so scripts read 32949; ToolsMacro also comes twice,
// but with 33221 both times. Names are the keys and ids are not unique: BitmapmenuReset and
// SeacmenuHMirror are both 40113, so an id cannot be turned back into one name. The span borrows
// static storage, as the one for SX does.
std::span<const NAMED_VALUE> SxCommands() { return kSxCommandRows; }

}  // namespace scripting
