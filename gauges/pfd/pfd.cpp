// Primary flight display: attitude sphere, speed and altitude tapes, heading
// rose with its symbols, vertical speed, flight director, and the
// annunciations and readouts around them. No mouse areas, no sounds, no key
// events; the panel's "display" covers the screen, and "hdgdisplay" and
// "hdgperiod" carry the selected-heading readout from the autopilot.
#include "pfd.h"

namespace vortane::pfd {
namespace {

ModuleVariable header_variables[] = {VORTANE_PFD_HEADER(VORTANE_HEADER_VARIABLE)};

}  // namespace

ModuleVariable display;
ModuleVariable hdgdisplay;
ModuleVariable hdgperiod;

double header(Header variable) { return header_variables[variable].value.number; }

namespace {

const NamedVariable named_variables[] = {
    {"display", &display},
    {"hdgdisplay", &hdgdisplay},
    {"hdgperiod", &hdgperiod},
};

// The screen stays covered until another gauge of the panel sets "display".
void first_draw_reset() {
  named_write(display, 0);
  named_write(hdgdisplay, 0);
  named_write(hdgperiod, 0);
}

// The selected-heading readout ends on the update whose tick is exactly the
// one the autopilot set; a tick that passes it between two updates leaves
// the readout up.
void heading_readout_expiry() {
  const auto period_end = static_cast<uint32_t>(named_read(hdgperiod));
  if (static_cast<double>(period_end) == header(tick)) named_write(hdgdisplay, 0);
}

MouseArea mouse_areas[] = {kMouseListParent, kMouseListEnd};

constexpr GaugeDefinition gauge = {
    .root = &root,
    .mouse_areas = mouse_areas,
    .header_variables = header_variables,
    .named_variables = named_variables,
    .first_draw_reset = first_draw_reset,
    .update = heading_readout_expiry,
};

}  // namespace
}  // namespace vortane::pfd

namespace vortane {

GaugeDescriptor module_gauge = define_gauge<pfd::gauge>(VORTANE_GAUGE_NAME);

}  // namespace vortane
