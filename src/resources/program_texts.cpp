// The program's string table: every text the program addresses by number.
// The texts are the system's own and are used as they stand.
#include "resources/program_resources.h"

namespace res {

// Sorted by id.
constexpr TEXT_ENTRY kProgramTexts[] = {
    // The glyph picker's captions: the component chooser's and its own.
    {116, "Select a Component Glyph"},
    {122, "Get Glyph"},
    // The Properties panel's titles, one per kind of page.
    {123, "Glyph Properties"},
    {124, "Node Properties"},
    {125, "Hint Properties"},
    {126, "Guide Properties"},
    {127, "Selection Properties"},
    // The program's name: the main frame's title and the splash window's.
    {128, "Serivox 4"},
    // More of the Properties panel's titles.
    {129, "Anchors Properties"},
    {130, "Baseline Properties"},
    {131, "Metrics Properties"},
    {133, "Link Properties"},
    // The background bitmap tool's panel caption.
    {134, "Bitmap"},
    // The morph tool's panel caption.
    {135, "Interpolate"},
    // The transform tool's panel caption.
    {136, "Transform"},
    // The one-click tools' panel captions.
    {138, "Set Startpoint"},
    {139, "Reverse"},
    // The glyph window's Meter bar title.
    {140, "Meter"},
    // The component tool's panel caption.
    {141, "Composite"},
    // The curve tool's panel caption.
    {142, "Curve"},
    // The envelope tool's panel caption.
    {143, "Envelope"},
    // The primitive tool's panel caption.
    {144, "Primitive"},
    // The set-point tool's panel caption.
    {145, "Set"},
    // The Type 1 hinting preview's frame.
    {150, "Type 1 Preview"},
    // The Set Node dialog's caption when the morph tool opens it for a link.
    {153, "Set Link Destination"},
    // The toolbars' commands: each one's prompt and tool tip (more below,
    // among the menu's).
    {437, "Macro folders\nMacro Folders"},
    // The transformation actions: short and long names, description templates,
    // the groups of the action tree and the items of the adjust panel.
    {1000, "Reverse all"},
    {1001, "Reverse all contours"},
    {1002, "Decompose"},
    {1003, "Decompose composite character"},
    {1004, "Envelope"},
    {1005, "Distortion of characters"},
    {1006, "Envelope %d F:%d"},
    {1007, "Center character"},
    {1008, "Center character in its width"},
    {1009, "Autospacing S:%d I:%d"},
    {1010, "Autospacing"},
    {1011, "Automatic calculation of sidebearings"},
    {1012, "Remove overlap"},
    {1013, "Remove overlap"},
    {1014, "Extremes"},
    {1015, "Insert points at extremes"},
    {1016, "Connections"},
    {1017, "Recalculate connection types"},
    {1018, "Gradient %d [%d, %d] O:%d "},
    {1019, "Gradient"},
    {1020, "Gradient"},
    {1021, "3D Extrude (%d, %d) %d"},
    {1022, "3D Extrusion"},
    {1023, "3D Extrusion"},
    {1025, "College D:%d O:%d"},
    {1026, "College"},
    {1027, "College effect"},
    {1028, "Convert to hints"},
    {1029, "Convert links to hints"},
    {1030, "Convert to links"},
    {1031, "Convert hints to links"},
    {1032, "Mirror"},
    {1033, "Mirror transformation"},
    {1034, "Shadow (%d, %d) %d"},
    {1035, "Shadow"},
    {1036, "Drop shadow"},
    {1037, "3D Rotate (%.2f, %.2f)"},
    {1038, "3D Rotate"},
    {1039, "3D Rotate"},
    {1040, "Outline (%d, %d) "},
    {1041, "Bold (%d, %d) "},
    {1042, "Bold/Outline"},
    {1043, "Make bold or outline versions of the character"},
    {1044, "Set sidebearings (%c%d, %c%d)%s"},
    {1045, "Set sidebearings"},
    {1046, "Set sidebearings to fixed values"},
    {1047, "Set width (%d %c)%s"},
    {1048, "Set width"},
    {1049, "Set fixed width"},
    {1050, "Convert to TrueType"},
    {1051, "Convert outline to TrueType curves"},
    {1052, "Convert to Type 1"},
    {1053, "Convert outline to Type 1 curves"},
    {1054, "Autohint"},
    {1055, "Automatically generate hints"},
    {1056, "Remove hints/guides"},
    {1057, "Remove hints and guidelines"},
    {1058, "Slant (%.2f\xC2\xB0 "},
    {1059, "Slant"},
    {1060, "Slant glyph"},
    {1061, "Rotate (%.2f\xC2\xB0 "},
    {1062, "Rotate"},
    {1063, "Rotate glyph"},
    {1064, "Scale (%.2f, %.2f)"},
    {1065, "Scale"},
    {1066, "Scale glyph"},
    {1067, "Shift (%d, %d)"},
    {1068, "Shift"},
    {1069, "Shift glyph"},
    {1070, "Convert to instructions"},
    {1071, "Convert hints to TT instructions"},
    {1075, "Make Master"},
    {1076, "Extrapolates outline of the current master using other masters"},
    {1077, "Random move of nodes"},
    {1078, "Random move of nodes"},
    {1079, "Random [%d%% %d%%]"},
    {1080, "Autoreplace"},
    {1081, "Automatically build hint replacement program"},
    {1082, "Optimize"},
    {1083, "Optimizes glyph's outline"},
    {1084, "Set sidebearings (%c%d, %c%d) L (%d %d) %s"},
    {1085, "Optimize [%d,%d]"},
    {1086, "Drop TT Hints"},
    {1087, "Removes TrueType hinting program"},
    {1088, "Adjust metrics (%.4x) by %d %s%s"},
    {1089, "Adjust metrics"},
    {1090, "Adjust metrics and kerning"},
    // The metrics window: a Multiple Master metrics file it cannot read.
    {1508,
     "Multiple Master Metrics file cannot be opened.\nPossible reason: number of masters in the "
     "font and in MMM file is not equal."},
    // Saving fonts: a read-only target.
    {1511,
     "You are trying to write over the read-only file. Please, change file attributes or change "
     "the file name."},
    {1512, "Save operation aborted."},
    // The Kerning Information dialog's image buttons: their tooltips.
    {1612, "Delete pair"},
    {1613, "Add new pair"},
    // VectorPaint's prompts, one per sub-tool.
    {4001, "Drag mouse to draw new contour. Start drawing on the existing contour to modify it"},
    {4002,
     "Click left button to add line segment, press and drag to add a curve, click right button "
     "to close contour"},
    {4003, "Press left button and drag mouse to define a line"},
    {4004, "Use left button to paint an image"},
    {4005, "Click left button to add a text stroke"},
    {4006,
     "Press left button and drag a mouse to define a rectangle. Hold SHIFT key to define a "
     "square"},
    {4007,
     "Press left button and drag mouse to define an ellipse. Hold SHIFT key to define a circle"},
    {4008, "Press left mouse button and drag mouse to make freeform selection"},
    {4009, "Contour"},
    {4010, "Hints and Guidelines"},
    {4011, "Metrics"},
    {4012, "Effects"},
    // The glyph picker's search conditions (the last one is 4020).
    {4013, "begins with"},
    {4014, "equals to"},
    {4015, "less than"},
    {4016, "Width"},
    {4017, "Left sidebearing"},
    {4018, "Right sidebearing"},
    {4019, "Kerning"},
    // The glyph picker's last search condition.
    {4020, "more than"},
    // VectorPaint: a merge or a lasso cut that would flatten a Multiple
    // Master glyph asks first, and a merge the overlap engine refused is told.
    {4097,
     "This glyph has %d masters. Cutting it gives every master the outline of the current "
     "master.\nContinue?"},
    {4098,
     "This glyph has %d masters. Merging the painted shape gives every master the outline of "
     "the current master.\nContinue?"},
    {4099, "The painted shape could not be merged (error %d): the outline was left as it was"},
    // The user tools' commands.
    {5000, "Activates user-defined tool\nUser Tool"},
    {5001, "Activates user-defined tool\nUser Tool"},
    {5002, "Activates user-defined tool\nUser Tool"},
    {5003, "Activates user-defined tool\nUser Tool"},
    {5004, "Activates user-defined tool\nUser Tool"},
    {5005, "Activates user-defined tool\nUser Tool"},
    {5006, "Activates user-defined tool\nUser Tool"},
    {5007, "Activates user-defined tool\nUser Tool"},
    // The Button Appearance dialog's refusals and failures, and the button
    // image editor's clipboard failures.
    {16001, "You should select an image!"},
    {16002, "You should enter a text!"},
    {16003, "Can't create a new image!"},
    {16004, "Can't paste bitmap image from the clipboard!"},
    // The menu bar's window text.
    {16006, "Menu Bar"},
    // The Menu page without a menu bar.
    {16007, "Can't customize menues!"},
    // An unexpected failure of the framework (the image list's, a copy's).
    {16008, "KIV Toolbar internal error. Please contact your application vendor."},
    // The Keyboard page: a combination no command has.
    {16009, "[Unassigned]"},
    {16010, "Can't copy bitmap image into the clipboard!"},
    // The caption buttons' tips of a docked panel.
    {16011, "Hide docked window"},
    {16012, "Expand docked window"},
    {16013, "Contract docked window"},
    // The item dragged onto a bar or menu to make a new menu.
    {16014, "New Menu"},
    // The editable list's caption buttons.
    {16017, "New"},
    {16020, "Delete"},
    {16021, "Move Item Up"},
    {16022, "Move Item Down"},
    // The browse filter of the user tools.
    {16023,
     "Executable (*.exe)|*.exe|Command (*.com)|*.com|Information (*.pdf)|*.pdf|Batch (*.bat)|*.bat|"
     "All Files (*.*)|*.*||"},
    // The Tools page's limit.
    {16024, "You may define up to %d tools."},
    // The tip of a shortened menu's show-all item; %s is the key that expands
    // the menu too.
    {16025, "Expand (%s)"},
    // The tip of a toolbar's customise button.
    {16026, "More Buttons"},
    // The tip over a tear-off menu's strip.
    {16028, "Drag to make this menu float"},
    // The keyboard map's columns.
    {16029, "Command"},
    {16030, "Keys"},
    {16031, "Description"},
    // The Customize sheet.
    {16103, "Customize"},
    {16104, "<Untitled>"},
    // The close button of a shortcut bar's caption.
    {16105, "Close"},
    {16106, "Default Menu"},
    {16107, "Default application menu. Appears when no documents are open."},
    {16108, "-------------------------------------------------------------------------------------------"},
    {16109, "Do you really want to delete the toolbar '%s'?"},
    {16110, "All Commands"},
    {16111, "All your changes will be lost! Do you really want to reset the toolbar '%s'?"},
    {16112, "All your changes will be lost! Do you really want to reset all toolbars and menus?"},
    {16113, "All your changes will be lost! Do you really want to reset the menu '%s'?"},
    {16114, "Default"},
    {16115,
     "All your changes will be lost! Do you really want to reset the keyboard assignments?"},
    // The user-defined toolbars' ids are all in use.
    {16243, "You can't create more than %d user-defined toolbars!"},
    // The Options page's question before the usage record goes.
    {16244,
     "This will delete the record of commands you've used in this application and restore the "
     "default set of visible commands to the menus and toolbars. It will not undo any explicit "
     "custmizations. Are you sure you want to do this?"},
    // The button image editor's tools.
    {16901, "Fill Tool\nFill"},
    {16902, "Pencil Tool\nPencil"},
    {16903, "Select Color Tool\nSelect Color"},
    {16904, "Line Tool\nLine"},
    {16905, "Rectangle Tool\nRectangle"},
    {16906, "Ellipse Tools\nEllipse"},
    {16907, "Copy Tool\nCopy"},
    {16908, "Paste Tool\nPaste"},
    {16909, "Clear Tool\nClear"},
    // The metrics window's Quick Open: the snapshot's age.
    {20001, "It happened %s ago."},
    // The metrics window's import: what the metrics file holds.
    {20003,
     "Import of metrics file %s was successful. It contains metrics for %i glyphs %i of which "
     "exist in the current font. Overall metrics compatibility is %.2f%%. Average width "
     "difference is %i. Metrics file includes %i kerning pairs, %i of which are new."},
    // A font without font, full and family names, where a list names the
    // open fonts.
    {20006, "<problem with this font>"},
    // The glyph view tools' status prompts.
    {22000, "Drag mouse to form the marquee rectangle that you want to zoom into"},
    {22001, "Drag mouse to form the marquee selection rectangle"},
    {22002,
     "Move objects by dragging them (left mouse button) or press right button to open popup menu"},
    {22003, "Drag mouse to remove nodes or press Ctrl key to switch to the rectangle eraser mode"},
    {22004, "Press left mouse button and drag mouse to measure distances and angles"},
    {22005, "Drag mouse to move hint or press Shift key to move only one hint line"},
    {22006, "Drag mouse to move guideline"},
    {22007,
     "Drag mouse to slant guideline. Use Shift key to constrain angle to 3 degrees increment"},
    {22008, "Drag mouse to set pair of guidelines"},
    {22009, "Drag handles to scale component or drag center of component to change its position"},
    {22010,
     "Position mouse cursor on the contour that you want to reverse and click left mouse button"},
    {22011,
     "Point new startpoint of the contour and click left button or press right button on any node "
     "of the contour for additional options"},
    {22012, "Drag baseline to change vertical position of the glyph"},
    {22013,
     "Move left sidebearing line of the character to change distance from the previous character "
     "in the string"},
    {22014,
     "Move right sidebearing line of the character to change distance to the next character in "
     "the string"},
    {22015, "Click on nodes and hints with right mouse button to choose appropriate commands"},
    {22016,
     "Drag handles to transform selected part of glyph. Press OK button in the panel window when "
     "you're done"},
    {22017, "Move objects using left mouse button or press right button to open popup menu"},
    {22018, "Drag mouse to draw new contour. Start drawing on the existing contour to modify it"},
    {22019, "Drag mouse to connect link to another node or click RB to remove link"},
    {22020, "Click the left mouse button on the first node of the new link "},
    {22021, "Drag handles to scale bitmap or drag center of bitmap to change its position"},
    // The status bar's panes while a document window is active: blanks give
    // the Unicode and Name panes their widths; the TrueType panes read "NTT".
    {22022, "                          "},
    {22023, "                                                 "},
    {22024, "NTT"},
    {22025, "NTT"},
    // More of the glyph view tools' prompts.
    {22026,
     "Click on first node of the curve. Hold Shift key to fix direction of the control vector"},
    {22027,
     "Click on the last node of the curve. Hold Shift key to fix direction of the control vector"},
    {22028, "Click on base point"},
    {22029, "Click on the node you want to set and enter its position in the dialog box"},
    {22030,
     "Drag handles to modify the envelope. Press right button to select commands from the menu"},
    {22031,
     "Click on node and drag line to make a link. Right-click on the link to remove it. Press "
     "right button to select commands from the menu."},
    {22032, "Move caret line to define position of the caret when ligature glyph is processed"},
    {22033, "Drag mouse to form the erase rectangle"},
    {22034, "Move the anchor"},
    // The metrics window's prompts: the mode at rest, then the drag under way.
    {22300,
     "Use top panel to select preview options or press right mouse button to open popup menu"},
    {22301,
     "Drag handles using left mouse button, drag or Shift-drag characters or press right mouse "
     "button to open popup menu"},
    {22302,
     "Drag characters or handles to edit kerning or press right mouse button to open popup menu"},
    {22303,
     "Drag handle to change left sidebearing. Release button to finish or click right button to "
     "abort"},
    {22304,
     "Drag handle to change right sidebearing and character's width. Release button to finish or "
     "click right button to abort"},
    {22305,
     "Drag character to modify sidebearings. Press right mouse button to change character's width"},
    {22306, "Drag character to modify its vertical position. Release button when you're done"},
    {22307,
     "Move handle to change kerning between characters. Release button to finish or click right "
     "mouse button to remove kerning in this pair"},
    {22309, "Click LB on any character to begin editing its metrics. Press RB to open popup menu"},
    {22310, "Click LB on any character to begin kerning editing. Press RB to open popup menu"},
    // The ids the tear-off menus are given.
    {32782, "<Tear off>"},
    {32783, "<Tear off>"},
    {32784, "<Tear off>"},
    {32785, "<Tear off>"},
    {32786, "<Tear off>"},
    {32787, "<Tear off>"},
    {32788, "<Tear off>"},
    {32789, "<Tear off>"},
    {32790, "<Tear off>"},
    {32791, "<Tear off>"},
    // The font window's commands (more among the menu's).
    {32810, "Deselect the glyphs, keeping the current one\nDeselect Glyphs"},
    // The toolbars' commands.
    {32817, "Reverse the direction of the contours\nReverse Contours"},
    {32818, "Set the start points of the contours\nSet Start Points"},
    {32822, "Edit the Type 1 hints\nType 1 Hinting"},
    {32830, "Transform the glyph\nTransform"},
    {32831, "Edit the TrueType hinting\nTrueType Hinting"},
    {32839, "Copies whole glyph to Clipboard\nCopy glyph"},
    {32840, "Replaces current glyph with Clipboard contents\nPaste glyph"},
    {32847, "Activates an Edit tool\nEdit"},
    {32848, "Activates the Erase tool\nErase (Alt+2)"},
    {32850, "Activates the Meter tool\nMeter"},
    {32851, "Enlarges the view\nZoom in"},
    {32852, "Resets zoom mode to default value\nZoom out"},
    {32863, "Previous glyph\nPrev"},
    {32864, "Next glyph\nNext"},
    // The main frame's menu: each command's prompt and tool tip.
    {32865, "Quit the program; asks to save changed fonts\nExit"},
    {32895, "Deselect the glyphs, keeping the current one\nDeselect"},
    {32903, "Enters VectorPaint mode\nVectorPaint"},
    {32918, "Interpolate between two outlines\nInterpolate"},
    {32945, "Show or hide the Masters panel\nMasters"},
    {32946, "Show or hide the Fonts panel\nFonts Panel"},
    {32955, "Show or hide the Axis panel\nAxis"},
    {32974, "Show the glyphs by Unicode ranges\nUnicode ranges"},
    {32987, "Position the background bitmap\nPosition Bitmap"},
    {32990, "Open a new glyph edit window\nNew Edit Window"},
    {32991, "Open a new metrics window\nNew Metrics Window"},
    {32994, "Bend the glyph in an envelope\nEnvelope"},
    {33001, "Show and edit the font's names, metrics and settings\nFont Info"},
    {33003, "Save every open font\nSave All"},
    {33043, "Show the program's picture and version\nAbout"},
    {33046, "Make the selected segments curves\nCurve"},
    {33048, "Set the selected nodes\nSet"},
    {33060, "Show the glyphs by code pages\nCodepages"},
    {33062, "Two times zoom in\nZoom In"},
    {33063, "Two times zoom out\nZoom Out"},
    {33176, "Saves current imported encoding\nSave Encoding"},
    {33190, "Run the current macro program\nRun Macro"},
    {33191, "Stop the running macro program\nStop Macro"},
    {33192, "Edit the current macro program\nEdit Macro"},
    {33193, "Reset the macro system\nReset Macro"},
    {33202, "Show or hide the OpenType panel\nOpenType Panel"},
    {33208, "Show the glyphs by the names of an encoding\nNames mode"},
    {33209, "Show the glyphs in the order of the font\nIndex mode"},
    {33221, "Show or hide the Macro panel\nMacro Panel"},
    {33235, "Activates the macro tool\nMacro tool"},
    {33242, "Show or hide the Editing Layers panel\nEditing Layers"},
    {33263, "Show or hide the Preview panel\nPreview Panel"},
    {33264, "Add a note to the current glyph\nAdd Note"},
    {33270, "Empty the collection of the current font\nReset collection"},
    {33272, "Show or hide the Collection/Classes panel\nCollection/Classes Panel"},
    {33273, "Show the glyphs as a list\nList"},
    {33274, "Show the glyphs with their details\nDetails"},
    {33275, "Select the chosen glyphs in the font window\nSelect glyphs"},
    {33276, "Mark the chosen glyphs red\nMark glyphs"},
    {33291, "Enters the Sketch mode\nSketch"},
    {33296, "Make glyphs in the selected empty cells\nCreate Glyphs"},
    {33328, "Add a new class to the font\nAdd class"},
    {33329, "Remove the current class\nRemove class"},
    {33333, "Store the class text as edited\nAccept changes"},
    {33344, "Customize the toolbars, menus, shortcuts and tools\nCustomize"},
    {33346, "List the open windows to activate, close or arrange them\nWindows"},
    {33347, "Show or hide a tab for each window below them\nWindow Selection Tabs"},
    {33348, "Previews all currently assigned keyboard shortcuts\nKeyboard shortcuts"},
    {33357, "List of Python tools\nTools list"},
    {33359, "Choose a macro program\nMacro Programs"},
    {33376, "Show or hide the Font Map panel\nFont Map"},
    {33382, "Rebuild the map from the font's glyphs\nUpdate"},
    {33385, "Lay the map out by the font window's double-byte codepage\nPreview double-byte codepage"},
    {33487, "Remove the selected glyphs from the list\nRemove glyph"},
    {33508, "Glyphs are not marked\nMark none"},
    {33509, "Glyphs are marked with the red color\nMark red"},
    {33510, "Glyphs are marked with the blue color\nMark blue"},
    {33511, "Glyphs are marked with the green color\nMark green"},
    {33512, "Glyphs are marked with the magenta color\nMark magenta"},
    {33513, "Glyphs are marked with the cyan color\nMark cyan"},
    {33524, "Show the glyphs as large icons\nLarge Icons"},
    {33525, "Choose how the list shows its glyphs\nView mode"},
    {33531, "Generate a font file in another format\nGenerate Font"},
    {33536, "Select the class's glyphs in the font window\nSelect class"},
    {33537, "Mark the class's glyphs red\nMark class"},
    {34189, "Choose a macro folder\nMacro Folders"},
    {34206, "Assign the current macro to a key\nAssign to Keyboard"},
    // The metrics window's macro list: its first entry, no layout macro.
    {34500, "[No macro]"},
    // The glyph window's position panes (the window fills them in).
    {35002, "                "},
    {35003, "                "},
    // The glyph window's Edit bar: each edit mode's prompt and tool tip.
    {40013, "Magic wand selection tool\nMagic Wand (4)"},
    // The Paint bar's stroke style button (its arrow opens the presets).
    {40014, "Stroke style of the brush\nStroke style"},
    {40021, "Breaks the contour and inserts points\nKnife (3)"},
    {40025, "Removes points on the contour\nErase (2)"},
    // The sketch tool's "Sketch" bar.
    {40034, "Show point direction marks\nShow Marks"},
    {40035, "Main editing tool\nEdit (1)"},
    {40036, "Adds the corner point\nAdd Corner (5)"},
    {40037, "Adds the tangent point\nAdd Tangent (7)"},
    {40038, "Adds the curve point\nAdd Curve (6)"},
    {40039, "Shows glyph's outline in the Sketch mode\nShow Outline"},
    {40040, "Initializes the sketch\nNew sketch"},
    {40041, "Replaces current sketch with the glyph's outline\nImport Sketch"},
    {40043, "Adds sketch to the outline\nAdd to outline"},
    {40044, "Replaces outline with the sketch\nReplace outline"},
    {40045, "Rotates selection\nRotate"},
    {40046, "Scales selection\nScale"},
    {40047, "Slants selection\nSlant"},
    // The Paint bar's buttons and the items of its two drop-down menus.
    {40080, "Color of new objects is selected automatically\nAuto color"},
    {40081, "Text tool: adds a text set in an installed font\nText"},
    {40082, "Freeform selection tool\nLasso"},
    {40083, "All new objects will not interact with existing contours\nEmpty color"},
    {40084, "Brush tool\nBrush"},
    {40085, "Line tool\nLine"},
    {40086, "Polygon tool\nPolygon"},
    {40087, "Rectangle tool\nRectangle"},
    {40088, "Ellipse tool\nEllipse"},
    {40089, "Pen tool\nPen"},
    {40090, "Brush shape and width\nBrush width"},
    {40091, "Brush width is 120 units\n120 units"},
    {40092, "Paint options\nOptions"},
    {40093, "Brush width is 80 units\n80 units"},
    {40094, "Brush width is 40 units\n40 units"},
    {40095, "Brush width is 10 units\n10 units"},
    {40096, "All new objects will be subtracted from the existing glyph's image\nWhite color"},
    {40097, "All new objects will be added to the existing glyph's image\nBlack color"},
    {40098, "Flat (calligraphic) brush\nFlat brush"},
    {40099, "Round brush\nRound brush"},
    {40131, "Brush stroke thin at the start, full at the end\nChinese Right"},
    {40132, "Brush stroke of even width with round ends\nSimple Curved"},
    {40133, "Brush stroke of even width with flat ends\nSimple Flat"},
    {40134, "Brush stroke thinner in the middle\nShaped"},
    {40135, "Brush stroke from a point to full width\nJapanese Right"},
    {40136, "Brush stroke full at the start, thin at the end\nChinese Left"},
    {40137, "Brush stroke from full width to a point\nJapanese Left"},
    {40175, "Removes all interpolation links"},
    // The audit findings: a name and a description each.
    {45000, "Flat curve"},
    {45001, "This curve is flat and can be replaced by a vector without any loss of quality."},
    {45002, "Curve is empty"},
    {45003, "This curve is empty and should be removed."},
    {45004, "Move is empty"},
    {45005, "This move point is not visible. It should be removed."},
    {45006, "Line is empty"},
    {45007, "This line is empty and should be removed."},
    {45008, "Closepath"},
    {45009, "This vector may be removed and replaced by closepath."},
    {45010, "Collinear vectors"},
    {45011, "Two vectors are collinear. Remove one of them."},
    {45012, "Semi-vertical vector"},
    {45013, "This vector is very close to vertical but not exactly vertical"},
    {45014, "Semi-horizontal vector"},
    {45015, "This vector is very close to horizontal but not exactly horizontal"},
    {45016,
     "There are 2 inflection points on the curve. We recommend you reconfigure the curve or insert "
     "nodes "
     "at these points."},
    {45017, "Two inflections"},
    {45018,
     "Unnecessary inflection point. We recommend you reconfigure the curve or insert a node at "
     "this point"},
    {45019, "Unnecessary inflection. "},
    {45020, "Cusp point on the curve. Insert node at this point"},
    {45021, "Cusp point"},
    {45022, "The curve is self-intersecting. Insert one or more nodes"},
    {45023, "Loop on curve"},
    {45024, "Extremum point"},
    {45025, "We recommend placing a node at this extremum point"},
    {45026, "Unnecessary extremum"},
    {45027, "Unnecessary extremum point. Reconfigure the curve or insert a node at this point"},
    {45030,
     "The connection between the two objects is almost smooth, but not really smooth. Reconfigure "
     "one of "
     "the objects."},
    {45031, "Incorrect smooth connection"},
    // The main frame's File and Window menus.
    {57600, "Create a new font\nNew Font"},
    {57601, "Open an existing font file\nOpen Font"},
    {57602, "Close the current font\nClose"},
    {57603, "Save the current font\nSave"},
    {57604, "Save the current font under a new name\nSave As"},
    {57607, "Print the current font\nPrint"},
    {57616, "Open this font file\nRecent File"},
    {57617, "Open this font file\nRecent File"},
    {57618, "Open this font file\nRecent File"},
    {57619, "Open this font file\nRecent File"},
    {57620, "Open this font file\nRecent File"},
    {57621, "Open this font file\nRecent File"},
    {57622, "Open this font file\nRecent File"},
    {57623, "Open this font file\nRecent File"},
    {57624, "Open this font file\nRecent File"},
    {57625, "Open this font file\nRecent File"},
    {57626, "Open this font file\nRecent File"},
    {57627, "Open this font file\nRecent File"},
    {57628, "Open this font file\nRecent File"},
    {57629, "Open this font file\nRecent File"},
    {57630, "Open this font file\nRecent File"},
    {57631, "Open this font file\nRecent File"},
    {57634, "Copy the selection to the clipboard\nCopy"},
    {57635, "Cut the selection to the clipboard\nCut"},
    {57637, "Paste from the clipboard\nPaste"},
    {57649, "Arrange the icons of minimised windows\nArrange Icons"},
    {57650, "Arrange the windows so that they overlap\nCascade Windows"},
    {57651, "Arrange the windows one above the other\nTile Horizontally"},
    {57652, "Arrange the windows side by side\nTile Vertically"},
    // The Properties panel's node, guide and hint pages: their captions.
    {59242, "Starting node #%d"},
    {59243, "Straight line  #%d"},
    {59244, "Bezier curve #%d"},
    {59245, "Horizontal guideline"},
    {59246, "Vertical guideline"},
    {59247, "Horizontal hint"},
    {59248, "Vertical hint"},
    // The tips of the glyph window bar's lists.
    {59249, "Default zoom"},
    {59250, "Current master"},
    // The Properties panel's link and node pages: their captions.
    {59257, "Vertical link"},
    {59258, "Horizontal link"},
    {59259, "Off-curve point #%d"},
    // The glyph window's title: "<glyph> from <font>", and a font without
    // a name.
    {59269, " from "},
    {59270, "unnamed font"},
    // The title of a tool's floating panel that names none.
    {59271, "Tool"},
    // The glyph printout: the job's name, the header band's title, the glyph
    // and name lines, the page number and the body of a missing glyph.
    {59272, "Serivox Glyph Printout"},
    {59273, "SERIVOX GLYPH PRINTOUT"},
    {59274, "Glyph #%u From Font: %s"},
    {59275, "Glyph Name: %s"},
    {59276, "Page 1/1"},
    {59277, "EMPTY"},
    // The glyph window's EPS files: the open dialog's title and filter, and
    // the save dialog's title.
    {59278, "Open EPS File"},
    {59279, "EPS files (*.ai, *.eps)|*.ai;*.eps||"},
    {59280, "Save EPS File"},
    // The master list of a font with one master, and the Paint bar's title.
    {59281, "Single master"},
    {59282, "Paint"},
    // The main window's toolbar titles.
    {59283, "Standard"},
    {59285, "Tools"},
    // Opening, saving and generating fonts: the open failure, the file
    // dialogs' filters, the glyph limit and the unnamed font of the close
    // prompt.
    {59287, "ERROR! Import failed for the following reason:\n%s"},
    // The metrics window's title before its font.
    {59288, "Preview/Metrics"},
    // The glyph window's title before its glyph and font.
    {59289, "Glyph"},
    // The font window's title.
    {59292, "Font"},
    // Printing: the progress dialog's text and the name of a document whose
    // printer names none.
    {59298, "Printing..."},
    // A font without a family name takes this one when it is renamed.
    {59299, "Untitled"},
    {59301, "Serivox Document"},
    // The font files a batch of the transformation program can read.
    {59306,
     "All Font Files|*.vfb;*.vfa;*.pfb;*.pfa;*.ps;*.ttf;*.otf;*.cid|Serivox (*.vfb)|*.vfb|Serivox 2.5 "
     "(*.vfa)|*.vfa|Type 1(*.pfb, *.pfa)|*.pfb;*.pfa;*.ps|TrueType (*.ttf)|*.ttf|OpenType "
     "(*.otf)|*.otf|CID-keyed Fonts (*.cid)|*.cid||"},
    {59307, "Macro"},
    {59309,
     "All Font Files|*.vfb;*.vfa;*.pfb;*.pfa;*.ps;*.ttf;*.otf|Serivox (*.vfb)|*.vfb|Serivox 2.5 "
     "(*.vfa)|*.vfa|Type 1(*.pfb, *.pfa)|*.pfb;*.pfa|TrueType (*.ttf)|*.ttf|OpenType "
     "(*.otf)|*.otf||"},
    // The Selection Properties page's count of selected nodes.
    {59315, "No nodes selected"},
    {59316, "One node selected"},
    {59317, "%i nodes selected"},
    // The captions of the floating panels' frames.
    {59320, "Axis"},
    {59321, "Masters"},
    {59322, "Primitives"},
    // The progress of the metrics window's whole-font automatic metrics and
    // of its kerning runs (kerning lists, the pairs a metrics import
    // marked): text, then title.
    {59500, "Generating metrics..."},
    {59501, "Autometrics"},
    {59502, "Generating kerning..."},
    {59503, "Autokerning"},
    // The glyph window's prompt when its tool names none.
    {59504,
     "Use mouse to manipulate objects, press right mouse button to open popup menu or press F1 "
     "for help"},
    // The Multiple Master commands' questions (more below).
    {59505, "Are you sure you want to define axis %1?"},
    {59506, "Are you sure you want to remove axis %1?"},
    // The Options sheet's title.
    {59511, "Serivox Options"},
    // The metrics window's printout: the document's title, its page header's
    // band, the mode and text line, the font line and the page numbers.
    {59512, "Serivox Preview Printout"},
    {59513, "SERIVOX PREVIEW PRINTOUT"},
    {59514, "Preview%sfor: %s"},
    {59515, "Preview of the font: %s"},
    {59516, "Page %i/%i"},
    // The font printout: the document's title, its page header's band and page numbers.
    {59517, "Serivox Font Printout"},
    {59518, "SERIVOX FONT PRINTOUT"},
    {59519, "Page %d/%d"},
    // The Type 1 hinting tool's question about an outline it cannot hint.
    {59523,
     "Current character doesn't match Type 1 requirements.\nContours have wrong directions or "
     "2nd order curves are present."},
    {59524, "Do you want to correct problems before continuing?"},
    // Clear Unicode's question; Generate Unicode's and Generate Names'
    // explanations and captions of the names-table choice.
    {59525,
     "With this command you will completely remove all Unicode indexes for all characters in the "
     "current font."},
    {59526, "Do you want to do that?"},
    {59527,
     "Unicode indexes of all glyphs in the current font will be set from their names. Select the "
     "glyph names table to use:"},
    // Opening and saving a glyph's background image through the image
    // converters: what went wrong.
    {59528, "The image converter %1 cannot be loaded."},
    {59529, "The image converter %1 cannot be used: it lacks a function this operation needs."},
    {59530, "No image converter can save a file with this extension."},
    {59531, "The image file holds invalid data."},
    {59532, "The image file is of a version that is not supported."},
    {59533, "The file is not an image of any format the image converters know."},
    {59534, "The image has shades of grey or colours; only black-and-white images can be used."},
    {59535, "The image file is compressed in a way that is not supported."},
    {59536, "The file was not found."},
    {59537, "The folder was not found."},
    {59538, "Too many files are open."},
    {59539, "There is not enough memory."},
    {59540, "The file cannot be read."},
    {59541, "The file cannot be written."},
    {59542, "The image converter failed (error %1)."},
    {59543, "Access to the file is denied."},
    {59544,
     "All glyphs in the current font will be named from their Unicode indexes. Select the glyph "
     "names table to use:"},
    {59545, "Generate Names"},
    {59546, "Generate Unicode"},
    {59547, "Always do correction"},
    // Saving: the glyph limit.
    {59552, "Remove some glyphs and try to save the font again."},
    {59553, "Serivox cannot save or export a font containing more than %d glyphs."},
    // An EPS file that gives no outline.
    {59560, "This EPS file cannot be imported"},
    // The progress of opening and saving a background image.
    {59561, "Saving an Image"},
    {59562, "Reading..."},
    {59563, "Opening an Image"},
    {59564, "Image Files"},
    {59567, "unnamed font"},
    {59568,
     "All Font Files|*.ttf;*.otf;*.pfb;*.pfa;*.vfb|TrueType (*.ttf)|*.ttf|OpenType-CFF "
     "(*.otf)|*.otf|Type 1 binary (*.pfb)|*.pfb|Multiple Master (*.pfb)|*.pfb|Type 1 ASCII/Unix "
     "(*.pfa)|*.pfa;*.ps|Multiple Master ASCII/Unix(*.pfa)|*.pfa;*.ps|Serivox (*.vfb)|*.vfb||"},
    // A long operation's progress title and text; the pass that prepares
    // the outlines for a new axis, cancelled.
    {59569, "Processing"},
    {59570, "Working..."},
    {59571,
     "The new axis was not defined. The glyphs processed before you stopped keep their converted "
     "outlines and links."},
    // A paste of glyphs from a font of another number of masters.
    {59572,
     "Source and destination font have different number of masters. Paste is not possible in this "
     "case."},
    // The first row of the reencode dialog's list of encodings: the font's own.
    {59573, "Imported"},
    // The metrics window's sample texts could not be saved.
    {59576, "The sample texts could not be written to %s. The list stays as it was."},
    // The Preview Options dialog's Open: its filter.
    {59578, "Sample text files (*.txt)|*.txt||"},
    // The metrics window's Quick Open: how long ago the snapshot was made.
    {59579, "%i hours and "},
    {59580, "%i munutes"},
    {59581, "%i seconds"},
    // The metrics window's metrics files: the filters of one master, of
    // several masters when saving.
    {59582,
     "All Metrics Files|*.afm;*.pfm|Adobe Font Metrics (*.afm)|*.afm|Printer Font Metrics "
     "(*.pfm)|*.pfm||"},
    {59583,
     "All Metrics Files|*.mmm;*.amm;*.afm;*.pfm|Adobe Multiple Master Metrics (*.mmm)|*.mmm|Adobe "
     "Multiple Font Metrics (*.amm)|*.amm|Adobe Font Metrics (*.afm)|*.afm|Printer Font Metrics "
     "(*.pfm)|*.pfm||"},
    // Applying one transformation to many glyphs: the progress title.
    {59584, "Transformation"},
    // The Enter Text dialog's description of the chosen face.
    {59585, "%s at %u units"},
    // The transformation's glyph lists and program files; its master choice.
    {59586, "Text File (*.txt)|*.txt||"},
    {59587, "Transform program (*.prg)|*.prg||"},
    {59588, "All masters"},
    {59589, "Untitled Transformation"},
    // The metrics window's metrics files: the filter of several masters
    // when opening.
    {59591,
     "All Metrics Files|*.afm;*.pfm;*.mmm|MM Font Metrics (*.mmm)|*.mmm|Adobe Font Metrics "
     "(*.afm)|*.afm|Printer Font Metrics (*.pfm)|*.pfm||"},
    // Save As: its filter.
    {59592, "Serivox (*.vfb)|*.vfb||"},
    // A metrics file or quick-save snapshot that could not be written.
    {59593, "The metrics could not be written to %s."},
    // Quick Open of a snapshot file that another window or font has written
    // since this window's Quick Save.
    {59594,
     "The quick-save file %s no longer holds the metrics this window saved: another window or font "
     "has saved its metrics there since. Nothing was changed."},
    // Quick Open of a snapshot that cannot be read.
    {59595, "The quick-save file %s could not be read. Nothing was changed."},
    // The warning before a dangerous metrics operation, naming the snapshot.
    {59596,
     "Howewer, you can save the current metrics and kerning information in the metrics file %s."},
    // The font window: glyphs of several masters that an operation of one
    // master left alone; a table or file that could not be written; glyph
    // data on the clipboard that does not read.
    {59597,
     "%d glyphs have more than one master and were left unchanged: this operation works on glyphs "
     "of one master only."},
    {59598, "The table of glyph names could not be written to %s. The old table stays as it was."},
    {59599, "The encoding could not be written to %s."},
    {59600, "The glyphs on the clipboard are damaged or incomplete. Nothing was pasted."},
    // Revert's question before a changed font is read again.
    {59701, "Do you want to revert current font to the last saved version?"},
    // The replace warning's messages: glyphs dropped or pasted, and new
    // characters made by a reset of the encoding, where names already stand.
    {61248, "You have dropped glyphs at the places used by the glyphs with names listed below"},
    {61249,
     "You are creating new characters at the places used by the glyphs with names listed below"},
    // The font window's prompt.
    {61326, "Use left mouse button to select one or more characters"},
    // Applying one transformation to the selected glyphs: the question.
    {61327, "You will apply current transformation to the %d characters. This operation is not undoable."},
    {61328, "Do you want to continue and transform characters?"},
    // The replace question and the summary lines of the font file dialog.
    {61331,
     "The font file %1.vfb already exist. If you don't want to replace it, use Save As command."},
    {61332, "Do you want to replace it?"},
    // The Kerning Information dialog's question on OK about pairs that
    // share a right glyph.
    {61338,
     "You have two or more pairs with the same right character defined for the character %s."},
    {61339, "Remove duplicated pairs automatically?"},
    {61344, "&Yes"},
    {61345, "&No"},
    // The style word a renamed italic font takes.
    {61350, "Italic"},
    {61355, "Type 1 options: "},
    {61356, "TT/OTF options: "},
    {61357, "make PFM; "},
    {61358, "make AFM; "},
    {61359, "custom "},
    {61360, "standard "},
    {61361, "auto "},
    {61362, "Unicode "},
    {61363, "encoding;"},
    {61364, "hinted ("},
    {61365, "keep, "},
    {61366, "autohint, "},
    {61367, "visual, "},
    {61368, "unhinted; "},
    {61369, "export Unicode; "},
    {61370, "reencode 256; "},
    {61371, "256 only; "},
    {61372, "decompose; "},
    {61373, "make Unicode; "},
    {61374, "convert to Type 1; "},
    {61375, "keep instructions; "},
    {61376, "autohint; "},
    {61377, "decompose; "},
    // The Multiple Master commands' warnings.
    {61378, "You are defining a new axis. Use Remove Axis command to undo this operation."},
    {61379,
     "Some characters in the font has 2nd order curves. You can make MM font with this "
     "characters, but you cannot export this font in Type 1 format."},
    {61380, "Do you want to convert all outlines to the 3rd order?"},
    {61381, "You are deleting one of font's axes. This operation is not undoable."},
    // The file type the shell opens native font files with.
    {61382, "SerivoxFont"},
    {61383, "Serivox Font File"},
    // The Kerning Information dialog's list: the right glyph's and the
    // value's column headings (the left glyph's is 61388).
    {61384, "Right character"},
    {61385, "Kerning"},
    // Choose Glyph: a glyph the entry cannot make.
    {61386, "Glyph with the name, code or Unicode index you entered cannot be created."},
    // Save Encoding: the file dialog's filter.
    {61387, "Serivox encoding files (*.enc)|*.enc||"},
    // The Kerning Information dialog's list: the left glyph's column heading.
    {61388, "Left character"},
};

std::span<const TEXT_ENTRY> ProgramTexts() {
  return kProgramTexts;
}

}  // namespace res
