// The simulator values every benchmark runs its gauges with.
#pragma once

#include <cstdint>
#include <utility>

namespace vortane::bench {

// A turn with some altitude and speed, the battery on; engines running, the
// gear down and the flaps out; the autopilot engaged in the heading and Mach
// modes, its knobs and wheel turned; the flight display's other modes, flight
// director and glideslope on, with a bearing and deviations; both radios and
// the ADF tuned (the packed frequencies as their integer forms).
inline constexpr std::pair<uint32_t, double> kValues[] = {
    {83, 37.0},   {80, 30.0},   {78, 5.0},    {69, 20.0},  {74, 12345.6}, {75, 1013.25}, {76, 29.92},  {61, 180.0},
    {364, 1.0},   {1, 1000.0},  {624, 85.3},  {643, 86.1}, {625, 92.4},   {644, 91.7},   {631, 1800},  {650, 1810},
    {561, 680},   {571, 682},   {562, 6480},  {572, 6300}, {626, 35},     {645, 36},     {638, 1220},  {657, 1235},
    {304, 750},   {305, 20},    {303, 750},   {328, 8192}, {331, 1},      {332, 16383},  {641, 0.5},   {868, 1},
    {103, 1},     {106, 1},     {117, 1},     {118, 0.78}, {107, 270},    {854, 95},     {109, 12000}, {120, 1200},
    {81, 95},     {59, 70},     {40, -30},    {41, 20},    {44, 1},       {65, 1500},    {64, 12000},  {31, 12.34},
    {829, 600},   {2, 40000},   {105, 1},     {123, 1},    {848, 0},      {115, 1},      {116, 250},   {108, 1},
    {792, 1},     {793, 2},     {794, 25},    {343, 24.0}, {344, 310.0},  {341, 5.0},    {39, 20.0},   {24, 0x0990},
    {27, 0x1175}, {16, 0x0345}, {18, 0x0105}, {35, 45.6},
};

}  // namespace vortane::bench
