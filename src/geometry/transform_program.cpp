#include "geometry/transform_program.h"

#include <cstring>

std::vector<std::unique_ptr<ACTION_BASE>> g_TransformProgram;

void FreeTransformProgram() {
  g_TransformProgram.clear();
}

namespace {

constexpr size_t kHeaderLength = sizeof kProgramHeader - 1;
constexpr char kProgramEnd[] = "%%END";
constexpr char kLineEnd[] = "\r\n";

// The name after the header, or false when the line does not start with it
// (case matters; a header without its blank is not a header).
bool NameFromHeaderLine(const std::string& line, std::string* name) {
  if (line.size() < kHeaderLength || line.compare(0, kHeaderLength, kProgramHeader) != 0)
    return false;
  if (name) *name = line.substr(kHeaderLength);
  return true;
}

}  // namespace

int ReadProgramLines(TextLineSource& lines, std::string* name, ACTION_HOST* parent,
                     std::vector<std::string>* descriptions) {
  std::string line;
  if (!lines.ReadLine(line, kProgramLineLimit)) return 0;
  std::string programName;
  if (!NameFromHeaderLine(line, &programName)) return 0;

  std::vector<std::unique_ptr<ACTION_BASE>> program;
  std::vector<std::string> texts;
  // The end of the file ends the reading as a line without a colon would.
  // A program is a list a user builds by hand; the cap keeps a hostile
  // file of millions of short lines from taking all memory.
  while (program.size() < kMaxProgramActions && lines.ReadLine(line, kProgramLineLimit)) {
    if (line.compare(0, sizeof kProgramEnd - 1, kProgramEnd) == 0) break;
    const size_t colon = line.find(':');
    if (colon == std::string::npos) break;
    // The id is what the file says, so it is read with a saturating
    // conversion and checked before it picks an action; a line without a
    // number before its colon is as malformed as one without a colon.
    // The id is a decimal number, as the files have always written it.
    const std::string idText = line.substr(0, colon);
    int64_t id = 0;
    if (!PARAM_TEXT(idText.c_str()).Int(INT64_MIN, INT64_MAX, &id)) break;
    if (id < 0 || id >= action_id::kCount) break;
    // A null action also stands for the ids whose actions this build lacks.
    std::unique_ptr<ACTION_BASE> action(CreateAction(int32_t(id), parent));
    if (!action) break;
    action->ParseParams(line.c_str() + colon + 1);
    if (descriptions) texts.push_back(action->GetDescription());
    program.push_back(std::move(action));
  }

  g_TransformProgram = std::move(program);
  if (name) *name = programName;
  if (descriptions) *descriptions = std::move(texts);
  return 1;
}

int SaveProgram(const std::string& path, const std::string& name) {
  // A longer program would not read back whole.
  if (g_TransformProgram.size() > kMaxProgramActions) return 0;
  // The name is the rest of the header line: a line break in it would end the
  // header early and turn the rest of the name into program lines.
  std::string oneLine = name;
  for (char& c : oneLine)
    if (c == '\r' || c == '\n') c = ' ';
  std::string text = kProgramHeader + oneLine + kLineEnd;
  for (const std::unique_ptr<ACTION_BASE>& action : g_TransformProgram) {
    if (!action) continue;
    text += std::to_string(action->id) + " : " + action->FormatParams() + kLineEnd;
  }
  text += std::string(kProgramEnd) + kLineEnd;
  // Written beside the old file and renamed over it only after a checked
  // write, so a full disk never costs the user the program saved before.
  return WriteFileReplacing(path, text) ? 1 : 0;
}

int LoadProgram(const std::string& path, std::string* name, ACTION_HOST* parent,
                std::vector<std::string>* descriptions) {
  return ReadFileLines(path.c_str(), [&](TextLineSource& lines) {
    return ReadProgramLines(lines, name, parent, descriptions);
  });
}

int ReadProgramName(const std::string& path, std::string* name) {
  return ReadFileLines(path.c_str(), [&](TextLineSource& lines) {
    std::string line;
    if (!lines.ReadLine(line, kProgramLineLimit)) return 0;
    return NameFromHeaderLine(line, name) ? 1 : 0;
  });
}

std::vector<REGISTERED_PROGRAM> ListRegisteredPrograms() {
  std::vector<REGISTERED_PROGRAM> programs;
  for (const std::string& file : ListProgramFilesWithSuffix("programs/", ".prg")) {
    REGISTERED_PROGRAM program;
    program.path = file;
    if (ReadProgramName(program.path, &program.name)) programs.push_back(std::move(program));
  }
  return programs;
}
