// Engine indication display: N1, ITT and N2 dials with their readouts, fuel
// flow, oil temperature and pressure, the fan indication, fuel quantities,
// gear and flap indications that stay 540 ticks after they come to 0, the
// reverser legends and five alert messages, all under the panel's screen cover.
#include "eicas1.h"

namespace vortane::eicas1 {
namespace {

ModuleVariable header_variables[] = {VORTANE_EICAS1_HEADER(VORTANE_HEADER_VARIABLE)};

}  // namespace

ModuleVariable display;

double input(Input which) { return header_variables[static_cast<uint32_t>(which)].value.number; }

namespace {

const NamedVariable named_variables[] = {{"display", &display}};

// The screens go dark until the owner of "display" switches them on again.
void first_draw_reset() {
  named_write(display, 0);
  reset_timers();
}

MouseArea mouse_areas[] = {kMouseListParent, kMouseListEnd};

constexpr GaugeDefinition gauge = {
    .root = &root,
    .mouse_areas = mouse_areas,
    .header_variables = header_variables,
    .named_variables = named_variables,
    .first_draw_reset = first_draw_reset,
    .update = run_timers,
};

}  // namespace
}  // namespace vortane::eicas1

namespace vortane {

GaugeDescriptor module_gauge = define_gauge<eicas1::gauge>(VORTANE_GAUGE_NAME);

}  // namespace vortane
