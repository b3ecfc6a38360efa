// Autopilot flight control panel: mode pushbuttons and knobs that send key
// events, mode lamps that show what the simulator reports, knob pictures and
// the vertical-speed wheel. The panel keeps no switch positions of its own.
#include "autopilot.h"

namespace vortane::autopilot {
namespace {

ModuleVariable header_variables[] = {VORTANE_AUTOPILOT_HEADER(VORTANE_HEADER_VARIABLE)};

}  // namespace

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

constexpr GaugeDefinition gauge = {
    .root = &root,
    .mouse_areas = mouse_areas,
    .header_variables = header_variables,
    .named_variables = named_variables,
    .first_draw_reset = first_draw_reset,
};

}  // namespace
}  // namespace vortane::autopilot

namespace vortane {

GaugeDescriptor module_gauge = define_gauge<autopilot::gauge>(VORTANE_GAUGE_NAME);

}  // namespace vortane
