// The program's own window messages, through which windows, panels, tools,
// dialogs and macros talk to each other and to the main window. Numbers are
// fixed: macros and plug-ins know them. Each line says what wParam and lParam
// carry and what the answer is; 0 everywhere means nothing is carried and the
// answer is 0. Notifications go to the main window, which hands them on to
// every window below it; queries are answered in the result. Pointers in a
// message stay the sender's and live only for the call.
//
// The output message (WMX_OUTPUTTEXT, 2090) is not here: code below the
// windows sends it through the frame link, so it lives in model/frame_link.h.
#pragma once

#include <cstdint>

// The OpenType panel's splitter was dragged. No parameters.
inline constexpr uint32_t WMX_SPLITTERMOVED = 2024;
// A glyph view zoomed or scrolled: rulers and bars follow. No parameters.
inline constexpr uint32_t WMX_VIEWCHANGED = 2025;
// wParam 1-3: clear and repaint ruler or corner 1-3; 4, 5, 6: repaint during
// auto-scroll with ruler flags 3, 1, 2.
inline constexpr uint32_t WMX_RULERUPDATE = 2027;
// A glyph of the current font is about to change: wParam the glyph index,
// lParam the kind of undo entry; the font is marked and a snapshot kept.
inline constexpr uint32_t WMX_BEFOREGLYPHCHANGE = 2028;
// A glyph changed: wParam the glyph index, lParam the sending view (which
// skips its own notice).
inline constexpr uint32_t WMX_GLYPHCHANGED = 2030;
// An edit of a glyph ended (mouse-up): parameters as WMX_GLYPHCHANGED.
inline constexpr uint32_t WMX_GLYPHEDITED = 2031;
// Posted after a change so the panels refresh. No parameters.
inline constexpr uint32_t WMX_REFRESHPANELS = 2032;
// lParam points to the flags and values of coordinates to show in the glyph
// window's status field.
inline constexpr uint32_t WMX_SHOWCOORDINATES = 2033;
// Open a tool's floating panel: wParam its dialog template, lParam the
// caption (null: the default "Tool").
inline constexpr uint32_t WMX_SHOWTOOLPANEL = 2034;
// Close the tool's floating panel, keeping its offset. No parameters.
inline constexpr uint32_t WMX_HIDETOOLPANEL = 2035;
// A font object was replaced: wParam the old FONT* (null: every window),
// lParam the new one.
inline constexpr uint32_t WMX_FONTREPLACED = 2037;
// Answers the current FONT*, null when no font is open.
inline constexpr uint32_t WMX_GETCURRENTFONT = 2039;
// Answers the active child's glyph index, -1 without a child.
inline constexpr uint32_t WMX_GETCURRENTGLYPH = 2040;
// Glyphs of a font changed: wParam the glyph index (-1: the whole font),
// lParam the FONT*.
inline constexpr uint32_t WMX_FONTGLYPHCHANGED = 2041;
// Windows of the font at registry index wParam go back to its default
// design position.
inline constexpr uint32_t WMX_RESETBLEND = 2042;
// Inside the metrics window: wParam says what changed (3 current glyph, 8
// text or metrics, 15 all).
inline constexpr uint32_t WMX_PREVIEWUPDATE = 2043;
// Inside the metrics window: the user abandoned a kerning drag, so the
// current pair's kerning becomes 0 (nothing is laid out again). No
// parameters.
inline constexpr uint32_t WMX_CLEARPAIRKERNING = 2045;
// Undo the active glyph window's last change (a beep when none). No
// parameters.
inline constexpr uint32_t WMX_UNDO = 2046;
// Show (wParam 1) or hide (0) the floating paint bar; lParam 1 toggles a
// floating bar only, leaving its remembered visibility.
inline constexpr uint32_t WMX_SHOWPAINTBAR = 2047;
// Refresh the Properties panel: wParam 0xFFFF refreshes and gives focus
// back, other values pick a page; lParam the sending view or 0.
inline constexpr uint32_t WMX_UPDATEPROPERTIES = 2048;
// Show the Properties page that fits the selection; wParam 1 gives focus
// back to the view.
inline constexpr uint32_t WMX_SYNCPROPERTYPAGE = 2049;
// wParam 1 with lParam the progress dialog when a run of progress opens,
// wParam 0 with lParam 0 when one closes.
inline constexpr uint32_t WMX_PROGRESSSTATE = 2050;
// wParam 0 answers the window's registry index, 1 its FONT*.
inline constexpr uint32_t WMX_GETFONT = 2051;
// Answers the window's current glyph index, -1 when none.
inline constexpr uint32_t WMX_GETGLYPH = 2052;
// Answers the window's current master index.
inline constexpr uint32_t WMX_GETVIEWSTATE = 2053;
// Answers a pointer to the window's blend weights, null when none.
inline constexpr uint32_t WMX_GETBLEND = 2054;
// wParam a registry index: the main window brings that font's window to the
// front; a child window attaches itself to that font.
inline constexpr uint32_t WMX_SETFONT = 2055;
// Show (glyph window) or select (font window) glyph index wParam.
inline constexpr uint32_t WMX_GOTOGLYPH = 2056;
// To the main window: close the font at registry index wParam, lParam 1 also
// destroys its window; answers 1 closed, 0 cancelled. Broadcast afterwards
// with the closed index (-1: all) so windows detach or shift their index.
inline constexpr uint32_t WMX_CLOSEFONT = 2057;
// Answers the FONT* at registry index wParam, null for -1 or out of range.
inline constexpr uint32_t WMX_GETFONTBYINDEX = 2059;
// Answers the current registry index, -1 when no font is open.
inline constexpr uint32_t WMX_GETCURRENTFONTINDEX = 2061;
// wParam 0: the child frame in lParam was activated; 1: no document window
// is left.
inline constexpr uint32_t WMX_CHILDACTIVATED = 2062;
// Answers the window's kind: 1971 glyph, 1972 metrics, 1973 font window,
// 1974 font chart.
inline constexpr uint32_t WMX_GETWINDOWKIND = 2063;
// A font changed: wParam its registry index (-1: current), lParam flags (1
// recompute every glyph, 2 rebuild the font window's cells, 4 leave the side
// panels alone).
inline constexpr uint32_t WMX_UPDATEFONT = 2065;
// The preferences changed: re-read the display options. No parameters.
inline constexpr uint32_t WMX_OPTIONSCHANGED = 2067;
// Edit glyph index wParam of the font at registry index lParam.
inline constexpr uint32_t WMX_EDITGLYPH = 2068;
// A paint stroke ended: re-check the current glyph. No parameters.
inline constexpr uint32_t WMX_PAINTCHANGED = 2069;
// Show a prompt in the status bar: wParam its string id, lParam its text or
// null.
inline constexpr uint32_t WMX_SETPROMPT = 2070;
// A view handled a mouse or key event (its frame may show a prompt). No
// parameters.
inline constexpr uint32_t WMX_INPUTDONE = 2071;
// The control bar of id wParam changed.
inline constexpr uint32_t WMX_TOOLBARCHANGED = 2072;
// Show (wParam 1) or hide (0) the tool panel bar.
inline constexpr uint32_t WMX_SHOWTOOLPANELBAR = 2073;
// lParam a master index: wParam nonzero selects it in the Masters panel, 0
// hands it to the active child.
inline constexpr uint32_t WMX_SETCURRENTMASTER = 2074;
// lParam the weights of a new design position: wParam nonzero also updates
// the Axis panel, 0 hands them to the active child.
inline constexpr uint32_t WMX_BLENDCHANGED = 2075;
// wParam the visible-layer flags: lParam nonzero for the active glyph window
// (its answer is returned), 0 for the Masters panel.
inline constexpr uint32_t WMX_SETLAYERMASK = 2076;
// Answers the window's visible-layer flags.
inline constexpr uint32_t WMX_GETLAYERMASK = 2077;
// A query: wParam its code, lParam its argument; answers the result.
inline constexpr uint32_t WMX_QUERY = 2078;
// A request: wParam its code, lParam its argument.
inline constexpr uint32_t WMX_REQUEST = 2079;
// WMX_REQUEST 2006: the active glyph window takes the focus back.
inline constexpr intptr_t kRequestFocusBack = 2006;
// An interface command: wParam its code, lParam its argument.
inline constexpr uint32_t WMX_UICOMMAND = 2080;
// The name or code of glyph wParam (-1: any) of the FONT* in lParam changed.
inline constexpr uint32_t WMX_GLYPHINFOCHANGED = 2081;
// Glyph wParam (-1: all) of the FONT* in lParam was removed.
inline constexpr uint32_t WMX_GLYPHDELETED = 2082;
// Posted by a window to itself: close (its font was closed). No parameters.
inline constexpr uint32_t WMX_CLOSEWINDOW = 2083;
// The font window selects cell wParam.
inline constexpr uint32_t WMX_SELECTCELL = 2084;
// Open a new glyph window on glyph wParam of the font at registry index
// lParam.
inline constexpr uint32_t WMX_OPENGLYPHWINDOW = 2085;
// Show (wParam 1) or hide (0) the tool panel bar, on a tool's behalf.
inline constexpr uint32_t WMX_SETTOOLPANELVISIBLE = 2086;
// A font was added to the registry: the last font becomes current and gets
// its window; wParam nonzero also runs the "Open" system macro. Answers -1.
inline constexpr uint32_t WMX_FONTADDED = 2087;
// wParam points to {old index, new index} of a glyph of the FONT* in lParam
// that moved.
inline constexpr uint32_t WMX_GLYPHMOVED = 2088;
// Open the file whose path is lParam; wParam the open flags (bit 0 recent
// list, bit 1 "Open" macro).
inline constexpr uint32_t WMX_OPENFONTFILE = 2089;
// Redo in the active glyph window (a beep when none). No parameters.
inline constexpr uint32_t WMX_REDO = 2091;
// Run the macro of list entry wParam.
inline constexpr uint32_t WMX_RUNMACRO = 2092;
// Run the macro file whose path is lParam; wParam, when not 0, the SHA-256
// (hexadecimal text) its bytes must have, else nothing runs.
inline constexpr uint32_t WMX_RUNMACROFILE = 2093;
// Show (wParam 1) or hide (0) the edit tool's floating bar; lParam 1
// toggles a floating bar only.
inline constexpr uint32_t WMX_SHOWEDITBAR = 2094;
// The colour mark of cell wParam (-1: all) of the FONT* in lParam changed.
inline constexpr uint32_t WMX_GLYPHMARKCHANGED = 2095;
// Glyphs of the FONT* in lParam were renumbered: wParam the old-to-new table
// (negative: removed).
inline constexpr uint32_t WMX_GLYPHSREMAPPED = 2096;
// Refresh the Properties panel (wParam 1).
inline constexpr uint32_t WMX_REFRESHPROPERTIES = 9025;
// To the glyph window's dialog bar: wParam 0 store lParam, 1 select zoom item
// lParam, 3 enable the second combo (lParam), 4 select item lParam there.
inline constexpr uint32_t WMX_DIALOGBARSET = 17325;
// Open a popup in the glyph window: wParam 2 context menu (lParam points to
// {x, y, -1, -1, 0}), 3 master menu (lParam its data).
inline constexpr uint32_t WMX_CONTEXTMENU = 17326;
// Would the target take a drag of kind wParam from source window lParam?
// Answers 12345 to accept.
inline constexpr uint32_t WMX_DRAGQUERY = 17409;
// A drag of kind wParam from source window lParam entered an accepting
// target.
inline constexpr uint32_t WMX_DRAGENTER = 17410;
// The drag left the target or ended; lParam points to the cursor point.
inline constexpr uint32_t WMX_DRAGLEAVE = 17411;
// The drag moved over the target; lParam points to the point.
inline constexpr uint32_t WMX_DRAGOVER = 17412;
// The target asks the drag source: wParam what (1 grabbed offset, 2 first,
// 3 last, 4 another index, 5 whether item lParam is dragged, 6 item count);
// answers it.
inline constexpr uint32_t WMX_DRAGSOURCEINFO = 17416;
// Drop of kind wParam; lParam the source window or its value.
inline constexpr uint32_t WMX_DROP = 17424;
// A timer tick during a drag: mark the cell under the cursor again. No
// parameters.
inline constexpr uint32_t WMX_DRAGHOVER = 17440;
// Sent just before WMX_DROP: lParam the source window.
inline constexpr uint32_t WMX_DROPSOURCE = 17472;
