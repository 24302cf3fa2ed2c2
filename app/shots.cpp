/*
 * Works out where a screenshot goes: its folder, a name in it that is still free, and the
 * shortened path shown to the player.
 */
#include "app/shots.h"

#include <cstdlib>
#include <filesystem>

#include "platform/port.h"

namespace brizolan {

std::string ScreenshotFolder() {
    return UserFolderPath(UserFolderKind::Pictures);
}

std::string FreeShotPath(const std::string& folder, std::time_t when) {
    const std::tm local = LocalTime(when);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H-%M-%S", &local);
    std::error_code ec;
    std::string path = folder + "/" + stamp + ".png";
    // The first picture of a second has no number, so the next is "(2)". If the check itself
    // fails, exists answers false and the name is taken as free.
    for (int n = 2; std::filesystem::exists(PathFromUtf8(path), ec); ++n)
        path = folder + "/" + stamp + " (" + std::to_string(n) + ").png";
    return path;
}

std::string ShortPath(const std::string& path) {
    const char* home = std::getenv("HOME");
    if (!home || !home[0]) return path;
    const std::string h(home);
    // The "/" must follow at once: with HOME "/home/a", "/home/ab/x.png" stays whole.
    if (path.size() > h.size() && path.compare(0, h.size(), h) == 0 && path[h.size()] == '/')
        return "~" + path.substr(h.size());
    return path;
}

}  // namespace brizolan
