#!/usr/bin/env python3
"""The benchmarks' figures as the table of docs/performance.md.

    python3 bench/report.py RESULTS.json

RESULTS.json is what brizolan_bench writes with --benchmark_out=RESULTS.json (run it with
--benchmark_repetitions=5 --benchmark_report_aggregates_only=true: the table shows the medians,
and the memcpy reference of the ratios as the best of its repetitions). Rows of benchmarks
that did not run (filtered out, or without a display) are left out.
"""
import json
import sys

# (operation, our benchmark, SDL's, the floor, target, what the target is)
# target: ("ratio", r) ours/SDL at most r; ("time", us) ours at most us microseconds;
# ("same_as", name, r) ours at most r times the other benchmark; ("mb", m) peak memory.
ROWS = [
    ("DrawPattern, keyed sprite 120 x 110", "draw_keyed_sprite/ours", "draw_keyed_sprite/sdl", None, ("ratio", 1.0)),
    ("DrawPattern, opaque 800 x 600", "draw_opaque_800x600/ours", "draw_opaque_800x600/sdl", "copy_surface/floor", ("ratio", 1.0)),
    ("Text line of 20 glyphs", "draw_text_20_glyphs/ours", "draw_text_20_glyphs/sdl", None, ("ratio", 1.0)),
    ('DrawBlended, "mrak" into 100 x 70, alpha 140', "draw_blended_cloud/ours", "draw_blended_cloud/sdl", None, ("ratio", 0.25)),
    ("Tiled ground, whole surface", "draw_tiled_ground/ours", "draw_tiled_ground/sdl", "clear_surface/floor", ("ratio", 1.0)),
    ("ClearSurface", "clear_surface/ours", "clear_surface/sdl", "clear_surface/floor", ("ratio", 1.0)),
    ("Copy of the surface (presenting)", "copy_surface/floor", None, None, None),
    ("TestHit, overlapping", "test_hit/overlapping", None, None, ("time", 5)),
    ("TestHit, boxes meet at the corners only", "test_hit/corners_only", None, None, ("time", 5)),
    ("CheckCollisions, 1 obstacle, 26 sprites", "check_collisions/26_sprites", None, None, None),
    ("FindPicture, 8 names among 30 items", "find_picture/30", None, None, None),
    ("FindPicture, 8 names among 3,000 items", "find_picture/3000", None, None, ("same_as", "find_picture/30", 1.2)),
    ('LoadDataFile "Data.orv"', "load_data_file/Data.orv", None, None, None),
    ('LoadDataFile "Sound.orv"', "load_data_file/Sound.orv", None, None, None),
    ("Frame tick, main menu", "frame_tick/main_menu", None, "clear+copy", ("time", 250)),
    ("Frame tick, mission level 1 in flight", "frame_tick/mission_1_flight", None, "clear+copy", ("time", 300)),
    ("Frame tick, mission level 5, all on screen", "frame_tick/mission_5_busiest", None, "clear+copy", ("time", 300)),
    ("Frame tick, the crash", "frame_tick/crash", None, "clear+copy", ("time", 300)),
    ("Start-up in process (FormCreate to first frame)", "start_up/in_process", None, None, ("time", 150_000)),
    ("Start-up, process start to end after first frame", "start_up/process", None, None, ("time", 150_000)),
]

