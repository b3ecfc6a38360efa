// Reading a probe script: opening it by name, and its lines one at a time,
// each at most kMaxScriptLine bytes, so that no input makes the probe hold
// more than one line of it (a script may be an endless stream).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "subcommands.h"

namespace panel {

std::istream* open_script(const std::string& name, std::ifstream& file, const char* program) {
  if (name == "-") return &std::cin;
  file.open(name);
  int error = file ? 0 : errno;
  // A directory opens, and then reads as if it were empty.
  std::error_code ignored;
  if (error == 0 && std::filesystem::is_directory(name, ignored)) error = EISDIR;
  if (error != 0) {
    std::fprintf(stderr, "%s: cannot read script '%s': %s\n", program, name.c_str(), std::strerror(error));
    return nullptr;
  }
  return &file;
}

ScriptLine read_script_line(std::istream& in, std::string& line) {
  line.clear();
  std::streambuf* buffer = in.rdbuf();
  using traits = std::char_traits<char>;
  for (;;) {
    const traits::int_type c = buffer->sbumpc();
    if (traits::eq_int_type(c, traits::eof())) return line.empty() ? ScriptLine::end : ScriptLine::line;
    if (traits::to_char_type(c) == '\n') return ScriptLine::line;
    if (line.size() == kMaxScriptLine) return ScriptLine::too_long;
    line.push_back(traits::to_char_type(c));
  }
}

}  // namespace panel
