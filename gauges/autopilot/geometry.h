// Where the autopilot panel's moving and lighting parts lie: the element
// chain places them here, and the artwork (resources/autopilot/art.cpp) paints
// the pushbuttons with their unlit dots, the knob housings and the wheel slot
// around them.
#pragma once

#include "vortane/abi.h"

namespace vortane::autopilot {

// A lamp is a 45 x 20 bitmap laid over one pushbutton: a dot at each end, the
// button's face between them. The dots are centred on these grid points of
// the lamp's box, the face spans face_left to face_right of it.
inline constexpr int32_t lamp_width = 45;
inline constexpr int32_t lamp_height = 20;
inline constexpr PixelPoint lamp_left_dot{5, 10};
inline constexpr PixelPoint lamp_right_dot{40, 10};
inline constexpr int32_t face_left = 10;
inline constexpr int32_t face_right = 35;

// The lamps' places, one per pushbutton with dots; the NAV button's two lamp
// elements share one place.
inline constexpr PixelPoint ap_eng_lamp{90, 17};
inline constexpr PixelPoint mach_lamp{154, 17};
inline constexpr PixelPoint speed_lamp{204, 17};
inline constexpr PixelPoint appr_lamp{253, 17};
inline constexpr PixelPoint hdg_lamp{301, 17};
inline constexpr PixelPoint nav_lamp{347, 17};
inline constexpr PixelPoint alt_lamp{397, 17};
inline constexpr PixelPoint lvl_lamp{154, 61};
inline constexpr PixelPoint bc_lamp{254, 61};
// Painted with their dots but given no lamp element: they never light.
inline constexpr PixelPoint vs_dots{448, 17};
inline constexpr PixelPoint half_bank_dots{347, 61};

// The four knobs: each a 21-pixel sprite turning about its centre, a grid
// point of the panel, seen through a disc of the same size.
inline constexpr PixelPoint crs_knob{50, 27};
inline constexpr PixelPoint speed_knob{226, 72};
inline constexpr PixelPoint hdg_knob{322, 71};
inline constexpr PixelPoint alt_knob{420, 72};
inline constexpr int32_t knob_size = 21;

// The vertical-speed wheel's window on the panel.
inline constexpr PixelPoint wheel_window{511, 28};
inline constexpr int32_t wheel_window_width = 12;
inline constexpr int32_t wheel_window_height = 49;

}  // namespace vortane::autopilot
