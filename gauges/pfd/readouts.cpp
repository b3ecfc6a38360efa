// The texts: six mode annunciations in two rows at the top, and the
// readouts. Every one is always lit, and writes its text whether it is shown
// or hidden.
#include "vortane/readouts.h"
#include "pfd.h"
#include "vortane/numbers.h"

namespace vortane::pfd {

// "NAV" and "GPS" stand in different rows; a source other than 0 or 1 shows neither.
double VORTANE_CALL gps_annunciation(Element* e) { return lit_message_when<"GPS%400.0f">(e, is_on(nav_source)); }
double VORTANE_CALL nav_annunciation(Element* e) {
  return lit_message_when<"NAV%500.0f">(e, header(nav_source) == 0.0);
}
double VORTANE_CALL hdg_annunciation(Element* e) { return lit_message_when<"HDG%200.0f">(e, is_on(hdg_mode)); }
double VORTANE_CALL crs_annunciation(Element* e) { return lit_message_when<"CRS%200.0f">(e, is_on(crs_mode)); }
double VORTANE_CALL ap_annunciation(Element* e) { return lit_message_when<"AP%200.0f">(e, is_on(autopilot_engaged)); }
double VORTANE_CALL athr_annunciation(Element* e) {
  return lit_message_when<"A/THR%200.0f">(e, is_on(autothrottle_engaged));
}

// Selected altitude and target vertical speed while the altitude mode is on.
double VORTANE_CALL selected_altitude_readout(Element* e) {
  return lit_readout_when(e, is_on(altitude_mode), "%05.0f", own_value(e));
}
double VORTANE_CALL target_vertical_speed_readout(Element* e) {
  return lit_readout_when(e, is_on(altitude_mode), "%04.0f", own_value(e));
}

// Selected speed and selected Mach share one place: with both modes on both
// are drawn, the Mach over the speed.
double VORTANE_CALL selected_speed_readout(Element* e) {
  return lit_readout_when(e, is_on(speed_mode), "%03.0f", own_value(e));
}
double VORTANE_CALL selected_mach_readout(Element* e) {
  return lit_readout_when(e, is_on(mach_mode), "%04.2f", own_value(e));
}

double VORTANE_CALL barometric_readout(Element* e) { return lit_readout_of(e, "%.2f in", own_value(e)); }
// No leading zeros: "CRS 95".
double VORTANE_CALL course_readout(Element* e) { return lit_readout_of(e, "CRS %0.0f", own_value(e)); }
double VORTANE_CALL distance_readout(Element* e) { return lit_readout_of(e, "%.1f NM", own_value(e)); }

// Thousands of feet a minute, scaled to the display's units; the pointer
// shows the same quantity unscaled.
double VORTANE_CALL vertical_speed_readout(Element* e) {
  return lit_readout_of(e, "%.1f", header(vertical_speed) / 1000 * 0.8);
}

// Height above the ground reference in feet, zero-padded with its sign, shown
// below 2500; NaN hides it like a height too great. Narrowed first, so that
// the test and the text agree.
double VORTANE_CALL height_readout(Element* e) {
  const double height =
      narrow_to_single(3.28 * header(height_altitude) - (header(ground_reference) * 0.00390625) * 3.28);
  return lit_readout_when(e, height < 2500, "%04.0f", height);
}

// Mach in hundredths: 16384 reads "M. 80".
double VORTANE_CALL mach_readout(Element* e) { return lit_readout_of(e, "M. %02.0f", header(mach) / 204.8); }

// Up from the moment the autopilot sets "hdgdisplay" to 1 until the expiry
// clears it.
double VORTANE_CALL selected_heading_readout(Element* e) {
  return lit_readout_when(e, named_read(hdgdisplay) == 1, "HDG %.0f", header(selected_heading));
}

}  // namespace vortane::pfd
