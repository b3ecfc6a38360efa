// Byte layout of the boundary records on every target we build, pinned so a
// change of a field's type or order cannot slip through: 64-bit (Linux and
// Windows agree here) and 32-bit Windows (Microsoft layout: a double inside a
// record is 8-aligned). Each row: record, field, 64-bit offset, 32-bit offset.
#pragma once

#include <cstddef>

#include "vortane/abi.h"

#if UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
// On a 64-bit target every pointer is 8 bytes, and each pin checks the first (wide) column.
#define VORTANE_LAYOUT(wide, narrow) (wide)
#elif defined(_WIN32)
// Only 32-bit Windows gets the narrow column; any other 32-bit target leaves VORTANE_LAYOUT
// undefined, so the #ifdef below checks nothing there.
#define VORTANE_LAYOUT(wide, narrow) (narrow)
#endif

#ifdef VORTANE_LAYOUT
// Pinning the size as well catches a change in the trailing padding, which no field offset shows.
#define VORTANE_PIN_SIZE(record, wide, narrow) \
  static_assert(sizeof(vortane::record) == VORTANE_LAYOUT(wide, narrow), "size of " #record)
// The message names record and field, so a failed build points straight at the field that moved.
#define VORTANE_PIN(record, field, wide, narrow) \
  static_assert(offsetof(vortane::record, field) == VORTANE_LAYOUT(wide, narrow), #record "." #field)

// clang-format off
VORTANE_PIN_SIZE(Linkage,                                 56,  32);
VORTANE_PIN(Linkage, module_version,                      32,  20);
// On 64-bit, module_version ends at 36 and the pointer array is padded to 40; two 8-byte pointers
// end at 56, the size pinned above.
VORTANE_PIN(Linkage, gauges,                              40,  24);
VORTANE_PIN_SIZE(ImportTable,                             32,  16);
// An ImportEntry is a 4-byte id, 4 bytes of padding and an 8-byte pointer on 64-bit (16 bytes), or
// 4 + 4 (8 bytes) on 32-bit.
VORTANE_PIN(ImportTable, end,                             16,   8);
// clang-format on

// clang-format off
VORTANE_PIN_SIZE(ModuleVariable,                          40,  32);
VORTANE_PIN(ModuleVariable, binding,                       8,   4);
VORTANE_PIN(ModuleVariable, variable_type,                16,   8);
// The union holds a double, so it is 8-aligned on both targets: variable_type ends at 20 (64-bit)
// or 12 (32-bit), padded to 24 or 16.
VORTANE_PIN(ModuleVariable, value,                        24,  16);
VORTANE_PIN(ModuleVariable, second_value,                 32,  24);
// clang-format on

// clang-format off
VORTANE_PIN_SIZE(HostServices,                           512, 256);
// An entry's offset is its index times the pointer size: 36 × 8 = 288 and 36 × 4 = 0x90; likewise
// 39 gives 312 and 0x9c, and 40 gives 320 and 0xa0.
VORTANE_PIN(HostServices, trigger_key_event,             288, 0x90);
VORTANE_PIN(HostServices, initialize_var_by_name,        312, 0x9c);
VORTANE_PIN(HostServices, lookup_var,                    320, 0xa0);
// clang-format on

// clang-format off
VORTANE_PIN_SIZE(Element,                                 80,  60);
// Only 32-bit fields and three PixelPoints come before gauge, so both targets agree at 32.
VORTANE_PIN(Element, gauge,                               32,  32);
VORTANE_PIN(Element, children,                            48,  40);
VORTANE_PIN(Element, conditions,                          56,  44);
VORTANE_PIN(Element, flags,                               64,  48);
// clang-format on

// clang-format off
VORTANE_PIN_SIZE(NonlinearityPoint,                       24,  24);
VORTANE_PIN(NonlinearityPoint, value,                      8,   8);
// clang-format on

// clang-format off
VORTANE_PIN_SIZE(NeedleElement,                          144, 112);
// Element ends at 60 on 32-bit, but ModuleVariable holds doubles, so the source starts 8-aligned
// at 64.
VORTANE_PIN(NeedleElement, source,                        80,  64);
VORTANE_PIN(NeedleElement, table,                        120,  96);
VORTANE_PIN(NeedleElement, point_count,                  128, 100);
VORTANE_PIN(NeedleElement, callback,                     136, 104);
// clang-format on

// clang-format off
VORTANE_PIN_SIZE(StringElement,                          288, 240);
VORTANE_PIN(StringElement, source,                        80,  64);
// Three 40-byte (64-bit) or 32-byte (32-bit) sources follow the element: 80 + 120 = 200 and 64 +
// 96 = 160.
VORTANE_PIN(StringElement, text,                         200, 160);
VORTANE_PIN(StringElement, box_width,                    208, 164);
VORTANE_PIN(StringElement, colours,                      216, 172);
VORTANE_PIN(StringElement, font_name,                    228, 184);
VORTANE_PIN(StringElement, font_weight,                  260, 216);
VORTANE_PIN(StringElement, options,                      272, 228);
// options ends at 276 or 232; on 64-bit the callback is padded to 280, and the 32-bit record to
// 240.
VORTANE_PIN(StringElement, callback,                     280, 232);
// clang-format on

// clang-format off
VORTANE_PIN_SIZE(SliderElement,                          192, 152);
VORTANE_PIN(SliderElement, x_scale,                      120,  96);
VORTANE_PIN(SliderElement, y_source,                     128, 104);
VORTANE_PIN(SliderElement, y_scale,                      168, 136);
VORTANE_PIN(SliderElement, x_callback,                   176, 144);
// clang-format on

// clang-format off
VORTANE_PIN_SIZE(IconElement,                            136, 112);
VORTANE_PIN(IconElement, switch_type,                    120,  96);
VORTANE_PIN(IconElement, image_count,                    124, 100);
VORTANE_PIN(IconElement, callback,                       128, 104);
// clang-format on

// clang-format off
VORTANE_PIN_SIZE(MovingImageElement,                     208, 168);
VORTANE_PIN(MovingImageElement, x_min,                   120,  96);
VORTANE_PIN(MovingImageElement, y_source,                136, 112);
VORTANE_PIN(MovingImageElement, y_min,                   176, 144);
VORTANE_PIN(MovingImageElement, x_callback,              192, 160);
// clang-format on

// clang-format off
VORTANE_PIN_SIZE(SpriteElement,                          256, 208);
VORTANE_PIN(SpriteElement, x_scale,                      120,  96);
VORTANE_PIN(SpriteElement, rotation_source,              176, 144);
VORTANE_PIN(SpriteElement, rotation_scale,               216, 176);
// The two floats fill exactly 8 bytes, 224 to 232, so x_callback needs no padding on either
// target.
VORTANE_PIN(SpriteElement, picture_scale_x,              224, 184);
VORTANE_PIN(SpriteElement, x_callback,                   232, 192);
VORTANE_PIN(SpriteElement, rotation_callback,            248, 200);
// clang-format on

// clang-format off
VORTANE_PIN_SIZE(MouseArea,                               56,  44);
VORTANE_PIN(MouseArea, box,                                4,   4);
VORTANE_PIN(MouseArea, cursor,                            20,  20);
VORTANE_PIN(MouseArea, event_flags,                       28,  28);
// On 64-bit, event_id ends at 36 and the handler pointer is padded to 40; on 32-bit it follows
// directly at 36.
VORTANE_PIN(MouseArea, handler,                           40,  36);
VORTANE_PIN(MouseArea, extra,                             48,  40);
// clang-format on

// clang-format off
VORTANE_PIN_SIZE(GaugeDescriptor,                        176, 152);
VORTANE_PIN(GaugeDescriptor, name,                         8,   4);
VORTANE_PIN(GaugeDescriptor, element_root,                16,   8);
VORTANE_PIN(GaugeDescriptor, default_size,                56,  44);
// Eight host words follow default_size, ending at 92 or 80; on 64-bit the pointer is padded to 96.
VORTANE_PIN(GaugeDescriptor, mouse_areas,                 96,  80);
VORTANE_PIN(GaugeDescriptor, callback,                   104,  84);
// clang-format on

#undef VORTANE_PIN
#undef VORTANE_PIN_SIZE
#undef VORTANE_LAYOUT
#endif
