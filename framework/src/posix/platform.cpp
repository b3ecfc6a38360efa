// The Windows platform calls mapped onto POSIX.
//
// A library's bare name ("GaugeSound") becomes the file "GaugeSound.so",
// looked for first in the directory of the running program, as Windows looks
// in the application's directory first, then along dlopen's own search path
// (LD_LIBRARY_PATH, the cache, the system directories). A name that already
// has a directory or an extension is used as it stands.
//
// A panel host that exports its hooks sees every call and may make a library
// unavailable; without a host the calls are the plain dlopen family.
#include <dlfcn.h>
#include <limits.h>
#include <link.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "vortane/caches.h"
#include "vortane/host_hooks.h"
#include "vortane/platform.h"

namespace vortane {

namespace {

// Whether `symbol` lies in the program itself, which is never unloaded.
bool in_program(const void* symbol) {
  Dl_info info;
  link_map* owner = nullptr;
  if (dladdr1(symbol, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) == 0 || owner == nullptr) return false;
  link_map* program = nullptr;
  void* self = dlopen(nullptr, RTLD_NOW);
  if (self == nullptr) return false;
  const bool found = dlinfo(self, RTLD_DI_LINKMAP, &program) == 0 && program == owner;
  dlclose(self);
  return found;
}

}  // namespace

const VortaneHostHooks* find_host_hooks() {
  // The search of every loaded object is the dearest part of a platform call,
  // and every update makes one. Hooks exported by the program stay where they
  // are for the life of the process, so they are looked up once; any others
  // (or none) are looked up afresh each time.
  static const VortaneHostHooks* const program_hooks = [] {
    if (!kCaches) return static_cast<const VortaneHostHooks*>(nullptr);
    const void* hooks = dlsym(RTLD_DEFAULT, kHostHooksSymbol);
    return hooks != nullptr && in_program(hooks) ? static_cast<const VortaneHostHooks*>(hooks) : nullptr;
  }();
  const VortaneHostHooks* hooks = program_hooks;
  if (hooks == nullptr) hooks = static_cast<const VortaneHostHooks*>(dlsym(RTLD_DEFAULT, kHostHooksSymbol));
  if (hooks == nullptr || hooks->size < sizeof(VortaneHostHooks)) return nullptr;
  return hooks;
}

}  // namespace vortane

namespace vortane::platform {
namespace {

void report(const char* call, const char* name, bool ok) {
  if (const VortaneHostHooks* hooks = find_host_hooks(); hooks != nullptr && hooks->library_call != nullptr) {
    hooks->library_call(call, name, ok ? 1 : 0);
  }
}

// The directory of the running program, read from the system once. A plain
// array, not a string: a module allocates nothing, and a static with a
// destructor would register an exit handler at every load of the module.
struct ProgramDirectory {
  char path[4096] = {};
};

ProgramDirectory program_directory() {
  ProgramDirectory directory;
  const ssize_t length = readlink("/proc/self/exe", directory.path, sizeof directory.path - 1);
  if (length <= 0) return {};
  directory.path[length] = '\0';
  if (char* slash = std::strrchr(directory.path, '/'))
    *slash = '\0';
  else
    directory.path[0] = '\0';
  return directory;
}

bool is_bare(const char* name) { return std::strchr(name, '/') == nullptr && std::strchr(name, '.') == nullptr; }

// Opens the library with `mode`, trying the program's directory first. A bare
// name too long for a file name opens nothing.
void* open_library(const char* name, int mode) {
  if (!is_bare(name)) return dlopen(name, mode);
  char file[NAME_MAX + 1];
  const int file_length = std::snprintf(file, sizeof file, "%s.so", name);
  if (file_length < 0 || static_cast<size_t>(file_length) >= sizeof file) return nullptr;
  // Every update looks the sound library up, so the program's directory,
  // which cannot change while it runs, is read from the system once.
  static const ProgramDirectory directory = program_directory();
  char beside_program[sizeof directory.path + sizeof file + 1];
  std::snprintf(beside_program, sizeof beside_program, "%s/%s", directory.path, file);
  if (void* handle = dlopen(beside_program, mode)) return handle;
  return dlopen(file, mode);
}

// The bare name a handle was loaded under, for the host's log.
std::string name_of(void* handle) {
  link_map* map = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr || map->l_name == nullptr) return {};
  std::string path = map->l_name;
  path = path.substr(path.find_last_of('/') + 1);
  if (path.size() > 3 && path.compare(path.size() - 3, 3, ".so") == 0) path.resize(path.size() - 3);
  return path;
}

}  // namespace

LibraryHandle LoadLibraryA(const char* name) {
  void* handle = nullptr;
  const VortaneHostHooks* hooks = find_host_hooks();
  if (hooks == nullptr || hooks->library_available == nullptr || hooks->library_available(name) != 0) {
    handle = open_library(name, RTLD_NOW | RTLD_LOCAL);
  }
  report(hook_call::kLibraryLoad, name, handle != nullptr);
  return handle;
}

LibraryHandle GetModuleHandleA(const char* name) {
  // RTLD_NOLOAD counts a reference like any dlopen; give it straight back so
  // that finding takes none. The library stays loaded while its other holders
  // keep it, which is all a found handle promises.
  void* handle = open_library(name, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  if (handle != nullptr) dlclose(handle);
  report(hook_call::kLibraryFind, name, handle != nullptr);
  return handle;
}

LibraryHandle GetModuleHandleHeld(const char* name, LibraryHandle held) {
  // A reference held keeps the library loaded, and a search would find that
  // very handle; skipping the search keeps the loader's lock and its name
  // comparisons out of every update.
  if (held == nullptr) return GetModuleHandleA(name);
  report(hook_call::kLibraryFind, name, true);
  return held;
}

ExportAddress GetProcAddress(LibraryHandle library, const char* name) {
  if (library == nullptr) return nullptr;
  return reinterpret_cast<ExportAddress>(dlsym(library, name));
}

void FreeLibrary(LibraryHandle library) {
  if (library == nullptr) return;
  const std::string name = name_of(library);
  const bool ok = dlclose(library) == 0;
  report(hook_call::kLibraryFree, name.c_str(), ok);
}

void PlaySoundA(const char* name, uint32_t flags) {
  // The host's sound sink plays it; without a host there is nothing to play on.
  if (const VortaneHostHooks* hooks = find_host_hooks(); hooks != nullptr && hooks->play_sound != nullptr) {
    hooks->play_sound(name, flags);
  }
}

size_t wsprintfA(char* out, size_t capacity, const char* format, ...) {
  if (out == nullptr || capacity == 0) return 0;
  // The system's formatter writes at most 1024 bytes, its null included.
  if (capacity > kSystemFormatterBytes) capacity = kSystemFormatterBytes;
  va_list args;
  va_start(args, format);
  size_t length = 0;
  auto put = [&](char c) {
    if (length + 1 < capacity) out[length++] = c;
  };
  for (const char* p = format; *p != '\0'; ++p) {
    if (p[0] == '%' && p[1] == 'd') {
      char digits[16];
      std::snprintf(digits, sizeof digits, "%d", static_cast<int>(va_arg(args, int32_t)));
      for (const char* d = digits; *d != '\0'; ++d) put(*d);
      ++p;
    } else if (p[0] == '%' && p[1] == '%') {
      put('%');
      ++p;
    } else {
      put(*p);
    }
  }
  va_end(args);
  out[length] = '\0';
  return length;
}

}  // namespace vortane::platform
