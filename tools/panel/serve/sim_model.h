// The simulator as the preview plays it: what it does with the key events the
// gauges send, what the owner of the panel's named variables does when the
// page works its controls, and where the aircraft stands when the panel
// comes up. Each is one table; a new event or control is one more row.
//
// The model answers with probe lines (`set`, `named`, `lighting`), so that
// what it does is recorded and replays through `panel probe` as it was.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace panel::preview {

// A probe command line, in words.
using Line = std::vector<std::string>;

// The current double value of a token.
using TokenReader = std::function<double(uint32_t token)>;

enum class Effect {
  toggle,     // 1 when the token is not 1, else 0: a mode switched on or off
  step,       // the token plus `amount`, held within [low, high]
  wrap_step,  // the token plus `amount`, wrapped into [low, high): a heading
  set,        // the token becomes `amount`
};

struct KeyEffect {
  uint32_t event;
  const char* what;  // as the page names the event
  Effect effect;
  uint32_t token;
  double amount;
  double low, high;
};

// Every key event the model answers, by event number.
std::span<const KeyEffect> key_effects();

// A token that follows another, so that the two always agree (the
// barometric setting in millibars follows the one in inches).
struct Follower {
  uint32_t token;
  uint32_t from;
  double factor;
};
std::span<const Follower> followers();

// The lines that answer one key event (empty for an event the model does not
// know), with the tokens that follow those it changes.
std::vector<Line> answer_key_event(uint32_t event, const TokenReader& read);

// What the page shows for a key event: its row's `what`, or nothing.
std::optional<std::string> key_event_name(uint32_t event);

// The owner of the named variables, and the panel lighting.
struct OwnerControl {
  const char* name;  // as the page asks for it
  const char* what;
  std::vector<Line> (*lines)(bool on, int32_t tick);
};
std::span<const OwnerControl> owner_controls();
const OwnerControl* find_owner_control(std::string_view name);

// The panel as it comes up: the aircraft at the runway's start, engines
// idling, battery master off; set before the first tick.
std::span<const std::pair<uint32_t, double>> initial_tokens();
// Written after the first tick, once the gauges' first draw has reset them:
// the screens on, the arc view, VOR 2.
std::span<const std::pair<const char*, int32_t>> initial_named();

// What a token means, for the inspector; nothing for one the model does not know.
std::optional<std::string> token_name(uint32_t token);

// A double as a probe line writes it: the shortest text that reads back as
// the same double.
std::string number_text(double value);

}  // namespace panel::preview
