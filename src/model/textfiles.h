// Line-oriented reading of the program's own text data files (glyph names,
// aliases, encodings, code pages, Unicode ranges) and the folder they live in.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// The folder of the program file with a trailing '/'; every data path is built
// from it. The program sets it at start-up from its own location; tests point it
// at the repository's data folder. Empty until set.
extern std::string g_ProgramFolder;

// Sets g_ProgramFolder to folder, adding the trailing '/' when it lacks one.
void SetProgramFolder(const char* folder);
// The folder of the running executable (from /proc/self/exe) with a trailing
// '/', or an empty string when it cannot be found.
std::string ExecutableFolder();
// The running executable's file name without its extension: the program's
// profile name, under which its settings are filed. Empty when unknown.
std::string ExecutableProfileName();
// g_ProgramFolder followed by the relative path.
std::string ProgramPath(const std::string& relative);

// The program folder may belong to another user (an installed program) and is
// the same for every user, so the data files there are never written: each
// user has a copy under the same relative path in the user's data folder
// (UserDataFolder, settings/user_folders.h), which shadows the program's file
// once it exists.
// The per-user copy's path: UserDataFolder() + "/" + relative.
std::string UserCopyPath(const std::string& relative);
// The path a data file is read from: its per-user copy when that is a regular
// file (or a link to one), else ProgramPath(relative).
std::string ProgramPathForReading(const std::string& relative);
// The path every write of a data file goes to (through WriteFileReplacing):
// the per-user copy, whose folders are made (user-only) when missing; empty
// when they cannot be made.
std::string ProgramPathForWriting(const std::string& relative);

// Names of the regular files in folder whose names end with suffix (compared
// without regard to case), sorted byte-wise so loading order never depends on
// the file system. Empty when the folder cannot be read.
std::vector<std::string> ListFilesWithSuffix(const std::string& folder, const char* suffix);
// The data files of a program subfolder ("encoding/", with its trailing '/')
// whose names end with suffix, from the program folder and the per-user
// copies alike: each name once, as the path to read it from (the per-user
// copy when there is one), sorted byte-wise by name.
std::vector<std::string> ListProgramFilesWithSuffix(const std::string& relativeFolder,
                                                    const char* suffix);

// The readers of outside files read a whole file into memory and parse the
// bytes; larger files than this are refused as unreadable.
constexpr size_t kMaxReadFileBytes = size_t(64) << 20;

// Reads the whole file at path into bytes. False, with bytes empty, when
// path is null, the file cannot be opened or read, or it holds more than
// limit bytes (read in chunks, so no size from the file system is trusted).
bool ReadWholeFile(const char* path, size_t limit, std::vector<uint8_t>* bytes);
// The first `limit` bytes at most of the regular file at path, for files
// the user names (sample texts, kerning lists): opened without blocking, so
// that a pipe in a file's place never hangs, and only a regular file is
// read. *cut tells whether the file held more. False, with bytes empty, when
// it is not a regular file or cannot be read.
bool ReadRegularFileStart(const std::string& path, size_t limit, std::string* bytes, bool* cut);

// Writes all `size` bytes to an open file descriptor, going on after short
// writes and interrupted calls. False when a write failed or wrote nothing.
bool WriteAllBytes(int fd, const void* bytes, size_t size);

// Writes text to a new file beside path, flushes it to disk and renames it over
// path, so a failed save leaves the old file intact. Returns false on failure.
bool WriteFileReplacing(const std::string& path, const std::string& text);

// The same for writers that write to a path of their own: `write` gets the
// path of a new, empty file made beside the target and returns true when it
// wrote everything, false when it failed or was cancelled. Only then is the
// file flushed to disk and renamed over the target; otherwise, and when
// anything else fails, it is removed and the target stays as it was (also
// when `write` throws). An existing target keeps its permission bits (a new
// one gets 0666 less the umask); a symbolic link keeps pointing at the file
// it names, which is the one replaced. The target's folder is held from the
// start: when it is moved (or replaced) while `write` runs, the save fails
// and the new file is removed from the moved folder, which keeps the old
// target as it was.
bool WriteFileReplacing(const std::string& path,
                        const std::function<bool(const std::string& temporary)>& write);

// Reads one line of a text file without its line end ("\n", "\r\n" or "\r").
// A line longer than limit bytes is cut at limit and the rest of it skipped, so
// an overlong line never turns into several lines. Returns false at the end of
// the file when nothing was read.
bool ReadTextLine(FILE* f, std::string& line, size_t limit);

// The lines of an open file or of the bytes of a whole file held in memory,
// split as ReadTextLine splits them, so that each data-file parser reads both
// through one code path (the bytes serve the fuzz targets, which must not
// touch the disk for every input). Neither the file nor the bytes are owned;
// they must outlive the source.
class TextLineSource {
 public:
  explicit TextLineSource(FILE* file) : file_(file) {}
  TextLineSource(const char* data, size_t size) : data_(data), size_(data ? size : 0) {}

  // As ReadTextLine.
  bool ReadLine(std::string& line, size_t limit);

 private:
  FILE* file_ = nullptr;
  const char* data_ = nullptr;
  size_t size_ = 0;
  size_t position_ = 0;
};

// Opens the file at path and returns read(source) for a TextLineSource over it;
// 0 when path is null or the file cannot be opened (read is then not called).
template <class Read>
int ReadFileLines(const char* path, Read read) {
  FILE* f = path ? std::fopen(path, "rb") : nullptr;
  if (!f) return 0;
  TextLineSource lines(f);
  const int result = read(lines);
  std::fclose(f);
  return result;
}

// Reads an integer in C notation at text (leading blanks skipped; optional sign;
// decimal, "0x" hexadecimal or leading-zero octal) as the "%i" conversion does.
// Values beyond the 64-bit range saturate, so range checks by the caller stay
// sound for any input. Returns false when no digit was read; *end (when given)
// receives the first byte after the number.
bool ParseCInteger(const char* text, int64_t* value, const char** end = nullptr);
