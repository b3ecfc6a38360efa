// The display screens' readouts: a label's text made at build time is the
// text its format makes, whatever the label's value and however long it is.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "vortane/readouts.h"

namespace vortane {
namespace {

struct Label {
  char buffer[kTextCapacity + 16];
  StringElement element{};
  Label(double value) {
    std::memset(buffer, '#', sizeof buffer);
    element.element.kind = ElementKind::string;
    element.element.flags = kFlagsAtLoad;
    element.text = buffer;
    element.source[0].value.number = value;
  }
  Element* e() { return &element.element; }
  std::string text() const { return buffer; }
};

// What the format itself makes of the value, narrowed as every text is.
std::string formatted(const char* format, double value) {
  char out[kTextCapacity];
  std::snprintf(out, sizeof out, format, narrow_to_single(value));
  return out;
}

template <FormatText format>
void expect_as_formatted(double value) {
  Label label(value);
  lit_label<format>(label.e());
  EXPECT_EQ(label.text(), formatted(format.text, value)) << format.text << " of " << value;
  EXPECT_EQ(label.buffer[kTextCapacity], '#') << format.text << ": written past the buffer";
}

TEST(LitLabel, WritesWhatItsFormatMakes) {
  const double values[] = {0.0, -0.0, 1234.5, -7, std::numeric_limits<double>::quiet_NaN(), 1e-300, 1e300};
  for (const double v : values) {
    expect_as_formatted<"AC%200.0f">(v);
    expect_as_formatted<"OIL PRESS%400.0f">(v);
    expect_as_formatted<"o/o%500.0f">(v);
    expect_as_formatted<"X%1.0f">(v);
    expect_as_formatted<"%5.0f">(v);
    expect_as_formatted<"LONG%600.0f">(v);  // cut at the capacity
  }
}

// A label whose buffer already holds its words is not written again; one
// whose buffer differs anywhere (a word, a space of the field, the 0, the
// end) is.
TEST(LitLabel, AnyChangedByteIsWrittenAgain) {
  Label label(0);
  label.buffer[sizeof label.buffer - 1] = '\0';  // a text left without its end stops here
  lit_label<"OIL PRESS%400.0f">(label.e());
  const std::string text = label.text();
  ASSERT_EQ(text, formatted("OIL PRESS%400.0f", 0));
  for (size_t i = 0; i <= text.size(); ++i) {
    label.buffer[i] = label.buffer[i] == 'x' ? 'y' : 'x';
    lit_label<"OIL PRESS%400.0f">(label.e());
    ASSERT_EQ(label.text(), text) << "byte " << i << " changed";
  }
}

TEST(LitLabel, LightsAndNeverHides) {
  Label label(0);
  label.element.element.flags |= kFlagHidden;
  EXPECT_EQ(lit_label<"N1%400.0f">(label.e()), 0.0);
  EXPECT_EQ(label.element.element.flags, uint32_t{kFlagsAtLoad | kFlagLit | kFlagHidden})
      << "a label leaves the hidden flag as it was";
}

// Hidden or not, the message is lit and its words written; other bits stay.
TEST(LitMessageWhen, HiddenFlagFirstThenLitThenTheWords) {
  for (const bool shown : {true, false}) {
    Label message(0);
    EXPECT_EQ(lit_message_when<"L ENG OIL PRESS%200.0f">(message.e(), shown), 0.0);
    EXPECT_EQ(message.element.element.flags, kFlagsAtLoad | kFlagLit | (shown ? 0u : uint32_t{kFlagHidden}));
    EXPECT_EQ(message.text(), "L ENG OIL PRESS" + std::string(199, ' ') + "0");
  }
}

}  // namespace
}  // namespace vortane
