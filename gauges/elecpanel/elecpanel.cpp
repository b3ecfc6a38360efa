// Electrical power panel: 32 labels lit by the battery master, the DC and AC
// power pushbuttons, four panel-local toggle switches and the battery master.
#include "elecpanel.h"

namespace vortane::elecpanel {
namespace {

// The header module variables, in the order they are refreshed.
#define VORTANE_ELECPANEL_HEADER(row) row(empty_slot, 0) row(battery_master_slot, tokens::battery_master)
enum HeaderSlot : size_t { VORTANE_ELECPANEL_HEADER(VORTANE_HEADER_SLOT) header_slot_count };

// Module-global storage, zero at load.
ModuleVariable header_variables[] = {VORTANE_ELECPANEL_HEADER(VORTANE_HEADER_VARIABLE)};

}  // namespace

int32_t dc_button;
int32_t ac_button;
int32_t dc_service_switch;
int32_t gen1_switch;
int32_t apu_gen_switch;
int32_t gen2_switch;

double battery_master() { return header_variables[battery_master_slot].value.number; }

namespace {

void first_draw_reset() {
  dc_button = Dark;
  ac_button = Dark;
  dc_service_switch = 0;
  gen1_switch = 0;
  apu_gen_switch = 0;
  gen2_switch = 0;
}

constexpr GaugeDefinition gauge = {
    .root = &root,
    .mouse_areas = mouse_areas,
    .header_variables = header_variables,
    .first_draw_reset = first_draw_reset,
};

}  // namespace
}  // namespace vortane::elecpanel

namespace vortane {

GaugeDescriptor module_gauge = define_gauge<elecpanel::gauge>(VORTANE_GAUGE_NAME);

}  // namespace vortane
