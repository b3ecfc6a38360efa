// Fuzz target: the decoder of the device-independent bitmaps a module carries.
// The header check, the whole-bitmap check made at load and the decoder must
// agree: what the check accepts decodes, what it refuses does not.
#include <span>
#include <vector>

#include "fuzz_target.h"
#include "vortane/host/bitmaps.h"

namespace {
// Bitmaps of a gauge face are a few tens of KiB; more only slows the search.
constexpr size_t kMaxInput = size_t{1} << 20;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  // A copy of exactly the input's length, so that a read past its end is seen.
  const std::vector<uint8_t> copy(data, data + size);
  const std::span<const uint8_t> dib(copy);
  vortane::host::DibInfo info;
  try {
    info = vortane::host::read_dib_info(dib);
  } catch (const vortane::host::BitmapError&) {
    return 0;
  }
  FUZZ_CHECK(info.width > 0 && info.height > 0);
  FUZZ_CHECK(info.bits_per_pixel == 8 || info.bits_per_pixel == 24);
  FUZZ_CHECK(info.pixels_offset + info.row_stride * static_cast<size_t>(info.height) <= size);
  bool checked = true;
  try {
    vortane::host::check_dib(dib);
  } catch (const vortane::host::BitmapError&) {
    checked = false;
  }
  bool decoded = true;
  try {
    const vortane::host::RgbaImage image = vortane::host::decode_dib(dib);
    FUZZ_CHECK(image.width == info.width && image.height == info.height);
    FUZZ_CHECK(image.rgba.size() == static_cast<size_t>(info.width) * static_cast<size_t>(info.height) * 4);
  } catch (const vortane::host::BitmapError&) {
    decoded = false;
  }
  FUZZ_CHECK(checked == decoded);
  return 0;
}
