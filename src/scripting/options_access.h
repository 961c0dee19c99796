// Between the options object's type and the preferences it reaches. The type
// is built on PyCXX, whose headers only compile as C++17 with every compiler
// we use; the record's side is C++20. This header is plain enough for both.
#pragma once

struct _object;

namespace scripting {

// What an attribute name of the options object names.
enum { kOptionsOther = 0, kOptionsPreference = 1, kOptionsMethod = 2 };
int OptionsAttributeKind(const char* name);

// A preference's value (a new reference), or null with the error set.
_object* OptionsGetAttr(const char* name);
// 0, or -1 with the error set; an unknown name is ignored (0).
int OptionsSetAttr(const char* name, _object* value);
// The methods Init, Load and Save: 0, or -1 with the error set.
int OptionsInit();
int OptionsLoad();
int OptionsSave();

// The type, made once per process (false with the error set when it cannot
// be made ready), and a new instance (a new reference).
bool MakeOptionsType();
_object* NewOptionsInstance();

}  // namespace scripting
