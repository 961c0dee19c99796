// Visual TrueType hinting programs as plain lists, for tests.
#pragma once

#include <cstdint>
#include <vector>

#include "model/glyph.h"
#include "model/tth_program.h"

namespace fixtures {

// A command as {code, parameters...}.
using Command = std::vector<int32_t>;
using Program = std::vector<Command>;

inline Program Commands(const TTH_BASIC_INTERPRETER& p) {
  Program out;
  for (const auto& c : p.commands) {
    Command d{c->code};
    for (int32_t i = 0; i < c->parameterCount; ++i) d.push_back(c->parameters[i]);
    out.push_back(d);
  }
  return out;
}

inline Program Commands(const std::vector<uint8_t>& bytes) {
  TTH_BASIC_INTERPRETER p;
  p.ReadProgram(bytes, 0);
  return Commands(p);
}

inline Program Commands(const GLYPH& g) { return Commands(g.hintingProgram); }

}  // namespace fixtures
