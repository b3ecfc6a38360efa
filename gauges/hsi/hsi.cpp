// Navigation display with horizontal situation indicator: an arc view and a
// full-rose view of the compass card with course arrow, deviation bar,
// selected heading and bearing pointer, chosen by the panel's "rose"; the
// bearing source and its readouts chosen by "adfvor"; the top line, the
// receiver readouts and the source annunciation; all under the screen cover.
#include "hsi.h"

namespace vortane::hsi {
namespace {

ModuleVariable header_variables[] = {VORTANE_HSI_HEADER(VORTANE_HEADER_VARIABLE)};

}  // namespace

ModuleVariable rose;
ModuleVariable adfvor;
ModuleVariable display;

ModuleVariable& input_slot(Input which) { return header_variables[static_cast<uint32_t>(which)]; }
double input(Input which) { return input_slot(which).value.number; }

bool shown(Shown when) {
  switch (when) {
    case Shown::always: return true;
    case Shown::arc: return named_read(rose) != 1;
    case Shown::arc_labelled: return named_read(rose) == 0;
    case Shown::full_rose: return named_read(rose) == 1;
  }
  return true;
}

bool vor2_selected() { return named_read(adfvor) == 0; }
bool adf_selected() { return named_read(adfvor) == 1; }

namespace {

const NamedVariable named_variables[] = {{"rose", &rose}, {"adfvor", &adfvor}, {"display", &display}};

// The display starts dark, in the arc view with the VOR 2, until the gauges
// that own these choices make them.
void first_draw_reset() {
  named_write(rose, 0);
  named_write(adfvor, 0);
  named_write(display, 0);
}

MouseArea mouse_areas[] = {kMouseListParent, kMouseListEnd};

constexpr GaugeDefinition gauge = {
    .root = &root,
    .mouse_areas = mouse_areas,
    .header_variables = header_variables,
    .named_variables = named_variables,
    .first_draw_reset = first_draw_reset,
};

}  // namespace
}  // namespace vortane::hsi

namespace vortane {

GaugeDescriptor module_gauge = define_gauge<hsi::gauge>(VORTANE_GAUGE_NAME);

}  // namespace vortane
