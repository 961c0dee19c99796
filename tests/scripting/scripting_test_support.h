// What the scripting tests share: the interpreter started once for the test
// program (the interpreter lives for the process), texts run in the main
// module with output gathered, and values read back.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "scripting/python_host.h"

// Python's own allocations at exit are not ours, nor fontconfig's caches
// (the dialog text measure reaches them).
#define SERIVOX_PYTHON_LSAN_SUPPRESSIONS \
  "leak:libpython3.11.so\n"              \
  "leak:_PyObject_\n"                    \
  "leak:libfontconfig.so\n"

namespace scripttest {

// Output of the last run, gathered by the test's hooks.
std::string& StdOutText();
std::string& StdErrText();

// Starts the interpreter when it is not running; fails the test otherwise.
void EnsureInterpreter();

// Runs a text with hooks that gather its output; 1 when it ran to its end.
int Run(const std::string& text);

}  // namespace scripttest
