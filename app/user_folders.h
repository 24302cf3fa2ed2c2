#pragma once
// The player's own folders, found as the desktop's base-directory rules say.
#include <string>

namespace brizolan {

// The folder the variable names when it is an absolute path (a relative one is ignored),
// else underHome below $HOME when that is absolute; empty when neither is.
std::string UserFolder(const char* variable, const std::string& underHome);

}  // namespace brizolan
