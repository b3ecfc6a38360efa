// The simulator variables (numbered tokens) and the named variables of one panel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "vortane/abi.h"
#include "vortane/caches.h"

namespace vortane::host {

// Every token has a double form and an integer form, both 0 until set.
// Setting one form sets the other to match, so a token always reads sensibly
// whichever form a module asks for:
//   set(t, d)          the integer form becomes d converted as every
//                      double-to-integer conversion of the system is (NaN 0,
//                      truncated, clamped to 64 bits, low 32 bits kept);
//   set_integer(t, i)  the double form becomes i exactly.
// Token 0 names no variable: writes to it are ignored and it reads 0.
// The simulator's tokens are small numbers; a write from outside (a script, a
// request) may add at most kMaxLargeTokens tokens of kLargeToken and above, so
// nothing grows the panel without bound: set and set_integer throw
// std::length_error, storing nothing, for a new one beyond that.
class SimVariables {
 public:
  static constexpr uint32_t kLargeToken = 4096;
  static constexpr size_t kMaxLargeTokens = 1024;

  void set(uint32_t token, double value);
  void set_integer(uint32_t token, int32_t value);
  double number(uint32_t token) const;
  int32_t integer(uint32_t token) const;

  // Tokens the simulator delivers in integer form (packed frequencies): the
  // navigation radios and the ADF.
  static constexpr bool integer_typed(uint32_t token) {
    return token == 16 || token == 18 || token == 24 || token == 27;
  }

  // What lookup_var does, and what the host does to an element's own source
  // variables before its callbacks: the slot's value becomes the token's
  // current value, as a double or, for integer-typed tokens, as an integer in
  // the low four bytes with the rest zero.
  // Every slot of every element of every cycle comes here, most of them
  // without a token: inline, so that such a slot costs a store and a test.
  void refresh(ModuleVariable& slot) const {
    std::memset(&slot.value, 0, sizeof slot.value);
    const uint32_t token = slot.token;
    if (token == 0) return;
    const Value* v = find(token);
    if (v == nullptr) return;
    if (integer_typed(token))
      slot.value.integer = v->integer;
    else
      slot.value.number = v->number;
  }

 private:
  struct Value {
    double number = 0;
    int32_t integer = 0;
  };
  // Every module refreshes its slots on every cycle: the tokens in use are
  // small numbers, held in a plain table; any others in a map (all of them,
  // in a build without caches).
  static constexpr uint32_t kTableTokens = kLargeToken;
  Value& at(uint32_t token);
  size_t large_tokens_ = 0;
  const Value* find(uint32_t token) const {
    if (kCaches && token < kTableTokens) return &table_[token];
    return find_in_map(token);
  }
  const Value* find_in_map(uint32_t token) const;
  std::vector<Value> table_ = std::vector<Value>(kTableTokens);
  std::unordered_map<uint32_t, Value> values_;
};

// Named integer variables of one panel. Storage is created on first use and
// never moves, so a binding handed to a module stays valid for the life of the
// panel; two modules bound to one name share it.
class NamedVariables {
 public:
  // What a write from outside (a script, a request) may add: a panel binds a
  // handful of short names, and nothing else may grow it without bound.
  static constexpr size_t kMaxNameBytes = 64;
  static constexpr size_t kMaxNames = 1024;

  // A module's binding: storage for any name, whoever else uses it.
  int32_t* storage(const std::string& name);
  std::optional<int32_t> value(const std::string& name) const;
  // Throws std::length_error, storing nothing, for a name longer than
  // kMaxNameBytes or for a new name once the panel holds kMaxNames.
  void write(const std::string& name, int32_t value);

 private:
  std::map<std::string, std::unique_ptr<int32_t>> storage_;
};

}  // namespace vortane::host
