#include "app/user_folders.h"

#include <cstdlib>

namespace brizolan {

std::string UserFolder(const char* variable, const std::string& underHome) {
    const char* folder = std::getenv(variable);
    if (folder && folder[0] == '/') return folder;
    // A relative HOME names nothing fixed: after the program enters its data folder it
    // would put the player's files among the data.
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/" + underHome;
    return {};
}

}  // namespace brizolan
