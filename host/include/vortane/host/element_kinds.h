// The host's table of element kinds: one row per kind, built on the
// framework's rows (record size, source variables and callbacks per axis),
// with what the host does with the kind at every step: which bitmaps it needs
// at load and what else is checked there, what `dump` calls its values, how
// `describe` shows its parameters, and how it is placed on the draw list.
// Everything the host does with an element kind goes through this table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vortane/abi.h"
#include "vortane/element_kinds.h"

namespace vortane::host {

struct ElementState;

namespace render {
struct Placing;
}

// A parameter as `describe` shows it: an integer, a number, a text or a list.
struct Described {
  enum class Type { integer, number, text, list };
  Type type = Type::integer;
  int64_t integer = 0;
  double number = 0;
  std::string text;
  std::vector<Described> list;

  static Described of_integer(int64_t value);
  static Described of_number(double value);
  static Described of_text(std::string value);
  static Described of_list(std::vector<Described> values);
};

struct DescribedField {
  const char* name;
  Described value;
};

// What the load checks of a kind may ask of the module; `fail` throws the
// loader's error with the module's name in front of the fault.
class KindCheck {
 public:
  explicit KindCheck(std::string element) : where(std::move(element)) {}
  virtual ~KindCheck() = default;
  [[noreturn]] virtual void fail(const std::string& fault) const = 0;
  // Whether `size` bytes at `data` lie inside the module's readable data.
  virtual bool holds_data(const void* data, size_t size) const = 0;
  const std::string where;  // "element N (kind)", the start of its faults
};

// The bitmaps a kind needs among the module's bitmaps.
struct BitmapNeeds {
  const char* own;  // what the bitmap at resource_id is called in a fault; null: none (a string)
  bool window;      // a window bitmap at resource_id + 1
  bool images;      // an icon's: image_count images from resource_id, at least one; `own` is the first
};

struct ElementKindRow {
  const KindLayout* layout;
  BitmapNeeds bitmaps;
  // Checks at load beyond its bitmaps and callbacks; null when there are none.
  void (*check)(const Element& element, const KindCheck& check);
  // What `dump` calls the value of each axis, and whether it shows a text.
  const char* value_names[kMaxAxes];
  bool text;
  // Its own parameters, in the order `describe` shows them.
  void (*describe)(const Element& element, std::vector<DescribedField>& fields);
  // Its draw items, from the values, text and flags of the latest cycle.
  void (*place)(const ElementState& state, render::Placing& placing);
};

// The row of a kind; the kind must be one (is_element_kind), which the loader
// makes sure of for every element it accepts.
const ElementKindRow& kind_row(ElementKind kind);
inline const char* element_kind_name(ElementKind kind) { return kind_layout(kind).name; }

// What a callback is called in a fault: "callback" for a kind of one axis,
// else "x callback", "y callback", "rotation callback".
const char* callback_role(const KindLayout& layout, uint32_t axis);

}  // namespace vortane::host
