#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "vortane/gauge.h"
#include "vortane/platform.h"

// The framework refers to the module's own descriptor and exports; a test
// binary stands in for a module that has them.
vortane::GaugeDescriptor vortane::module_gauge{};
extern "C" {
vortane::Linkage Linkage{};
vortane::ImportTable ImportTable{};
}

namespace vortane {
namespace {

struct TextFixture {
  char buffer[kTextCapacity + 16];
  StringElement element{};
  TextFixture() {
    std::memset(buffer, '#', sizeof buffer);
    element.element.kind = ElementKind::string;
    element.text = buffer;
  }
  std::string text() const { return buffer; }
};

TEST(WriteText, LabelNumberLiesFarOutsideTheWords) {
  TextFixture f;
  f.element.source[0].value.number = 0;
  write_label(&f.element.element, "AC%200.0f");
  EXPECT_EQ(f.text(), "AC" + std::string(199, ' ') + "0");

  f.element.source[0].value.number = 1234.5;
  write_label(&f.element.element, "BATTERY%400.0f");
  EXPECT_EQ(f.text().size(), 407u);
  EXPECT_EQ(f.text().substr(0, 8), "BATTERY ");
  EXPECT_EQ(f.text().substr(403), "1234");  // narrowed 1234.5 rounds to even
}

TEST(WriteText, ReadoutsShowTheSinglePrecisionValue) {
  struct Case {
    const char* format;
    double value;
    const char* text;
  } cases[] = {
      {"%05.0f", 12345.6, "12346"},   {"%05.0f", -50, "-0050"},    {"%05.0f", 850, "00850"},
      {"%05.0f", 123456.7, "123457"}, {"%04.0f", 1013.25, "1013"}, {"%.2f", 29.92, "29.92"},
      {"%.0f", 16777217, "16777216"},
  };
  for (const Case& c : cases) {
    TextFixture f;
    f.element.source[0].value.number = c.value;
    write_text(&f.element.element, c.format, c.value);
    EXPECT_EQ(f.text(), c.text) << c.format << " of " << c.value;
  }
}

TEST(WriteText, NeverWritesPastTheBuffer) {
  TextFixture f;
  write_text(&f.element.element, "%900.0f", 1.0);
  EXPECT_EQ(f.text().size(), kTextCapacity - 1);
  for (size_t i = kTextCapacity; i < sizeof f.buffer; ++i) EXPECT_EQ(f.buffer[i], '#') << "byte " << i;
}

// A repeated write of the same value in the same format may skip the
// formatting, but the buffer always ends up holding the text: whatever wrote
// into it in between, and whatever the format or value changed.
TEST(WriteText, RepeatedWritesLeaveTheTextOfTheLatestCall) {
  TextFixture f;
  Element* e = &f.element.element;
  struct Step {
    const char* format;
    double value;
    const char* scribble;  // written into the buffer before the call, if any
    const char* text;
  } steps[] = {
      {"%05.0f", 850, nullptr, "00850"}, {"%05.0f", 850, nullptr, "00850"},
      {"%05.0f", 850, "XYZ", "00850"},    // the host or another writer changed it
      {"%05.0f", 850, "00860", "00850"},  // one digit changed
      {"%05.0f", 851, nullptr, "00851"},  // another value
      {"%5.0f", 851, nullptr, "  851"},   // another format, same value
      {"%5.0f", -0.0, nullptr, "   -0"},  // -0 is not +0
      {"%5.0f", 0.0, nullptr, "    0"},  {"%5.0f", 0.0, "", "    0"},
  };
  for (const Step& s : steps) {
    if (s.scribble != nullptr) std::memcpy(f.buffer, s.scribble, std::strlen(s.scribble) + 1);
    write_text(e, s.format, s.value);
    EXPECT_EQ(f.text(), s.text) << s.format << " of " << s.value;
  }
  // Two buffers written alternately keep their own texts.
  TextFixture g;
  for (int round = 0; round < 3; ++round) {
    write_text(e, "%.1f", 1.5);
    write_text(&g.element.element, "%.1f", 2.5);
    EXPECT_EQ(f.text(), "1.5");
    EXPECT_EQ(g.text(), "2.5");
  }
}

// A text the buffer keeps is checked byte by byte, its end included, however
// long it is: any one byte changed since is written again.
TEST(WriteText, AnyChangedByteOfAKeptTextIsWrittenAgain) {
  struct Case {
    const char* format;
    double value;
  } cases[] = {
      {"%.0f", 1234567},                        // 7 characters and the end: one word
      {"%.0f", 12345678},                       // the end starts the second word
      {"%.0f", 1e14},                           // 15 and the end: two words
      {"%.0f", 1e15},                           // 16 and the end: past two words
      {"ILS%200.0f", 111.5}, {"%900.0f", 1.0},  // cut at the capacity
  };
  for (const Case& c : cases) {
    TextFixture f;
    f.buffer[sizeof f.buffer - 1] = '\0';  // a text left without its end stops here
    Element* e = &f.element.element;
    write_text(e, c.format, c.value);
    const std::string text = f.text();
    for (size_t i = 0; i <= text.size(); ++i) {
      f.buffer[i] = f.buffer[i] == 'x' ? 'y' : 'x';
      write_text(e, c.format, c.value);
      ASSERT_EQ(f.text(), text) << c.format << " of " << c.value << ", byte " << i << " changed";
    }
  }
}

// Buffers whose addresses hash alike, more of them than share a neighbourhood
// of the memo, each keep their own text written alternately.
TEST(WriteText, BuffersThatHashAlikeKeepTheirOwnTexts) {
  constexpr size_t kStride = 251 * 16;  // the memo's slot count, in its units of address
  constexpr size_t kBuffers = 6;
  static char pool[kBuffers * kStride + kTextCapacity];
  StringElement elements[kBuffers]{};
  for (size_t i = 0; i < kBuffers; ++i) {
    elements[i].element.kind = ElementKind::string;
    elements[i].text = pool + i * kStride;
  }
  for (int round = 0; round < 3; ++round) {
    for (size_t i = 0; i < kBuffers; ++i) write_text(&elements[i].element, "%.0f", static_cast<double>(i + round));
    for (size_t i = 0; i < kBuffers; ++i) {
      EXPECT_EQ(std::string(elements[i].text), std::to_string(i + round)) << "buffer " << i << ", round " << round;
    }
  }
}

TEST(Wsprintf, FormatsDigitGroupsAndStaysInBounds) {
  char out[12];
  EXPECT_EQ(platform::wsprintfA(out, sizeof out, "1%d%d.%d%d", 1, 1, 3, 0), 6u);
  EXPECT_STREQ(out, "111.30");
  platform::wsprintfA(out, sizeof out, "1%d%d.%d%d", 1, 1, 10, 0);
  EXPECT_STREQ(out, "111.100");
  platform::wsprintfA(out, sizeof out, "%d%%", -42);
  EXPECT_STREQ(out, "-42%");
  EXPECT_EQ(platform::wsprintfA(out, 5, "%d", 123456789), 4u);
  EXPECT_STREQ(out, "1234");
}

// However large the buffer, the system's formatter writes 1023 characters and
// its null at most, and so does ours.
TEST(Wsprintf, CutsWhereTheSystemFormatterDoes) {
  const std::string words(1020, 'a');
  std::string out(2048, '#');
  EXPECT_EQ(platform::wsprintfA(out.data(), out.size(), (words + "%d%%").c_str(), 12345), 1023u);
  EXPECT_EQ(std::string(out.c_str()), words + "123");
  EXPECT_EQ(out[1024], '#') << "nothing written past the system's 1024 bytes";
}

}  // namespace
}  // namespace vortane
