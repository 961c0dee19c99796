// The options object: the preferences record as attributes of the scripting
// type "Options" (module SX); its one working instance is `SX.options`.
// Reads take the value from g_Options at that moment; writes store into it
// at once. Init and Load tell the main frame (WMX_OPTIONSCHANGED through
// the frame link, model/frame_link.h).
#pragma once

struct _object;

namespace scripting {

// Registers the type "Options" (once per process) and adds the constructor
// function to the SX function table.
void RegisterOptionsType();
// A new options object (a new reference).
_object* NewOptionsObject();

}  // namespace scripting
