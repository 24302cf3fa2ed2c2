/*
 * Turns the command line into an Options, fills what it left open from the saved settings, and
 * works out the tick rate to run at. ParseOptions records each option that starts with two hyphens
 * in Given; ApplySettings reads that set to tell a chosen value from a default, so it needs an
 * Options that ParseOptions has already filled. RunSettings goes the other way and copies a run's
 * values back into a Settings. Mistakes on the command line leave ParseOptions as a UsageError.
 */
#include "app/options.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace brizolan {

namespace {

// Callers name T themselves, because bounds such as 0 and 4294967295u would otherwise be deduced
// as two different types.
template <class T>
T NumberArg(const std::string& option, const std::string& value, T low, T high) {
    T n{};
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    // The whole text must be the number: "12x" stops at the x, so end falls short of the text's
    // end. from_chars skips no spaces and takes no plus sign, and for an unsigned T no minus
    // either, so " 5", "+5" and a seed of "-1" fail. A number too large for T sets ec, so it is
    // refused rather than wrapped round.
    if (ec != std::errc() || end != value.data() + value.size() || n < low || n > high)
        throw UsageError(option + " takes a whole number from " + std::to_string(low) + " to " +
                         std::to_string(high) + ", not '" + value + "'");
    return n;
}

}  // namespace

// Settings fill only what the command line left open. The names tested here must be spelled
// exactly as ParseOptions accepts them, or the saved value would overwrite the one just given.
void ApplySettings(Options& o, const Settings& s) {
    auto given = [&](const char* option) { return o.Given.count(option) > 0; };
    // Two options write this one field, so either of them keeps the setting out. The setting is
    // stored the other way round, hence the negation.
    if (!given("--windowed") && !given("--fullscreen")) o.Display.Windowed = !s.FullScreen;
    if (!given("--scale")) o.Display.Scale = s.Scale;
    if (!given("--integer-scale")) o.Display.IntegerScale = s.IntegerScale;
    if (!given("--filter")) o.Display.Filter = s.Filter;
    if (!given("--display")) o.Display.DisplayIndex = s.Display;
    if (!given("--volume")) o.Volume = s.Volume;
    // The option can only switch mute on; a run without it follows the settings.
    if (!given("--mute")) o.Mute = s.Mute;
    if (!given("--speed")) o.Speed = s.Speed;
    // No test of Given is needed: ParseOptions refuses --part together with --continue, so no part
    // chosen by the player is overwritten here.
    if (o.Continue) o.Part = s.ReachedPart;
    // These three have no option on the command line, so the settings decide them outright.
    o.Keys = s.Keys;
    o.DeadZone = s.DeadZone;
    o.After = s.After;
}

// Works on its own copy of the settings and replaces three values; the rest stay as they were
// passed in. After --scale 3 over a saved scale of 1 the result still says 1, while --volume 30
// does show up in it as 30.
Settings RunSettings(const Options& o, Settings s) {
    s.FullScreen = !o.Display.Windowed;
    s.Volume = o.Volume;
    s.Mute = o.Mute;
    return s;
}

// Speed is a percentage of the tick rate, divided in whole numbers: 100 ticks at speed 75 give 75.
// A rate of 1 at speed 50 comes to 50 / 100 = 0 and is lifted to 1, while a TickRate of 0 is
// passed on as 0.
int PacedTickRate(const Options& o) {
    // A slow rate stays paced: 0 would mean as fast as possible.
    return o.TickRate > 0 ? std::max(1, o.TickRate * o.Speed / 100) : 0;
}

