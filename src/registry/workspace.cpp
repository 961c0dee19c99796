/*
 * Turns a font path or a window rectangle into one line of workspace script, and reads such lines
 * back as plain data. The writer prefers a raw literal and falls back to an escaped one; the
 * parser tries the same prefixes in turn, moving one cursor, at, through small readers that report
 * failure. Paths pass IsScriptText in both directions, so a path the writer refuses is not
 * accepted from a file either. Nothing is kept between calls.
 */
#include "registry/workspace.h"

#include <charconv>
#include <cstdio>

namespace {

// Writer and parser share these prefixes; changing one makes workspaces saved earlier parse as
// kOther.
constexpr std::string_view kOpenRaw = "sx.Open(r\"";
constexpr std::string_view kOpenEscaped = "sx.Open(\"";
constexpr std::string_view kWindow = "sx.SetFontWindow(";

// Whether the bytes are UTF-8 that a script may hold: well formed, no NUL.
bool IsScriptText(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto byte = uint8_t(text[i]);
    if (byte == 0) return false;
    if (byte < 0x80) {
      ++i;
      continue;
    }
    int more = 0;
    uint32_t value = 0;
    // C0 and C1 could only start overlong forms, 80 to BF are continuation bytes, and F5 upwards
    // would pass 10FFFF, so none of them may lead a character.
    if (byte >= 0xC2 && byte <= 0xDF) {
      more = 1;
      value = byte & 0x1F;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      more = 2;
      value = byte & 0x0F;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      more = 3;
      value = byte & 0x07;
    } else {
      return false;
    }
    // With one byte left and more at 1, 1 >= 1 rejects the text before the loop can read past its
    // end.
    if (size_t(more) >= text.size() - i) return false;  // cut by the end
    for (int k = 1; k <= more; ++k) {
      const auto next = uint8_t(text[i + size_t(k)]);
      if ((next & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: E2 82 AC goes from 2 to 82 to 20AC.
      value = value << 6 | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past the last character.
    if ((more == 2 && value < 0x800) || (more == 3 && value < 0x10000) || value > 0x10FFFF ||
        (value >= 0xD800 && value <= 0xDFFF))
      return false;
    i += size_t(more) + 1;
  }
  return true;
}

bool IsControl(char c) {
  // The cast matters where char is signed: bytes of 80 and above would be negative there and count
  // as control characters.
  return uint8_t(c) < 0x20 || c == 0x7F;
}

// Writes at most three bytes, so value must stay below 10000 hex; the \xNN escapes that use it
// reach only FF. E9 becomes C3 A9.
void AppendUtf8(std::string& out, uint32_t value) {
  if (value < 0x80) {
    out += char(value);
  } else if (value < 0x800) {
    out += char(0xC0 | value >> 6);
    out += char(0x80 | (value & 0x3F));
  } else {
    out += char(0xE0 | value >> 12);
    out += char(0x80 | (value >> 6 & 0x3F));
    out += char(0x80 | (value & 0x3F));
  }
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The body of an escaped string literal up to its closing quote, decoded as
// the script's language reads it; `at` is left after the quote. False for a
// literal that does not end on the line or holds an escape we do not write.
bool ReadEscaped(std::string_view line, size_t* at, std::string* text) {
  // Works on a copy of the cursor, so a failed read leaves at unmoved, though text may already
  // hold part of the path.
  size_t i = *at;
  while (i < line.size()) {
    const char c = line[i];
    if (c == '"') {
      *at = i + 1;
      return true;
    }
    if (c != '\\') {
      *text += c;
      ++i;
      continue;
    }
    if (i + 1 >= line.size()) return false;
    const char e = line[i + 1];
    i += 2;
    switch (e) {
      case '\\':
      case '"':
      case '\'':
        *text += e;
        break;
      case 'n':
        *text += '\n';
        break;
      case 'r':
        *text += '\r';
        break;
      case 't':
        *text += '\t';
        break;
      case 'x': {
        // i already stands after the x, and exactly two digits are read, at i and i + 1.
        if (i + 2 > line.size()) return false;
        const int high = HexValue(line[i]);
        const int low = HexValue(line[i + 1]);
        if (high < 0 || low < 0) return false;
        // \xNN names the character U+00NN, not a byte.
        AppendUtf8(*text, uint32_t(high << 4 | low));
        i += 2;
        break;
      }
      default:
        return false;
    }
  }
  return false;
}

void SkipBlanks(std::string_view line, size_t* at) {
  while (*at < line.size() && line[*at] == ' ')
    ++*at;
}

bool ReadLiteral(std::string_view line, size_t* at, std::string_view literal) {
  // The cursor moves only on a match, which lets ParseWorkspaceLine try several prefixes from the
  // same position.
  if (line.substr(*at, literal.size()) != literal) return false;
  *at += literal.size();
  return true;
}

bool ReadInteger(std::string_view line, size_t* at, int32_t* value) {
  SkipBlanks(line, at);
  const char* first = line.data() + *at;
  // from_chars takes a minus sign but skips no blanks itself, and a number too large for int32_t
  // is an error rather than a wrapped value.
  const auto [end, ec] = std::from_chars(first, line.data() + line.size(), *value);
  if (ec != std::errc()) return false;
  *at += size_t(end - first);
  SkipBlanks(line, at);
  return true;
}

}  // namespace

bool WorkspaceOpenLine(const std::string& path, std::string* line) {
  line->clear();
  if (path.empty() || !IsScriptText(path)) return false;
  // A final backslash would keep the closing quote from ending a raw literal, and a quote inside
  // would end it early; both send the path to the escaped form.
  bool raw = path.back() != '\\';
  for (char c : path)
    raw = raw && c != '"' && !IsControl(c);
  if (raw) {
    *line = std::string(kOpenRaw) + path + "\")";
    return true;
  }
  std::string text(kOpenEscaped);
  for (char c : path) {
    if (c == '\\' || c == '"') {
      text += '\\';
      text += c;
    } else if (c == '\n') {
      text += "\\n";
    } else if (c == '\r') {
      text += "\\r";
    } else if (c == '\t') {
      text += "\\t";
    } else if (IsControl(c)) {
      char escape[8];
      // Always two digits, as ReadEscaped expects: byte 1B becomes \x1b, five bytes with the NUL.
      // Control characters lie below 80, so byte and character number agree.
      std::snprintf(escape, sizeof escape, "\\x%02x", unsigned(uint8_t(c)));
      text += escape;
    } else {
      text += c;
    }
  }
  *line = text + "\")";
  return true;
}

std::string WorkspaceWindowLine(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                int state) {
  // For 10, 20, 810, 620 and state 0 this gives sx.SetFontWindow(-1,  Rect(10, 20, 810, 620), 0).
  return std::string(kWindow) + "-1,  Rect(" + std::to_string(left) + ", " + std::to_string(top) +
         ", " + std::to_string(right) + ", " + std::to_string(bottom) + "), " +
         std::to_string(state) + ")";
}

WORKSPACE_LINE ParseWorkspaceLine(std::string_view line) {
  WORKSPACE_LINE result;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.find_first_not_of(" \t") == std::string_view::npos) return result;
  // From here on, each early return rejects the line as kOther; kind changes again only once a
  // whole line has matched.
  result.kind = WORKSPACE_LINE::kOther;

  size_t at = 0;
  if (ReadLiteral(line, &at, kOpenRaw)) {
    const size_t quote = line.find('"', at);
    // A raw path holds no quote, so the first one must close it and only the parenthesis may
    // follow; a second statement on the line makes it kOther.
    if (quote == std::string_view::npos || line.substr(quote) != "\")") return result;
    const std::string path(line.substr(at, quote - at));
    if (path.empty() || !IsScriptText(path)) return result;
    result.kind = WORKSPACE_LINE::kOpen;
    result.path = path;
    return result;
  }
  if (ReadLiteral(line, &at, kOpenEscaped)) {
    std::string path;
    if (!ReadEscaped(line, &at, &path) || line.substr(at) != ")") return result;
    // Checked after decoding, since an escape such as \x00 can bring in a NUL that the line itself
    // did not hold.
    if (path.empty() || !IsScriptText(path)) return result;
    result.kind = WORKSPACE_LINE::kOpen;
    result.path = std::move(path);
    return result;
  }
  if (ReadLiteral(line, &at, kWindow)) {
    int32_t index = 0;
    // Read into locals, so a line that breaks off halfway leaves the result's rectangle at zeros.
    int32_t rect[4] = {};
    int32_t state = 0;
    // Only -1 is accepted, the one index WorkspaceWindowLine writes.
    if (!ReadInteger(line, &at, &index) || index != -1 || !ReadLiteral(line, &at, ","))
      return result;
    SkipBlanks(line, &at);
    if (!ReadLiteral(line, &at, "Rect(")) return result;
    for (int k = 0; k < 4; ++k) {
      if (!ReadInteger(line, &at, &rect[k])) return result;
      if (!ReadLiteral(line, &at, k < 3 ? "," : ")")) return result;
    }
    SkipBlanks(line, &at);
    // The cursor must end exactly at the line's end, so trailing text, even a blank, makes the
    // line kOther.
    if (!ReadLiteral(line, &at, ",") || !ReadInteger(line, &at, &state) || state < 0 || state > 2 ||
        !ReadLiteral(line, &at, ")") || at != line.size())
      return result;
    result.kind = WORKSPACE_LINE::kWindow;
    for (int k = 0; k < 4; ++k)
      result.rect[k] = rect[k];
    result.state = state;
  }
  return result;
}
