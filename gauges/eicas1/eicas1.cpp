// Engine indication display: N1, ITT and N2 dials with their readouts, fuel
// flow, oil temperature and pressure, the fan indication, fuel quantities,
// gear and flap indications that stay 540 ticks after they come to 0, the
// reverser legends and five alert messages, all under the panel's screen cover.
#include "eicas1.h"

namespace vortane::eicas1 {
namespace {

// Module-global storage, zero at load.
int32_t first_draw_latch;
SoundBinding sound;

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

const GaugeLifecycle life = {
    .sound = &sound,
    .first_draw_latch = &first_draw_latch,
    .header_variables = header_variables, .header_variable_count = count_of(header_variables),
    .named_variables = named_variables, .named_variable_count = count_of(named_variables),
    .first_draw_reset = first_draw_reset,
    .update = run_timers,
};

MouseArea mouse_areas[] = {kMouseListParent, kMouseListEnd};

}  // namespace
}  // namespace vortane::eicas1

namespace vortane {

GaugeDescriptor module_gauge =
    gauge_descriptor(VORTANE_GAUGE_NAME, &eicas1::root, eicas1::mouse_areas, gauge_callback<eicas1::life>);

}  // namespace vortane
