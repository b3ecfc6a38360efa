// The 23 mouse areas: each sends its key events with the value 0 and clicks.
// Areas 1 to 22 click through the platform's own sound call, the VS button
// through the sound library. The heading controls also arm the primary
// flight display's selected-heading readout.
#include "autopilot.h"
#include "vortane/numbers.h"
#include "vortane/platform.h"

namespace vortane::autopilot {
namespace {

constexpr uint32_t kKnobArea = kMouseClick | 0x00200000;

// The platform's sound call returns at once; a missing file plays the
// platform's default sound, so no "no default" flag.
void click() { platform::PlaySoundA(kClickSound, platform::kSoundFilename | platform::kSoundAsync); }

// The readout stays up until 270 ticks after the latest heading input.
void arm_heading_readout() {
  named_write(hdgperiod, wrap_to_int32(270.0 + header(tick_counter)));
  named_write(hdgdisplay, 1);
}

template <uint32_t... events>
int32_t VORTANE_CALL control(PixelPoint*, uint32_t) {
  (send_key_event(events), ...);
  click();
  return 0;
}

template <uint32_t... events>
int32_t VORTANE_CALL heading_control(PixelPoint*, uint32_t) {
  (send_key_event(events), ...);
  arm_heading_readout();
  click();
  return 0;
}

// The second event goes out in the HDG mode as the latest update saw it: the
// first event has not yet reached the module's copy.
int32_t VORTANE_CALL nav_button(PixelPoint*, uint32_t) {
  send_key_event(keys::nav_mode);
  click();
  if (mode_on(hdg_mode)) send_key_event(keys::heading_hold_off);
  return 0;
}

// The SPEED knob turns the selected speed, the selected Mach, both or
// neither, as the two modes stand.
template <uint32_t speed_event, uint32_t mach_event>
int32_t VORTANE_CALL speed_knob_half(PixelPoint*, uint32_t) {
  if (mode_on(speed_mode)) send_key_event(speed_event);
  if (mode_on(mach_mode)) send_key_event(mach_event);
  click();
  return 0;
}

int32_t VORTANE_CALL vs_button(PixelPoint*, uint32_t) {
  send_key_event(keys::vertical_speed_hold);
  sound_play(gauge_sound, kClickSound);
  return 0;
}

}  // namespace

// Left halves of the knobs and the DOWN part of the wheel show cursor 2,
// right halves and the UP part cursor 1, the pushbuttons cursor 5.
// clang-format off
MouseArea mouse_areas[] = {
    kMouseListParent,
    click_area({356, 17, 25, 17}, 5, nav_button),                                               //  1 NAV
    click_area({ 27, 10, 19, 32}, 2, control<keys::course_down>, kKnobArea),                    //  2 CRS knob, left
    click_area({ 49,  8, 22, 37}, 1, control<keys::course_up>, kKnobArea),                      //  3 CRS knob, right
    click_area({ 99, 17, 27, 18}, 5, control<keys::autopilot_engage>),                          //  4 AP ENG
    click_area({ 86, 59, 57, 23}, 5, control<keys::autopilot_disconnect>),                      //  5 AP DISC
    click_area({164, 63, 26, 18}, 5, control<keys::wings_level_mode>),                          //  6 LVL
    click_area({ 38, 64, 25, 16}, 5, control<keys::flight_director>),                           //  7 FD
    click_area({310, 18, 25, 17}, 5, heading_control<keys::heading_hold, keys::heading_button_second>),  //  8 HDG
    click_area({300, 55, 20, 35}, 2, heading_control<keys::selected_heading_down>, kKnobArea),  //  9 HDG knob, left
    click_area({322, 51, 19, 37}, 1, heading_control<keys::selected_heading_up>, kKnobArea),    // 10 HDG knob, right
    click_area({262, 18, 25, 17}, 5, control<keys::approach_mode, keys::heading_hold_off>),     // 11 APPR
    click_area({264, 60, 25, 15}, 5, control<keys::back_course_mode>),                          // 12 B / C
    click_area({407, 18, 26, 17}, 5, control<keys::altitude_hold>),                             // 13 ALT
    click_area({401, 53, 18, 34}, 2, control<keys::selected_altitude_down>, kKnobArea),         // 14 ALT knob, left
    click_area({420, 52, 22, 36}, 1, control<keys::selected_altitude_up>, kKnobArea),           // 15 ALT knob, right
    click_area({212, 18, 27, 17}, 5, control<keys::speed_hold>),                                // 16 SPEED
    click_area({219, 62, 16, 17}, 5, control<keys::autothrottle>),                              // 17 SPEED knob, push
    click_area({197, 51, 17, 39}, 2, speed_knob_half<keys::selected_speed_down, keys::selected_mach_down>, kKnobArea),  // 18 SPEED knob, left
    click_area({236, 50, 14, 37}, 1, speed_knob_half<keys::selected_speed_up, keys::selected_mach_up>, kKnobArea),  // 19 SPEED knob, right
    click_area({161, 17, 28, 17}, 5, control<keys::mach_hold>),                                 // 20 MACH
    click_area({505,  4, 22, 40}, 2, control<keys::selected_vertical_speed_down>, kKnobArea),   // 21 VS wheel, DOWN
    click_area({502, 54, 25, 34}, 1, control<keys::selected_vertical_speed_up>, kKnobArea),     // 22 VS wheel, UP
    click_area({458, 17, 24, 18}, 5, vs_button, kKnobArea),                                     // 23 VS
    kMouseListEnd,
};
// clang-format on

}  // namespace vortane::autopilot
