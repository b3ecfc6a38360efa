// Where the electrical power panel's lamps and levers lie: the element chain
// places them here, and the panel's artwork (resources/elecpanel/art.cpp) draws
// the pushbutton housings and the switch bases under them.
#pragma once

#include "vortane/abi.h"

namespace vortane::elecpanel {

// The two power pushbutton lamps, each a square bitmap of lamp_size.
inline constexpr PixelPoint dc_lamp_position{104, 14};
inline constexpr PixelPoint ac_lamp_position{143, 13};
inline constexpr int32_t lamp_size = 27;

// The five toggle levers, each a bitmap of lever_width by lever_height that
// stands centred in its switch base.
inline constexpr PixelPoint dc_service_lever_position{28, 30};
inline constexpr PixelPoint battery_lever_position{70, 30};
inline constexpr PixelPoint gen1_lever_position{28, 115};
inline constexpr PixelPoint apu_gen_lever_position{90, 115};
inline constexpr PixelPoint gen2_lever_position{146, 115};
inline constexpr int32_t lever_width = 10;
inline constexpr int32_t lever_height = 29;

}  // namespace vortane::elecpanel
