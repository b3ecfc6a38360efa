// Autopilot flight control panel: mode pushbuttons and knobs that send key
// events, mode lamps that show what the simulator reports, knob pictures and
// the vertical-speed wheel. The panel keeps no switch positions of its own.
#include "autopilot.h"

namespace vortane::autopilot {
namespace {

// Module-global storage, zero at load.
int32_t first_draw_latch;

// clang-format off
ModuleVariable header_variables[] = {
    token(117), token(115), token(0),   token(107), token(116), token(118), token(105),
    token(103), token(104), token(792), token(106), token(112), token(113), token(108),
    token(114), token(119), token(109), token(123), token(1),
};
// clang-format on
static_assert(count_of(header_variables) == header_slot_count);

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
