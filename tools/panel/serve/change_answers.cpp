// Changes to the panel: clicks, variables, the owner's controls, the flight,
// running and pausing, the recording and sweeps. Each body is a small JSON
// object whose fields are checked before anything is changed.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "answers.h"
#include "sweep_play.h"

namespace panel::preview {
namespace {

nlohmann::json body_object(const httplib::Request& req) {
  nlohmann::json body = nlohmann::json::parse(req.body, nullptr, false);
  if (body.is_discarded()) throw BadRequest(400, "the body is not JSON");
  if (!body.is_object()) throw BadRequest(400, "the body must be a JSON object");
  return body;
}

double number_field(const nlohmann::json& body, const char* key) {
  const auto it = body.find(key);
  if (it == body.end() || !it->is_number()) throw BadRequest(400, std::string("'") + key + "' must be a number");
  return it->get<double>();
}

bool flag_field(const nlohmann::json& body, const char* key) {
  const auto it = body.find(key);
  if (it == body.end() || !it->is_boolean()) throw BadRequest(400, std::string("'") + key + "' must be true or false");
  return it->get<bool>();
}

// An integer within [low, high], given as a JSON integer.
int64_t integer_field(const nlohmann::json& body, const char* key, int64_t low, int64_t high) {
  const auto it = body.find(key);
  const std::string range = std::to_string(low) + " to " + std::to_string(high);
  if (it != body.end() && it->is_number_unsigned()) {
    const uint64_t value = it->get<uint64_t>();
    if (value > static_cast<uint64_t>(high))
      throw BadRequest(400, std::string("'") + key + "' must lie within " + range);
    return static_cast<int64_t>(value);
  }
  if (it != body.end() && it->is_number_integer()) {
    const int64_t value = it->get<int64_t>();
    if (value < low || value > high) throw BadRequest(400, std::string("'") + key + "' must lie within " + range);
    return value;
  }
  throw BadRequest(400, std::string("'") + key + "' must be an integer");
}

// A 32-bit value given as a signed or an unsigned integer.
int32_t bits_field(const nlohmann::json& body, const char* key) {
  return static_cast<int32_t>(static_cast<uint32_t>(integer_field(body, key, INT32_MIN, UINT32_MAX)));
}

void answer_ok(httplib::Response& res) { res.set_content("{\"ok\":true}", "application/json"); }

}  // namespace

// With a gauge, the point is on that gauge's face; else on the panel.
void answer_click(Site& site, const httplib::Request& req, httplib::Response& res) {
  const nlohmann::json body = body_object(req);
  const double x = number_field(body, "x"), y = number_field(body, "y");
  const auto gauge = body.find("gauge");
  if (gauge == body.end()) return res.set_content(site.live.click(x, y), "application/json");
  if (!gauge->is_string()) throw BadRequest(400, "'gauge' must be a gauge's name");
  res.set_content(site.live.click_face(gauge->get<std::string>(), x, y), "application/json");
}

// A named variable, a token's integer form, or a token's double.
void answer_variable(Site& site, const httplib::Request& req, httplib::Response& res) {
  const nlohmann::json body = body_object(req);
  if (body.contains("named")) {
    if (!body["named"].is_string()) throw BadRequest(400, "'named' must be the variable's name");
    site.live.set_named(body["named"].get<std::string>(), bits_field(body, "value"));
  } else if (body.contains("integer")) {
    site.live.set_token_integer(static_cast<uint32_t>(integer_field(body, "token", 0, UINT32_MAX)),
                                bits_field(body, "integer"));
  } else {
    site.live.set_token(static_cast<uint32_t>(integer_field(body, "token", 0, UINT32_MAX)),
                        number_field(body, "value"));
  }
  answer_ok(res);
}

void answer_control(Site& site, const httplib::Request& req, httplib::Response& res) {
  const nlohmann::json body = body_object(req);
  const auto control = body.find("control");
  if (control == body.end() || !control->is_string()) throw BadRequest(400, "'control' must be a control's name");
  site.live.control(control->get<std::string>(), flag_field(body, "on"));
  answer_ok(res);
}

void answer_flight(Site& site, const httplib::Request& req, httplib::Response& res) {
  site.live.fly(flag_field(body_object(req), "on"));
  answer_ok(res);
}

void answer_run(Site& site, const httplib::Request& req, httplib::Response& res) {
  site.live.run(flag_field(body_object(req), "running"));
  answer_ok(res);
}

void answer_record(Site& site, const httplib::Request& req, httplib::Response& res) {
  site.live.record(flag_field(body_object(req), "on"));
  answer_ok(res);
}

// A sweep of a token (its double or integer form) or a named variable over one gauge.
void answer_sweep(Site& site, const httplib::Request& req, httplib::Response& res) {
  const nlohmann::json body = body_object(req);
  SweepRequest sweep;
  const auto gauge = body.find("gauge");
  if (gauge == body.end() || !gauge->is_string()) throw BadRequest(400, "'gauge' must be a gauge's name");
  sweep.gauge = gauge->get<std::string>();
  if (body.contains("named")) {
    if (!body["named"].is_string()) throw BadRequest(400, "'named' must be the variable's name");
    sweep.named = body["named"].get<std::string>();
  } else {
    sweep.token = static_cast<uint32_t>(integer_field(body, "token", 0, UINT32_MAX));
    sweep.integer = body.contains("integer") && flag_field(body, "integer");
  }
  sweep.from = number_field(body, "from");
  sweep.to = number_field(body, "to");
  sweep.steps = static_cast<uint32_t>(integer_field(body, "steps", 1, kMaxPlayedSteps));
  site.live.sweep(sweep);
  answer_ok(res);
}

}  // namespace panel::preview
