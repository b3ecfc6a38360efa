#include "vortane/host/gauge_module.h"

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <utility>

#include "module_library.h"
#include "vortane/host/element_kinds.h"

namespace vortane::host {
namespace {

std::string hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%" PRIX32, value);
  return text;
}

template <typename Record>
Record* as(Element* element) {
  // Every kind record starts with the common part.
  return reinterpret_cast<Record*>(element);
}

// Checked before a record is read, ahead of where it lies: reading through a
// misaligned pointer is itself undefined, whatever memory it reaches.
template <typename Record>
bool aligned(const Record* record) {
  return reinterpret_cast<uintptr_t>(record) % alignof(Record) == 0;
}

template <typename Record>
std::string misaligned(const std::string& what) {
  return what + " is misaligned (its record needs " + std::to_string(alignof(Record)) + "-byte alignment)";
}

// The loader's checks as a kind's own checks see them.
class LoaderCheck final : public KindCheck {
 public:
  LoaderCheck(const GaugeModule& module, const ModuleLibrary& library, std::string element)
      : KindCheck(std::move(element)), module_(module), library_(library) {}
  [[noreturn]] void fail(const std::string& fault) const override {
    throw LoadError("module " + module_.name() + ": " + fault);
  }
  bool holds_data(const void* data, size_t size) const override { return library_.holds(data, size, Access::read); }

 private:
  const GaugeModule& module_;
  const ModuleLibrary& library_;
};

}  // namespace

GaugeModule::~GaugeModule() = default;

std::unique_ptr<GaugeModule> GaugeModule::load(const std::filesystem::path& file) {
  std::unique_ptr<GaugeModule> module(new GaugeModule);
  module->name_ = file.stem().string();
  module->check(file);
  return module;
}

void GaugeModule::fail(const std::string& fault) const { throw LoadError("module " + name_ + ": " + fault); }

