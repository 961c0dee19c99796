// The bindings of the outside libraries: the autotracer, taken only from the
// program's own module folder (appkit/autotracer.h: none ships, so Trace
// stays off unless one is installed there; no setting names it), and the
// libraries the user may name in the settings (section "Libraries"): the
// type manager ("TypeManager") and the tablet driver ("Tablet"). A named
// library is loaded only from an absolute path to a regular file owned by
// the user or by root and writable by neither group nor others; what is
// loaded is logged on standard error. Without a setting (the default)
// nothing is loaded and the feature stays off.
#pragma once

#include <string>

inline constexpr const char* kLibrariesSection = "Libraries";
inline constexpr const char* kTypeManagerLibraryValue = "TypeManager";
inline constexpr const char* kTabletLibraryValue = "Tablet";

// The path the settings name for a library; empty when none.
std::string ConfiguredLibraryPath(const char* value);

// Binds the autotracer of the program's module folder and installs it as
// g_Autotracer: 1 when one is bound, else 0 (silently). The settings play no
// part.
int BindAutotracer();
// Installs the type manager's and the tablet's bindings (g_TypeManager,
// g_TabletBinding), which load their libraries on first use.
void InstallTypeManagerBinding();
void InstallTabletBinding();
// Takes every installed binding away again (the frame's end; tests).
void RemoveOutsideBindings();
