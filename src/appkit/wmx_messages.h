// The program's own window messages that the shell's windows exchange with
// the main window. Numbers are fixed: macros and plug-ins know them.
#pragma once

#include <cstdint>

inline constexpr uint32_t WMX_GETCURRENTFONT = 2039;
// wParam 1 with lParam the progress dialog when a run of progress opens,
// wParam 0 with lParam 0 when one closes.
inline constexpr uint32_t WMX_PROGRESSSTATE = 2050;
inline constexpr uint32_t WMX_GETFONT = 2051;
inline constexpr uint32_t WMX_SETFONT = 2055;
inline constexpr uint32_t WMX_CLOSEFONT = 2057;
inline constexpr uint32_t WMX_GETFONTBYINDEX = 2059;
inline constexpr uint32_t WMX_GETCURRENTFONTINDEX = 2061;
inline constexpr uint32_t WMX_CHILDACTIVATED = 2062;
inline constexpr uint32_t WMX_GETWINDOWKIND = 2063;
inline constexpr uint32_t WMX_UPDATEFONT = 2065;
inline constexpr uint32_t WMX_INPUTDONE = 2071;
inline constexpr uint32_t WMX_QUERY = 2078;
inline constexpr uint32_t WMX_REQUEST = 2079;
inline constexpr uint32_t WMX_CLOSEWINDOW = 2083;
inline constexpr uint32_t WMX_OPENFONTFILE = 2089;
