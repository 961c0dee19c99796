// Transformation programs: an ordered list of configured actions, kept for the
// whole run of the program and stored in ".prg" text files. A file holds the
// header line "%%SERIVOX TRANSFORMATION: " with the program's name, one line
// per action (its id, " : " and its parameter text) and "%%END".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "geometry/actions.h"
#include "model/textfiles.h"

// The program in execution order. Owns its actions.
extern std::vector<std::unique_ptr<ACTION_BASE>> g_TransformProgram;
void FreeTransformProgram();

// The first line of a program file, up to and including its blank.
constexpr char kProgramHeader[] = "%%SERIVOX TRANSFORMATION: ";
// Lines are read up to this many characters; the rest of a longer line is
// dropped.
constexpr size_t kProgramLineLimit = 510;
// The most actions a program file is read with; the lines after them are
// ignored, as after a malformed line.
constexpr size_t kMaxProgramActions = 4096;

// Writes g_TransformProgram under name to path, beside the old file and then
// over it. 1 on success; 0 when the file cannot be written (the old file is
// left as it was).
int SaveProgram(const std::string& path, const std::string& name);

// Reads the program file at path into g_TransformProgram, creating its actions
// with parent. 1 when the file carries the header (the program is replaced and
// *name set; descriptions, when given, receives each action's description in
// order), 0 otherwise (nothing changes).
int LoadProgram(const std::string& path, std::string* name, ACTION_HOST* parent,
                std::vector<std::string>* descriptions);

// LoadProgram over lines already opened (a file, or bytes in memory).
int ReadProgramLines(TextLineSource& lines, std::string* name, ACTION_HOST* parent,
                     std::vector<std::string>* descriptions);

// 1 and the program's name when the first line of the file at path carries the
// header, else 0.
int ReadProgramName(const std::string& path, std::string* name);

struct REGISTERED_PROGRAM {
  std::string name;
  std::string path;
};
// The programs of the "programs" folder beside the program and of the user's
// copy of it (a user's file taking the place of one of its name): every
// ".prg" file there whose name could be read, in the order of the listing.
std::vector<REGISTERED_PROGRAM> ListRegisteredPrograms();
