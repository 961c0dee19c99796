// Writes the binary form of an outline as one seed file of a fuzz corpus.
#pragma once

#include <cstdio>
#include <string>

#include "model/binstream.h"
#include "model/contour.h"

inline void SaveContourSeed(const CONTOUR& c, const std::string& folder, const char* name) {
  BINSTREAM s;
  s.growable = true;
  c.Write(s);
  const std::string path = folder + "/" + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::fwrite(s.Buffer(), 1, size_t(s.GetSize()), f);
  std::fclose(f);
}
