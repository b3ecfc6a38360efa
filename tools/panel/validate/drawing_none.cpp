// A build of panel without the renderer draws nothing: the checks that draw
// are skipped, and the others judge without pictures.
#include "validate.h"

namespace panel::validate {

std::unique_ptr<Drawing> make_drawing(const vortane::host::GaugeModule&) { return nullptr; }
bool make_drawing_available() { return false; }

}  // namespace panel::validate