// Reads the arguments from left to right, then checks the combinations. Options that are absent
// keep the defaults of a new Options. The first mistake found throws, so a caller never gets a
// half-filled result.
Options ParseOptions(const std::vector<std::string>& args) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // A reference to the argument itself, so a still names the option in error messages after
        // value() has moved i on. "-h" does not start with two hyphens and therefore never enters
        // Given.
        const std::string& a = args[i];
        // An option given twice is a mistake (which one was meant?), not the last one winning.
        if (a.rfind("--", 0) == 0 && !o.Given.insert(a).second)
            throw UsageError(a + " is given more than once");
        // An empty value would silently mean no option at all.
        auto value = [&]() -> const std::string& {
            // Takes the next argument and moves i onto it, so that the loop's own step then passes
            // it: for "--volume 30" at index 0, i becomes 1 here and the loop goes on at 2. It
            // must be called exactly once for an option with a value and not at all for a plain
            // switch.
            if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
            if (args[i + 1].empty()) throw UsageError(a + " needs a value, not an empty one");
            // Whatever follows is the value, even when it looks like an option: "--script --mute"
            // names a script file called "--mute" and mutes nothing.
            return args[++i];
        };
        // Help and version only set a flag. Parsing goes on, so a mistake elsewhere on the command
        // line still throws.
        if (a == "--help" || a == "-h")
            o.Help = true;
        else if (a == "--version")
            o.Version = true;
        else if (a == "--seed")
            o.Seed = NumberArg<std::uint32_t>(a, value(), 0, 4294967295u);
        else if (a == "--headless")
            o.Headless = true;
        else if (a == "--script")
            o.Script = value();
        else if (a == "--record")
            o.Record = value();
        else if (a == "--trace")
            o.Trace = value();
        else if (a == "--screenshot")
            o.Screenshot = value();
        else if (a == "--shots")
            o.Shots = value();
        else if (a == "--max-ticks")
            o.MaxTicks = NumberArg<long long>(a, value(), 0, 1'000'000'000'000LL);
        else if (a == "--tick-rate")
            o.TickRate = NumberArg<int>(a, value(), 0, 1000);
        else if (a == "--data-dir")
            o.DataDir = value();
        else if (a == "--windowed")
            o.Display.Windowed = true;
        else if (a == "--fullscreen")
            o.Display.Windowed = false;
        else if (a == "--display")
            o.Display.DisplayIndex = NumberArg<int>(a, value(), 0, 15);
        else if (a == "--settings")
            o.SettingsFile = value();
        else if (a == "--no-settings")
            o.NoSettings = true;
        else if (a == "--volume")
            o.Volume = NumberArg<int>(a, value(), 0, 100);
        else if (a == "--mute")
            o.Mute = true;
        else if (a == "--speed")
            o.Speed = NumberArg<int>(a, value(), kMinSpeed, kMaxSpeed);
        else if (a == "--part")
            o.Part = NumberArg<int>(a, value(), 1, kParts);
        else if (a == "--continue")
            o.Continue = true;
        else if (a == "--list-keys")
            o.ListKeys = true;
        else if (a == "--scale")
            o.Display.Scale = NumberArg<int>(a, value(), 1, 8);
        else if (a == "--integer-scale")
            o.Display.IntegerScale = true;
        else if (a == "--filter") {
            // Kept in a variable because each call of value() would use up another argument, and
            // the text is needed for both comparisons and the message.
            const std::string& f = value();
            if (f == "nearest")
                o.Display.Filter = ScaleFilter::Nearest;
            else if (f == "linear")
                o.Display.Filter = ScaleFilter::Linear;
            else
                throw UsageError("--filter takes nearest or linear, not '" + f + "'");
        } else if (a == "--vsync") {
            const std::string& v = value();
            if (v != "on" && v != "off")
                throw UsageError("--vsync takes on or off, not '" + v + "'");
            // Anything but "on" and "off" has been refused by now, so one comparison settles it.
            // ApplySettings leaves both this and the renderer alone.
            o.Display.Vsync = v == "on";
        } else if (a == "--renderer") {
            const std::string& r = value();
            if (r == "auto")
                o.Display.Path = PresentPath::Auto;
            else if (r == "gpu")
                o.Display.Path = PresentPath::Gpu;
            else if (r == "software")
                o.Display.Path = PresentPath::Software;
            else
                throw UsageError("--renderer takes auto, gpu or software, not '" + r + "'");
        } else {
            // Plain words without hyphens and empty arguments end up here too, as the program
            // takes no positional arguments.
            throw UsageError("unknown option '" + a + "'");
        }
    }
    // Copied after the loop, so the display gets the final rate wherever --tick-rate stood, or the
    // default without it. This is the rate before Speed is applied.
    o.Display.TickRate = o.TickRate;
    // The checks on pairs wait until all arguments are read, so the order in which the two were
    // given makes no difference. Given is needed here because Windowed holds only the later of the
    // two choices.
    if (o.Given.count("--windowed") && o.Given.count("--fullscreen"))
        throw UsageError("--windowed and --fullscreen cannot both be given");
    if (o.Given.count("--part") && o.Continue)
        throw UsageError("--part and --continue cannot both be given");
    if (o.NoSettings && !o.SettingsFile.empty())
        throw UsageError("--settings and --no-settings cannot both be given");
    // Comes after the check above on purpose: set earlier, it would make --headless with
    // --settings fail with a message about --no-settings, which the player never gave.
    if (o.Headless) o.NoSettings = true;  // a deterministic run depends on nothing of the machine
    // Looks only at whether a script or a tick limit is there; either one is enough to end the
    // run.
    if (o.Headless && o.Script.empty() && !o.MaxTicks)
        throw UsageError("--headless needs --script or --max-ticks, or it would run forever");
    return o;
}

