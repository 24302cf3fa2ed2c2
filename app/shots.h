#pragma once
// Where the screenshot key puts its pictures.
#include <ctime>
#include <string>

namespace brizolan {

// $XDG_PICTURES_DIR/Brizolan, or ~/Pictures/Brizolan; empty when neither can be named.
std::string ScreenshotFolder();
// A name in the folder for a picture taken at that time (local time, to the second) that
// no file has yet: "2026-12-18 22-10-33.png", then "... (2).png" and on.
std::string FreeShotPath(const std::string& folder, std::time_t when);
// The path as the player reads it, with the home folder as "~".
std::string ShortPath(const std::string& path);

}  // namespace brizolan
