// What the loaded modules did to the outside world, in order, each tagged with
// the module the host was calling into at the time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vortane::host {

enum class EventType {
  key,                   // trigger_key_event: key_event, value
  gaugesound_play,       // GaugePlaySound: text (path), arg2, number (third argument)
  gaugesound_stop,       // GaugeStopSound
  gaugesound_terminate,  // TerminateSounds
  playsound,             // PlaySoundA: text (name), flags
  library_load,          // LoadLibraryA: text (library name), ok
  library_find,          // GetModuleHandleA: text, ok
  library_free,          // FreeLibrary: text, ok
};

const char* event_type_name(EventType type);

// The most events the log holds between two reads. A module may log an event
// on every cycle and the log is emptied only when it is read, so a long run
// would otherwise grow it without end; later events are counted, not kept.
inline constexpr size_t kMaxLoggedEvents = 100000;

struct Event {
  std::string module;  // the module's file stem; empty when no module was being called
  EventType type = EventType::key;
  uint32_t key_event = 0;
  int32_t number = 0;  // key value, or GaugePlaySound's third argument
  std::string text;
  std::string arg2;
  uint32_t flags = 0;
  bool ok = false;
};

// What the log held at a read: the events kept, oldest first, and how many
// came after it was full.
struct EventBatch {
  std::vector<Event> events;
  uint64_t dropped = 0;
};

}  // namespace vortane::host
