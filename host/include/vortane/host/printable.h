// Text from outside (a name, a script word, a path) as a message can show it:
// every control character, NUL included, written as <0xNN>, so that a
// message is neither cut short nor turned into two lines by what it quotes.
// No backslash escapes: a backslash reads as a path separator on Windows.
#pragma once

#include <string>
#include <string_view>

namespace vortane::host {

bool is_control(unsigned char c);
std::string printable(std::string_view text);

}  // namespace vortane::host