void GaugeModule::check(const std::filesystem::path& file) {
  std::error_code ignored;
  if (!std::filesystem::is_regular_file(file, ignored)) fail("no module file " + file.string());
  std::string why;
  library_ = ModuleLibrary::open(file, why);
  if (!library_) fail("cannot be loaded: " + why);
  const ModuleLibrary& lib = *library_;

  linkage_ = static_cast<Linkage*>(lib.symbol("Linkage"));
  if (linkage_ == nullptr) fail("exports no Linkage record");
  if (!aligned(linkage_)) fail(misaligned<Linkage>("Linkage"));
  if (!lib.holds(linkage_, sizeof(Linkage), Access::read)) fail("Linkage lies outside the module's data");
  imports_ = static_cast<ImportTable*>(lib.symbol("ImportTable"));
  if (imports_ == nullptr) fail("exports no ImportTable record");
  if (!aligned(imports_)) fail(misaligned<ImportTable>("ImportTable"));
  if (!lib.holds(imports_, sizeof(ImportTable), Access::write))
    fail("ImportTable is not writable module data (the host writes its services reference there)");

  // The versions first: nothing else of a record means anything until they match.
  if (linkage_->module_id != kModuleId)
    fail("Linkage module id is " + hex(linkage_->module_id) + ", expected " + hex(kModuleId));
  if (linkage_->module_version != kModuleVersion)
    fail("Linkage module version is " + hex(linkage_->module_version) + ", expected " + hex(kModuleVersion));
  if (linkage_->gauges[0] == nullptr) fail("Linkage lists no gauge");
  if (linkage_->gauges[1] != nullptr) fail("Linkage lists more than one gauge (exactly one descriptor, then null)");

  if (imports_->services.id != kImportServicesId)
    fail("ImportTable's first entry has id " + hex(imports_->services.id) + ", expected " + hex(kImportServicesId));
  if (imports_->end.id != 0 || imports_->end.reference != nullptr)
    fail("ImportTable has no end entry (id 0, null) after the services entry");

  descriptor_ = linkage_->gauges[0];
  if (!aligned(descriptor_)) fail(misaligned<GaugeDescriptor>("gauge descriptor"));
  if (!lib.holds(descriptor_, sizeof(GaugeDescriptor), Access::write))
    fail("gauge descriptor lies outside the module's writable data");
  const GaugeDescriptor& d = *descriptor_;
  if (d.header_version != kGaugeHeaderVersion)
    fail("gauge header version is " + std::to_string(d.header_version) + ", expected " +
         std::to_string(kGaugeHeaderVersion));
  if (d.name == nullptr) fail("gauge descriptor has no name");
  // The name so far, its next byte included, must lie in the module's data
  // and in one object of it: a name without its end stops where its object does.
  for (size_t i = 0;; ++i) {
    if (i == 256 || !lib.holds(d.name, i + 1, Access::read)) fail("gauge name is not a text inside the module");
    if (d.name[i] == '\0') break;
  }
  if (d.element_root == nullptr) fail("gauge descriptor has no element root");
  if (!aligned(d.element_root)) fail(misaligned<Element*>("element root"));
  if (!lib.holds(d.element_root, sizeof(Element*), Access::read)) fail("element root lies outside the module");
  if (*d.element_root == nullptr) fail("element root refers to no element");
  if (d.mouse_areas == nullptr) fail("gauge descriptor has no mouse-area list");
  if (d.callback == nullptr) fail("gauge descriptor has no gauge callback");
  if (!lib.holds(reinterpret_cast<const void*>(d.callback), 1, Access::execute))
    fail("gauge callback lies outside the module's code");

  try {
    bitmaps_ = open_module_bitmaps(file);
  } catch (const BitmapError& e) {
    fail(std::string("bitmaps: ") + e.what());
  }
  // Every bitmap, also those no element names yet (an icon's further images):
  // a module that cannot be drawn is refused now, not at its first picture.
  if (bitmaps_) {
    for (const uint32_t id : bitmaps_->ids()) {
      try {
        check_dib(*bitmaps_->dib(id));
      } catch (const BitmapError& e) {
        fail("bitmap " + hex(id) + " is not usable: " + e.what());
      }
    }
  }

  walk_elements();
  check_mouse_areas();

  for (ElementState& state : elements_) {
    if (!kind_row(state.element->kind).text) continue;
    state.text = std::make_unique<char[]>(kTextCapacity);  // zeroed
    as<StringElement>(state.element)->text = state.text.get();
  }
}

void GaugeModule::walk_elements() {
  // Depth first, each element before its children: draw order. In practice
  // every gauge is a single chain, but a list of several children is valid.
  struct Pending {
    Element* element;
    size_t parent;  // index, or SIZE_MAX for the root
  };
  std::vector<Pending> pending{{*descriptor_->element_root, SIZE_MAX}};
  std::set<const Element*> seen;
  while (!pending.empty()) {
    const auto [element, parent] = pending.back();
    pending.pop_back();
    const size_t index = elements_.size();
    if (index == kMaxElements) fail("element chain is longer than " + std::to_string(kMaxElements) + " elements");
    if (seen.count(element) != 0) {
      size_t first = 0;
      while (elements_[first].element != element) ++first;
      fail("element chain has a cycle: element " + std::to_string(parent) + " leads back to element " +
           std::to_string(first));
    }
    if (!aligned(element)) fail(misaligned<Element>("element " + std::to_string(index)));
    if (!library_->holds(element, sizeof(Element), Access::write))
      fail("element " + std::to_string(index) + " lies outside the module's writable data");
    seen.insert(element);
    check_element(index, element);
    elements_.push_back(ElementState{element, {}, false, nullptr});

    if (element->children == nullptr) continue;
    if (!aligned(element->children)) fail(misaligned<Element*>("children list of element " + std::to_string(index)));
    std::vector<Element*> children;
    for (size_t i = 0;; ++i) {
      // The list so far, as one object: an entry past its end is not read.
      if (!library_->holds(element->children, (i + 1) * sizeof(Element*), Access::read))
        fail("children list of element " + std::to_string(index) + " lies outside the module");
      Element* child = element->children[i];
      if (child == nullptr) break;
      if (i == kMaxElements) fail("children list of element " + std::to_string(index) + " has no end");
      children.push_back(child);
      // An entry that is no element of the module ends the list here: the walk
      // refuses it as that element, and nothing past a corrupt end is read.
      if (!aligned(child) || !library_->holds(child, sizeof(Element), Access::write)) break;
    }
    for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back({*it, index});
  }
}