# The second round's goals, each a ratio in one run: (what, benchmark, reference, most).
# The reference is "memcpy" (copy_surface/floor, one memcpy of the frame) or a benchmark of
# the old path; most is the largest ratio the goal allows (None: shown only).
RATIOS = [
    ("Program's tick (headless), main menu", "program_tick/main_menu", "memcpy", 1.5),
    ("Program's tick (headless), mission level 1 in flight", "program_tick/mission_1_flight", "memcpy", 1.5),
    ("Program's tick (headless), mission level 5", "program_tick/mission_5_busiest", "memcpy", 2.0),
    ("Program's tick (headless), the crash", "program_tick/crash", "memcpy", 2.0),
    ("Program's tick, main menu, against the old path", "program_tick/main_menu", "program_tick/main_menu/old", None),
    ("Program's tick, mission level 5, against the old path", "program_tick/mission_5_busiest", "program_tick/mission_5_busiest/old", None),
    ("Frame tick, main menu", "frame_tick/main_menu", "memcpy", 1.3),
    ("Frame tick, mission level 1 in flight", "frame_tick/mission_1_flight", "memcpy", 1.3),
    ("Frame tick, mission level 5 with clouds", "frame_tick/mission_5_busiest", "memcpy", 1.8),
    ("Frame tick, the crash", "frame_tick/crash", "memcpy", 1.8),
    ("Widening the frame to 32 bits, against SDL_ConvertPixels", "expand_frame/ours", "expand_frame/sdl", None),
    ("Widening the frame to 32 bits, against memcpy", "expand_frame/ours", "memcpy", None),
    ("Bare model of the busy tick, two passes, against memcpy", "draw_model/two_passes", "memcpy", None),
    ("Bare model, two passes, a library call a row, against memcpy", "draw_model/two_passes_called", "memcpy", None),
    ("Bare model, one pass, against memcpy", "draw_model/one_pass", "memcpy", None),
    ("Bare model, one pass by a mask, against memcpy", "draw_model/one_pass_masked", "memcpy", None),
    ("Bare model, two passes of round sprites, against memcpy", "draw_model/two_passes_round", "memcpy", None),
    ("Bare model, round sprites in one pass, against memcpy", "draw_model/one_pass_round", "memcpy", None),
    ("Present in a window, software way, against the old path (wall)", "present_window/software", "present_window/old", None),
    ("Present in a window, graphics-card way on llvmpipe, against the old path (wall)", "present_window/gpu", "present_window/old", None),
]

# The program in a window: (label, at most microseconds of wall and of CPU, or None).
WINDOW = {
    "window_tick/main_menu": ("A tick in a window, main menu (events, tick, present)", 400),
    "window_tick/mission_1_flight": ("A tick in a window, mission level 1 in flight", 400),
    "window_tick/mission_5_busiest": ("A tick in a window, mission level 5", None),
    "window_tick/mission_1_flight/gpu": ("A tick in a window, level 1, the renderer's way", None),
    "window_events/look": ("One look at the events, none waiting", None),
}
WAITS = {
    "wait_for_tick/ours": "On the X connection (the program's)",
    "wait_for_tick/old": "The old: SDL's wait, then polling and yielding for 2 ms",
    "wait_for_tick/sdl": "SDL's event wait alone",
}

UNIT = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}


# The reference's spread between repetitions (the host's other work) is larger than the
# ticks', so it is taken at its best; copy_surface/floor reports a "min" aggregate for that.
REFERENCE = "copy_surface/floor"


def medians(results):
    found = {}
    for b in results["benchmarks"]:
        name = b.get("run_name", b["name"])
        for suffix in ("/iterations:300", "/real_time", "/process_time"):
            name = name.replace(suffix, "")
        wanted = "min" if name == REFERENCE else "median"
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") == wanted or (
                    b.get("aggregate_name") == "median" and name not in found):
                found[name] = b
        elif name not in found:
            # A run without repetitions has no aggregates: its one figure stands.
            found[name] = b
    return found


def show(us):
    if us is None:
        return ""
    if us >= 10_000:
        return f"{us / 1000:.0f} ms"
    if us >= 1000:
        return f"{us / 1000:.1f} ms"
    if us >= 10:
        return f"{us:.0f} µs"
    if us >= 1:
        return f"{us:.2f} µs"
    return f"{us * 1000:.0f} ns"


