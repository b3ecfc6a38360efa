/*
 * Reads bitmap tables and checks drawn pictures against them. parse_bitmap_table turns each
 * non-blank line into one BitmapRow and throws at the first bad line, naming source and line
 * number. read_bitmap_table loads a file and passes its path as that source. compare_with_table
 * matches pictures to rows by resource id and reports each disagreement as one message, without
 * throwing.
 */
#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "artgen/gauge_art.h"

namespace artgen {

std::vector<BitmapRow> parse_bitmap_table(std::string_view text, const std::string& source) {
  std::vector<BitmapRow> rows;
  std::istringstream in{std::string(text)};
  std::string line;
  // Line numbers start at 1 and count blank and comment lines too, so errors point at the real
  // file line. Text from '#' to the end of the line is dropped, and lines left empty are skipped.
  for (int number = 1; std::getline(in, line); ++number) {
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream fields(line);
    std::string id_text;
    if (!(fields >> id_text)) continue;
    auto fail = [&](const std::string& why) {
      return std::runtime_error(source + ":" + std::to_string(number) + ": " + why);
    };
    BitmapRow row{};
    std::size_t used = 0;
    try {
      // The "0x" prefix is demanded here because stoul in base 16 would also take "1100". Trailing
      // characters are refused through `used`: "0x1100zz" stops after 6 of 8 characters. stoul's
      // own invalid_argument and out_of_range are both logic_error, so one handler reports every
      // case.
      if (id_text.rfind("0x", 0) != 0) throw std::invalid_argument("no 0x");
      const unsigned long id = std::stoul(id_text, &used, 16);
      if (used != id_text.size() || id > 0xffff) throw std::invalid_argument("range");
      row.id = static_cast<std::uint32_t>(id);
    } catch (const std::logic_error&) {
      throw fail("resource id '" + id_text + "' is not a hexadecimal number like 0x1100");
    }
    // Width and height must be positive. Bits is only read here; compare_with_table reports values
    // other than 8 and 24.
    if (!(fields >> row.width >> row.height >> row.bits >> row.name) || row.width <= 0 || row.height <= 0)
      throw fail("expected: id width height bits name description");
    // The name is what the gauge and its artwork call the bitmap in code.
    const bool identifier =
        !std::isdigit(static_cast<unsigned char>(row.name[0])) &&
        std::all_of(row.name.begin(), row.name.end(), [](char c) {
          // The name may not start with a digit and may hold only lower case letters, digits and
          // _. So "card2" passes, while "2card" and "Card" are refused.
          return c == '_' || std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c));
        });
    if (!identifier) throw fail("bitmap name '" + row.name + "' is not lower case letters, digits and _");
    // The description is the rest of the line with leading blanks skipped, and may be empty.
    std::getline(fields >> std::ws, row.description);
    // Only earlier rows are searched, so the error names the line of the second occurrence.
    if (std::any_of(rows.begin(), rows.end(), [&](const BitmapRow& r) { return r.id == row.id; }))
      throw fail("resource id " + id_text + " is listed twice");
    if (std::any_of(rows.begin(), rows.end(), [&](const BitmapRow& r) { return r.name == row.name; }))
      throw fail("bitmap name " + row.name + " is given twice");
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<BitmapRow> read_bitmap_table(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read bitmap table " + path.string());
  std::stringstream text;
  text << in.rdbuf();
  return parse_bitmap_table(text.str(), path.string());
}

// Reports come in a fixed order: ids drawn twice, in drawing order; then, for each table id in
// ascending order, a missing picture, a size mismatch or bad bits; then drawn ids absent from the
// table, ascending. When an id is drawn twice, only its first picture is compared.
std::vector<std::string> compare_with_table(std::string_view gauge, std::span<const Picture> pictures,
                                            std::span<const BitmapRow> table) {
  auto hex = [](std::uint32_t id) {
    std::ostringstream s;
    // The id is printed in lower-case hex without padding: 0x1100 gives "0x1100" and 0xab gives
    // "0xab".
    s << "0x" << std::hex << id;
    return s.str();
  };
  const std::string who(gauge);
  std::vector<std::string> problems;
  std::map<std::uint32_t, const BitmapRow*> listed;
  for (const BitmapRow& row : table) listed[row.id] = &row;
  std::map<std::uint32_t, const Picture*> drawn;
  for (const Picture& p : pictures) {
    if (!drawn.emplace(p.id, &p).second) problems.push_back(who + ": bitmap " + hex(p.id) + " is drawn twice");
  }
  for (const auto& [id, row] : listed) {
    auto it = drawn.find(id);
    if (it == drawn.end()) {
      problems.push_back(who + ": bitmap " + hex(id) + " is in the table but not drawn");
      continue;
    }
    const Canvas& c = it->second->canvas;
    if (c.width() != row->width || c.height() != row->height)
      problems.push_back(who + ": bitmap " + hex(id) + " is drawn " + std::to_string(c.width()) + " x " +
                         std::to_string(c.height()) + " but the table says " + std::to_string(row->width) + " x " +
                         std::to_string(row->height));
    if (row->bits != 8 && row->bits != 24)
      problems.push_back(who + ": bitmap " + hex(id) + " has " + std::to_string(row->bits) +
                         " bits per pixel in the table; only 8 and 24 are written");
  }
  for (const auto& [id, picture] : drawn)
    if (!listed.contains(id)) problems.push_back(who + ": bitmap " + hex(id) + " is drawn but not in the table");
  return problems;
}

}  // namespace artgen