void GaugeModule::check_element(size_t index, Element* element) {
  const uint32_t raw_kind = static_cast<uint32_t>(element->kind);
  if (!is_element_kind(raw_kind))
    fail("element " + std::to_string(index) + " has unknown kind " + std::to_string(raw_kind));
  const ElementKindRow& row = kind_row(element->kind);
  const KindLayout& layout = *row.layout;
  const LoaderCheck check(*this, *library_, "element " + std::to_string(index) + " (" + layout.name + ")");
  const std::string& where = check.where;
  if (reinterpret_cast<uintptr_t>(element) % layout.record_alignment != 0)
    fail(where + " is misaligned for its kind's record");
  // Its common part was found inside; the kind's own fields must be too.
  if (!library_->holds(element, layout.record_size, Access::write))
    fail(where + ": its " + std::to_string(layout.record_size) +
         "-byte record runs past the end of the module's writable data it starts in");

  auto need_bitmap = [&](uint32_t id, const char* role) {
    const std::string what = where + ": " + role + " resource " + hex(id);
    if (!bitmaps_) fail(what + " is missing: the module file carries no bitmaps");
    // Present is enough: every bitmap the module carries was checked whole.
    if (!bitmaps_->dib(id)) fail(what + " is missing from the module's bitmaps");
  };
  if (row.bitmaps.images && as<IconElement>(element)->image_count == 0) fail(where + " has no images");
  if (row.bitmaps.own != nullptr) need_bitmap(element->resource_id, row.bitmaps.own);
  if (row.bitmaps.window) need_bitmap(element->resource_id + 1, "window");
  if (row.check != nullptr) row.check(*element, check);

  for (uint32_t axis = 0; axis < layout.axis_count; ++axis) {
    const ElementCallback callback = axis_callback(element, layout, axis);
    const char* role = callback_role(layout, axis);
    if (callback == nullptr) fail(where + " has no " + role);
    if (!library_->holds(reinterpret_cast<const void*>(callback), 1, Access::execute))
      fail(where + ": " + role + " lies outside the module's code");
  }
}

void GaugeModule::check_mouse_areas() {
  MouseArea* list = descriptor_->mouse_areas;
  if (!aligned(list)) fail(misaligned<MouseArea>("mouse-area list"));
  for (size_t i = 0; i < kMaxMouseAreas; ++i) {
    MouseArea* area = list + i;
    const std::string where = "mouse-area record " + std::to_string(i);
    if (!library_->holds(list, (i + 1) * sizeof(MouseArea), Access::read))
      fail(where + " lies outside the module's data (is the list closed by an end record?)");
    if (i == 0) {
      if (area->kind != kMouseParent) fail("mouse-area list does not start with a parent record");
      continue;
    }
    switch (area->kind) {
      case kMouseChild:
        if (area->handler == nullptr) fail(where + " (child) has no handler");
        if (!library_->holds(reinterpret_cast<const void*>(area->handler), 1, Access::execute))
          fail(where + " (child): handler lies outside the module's code");
        mouse_areas_.push_back(area);
        break;
      case kMouseEnd: return;
      case kMouseParent: fail(where + " is a second parent record");
      default:
        fail("mouse-area list is not closed by an end record (record " + std::to_string(i) + " has kind " +
             std::to_string(area->kind) + ")");
    }
  }
  fail("mouse-area list has no end record within " + std::to_string(kMaxMouseAreas) + " records");
}

}  // namespace vortane::host
