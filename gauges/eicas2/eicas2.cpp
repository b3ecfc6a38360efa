// Systems display: aileron, rudder and stabiliser trims, four status
// messages, the cabin readouts and labels, and the APU block with its spool
// model, stepped one tick at a time by the "time4" and "time5" chains of an
// owner outside the module; all under the panel's screen cover.
#include "eicas2.h"

namespace vortane::eicas2 {
namespace {

ModuleVariable header_variables[] = {VORTANE_EICAS2_HEADER(VORTANE_HEADER_VARIABLE)};

}  // namespace

ModuleVariable time4;
ModuleVariable apu;
ModuleVariable apupower;
ModuleVariable display;
ModuleVariable time5;

double input(Input which) { return header_variables[static_cast<uint32_t>(which)].value.number; }

namespace {

const NamedVariable named_variables[] = {
    {"time4", &time4}, {"apu", &apu}, {"apupower", &apupower}, {"display", &display}, {"time5", &time5},
};

// The model's state and "time5"; "display" is left to the other screens,
// which clear it at their first draw.
void first_draw_reset() { reset_apu(); }

MouseArea mouse_areas[] = {kMouseListParent, kMouseListEnd};

constexpr GaugeDefinition gauge = {
    .root = &root,
    .mouse_areas = mouse_areas,
    .header_variables = header_variables,
    .named_variables = named_variables,
    .first_draw_reset = first_draw_reset,
    .update = run_apu,
};

}  // namespace
}  // namespace vortane::eicas2

namespace vortane {

GaugeDescriptor module_gauge = define_gauge<eicas2::gauge>(VORTANE_GAUGE_NAME);

}  // namespace vortane
