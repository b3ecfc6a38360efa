/*
 * Turns a panel layout text into a PanelPlan: a canvas size and a list of placed gauges.
 * read_panel_plan loads the file whole and hands it to parse_panel_plan. parse_panel_plan drops
 * comments, splits each line into whitespace-separated words and acts only on lines whose first
 * word is "canvas" or "gauge"; any other first word is passed over. A gauge given without width
 * and height takes the size of its face bitmap (id 0x100) from bitmaps.txt in its own directory
 * under the resources path. Every error is a runtime_error that names the source.
 */
#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "artgen/gauge_art.h"
#include "artgen/panel_art.h"

namespace artgen {
namespace {

// A comment starts at a '#' that begins the line or is followed by a blank,
// as the host reads layouts; '#303438' is a colour.
std::string without_comment(const std::string& line) {
  // A line whose first non-blank character is '#' is a comment as a whole, even when the '#' is
  // followed by a letter or digit.
  const std::size_t first = line.find_first_not_of(" \t");
  if (first != std::string::npos && line[first] == '#') return {};
  // Elsewhere a '#' cuts the line only when it ends the line or is followed by a blank or '\r';
  // "canvas 640 480 # main" keeps three words, while a word such as '#303438' is kept whole.
  for (std::size_t i = 0; i < line.size(); ++i)
    if (line[i] == '#' && (i + 1 == line.size() || line[i + 1] == ' ' || line[i + 1] == '\t' || line[i + 1] == '\r'))
      return line.substr(0, i);
  return line;
}

// Accepts 1 to 64 characters, each a letter, digit, '_' or '-'; the name becomes a directory
// component under the resources path, so it can hold no separator or dot.
bool plain_name(const std::string& name) {
  return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
  });
}

}  // namespace

PanelPlan parse_panel_plan(std::string_view layout, const std::string& source, const std::filesystem::path& resources) {
  PanelPlan plan;
  std::istringstream in{std::string(layout)};
  std::string line;
  // number counts every line read, blank and comment lines included, so messages point at the
  // file's own line.
  for (int number = 1; std::getline(in, line); ++number) {
    // Builds the exception rather than throwing it, so each call site writes `throw fail(...)`;
    // the message has the form "source:N: why".
    const auto fail = [&](const std::string& why) {
      return std::runtime_error(source + ":" + std::to_string(number) + ": " + why);
    };
    // stoi's invalid_argument and out_of_range both derive from logic_error and are turned into
    // used = 0. A word must be consumed whole: "12px" stops at 2 of 4 characters and is reported
    // as "bad canvas width '12px'".
    const auto whole = [&](const std::string& word, const char* what) {
      std::size_t used = 0;
      int value = 0;
      try {
        value = std::stoi(word, &used);
      } catch (const std::logic_error&) {
        used = 0;
      }
      if (used != word.size() || word.empty()) throw fail(std::string("bad ") + what + " '" + word + "'");
      return value;
    };
    std::istringstream words_in(without_comment(line));
    std::vector<std::string> w;
    for (std::string word; words_in >> word;) w.push_back(word);
    // Blank lines and lines that were all comment have no words.
    if (w.empty()) continue;
    if (w[0] == "canvas") {
      // Words after HEIGHT are ignored, and a later canvas line overwrites an earlier one.
      if (w.size() < 3) throw fail("'canvas' takes WIDTH HEIGHT");
      plan.width = whole(w[1], "canvas width");
      plan.height = whole(w[2], "canvas height");
      // Each side must lie in 1..16384. This also guarantees a non-zero width once any canvas line
      // has been accepted.
      if (plan.width <= 0 || plan.height <= 0 || plan.width > 16384 || plan.height > 16384)
        throw fail("canvas " + w[1] + " x " + w[2] + " is not a picture's size");
    } else if (w[0] == "gauge") {
      // Exactly four or six words: the size is given either completely or not at all.
      if (w.size() != 4 && w.size() != 6) throw fail("'gauge' takes NAME X Y [WIDTH HEIGHT]");
      if (!plain_name(w[1])) throw fail("bad module name '" + w[1] + "'");
      // The width and height of 0 are placeholders that both branches below replace. X and Y are
      // taken without a range check.
      PanelGauge g{w[1], whole(w[2], "x"), whole(w[3], "y"), 0, 0};
      if (w.size() == 6) {
        g.width = whole(w[4], "width");
        g.height = whole(w[5], "height");
      } else {
        // Without an explicit size, the gauge's bitmap table at RESOURCES/NAME/bitmaps.txt decides
        // it.
        const auto table = read_bitmap_table(resources / g.name / "bitmaps.txt");
        // The first row with id 0x100 is taken to be the face.
        const auto face = std::find_if(table.begin(), table.end(), [](const BitmapRow& r) { return r.id == 0x100; });
        if (face == table.end()) throw fail("the bitmap table of " + g.name + " has no face (0x100)");
        g.width = face->width;
        g.height = face->height;
      }
      plan.gauges.push_back(std::move(g));
    }
  }
  // Width can only still be 0 when no canvas line appeared, so this message carries the source but
  // no line.
  if (plan.width == 0) throw std::runtime_error(source + ": no 'canvas WIDTH HEIGHT' line");
  return plan;
}

PanelPlan read_panel_plan(const std::filesystem::path& layout, const std::filesystem::path& resources) {
  // The path doubles as the source name in parse errors.
  std::ifstream in(layout);
  if (!in) throw std::runtime_error("cannot read the layout " + layout.string());
  std::stringstream text;
  text << in.rdbuf();
  return parse_panel_plan(text.str(), layout.string(), resources);
}

}  // namespace artgen
