// The common gauge callback against a fake host, with the real sound library
// stand-in loaded through the platform layer.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vortane/gauge.h"

namespace vortane {
namespace {

// Records each fake host call in order; SetUp clears it so that a test sees only its own calls.
std::vector<std::string> host_calls;
// fake_bind points a slot at entry host_calls.size() % 4 after recording, so the first bind gets
// entry 1 and the second entry 2.
int32_t named_storage[4];

// Sets the value to ten times the token, so token 364 reads 3640 after an update.
void VORTANE_CALL fake_lookup(ModuleVariable* slot) {
  host_calls.push_back("lookup " + std::to_string(slot->token));
  slot->value.number = slot->token * 10.0;
}
void VORTANE_CALL fake_bind(ModuleVariable* slot, const char* name) {
  host_calls.push_back(std::string("bind ") + name);
  slot->binding = &named_storage[host_calls.size() % 4];
}
// Records the event and its value, then reports 1.
int32_t VORTANE_CALL fake_key(uint32_t event, int32_t value) {
  host_calls.push_back("key " + std::to_string(event) + " " + std::to_string(value));
  return 1;
}

// Value-initialised first, so every service not set here stays null.
HostServices fake_host = [] {
  HostServices services{};
  services.lookup_var = fake_lookup;
  services.initialize_var_by_name = fake_bind;
  services.trigger_key_event = fake_key;
  return services;
}();

int resets;
int updates;
int32_t latch;
SoundBinding sound;
// Looked up in this order on each update, as lookup 0 then lookup 364.
ModuleVariable header[] = {token(0), token(364)};
ModuleVariable display_slot;
ModuleVariable rose_slot;
// Bound by name at initialise, display before rose.
const NamedVariable named[] = {{"display", &display_slot}, {"rose", &rose_slot}};

// Ties the shared globals above to the callbacks; every test runs its services against this one
// lifecycle.
const GaugeLifecycle life = {
    .sound = &sound,
    .first_draw_latch = &latch,
    .header_variables = header,
    .header_variable_count = 2,
    .named_variables = named,
    .named_variable_count = 2,
    .first_draw_reset = [] { ++resets; },
    .update = [] { ++updates; },
};

class Lifecycle : public testing::Test {
 protected:
  // Routes the host calls made by run_gauge_service to fake_host.
  void SetUp() override {
    ::ImportTable.services = {kImportServicesId, &fake_host};
    host_calls.clear();
  }
  // The kill must come before sound is reset, since it releases only while holds_reference is set;
  // otherwise a held reference would keep the library loaded into the next test.
  void TearDown() override {
    // Leave no reference behind for the next test.
    if (sound.holds_reference) run_gauge_service(life, kServiceKill);
    sound = {};
    latch = 0;
    resets = updates = 0;
  }
  // Non-null while any reference keeps the library loaded.
  static bool sound_library_loaded() { return platform::GetModuleHandleA(kSoundLibraryName) != nullptr; }
};

// Initialise binds but does no lookups; those come with the update, which also calls update once.
TEST_F(Lifecycle, ServicesDoTheirWorkInOrder) {
  run_gauge_service(life, kServiceInitialise);
  EXPECT_EQ(host_calls, (std::vector<std::string>{"bind display", "bind rose"}));
  EXPECT_NE(sound.play, nullptr);
  EXPECT_NE(sound.stop, nullptr);
  EXPECT_NE(sound.terminate, nullptr);

  host_calls.clear();
  run_gauge_service(life, kServiceUpdate);
  EXPECT_EQ(host_calls, (std::vector<std::string>{"lookup 0", "lookup 364"}));
  EXPECT_EQ(header[1].value.number, 3640.0);
  EXPECT_EQ(updates, 1);
}

// None of these ids touches the host, the sound binding, the latch or the counters.
TEST_F(Lifecycle, OtherServiceIdsDoNothing) {
  for (int32_t id : {0, 1, 2, 3, 5, 7, 8, 9, 11, 13, 100, -1, -4, INT32_MIN, INT32_MAX}) {
    run_gauge_service(life, id);
  }
  EXPECT_TRUE(host_calls.empty());
  EXPECT_EQ(sound.library, nullptr);
  EXPECT_EQ(latch, 0);
  EXPECT_EQ(updates, 0);
}

// The first pre-draw sets the latch to 1, and neither kill nor initialise clears it, so the
// pre-draw after reloading does not reset again.
TEST_F(Lifecycle, FirstDrawResetRunsOncePerLoad) {
  run_gauge_service(life, kServiceInitialise);
  run_gauge_service(life, kServicePreDraw);
  run_gauge_service(life, kServicePreDraw);
  run_gauge_service(life, kServiceKill);
  run_gauge_service(life, kServiceInitialise);
  run_gauge_service(life, kServicePreDraw);
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(latch, 1);
}

TEST_F(Lifecycle, KillReleasesOnlyTheReferenceItHolds) {
  // Another holder keeps the library, as a second module of the panel would.
  platform::LibraryHandle other = platform::LoadLibraryA(kSoundLibraryName);
  ASSERT_NE(other, nullptr) << "GaugeSound.so must sit beside the test program";

  // Two rounds show that a second initialise after a kill takes the reference again.
  for (int round = 0; round < 2; ++round) {
    run_gauge_service(life, kServiceInitialise);
    EXPECT_TRUE(sound.holds_reference);
    run_gauge_service(life, kServiceKill);
    EXPECT_FALSE(sound.holds_reference);
  }
  // Would drop the count to zero and unload if the kill released a reference it does not hold.
  run_gauge_service(life, kServiceKill);  // a kill without an initialise: nothing held
  EXPECT_TRUE(sound_library_loaded()) << "a kill released a reference it did not take";

  platform::FreeLibrary(other);
  EXPECT_FALSE(sound_library_loaded()) << "a reference was left behind";
}

TEST_F(Lifecycle, KillBeforeAnyUpdateReleasesTheInitialiseReference) {
  run_gauge_service(life, kServiceInitialise);
  ASSERT_TRUE(sound_library_loaded());
  run_gauge_service(life, kServiceKill);
  EXPECT_FALSE(sound_library_loaded());
  EXPECT_NE(sound.library, nullptr) << "the handle stays in the binding";
}

TEST_F(Lifecycle, KillClearsTheFunctionsWithTheReference) {
  run_gauge_service(life, kServiceInitialise);
  ASSERT_NE(sound.play, nullptr);
  run_gauge_service(life, kServiceKill);
  EXPECT_EQ(sound.play, nullptr);
  EXPECT_EQ(sound.stop, nullptr);
  EXPECT_EQ(sound.terminate, nullptr);
  EXPECT_NE(sound.library, nullptr) << "the handle stays in the binding";
}

// Found while another holder keeps it loaded: the update takes a reference of
// its own, so that the other holder's release cannot unload the library under
// the functions this module keeps, and the kill releases exactly that one.
TEST_F(Lifecycle, UpdateTakesItsOwnReferenceToALibraryLoadedElsewhere) {
  platform::LibraryHandle other = platform::LoadLibraryA(kSoundLibraryName);
  ASSERT_NE(other, nullptr) << "GaugeSound.so must sit beside the test program";
  // The library is already loaded by the other holder, yet the update still takes a reference of
  // its own.
  run_gauge_service(life, kServiceUpdate);
  EXPECT_TRUE(sound.holds_reference);
  platform::FreeLibrary(other);
  EXPECT_TRUE(sound_library_loaded()) << "the other holder's release unloaded the library under the module";
  EXPECT_NE(sound.play, nullptr);

  // A second update while holding must not add to the count, or the kill below would leave the
  // library loaded.
  run_gauge_service(life, kServiceUpdate);  // held already: no second reference
  run_gauge_service(life, kServiceKill);
  EXPECT_FALSE(sound_library_loaded());
  EXPECT_EQ(sound.play, nullptr);
}

// With the library not loaded before, the update loads it, and the kill's release unloads it
// again.
TEST_F(Lifecycle, UpdateThatLoadsTheLibraryHoldsItsReference) {
  run_gauge_service(life, kServiceUpdate);
  EXPECT_TRUE(sound.holds_reference);
  EXPECT_NE(sound.play, nullptr);
  run_gauge_service(life, kServiceKill);
  EXPECT_FALSE(sound_library_loaded());
}

}  // namespace
}  // namespace vortane
