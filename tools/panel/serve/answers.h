// The answers of the preview's routes, by what they serve: files, the panel
// as it is, and changes to it. Each throws BadRequest for a request it
// refuses; the route answers it with its status and message.
#pragma once

#include <httplib.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <string>

#include "live_panel.h"

namespace panel::preview {

using FileSet = std::map<std::string, std::filesystem::path>;

// What the answers serve from.
struct Site {
  LivePanel& live;
  FileSet pages;   // the page's files
  FileSet sounds;  // the click sounds
  FileSet fonts;   // the fonts the panel's texts are set in
  std::atomic<int>& streams;
};

using Answer = void (*)(Site& site, const httplib::Request& req, httplib::Response& res);

// An error as the API answers it: {"error": message}.
std::string error_json(const std::string& message);
void answer_error(httplib::Response& res, int status, const std::string& message);

// Files (file_answers.cpp). The files a directory serves: its regular files
// with plain names, found once; no request names anything else, however it
// spells its path.
FileSet servable_files(const std::filesystem::path& dir);
void answer_index(Site& site, const httplib::Request& req, httplib::Response& res);
void answer_gauge_page(Site& site, const httplib::Request& req, httplib::Response& res);
void answer_font(Site& site, const httplib::Request& req, httplib::Response& res);
void answer_sound(Site& site, const httplib::Request& req, httplib::Response& res);
void answer_page_file(Site& site, const httplib::Request& req, httplib::Response& res);

// The panel as it is (panel_answers.cpp).
void answer_panel(Site& site, const httplib::Request& req, httplib::Response& res);
void answer_bitmap(Site& site, const httplib::Request& req, httplib::Response& res);
void answer_frame(Site& site, const httplib::Request& req, httplib::Response& res);
void answer_stream(Site& site, const httplib::Request& req, httplib::Response& res);
void answer_dump(Site& site, const httplib::Request& req, httplib::Response& res);
void answer_recording(Site& site, const httplib::Request& req, httplib::Response& res);
void answer_recording_dumps(Site& site, const httplib::Request& req, httplib::Response& res);
void answer_sweep_sheet(Site& site, const httplib::Request& req, httplib::Response& res);
void answer_sweep_report(Site& site, const httplib::Request& req, httplib::Response& res);

// Changes to the panel, each a small JSON object (change_answers.cpp).
void answer_click(Site& site, const httplib::Request& req, httplib::Response& res);
void answer_variable(Site& site, const httplib::Request& req, httplib::Response& res);
void answer_control(Site& site, const httplib::Request& req, httplib::Response& res);
void answer_flight(Site& site, const httplib::Request& req, httplib::Response& res);
void answer_run(Site& site, const httplib::Request& req, httplib::Response& res);
void answer_record(Site& site, const httplib::Request& req, httplib::Response& res);
void answer_sweep(Site& site, const httplib::Request& req, httplib::Response& res);

}  // namespace panel::preview
