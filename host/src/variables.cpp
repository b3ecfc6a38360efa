/*
 * Stores simulation variables by token, and named integer variables by name. Both keep limits on
 * how many entries they hold, and a read of an unknown entry gets a default.
 */
#include "vortane/host/variables.h"

#include <stdexcept>
#include <string>

#include "vortane/caches.h"
#include "vortane/numbers.h"

namespace vortane::host {
SimVariables::Value& SimVariables::at(uint32_t token) {
  // When kCaches is set, tokens below kTableTokens go to the fixed table and never count against
  // any limit.
  if (kCaches && token < kTableTokens) return table_[token];
  // Only a new token at or above kLargeToken counts against kMaxLargeTokens. Rewriting a token
  // already held, or storing a smaller one, does not count.
  if (token >= kLargeToken && values_.count(token) == 0) {
    if (large_tokens_ >= kMaxLargeTokens)
      throw std::length_error("the panel holds " + std::to_string(kMaxLargeTokens) + " variables of token " +
                              std::to_string(kLargeToken) + " or above, as many as it may; token " +
                              std::to_string(token) + " is not taken");
    ++large_tokens_;
  }
  return values_[token];
}

const SimVariables::Value* SimVariables::find_in_map(uint32_t token) const {
  const auto it = values_.find(token);
  return it == values_.end() ? nullptr : &it->second;
}

void SimVariables::set(uint32_t token, double value) {
  // Token 0 is ignored on writes.
  if (token == 0) return;
  // Both forms are stored together, so number and integer read the same value either way.
  at(token) = Value{value, wrap_to_int32(value)};
}

void SimVariables::set_integer(uint32_t token, int32_t value) {
  if (token == 0) return;
  at(token) = Value{static_cast<double>(value), value};
}

// An absent token reads as 0.
double SimVariables::number(uint32_t token) const {
  const Value* v = find(token);
  return v == nullptr ? 0.0 : v->number;
}

int32_t SimVariables::integer(uint32_t token) const {
  const Value* v = find(token);
  return v == nullptr ? 0 : v->integer;
}

// Each value lives in its own heap cell, so the returned pointer stays valid as the map grows.
// This path applies neither the name limit nor the size limit.
int32_t* NamedVariables::storage(const std::string& name) {
  auto& slot = storage_[name];
  if (!slot) slot = std::make_unique<int32_t>(0);
  return slot.get();
}

void NamedVariables::write(const std::string& name, int32_t value) {
  if (name.size() > kMaxNameBytes)
    throw std::length_error("a named variable's name has at most " + std::to_string(kMaxNameBytes) + " bytes, not " +
                            std::to_string(name.size()));
  // An existing name may always be rewritten, and only a new name is refused at kMaxNames.
  if (storage_.size() >= kMaxNames && storage_.count(name) == 0)
    throw std::length_error("the panel holds " + std::to_string(kMaxNames) +
                            " named variables, as many as it may; no new name is taken");
  *storage(name) = value;
}

std::optional<int32_t> NamedVariables::value(const std::string& name) const {
  const auto it = storage_.find(name);
  if (it == storage_.end()) return std::nullopt;
  return *it->second;
}

}  // namespace vortane::host
