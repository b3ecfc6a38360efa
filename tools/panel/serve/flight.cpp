#include "flight.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "vortane/simulator.h"

namespace panel::preview {
namespace {

// One moment of the profile; between two the values change linearly.
struct Moment {
  double second;
  double pitch;     // degrees, nose up
  double bank;      // degrees, left wing down (so a right turn is negative)
  double airspeed;  // knots
  double vertical;  // feet a minute
  double n1;        // percent, both engines
  double flaps;     // 0 to 16383
  double gear;      // 0 (up) to 16383 (down)
};

// clang-format off
constexpr Moment kProfile[] = {
    // s   pitch  bank  speed  v/s    N1   flaps  gear
    {  0,   0,     0,     0,     0,   25,  2048, 16383},  // lined up, brakes released
    {  3,   0,     0,     5,     0,   90,  2048, 16383},  // take-off thrust, rolling
    { 18,   0,     0,   135,     0,   90,  2048, 16383},  // the roll
    { 21,  10,     0,   145,     0,   90,  2048, 16383},  // rotate
    { 24,  15,     0,   160,  2500,   90,  2048, 16383},  // lift-off
    { 26,  15,     0,   170,  2500,   90,  2048, 16383},  // gear up
    { 32,  14,     0,   185,  2500,   90,  2048,     0},
    { 36,  12,     0,   195,  2300,   88,  2048,     0},  // flaps up
    { 42,  10,     0,   210,  2000,   88,     0,     0},
    { 50,   8,     0,   220,  1800,   85,     0,     0},
    { 54,   8,   -25,   225,  1800,   85,     0,     0},  // rolled into a right turn
    { 90,   6,   -25,   230,  1500,   85,     0,     0},
    { 94,   6,     0,   230,  1500,   85,     0,     0},  // rolled out, about north
    {100,   2,     0,   240,   300,   70,     0,     0},  // levelling off
    {104,   2,     0,   250,     0,   65,     0,     0},
    {114,   2,     0,   250,     0,   65,     0,     0},
    {118,  -3,     0,   245, -1500,   45,     0,     0},  // descending
    {138,  -3,     0,   240, -1500,   45,     0,     0},
    {144,   1,     0,   235,     0,   55,     0,     0},  // level again
    {156,   1,     0,   235,     0,   55,     0,     0},
};
// clang-format on

static_assert(std::is_sorted(std::begin(kProfile), std::end(kProfile),
                             [](const Moment& a, const Moment& b) { return a.second < b.second; }));

Moment at(double second) {
  const Moment* next =
      std::find_if(std::begin(kProfile), std::end(kProfile), [second](const Moment& m) { return m.second > second; });
  if (next == std::begin(kProfile)) return kProfile[0];
  if (next == std::end(kProfile)) return kProfile[std::size(kProfile) - 1];
  const Moment& a = *(next - 1);
  const Moment& b = *next;
  const double t = (second - a.second) / (b.second - a.second);
  auto mix = [t](double x, double y) { return x + (y - x) * t; };
  return {second,
          mix(a.pitch, b.pitch),
          mix(a.bank, b.bank),
          mix(a.airspeed, b.airspeed),
          mix(a.vertical, b.vertical),
          mix(a.n1, b.n1),
          mix(a.flaps, b.flaps),
          mix(a.gear, b.gear)};
}

constexpr double kPi = 3.14159265358979323846;
constexpr double kGallonPounds = 6.699;
constexpr double kRankineZero = 492;  // the gauges' 0 C

double rankine(double celsius) { return celsius * 9.0 / 5.0 + kRankineZero; }

// Thousandths: enough for every needle and readout, and short lines.
double rounded(double value) { return std::round(value * 1000.0) / 1000.0; }

}  // namespace

Flight::Flight(const TokenReader& read) : distance_(read(31)), fuel_left_(read(304)), fuel_right_(read(305)) {}

double Flight::duration() { return kProfile[std::size(kProfile) - 1].second; }

bool Flight::over() const { return seconds() > duration(); }

std::vector<Line> Flight::step() {
  if (over()) return {};
  const double dt = 1.0 / kTicksPerSecond;
  const double second = seconds();
  const Moment m = at(second);

  // What the tick flies.
  const double true_airspeed = m.airspeed * (1.0 + altitude_ / 1000.0 * 0.02);
  altitude_ = std::max(0.0, altitude_ + m.vertical / 60.0 * dt);
  // Rate-one turn formula; a right turn (negative bank) turns towards larger headings.
  if (true_airspeed > 30) heading_ += 1091.0 * std::tan(-m.bank * kPi / 180.0) / true_airspeed * dt;
  heading_ = std::fmod(heading_ + 360.0, 360.0);
  distance_ += true_airspeed / 3600.0 * dt;
  const double fuel_flow = 400 + (m.n1 - 25) * 40;  // pounds an hour, each engine
  const double burnt = fuel_flow / 3600.0 * dt / kGallonPounds;
  fuel_left_ = std::max(0.0, fuel_left_ - burnt);
  fuel_right_ = std::max(0.0, fuel_right_ - burnt);
  // The ball swings out while the bank changes, and settles once it holds.
  const double slip = std::clamp((m.bank - previous_bank_) * kTicksPerSecond * 4.0, -60.0, 60.0);
  previous_bank_ = m.bank;

  const double n2 = 60 + (m.n1 - 25) * 0.5;
  const double itt = rankine(450 + (m.n1 - 25) * 4.5);
  const double oil_temperature = rankine(60 + 25 * (1 - std::exp(-second / 60.0)));
  const double oil_pressure = (50 + (m.n1 - 25) * 0.3) * 144;
  const double mach = true_airspeed / 661.0;

  namespace tokens = vortane::tokens;
  const std::pair<uint32_t, double> values[] = {
      {tokens::parking_brake, 0},  // brakes released
      {tokens::pitch, m.pitch},
      {tokens::bank, m.bank},
      {tokens::slip_ball, slip},
      {tokens::indicated_airspeed, m.airspeed},
      {tokens::mach, mach * 20480},
      {tokens::vertical_speed, m.vertical},
      {tokens::altitude, altitude_},
      {tokens::altitude_metres, altitude_ / 3.28},
      {tokens::heading, heading_},
      {tokens::compass_heading, heading_},
      {tokens::left_n1, m.n1},
      {tokens::right_n1, m.n1},
      {tokens::left_n2, n2},
      {tokens::right_n2, n2},
      {tokens::left_fuel_flow, fuel_flow},
      {tokens::right_fuel_flow, fuel_flow},
      {tokens::left_itt, itt},
      {tokens::right_itt, itt},
      {tokens::left_oil_temperature, oil_temperature},
      {tokens::right_oil_temperature, oil_temperature},
      {tokens::left_oil_pressure, oil_pressure},
      {tokens::right_oil_pressure, oil_pressure},
      {tokens::fuel_left_tank, fuel_left_},
      {tokens::fuel_right_tank, fuel_right_},
      {tokens::flaps, m.flaps},
      {tokens::gear_position, m.gear},
      {tokens::gear_handle_down, second < 26 ? 1.0 : 0.0},
      {tokens::outside_air, 15 - altitude_ / 1000 * 2},
      {tokens::nav1_distance, distance_},
  };
  std::vector<Line> lines;
  for (const auto& [token, raw] : values) {
    const double value = rounded(raw);
    auto [it, fresh] = written_.try_emplace(token, value);
    if (!fresh && it->second == value) continue;
    it->second = value;
    lines.push_back({"set", std::to_string(token), number_text(value)});
  }
  ++ticks_;
  return lines;
}

}  // namespace panel::preview
