// The APU model: a spool value that climbs or falls one step per tick while
// its owner's "time4" or "time5" chain runs, the RPM and EGT that follow it,
// and the APU block's dials and readouts, which clamp what the model leaves.
//
// A chain runs as long as every update sees the tick that is due: each step
// writes the next tick into its named variable. A skipped tick, or a due tick
// that the counter has passed, ends it, and the module never restarts one.
#include "eicas2.h"
#include "vortane/numbers.h"

namespace vortane::eicas2 {
namespace {

// Module state, single precision, zero at load and kept across a kill.
float apu_spool;  // 0 to 30, one step per tick
float apu_rpm;    // percent of the spool's full 30
float apu_egt;    // unbounded here: the indications clamp it

constexpr double kSpoolStep = 0.05555;
constexpr float kSpoolFull = 30;
constexpr double kRpmPerSpool = 3.3333;
// Spooling up, the EGT follows the spool until just past its half, peaks, and
// then falls back by (30 - spool) / 21 on every update until the spool is full.
constexpr double kEgtPerSpoolUp = 30.6666;
constexpr double kEgtFollowsBelow = 15.1;
constexpr double kEgtFallsAbove = 15;
constexpr double kEgtFallDivisor = 21;
// Spooling down, the EGT is a smaller multiple of the spool.
constexpr double kEgtPerSpoolDown = 12.16666;

constexpr double kRpmMost = 100;
constexpr double kEgtMost = 460;

// Each step is worked out in double precision and kept in single.
float kept(double value) { return static_cast<float>(narrow_to_single(value)); }

// A due tick as a chain holds it: the named variable's unsigned 32-bit value.
double due_tick(const ModuleVariable& chain) { return static_cast<double>(static_cast<uint32_t>(named_read(chain))); }

// The tick after this one, cut toward zero to its low 32 bits.
void write_next_tick(ModuleVariable& chain, double tick) { named_write(chain, wrap_to_int32(tick + 1)); }

}  // namespace

// The steps in their order, once per update. The EGT's fall past its peak
// runs on every update while the spool lies above 15, whether a chain stepped
// or not; the spool-down step leaves the RPM to the next update.
void run_apu() {
  const double tick = input(Input::tick);
  const bool running = named_read(apu) != 0;

  // Spool-up, whatever "apu" says.
  if (tick == due_tick(time4)) {
    write_next_tick(time4, tick);
    apu_spool = kept(apu_spool + kSpoolStep);
  }
  if (apu_spool > kSpoolFull) apu_spool = kSpoolFull;
  apu_rpm = kept(apu_spool * kRpmPerSpool);

  if (running) {
    if (apu_spool < kEgtFollowsBelow) apu_egt = kept(apu_spool * kEgtPerSpoolUp);
    if (apu_spool > kEgtFallsAbove) apu_egt = kept(apu_egt - (kSpoolFull - apu_spool) / kEgtFallDivisor);
  }

  // Spool-down, only while the APU is off.
  if (tick == due_tick(time5) && !running) {
    apu_spool = kept(apu_spool - kSpoolStep);
    apu_egt = kept(kEgtPerSpoolDown * apu_spool);
    write_next_tick(time5, tick);
  }
  if (apu_spool < 0) apu_spool = 0;
}

// At the first draw after load: the model at rest, and any spool-down chain
// that was running when the panel loaded ended.
void reset_apu() {
  apu_spool = 0;
  apu_egt = 0;
  apu_rpm = 0;
  named_write(time5, 0);
}

namespace {

double rpm_indication() {
  double r = apu_rpm;
  if (r > kRpmMost) r = kRpmMost;
  if (r < 0) r = 0;
  return r;
}

// Never below token 341 nor above 460. The readout takes token 341 narrowed
// to single precision, the needle as it is.
double egt_indication(bool narrowed) {
  const double floor = input(Input::apu_egt_floor);
  double e = apu_egt;
  if (floor > e) e = narrowed ? narrow_to_single(floor) : floor;
  if (e > kEgtMost) e = kEgtMost;
  return e;
}

}  // namespace

double VORTANE_CALL apu_rpm_needle(Element* element) {
  set_lit(element, true);
  return rpm_indication();
}

// The dial's scale ends at 450: from there to 460 the needle rests at its end.
double VORTANE_CALL apu_egt_needle(Element* element) {
  set_lit(element, true);
  return egt_indication(false);
}

double VORTANE_CALL apu_rpm_readout(Element* element) { return lit_readout_of(element, "%3.0f", rpm_indication()); }
double VORTANE_CALL apu_egt_readout(Element* element) { return lit_readout_of(element, "%3.0f", egt_indication(true)); }

}  // namespace vortane::eicas2
