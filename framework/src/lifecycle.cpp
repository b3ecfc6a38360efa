#include "vortane/gauge.h"

namespace vortane {
namespace {

// Read afresh at every call: the host may fill the table at any time before
// the first gauge callback.
HostServices* host_services() { return static_cast<HostServices*>(::ImportTable.services.reference); }

}  // namespace

void run_gauge_service(const GaugeLifecycle& life, int32_t service) {
  switch (service) {
    case kServiceInitialise:
      sound_initialise(*life.sound);
      for (uint32_t i = 0; i < life.named_variable_count; ++i) {
        host_services()->initialize_var_by_name(life.named_variables[i].slot, life.named_variables[i].name);
      }
      break;
    case kServiceUpdate:
      sound_update(*life.sound);
      for (uint32_t i = 0; i < life.header_variable_count; ++i) {
        host_services()->lookup_var(&life.header_variables[i]);
      }
      if (life.update != nullptr) life.update();
      break;
    case kServicePreDraw:
      // Once per load of the module: the latch survives kill and initialise.
      if (*life.first_draw_latch == 0) {
        *life.first_draw_latch = 1;
        if (life.first_draw_reset != nullptr) life.first_draw_reset();
      }
      break;
    case kServiceKill: sound_kill(*life.sound); break;
    default: break;
  }
}

SoundBinding gauge_sound;

namespace {

// Set at the first pre-draw after the module is loaded; never cleared.
int32_t first_draw_latch;

}  // namespace

void run_gauge(const GaugeDefinition& gauge, int32_t service) {
  const GaugeLifecycle life = {
      .sound = &gauge_sound,
      .first_draw_latch = &first_draw_latch,
      .header_variables = gauge.header_variables.data(),
      .header_variable_count = static_cast<uint32_t>(gauge.header_variables.size()),
      .named_variables = gauge.named_variables.data(),
      .named_variable_count = static_cast<uint32_t>(gauge.named_variables.size()),
      .first_draw_reset = gauge.first_draw_reset,
      .update = gauge.update,
  };
  run_gauge_service(life, service);
}

void send_key_event(uint32_t event) { host_services()->trigger_key_event(event, 0); }

}  // namespace vortane
