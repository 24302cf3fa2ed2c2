#pragma once
// Outside text in a message.
#include <string>
#include <string_view>

namespace brizolan {

// Outside text (a file name, an option's value, a setting, an environment variable) as a
// message shows it: every control byte, C1 control and broken UTF-8 escaped as \xHH, so that
// no terminal control reaches the terminal; printable UTF-8 (the game's Czech) as it is.
std::string Printable(std::string_view text);

}  // namespace brizolan
