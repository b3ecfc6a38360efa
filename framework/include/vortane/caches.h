// Whether this build keeps its memos and caches: the modules' remembered
// texts, frequencies and sound-library look-ups, the host's variable table,
// kept samples, draw lists, decoded bitmaps and glyphs.
//
// Configured with -DVORTANE_CACHES=OFF, a build works everything out afresh
// every time it is asked. It is the reference: a cache may make a build
// faster, never different, and the cache differential (tests/caches/) runs
// the same long scripts through both builds and requires every dump, event
// line and picture to be the same.
#pragma once

namespace vortane {

#if defined(VORTANE_NO_CACHES)
inline constexpr bool kCaches = false;
#else
inline constexpr bool kCaches = true;
#endif

}  // namespace vortane