def main():
    results = json.load(open(sys.argv[1]))
    found = medians(results)

    def time_us(name):
        b = found.get(name)
        if b is None or b.get("error_occurred"):
            return None
        return b["real_time"] * UNIT[b["time_unit"]]

    clear_copy = None
    if time_us("clear_surface/floor") is not None and time_us("copy_surface/floor") is not None:
        clear_copy = time_us("clear_surface/floor") + time_us("copy_surface/floor")

    print("| Operation | Ours | SDL | Ours / SDL | Floor | Target | Met |")
    print("|---|---:|---:|---:|---:|---|---|")
    for label, ours, sdl, floor, target in ROWS:
        o = time_us(ours)
        if o is None:
            continue
        s = time_us(sdl) if sdl else None
        f = clear_copy if floor == "clear+copy" else (time_us(floor) if floor else None)
        ratio = f"{o / s:.2f}" if o is not None and s else ""
        goal, met = "", ""
        if target and o is not None:
            kind = target[0]
            if kind == "ratio" and s:
                goal, met = f"≤ {target[1]:g} of SDL", o / s <= target[1]
            elif kind == "time":
                goal, met = f"≤ {show(target[1])}", o <= target[1]
            elif kind == "same_as":
                other = time_us(target[1])
                goal = f"≤ {target[2]:g} × {target[1]}"
                met = other is not None and o <= target[2] * other
        if met != "":
            met = "yes" if met else "**no**"
        print(f"| {label} | {show(o)} | {show(s)} | {ratio} | {show(f)} | {goal} | {met} |")
    peak = found.get("start_up/process", {}).get("peak_MB")
    if peak is not None:
        print(f"| Peak memory of the program (headless, 1 tick) | {peak:.1f} MB | | | | ≤ 64 MB | "
              f"{'yes' if peak <= 64 else '**no**'} |")
    allocs = [found[n].get("allocs") for n in found if n.startswith("frame_tick/")]
    if allocs and all(a is not None for a in allocs):
        print(f"\nAllocations per frame tick, most of any scene: {max(allocs):g}.")

    print("\n| Goal | Ours | Reference | Ratio | At most | Met |")
    print("|---|---:|---:|---:|---:|---|")
    for label, ours, reference, most in RATIOS:
        o = time_us(ours)
        r = time_us("copy_surface/floor" if reference == "memcpy" else reference)
        if o is None or r is None:
            continue
        ratio = o / r
        met = "" if most is None else ("yes" if ratio <= most else "**no**")
        name = show(r) + " (memcpy, best)" if reference == "memcpy" else show(r)
        print(f"| {label} | {show(o)} | {name} | "
              f"{ratio:.2f} | {'' if most is None else f'{most:g}'} | {met} |")
    for name in ("present_window/software", "present_window/gpu", "present_window/old"):
        b = found.get(name)
        if b is None or b.get("error_occurred"):
            continue
        scale = UNIT[b["time_unit"]]
        wall, cpu = b["real_time"] * scale, b["cpu_time"] * scale
        goal = " (goal: ≤ 1 ms each)" if name == "present_window/software" else ""
        print(f"\n{name}: {show(wall)} of wall time, {show(cpu)} of the process's CPU per frame{goal}")

    window = [(name, found[name]) for name in WINDOW if name in found
              and not found[name].get("error_occurred")]
    if window:
        print("\n| In a window | Wall | The process's CPU | At most | Met |")
        print("|---|---:|---:|---:|---|")
        for name, b in window:
            scale = UNIT[b["time_unit"]]
            wall, cpu = b["real_time"] * scale, b["cpu_time"] * scale
            label, most = WINDOW[name]
            met = "" if most is None else ("yes" if max(wall, cpu) <= most else "**no**")
            print(f"| {label} | {show(wall)} | {show(cpu)} | "
                  f"{'' if most is None else show(most)} | {met} |")
    waits = [(name, found[name]) for name in WAITS if name in found]
    if waits:
        print("\n| The wait for a tick of 10 ms | Late, median | 99th percentile | Worst | "
              "CPU a wait |")
        print("|---|---:|---:|---:|---:|")
        for name, b in waits:
            cpu = b["cpu_time"] * UNIT[b["time_unit"]]
            print(f"| {WAITS[name]} | {show(b.get('late_median_us'))} | "
                  f"{show(b.get('late_p99_us'))} | {show(b.get('late_max_us'))} | {show(cpu)} |")

    context = results.get("context", {})
    if "data_files" in context:
        print(f"Data files: {context['data_files']}.")


if __name__ == "__main__":
    main()
