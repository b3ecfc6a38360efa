// Autopilot flight control panel: mode pushbuttons and knobs that send key
// events, mode lamps that show what the simulator reports, knob pictures and
// the vertical-speed wheel. The panel keeps no switch positions of its own.
#include "autopilot.h"

namespace vortane::autopilot {
namespace {

// Module-global storage, zero at load.
int32_t first_draw_latch;

ModuleVariable header_variables[] = {VORTANE_AUTOPILOT_HEADER(VORTANE_HEADER_VARIABLE)};

}  // namespace

SoundBinding sound;
ModuleVariable hdgperiod;
ModuleVariable hdgdisplay;

double header(HeaderSlot slot) { return header_variables[slot].value.number; }

namespace {

const NamedVariable named_variables[] = {
    {"hdgperiod", &hdgperiod},
    {"hdgdisplay", &hdgdisplay},
};

// The primary flight display starts without the selected-heading readout.
void first_draw_reset() {
  named_write(hdgperiod, 0);
  named_write(hdgdisplay, 0);
}

const GaugeLifecycle life = {
    .sound = &sound,
    .first_draw_latch = &first_draw_latch,
    .header_variables = header_variables, .header_variable_count = count_of(header_variables),
    .named_variables = named_variables, .named_variable_count = count_of(named_variables),
    .first_draw_reset = first_draw_reset,
    .update = nullptr,
};

}  // namespace
}  // namespace vortane::autopilot

namespace vortane {

GaugeDescriptor module_gauge =
    gauge_descriptor(VORTANE_GAUGE_NAME, &autopilot::root, autopilot::mouse_areas, gauge_callback<autopilot::life>);

}  // namespace vortane
