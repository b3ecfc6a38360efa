// Simulator variables: the two forms of a token and how a slot is filled.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "vortane/host/variables.h"

namespace {

using namespace vortane::host;

// The integer form is expected to truncate toward zero and keep the low 32 bits as a signed value,
// so 4294967296 + 5 reads 5 and 2147483648 wraps to INT32_MIN; values too large for that, the
// infinities and NaN get the fixed results listed instead of an out-of-range cast.
TEST(SimVariables, DoubleToIntegerFormIsDefinedForEveryDouble) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double value;
    int32_t expected;
  };
  const Case cases[] = {
      {0.0, 0},
      {-0.0, 0},
      {1.9, 1},
      {-1.9, -1},
      {2147483647.0, 2147483647},
      {2147483648.0, INT32_MIN},  // low 32 bits
      {4294967296.0 + 5, 5},
      {-4294967296.0 - 5, -5},
      {1e300, -1},
      {-1e300, 0},
      {inf, -1},
      {-inf, 0},
      {std::nan(""), 0},
  };
  // A fresh SimVariables per case keeps one case's value on token 7 from carrying into the next.
  for (const Case& c : cases) {
    SimVariables v;
    v.set(7, c.value);
    EXPECT_EQ(v.integer(7), c.expected) << c.value;
  }
}

TEST(SimVariables, EachFormFollowsTheOtherAndTokenZeroStaysZero) {
  SimVariables v;
  v.set(7, 1234.75);
  EXPECT_EQ(v.number(7), 1234.75);
  EXPECT_EQ(v.integer(7), 1234);
  v.set_integer(7, -3);
  EXPECT_EQ(v.number(7), -3.0);
  EXPECT_EQ(v.integer(7), -3);
  // Token 0 ignores writes in both forms, and a token never set, such as 99, reads 0.
  v.set(0, 5);
  v.set_integer(0, 5);
  EXPECT_EQ(v.number(0), 0.0);
  EXPECT_EQ(v.integer(0), 0);
  EXPECT_EQ(v.number(99), 0.0);
}

TEST(SimVariables, RefreshWritesTheFormTheTokenDelivers) {
  SimVariables v;
  v.set(80, 30.5);
  v.set_integer(24, 0x11390);
  // Tokens 16, 18, 24 and 27 deliver the integer form to a slot; 80 delivers the double.
  for (uint32_t token : {16u, 18u, 24u, 27u}) EXPECT_TRUE(SimVariables::integer_typed(token)) << token;
  EXPECT_FALSE(SimVariables::integer_typed(80));

  vortane::ModuleVariable slot{};
  // Filling the slot with 0xAB first makes any byte that refresh leaves unwritten show in the
  // checks below.
  std::memset(&slot.value, 0xAB, sizeof slot.value);
  slot.token = 24;
  v.refresh(slot);
  EXPECT_EQ(slot.value.integer, 0x11390);
  uint32_t high = 0xFFFFFFFF;
  // The integer form fills the first 4 bytes; the other 4 are read raw to prove that refresh
  // zeroes them.
  std::memcpy(&high, reinterpret_cast<const char*>(&slot.value) + 4, 4);
  EXPECT_EQ(high, 0u);  // the rest of the slot is cleared

  slot.token = 80;
  v.refresh(slot);
  EXPECT_EQ(slot.value.number, 30.5);

  // Token 0 overwrites a stale 9 with 0.0 rather than leaving the slot as it was.
  slot.token = 0;
  slot.value.number = 9;
  v.refresh(slot);
  EXPECT_EQ(slot.value.number, 0.0);
}

// The small tokens live in a table and the others in a map: at the table's
// last token, the first beyond it and the largest token, each form reads 0
// until set, reads back what was set, and leaves its neighbours alone.
TEST(SimVariables, TokensAtTheEdgesOfTheTable) {
  const uint32_t edges[] = {4095, 4096, 4097, 0xFFFFFFFE, 0xFFFFFFFF};
  SimVariables fresh;
  for (const uint32_t token : edges) {
    EXPECT_EQ(fresh.number(token), 0.0) << token;
    EXPECT_EQ(fresh.integer(token), 0) << token;
    vortane::ModuleVariable slot{};
    std::memset(&slot.value, 0xAB, sizeof slot.value);
    slot.token = token;
    fresh.refresh(slot);
    EXPECT_EQ(slot.value.number, 0.0) << token;
  }

  SimVariables v;
  // Each edge gets its own double, 100.5 for 4095 up to 104.5 for 0xFFFFFFFF, so a write landing
  // on a neighbour shows as a wrong value.
  for (size_t i = 0; i < std::size(edges); ++i) v.set(edges[i], 100.5 + static_cast<double>(i));
  // The integer write replaces the double of 4096 too, so it reads -7.0, while 4095 and 4097 keep
  // 100.5 and 102.5.
  v.set_integer(4096, -7);
  for (size_t i = 0; i < std::size(edges); ++i) {
    const double expected = edges[i] == 4096 ? -7.0 : 100.5 + static_cast<double>(i);
    EXPECT_EQ(v.number(edges[i]), expected) << edges[i];
    EXPECT_EQ(v.integer(edges[i]), static_cast<int32_t>(expected)) << edges[i];
    vortane::ModuleVariable slot{};
    slot.token = edges[i];
    v.refresh(slot);
    EXPECT_EQ(slot.value.number, expected) << edges[i];
  }
  // 4094 was never set, so writes at the table's last token left the slot before it alone.
  EXPECT_EQ(v.number(4094), 0.0);
}

TEST(NamedVariables, StorageIsCreatedOnFirstUseAndNeverMoves) {
  NamedVariables named;
  EXPECT_FALSE(named.value("display"));
  int32_t* display = named.storage("display");
  EXPECT_EQ(*display, 0);
  for (int i = 0; i < 100; ++i) named.storage("name" + std::to_string(i));
  // After 100 more names the pointer for display is unchanged, so a pointer handed out earlier
  // stays valid as the set grows.
  EXPECT_EQ(named.storage("display"), display);
  named.write("display", 7);
  EXPECT_EQ(*display, 7);
  EXPECT_EQ(named.value("display"), 7);
}

}  // namespace