std::string HelpText() {
    // A raw string, printed as it stands, so line breaks and indentation here are those the player
    // sees. It would end at the first closing bracket directly followed by a double quote, so the
    // text must not contain that pair. The ranges and defaults are typed by hand: a changed limit
    // in ParseOptions, such as 1 to 8 for --scale, has to be changed here as well.
    return R"(Usage: brizolan [OPTIONS]

Brizolan: fly a propeller plane over the countryside and keep clear of the trees and ducks.
The program opens "Data.orv" and "Sound.orv" in the working directory; when that has no
"Data.orv" and no --data-dir is given, in the data folder it was installed with
(share/brizolan beside its bin folder).

Keys: arrows, H J K L or the numeric pad steer; Up and Down move through the menus; Enter
chooses; Escape goes back or asks to quit; Alt+Enter or F11 switches full screen.
- and + (or the keypad's) turn the sound down and up, M mutes it, Pause or P pauses,
F12 saves a screenshot in ~/Pictures/Brizolan. After a crash or the last picture,
Enter plays again from the main menu and Escape ends the program.
A gamepad steers with its left stick or D-pad, whose up and down also move through the
menus; A or Start is Enter, B or Back is Escape.

Settings: $XDG_CONFIG_HOME/brizolan/settings.ini (~/.config/brizolan/settings.ini),
"key = value" lines; the command line goes over them for one run. Full screen, the
volume, mute and the furthest part reached are written back when the player changes them.
  fullscreen = yes|no        (yes)     scale = 1..8               (1)
  integer_scale = yes|no     (no)      filter = auto|nearest|linear (auto)
  display = 0..15            (0)       volume = 0..100            (100)
  mute = yes|no              (no)      dead_zone = 5..95          (50, percent)
  after_game = menu|quit     (menu)    speed = 50..100            (100, percent)
  reached_part = 1..5        (1)
  key_left, key_right, key_up, key_down, key_choose, key_back, key_volume_down,
  key_volume_up, key_mute, key_pause, key_screenshot = key names, separated by commas
  (brizolan --list-keys prints the names); the defaults are the keys above.

Display:
  --windowed           a window instead of full screen on the desktop's own mode
  --scale N            window size N x 800 x 600 (1 to 8)
  --integer-scale      scale by whole numbers only, with black bars, for crisp pixels
  --filter F           nearest or linear scaling (linear by default for uneven scales)
  --vsync V            on or off: show frames at the display's refresh, so that none
                       tears (default on, where the graphics card offers it); the ticks
                       keep their rate all the same
  --renderer R         auto, gpu or software: how the picture reaches the window (auto:
                       the graphics card, unless its OpenGL is drawn by the processor)
  --fullscreen         full screen, whatever the settings say
  --display N          open on monitor N (0 the first)

Running:
  --data-dir DIR       change to DIR before the data files are opened
  --tick-rate HZ       frame ticks per second (default 100; 0 ticks as fast as possible)
  --seed N             seed the random generator with N instead of the clock
  --volume PERCENT     the sound's volume, 0 to 100 (default 100)
  --mute               no sound
  --speed PERCENT      the game's speed, 50 to 100 (default 100): fewer ticks a second
  --part N             start the mission at the story picture of part N (1 to 5)
  --continue           start the mission at the furthest part reached before
  --settings FILE      read and write FILE instead of the settings file
  --no-settings        read and write no settings file (as --headless does)
  --list-keys          print the key names the settings take

Deterministic runs:
  --headless           no window and no sound device; ticks run back to back on a virtual
                       clock, each with LagCount 1000 / tick rate unless the script says
  --script FILE        take the input from FILE ("-" for standard input); the run ends
                       when it is used up
  --record FILE        write this run's input to FILE in the script format, as it goes
  --trace FILE         one JSON line per tick and key press ("-" for standard output)
  --screenshot FILE    write the last presented frame as PNG when the run ends
  --shots DIR          the folder the script's shot commands write into
  --max-ticks N        end the run after N ticks

Script commands, one a line ('#' starts a comment):
  seed N               as --seed (before any other command)
  part N               as --part (before any other command but seed)
  tick N [lag MS] [hold Up,Down,Left,Right]
                       N ticks, with LagCount MS and those input states held
  key NAME             a key press: Enter Escape Up Down Left Right Space, a letter,
                       or a number, which is a virtual-key code (13 is Enter)
  focus lost|gained    the window loses or regains the focus (no ticks while lost)
  shot FILE            the frame presented by the last tick, as PNG, into the folder of
                       --shots (a plain file name)

  --help               this text
  --version            the program's version

Outputs are written to a temporary file beside them and take their name only when whole;
an output may not name an input or another output. SIGINT, SIGTERM and SIGHUP end a run
the normal way, its outputs finished.

Exit status: 0 when the game closed itself or the run was used up; 1 for a fatal error
(a missing data file, no display, an output that cannot be written); 2 for a usage or
script error (nothing has run); 128 + N for a run ended by signal N.
)";
}

}  // namespace brizolan
