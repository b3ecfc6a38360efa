// The page's files, the fonts and the click sounds: each from a set of files
// found once, by a plain name.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>

#include "answers.h"

namespace panel::preview {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes; it gives nothing only when the file cannot be opened.
std::optional<std::string> read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The lookup matches the extension exactly and is case-sensitive, which is why ".WAV" has its own
// entry. Any other extension, such as ".woff" or ".Png", falls back to application/octet-stream.
const char* mime_type(const fs::path& file) {
  static const std::map<std::string, const char*> kTypes = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".ttf", "font/ttf"},
      {".wav", "audio/wav"},
      {".WAV", "audio/wav"},
  };
  const auto it = kTypes.find(file.extension().string());
  return it != kTypes.end() ? it->second : "application/octet-stream";
}

// Only names already in the set are looked up, so a request name that was never listed gets a 404
// without touching the disk. A file that was listed but can no longer be read also answers 404.
void serve_file(const FileSet& files, const std::string& name, httplib::Response& res, const char* what) {
  const auto it = files.find(name);
  if (it == files.end()) return answer_error(res, 404, std::string("no ") + what + " '" + name + "'");
  const auto bytes = read_file(it->second);
  if (!bytes) return answer_error(res, 404, "cannot read " + it->second.string());
  res.set_content(*bytes, mime_type(it->second));
}

}  // namespace

// Lists the folder once and does not go into subfolders. It keeps only regular files whose names
// start with a letter or digit and continue with letters, digits, '.', '_' or '-'. For example,
// "a.png" is kept, while ".hidden" and "my file.png" are skipped. Because the error_code is passed
// in, a missing or unreadable folder gives an empty set instead of throwing.
FileSet servable_files(const fs::path& dir) {
  static const std::regex kPlainName(R"([A-Za-z0-9][A-Za-z0-9._-]*)");
  FileSet files;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(dir, error)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file(error) && std::regex_match(name, kPlainName)) files.emplace(name, entry.path());
  }
  return files;
}

void answer_index(Site& site, const httplib::Request&, httplib::Response& res) {
  serve_file(site.pages, "index.html", res, "page");
}

// One gauge alone, for a tablet or a screen of its own: one page for every gauge.
void answer_gauge_page(Site& site, const httplib::Request& req, httplib::Response& res) {
  // Checks the name from the route's first capture against the live panel's gauge list first. An
  // unknown name throws a 404 before any file is read, and every known gauge gets the same
  // gauge.html.
  const auto info = site.live.info();
  const std::string name = req.matches[1];
  if (std::find(info->gauges.begin(), info->gauges.end(), name) == info->gauges.end())
    throw BadRequest(404, "no gauge '" + name + "' on this panel");
  serve_file(site.pages, "gauge.html", res, "page");
}

void answer_font(Site& site, const httplib::Request& req, httplib::Response& res) {
  serve_file(site.fonts, req.matches[1], res, "font");
}

void answer_sound(Site& site, const httplib::Request& req, httplib::Response& res) {
  serve_file(site.sounds, req.matches[1], res, "sound");
}

void answer_page_file(Site& site, const httplib::Request& req, httplib::Response& res) {
  serve_file(site.pages, req.matches[1], res, "page");
}

}  // namespace panel::preview
