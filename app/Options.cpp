/*
 * Turns the argument words into an Options value in two passes. The first walks the words from
 * left to right, checks each value on its own and stores it; the second looks at combinations,
 * which can only be judged once all words are read, since options may come in any order. Both stop
 * at the first problem and leave one message in error, with the options read so far already
 * stored. Nothing is opened or looked up on disk here.
 */
#include "app/Options.h"

#include <charconv>

namespace kestmoor {

namespace {
// The window sizes --size accepts, in pixels: from a thumbnail to a large monitor's.
constexpr int k_minSize = 100;
// Both bounds are accepted themselves, and the --size message is built from these constants, so
// changing them keeps the text right.
constexpr int k_maxSize = 16384;

// Accepts a number only when it takes up the whole text. "12x", " 12", "+12" and the empty text
// fail, and so does a value too large for T. For an unsigned T a minus sign fails too, which is
// how "--seed -1" is refused.
template <class T> bool ParseNumber(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
} // namespace

// One string literal, joined from the pieces, so the pointer stays valid for the whole run. It
// shares no table with ParseOptions: an option added or changed there has to be written here by
// hand.
const char* UsageText() {
    return "usage: kestmoor [options]\n"
           "  --help               show this text\n"
           "  --headless           no window, audio or GPU: frames at a fixed 1/60 s until --frames\n"
           "  --scene NAME|PATH    start in this scene (a build-list name or a scene file) instead of index "
           "0\n"
           "  --frames N           stop after N frames (exit 0)\n"
           "  --seed N             seed the random source (default: from the clock)\n"
           "  --data-dir DIR       folder of the settings file (default: the user's data folder)\n"
           "  --assets DIR         assets folder (default: found next to the executable)\n"
           "  --size WxH           open the window at W by H pixels (390x844: a phone held upright), or\n"
           "                       with --headless lay the screens out for that size (default 1280x720)\n"
           "  --fullscreen         fill the screen instead of a 1280x720 window\n"
           "  --vsync              wait for the display between frames\n"
           "  --gles               draw through OpenGL ES 3.0, as on phones\n"
           "  --mute               no sound (what plays is still recorded)\n"
           "  --screenshot PATH    with --frames: save the last frame as a PNG (window mode; without a\n"
           "                       display it draws offscreen)\n"
           "  --input FILE         scripted input: named controls and pointer events by frame (JSON); every\n"
           "                       frame then takes 1/60 s, in a window too, so a script plays the same run\n"
           "                       everywhere\n"
           "  --record FILE        record the run (scene, seed, every frame's time and input) to FILE\n"
           "  --replay FILE        play a recording back instead of the devices; the run is identical\n"
           "  --trace FILE         write one JSON line per frame (player state and events, game state)\n"
           "  --watch              live reload: a scene, prefab or data asset file that changes on disk is\n"
           "                       taken in at the end of the frame (data assets in place, scenes and "
           "prefabs\n"
           "                       by reloading the scene); a file that fails keeps the running version and\n"
           "                       shows its message until it is mended\n"
           "  --watch-wait N       with --watch and --headless: at the end of frame N the run waits until a\n"
           "                       watched file changes and takes it in (may be given again for other "
           "frames)\n"
           "  --autoplay FROM-TO   with --headless: the autoplayer plays the shown levels FROM to TO of\n"
           "                       --scene, each from a fresh start in a throwaway data folder (unless\n"
           "                       --data-dir), prints a table and exits 0 only if every level was won;\n"
           "                       --record saves the first failing run as a replay\n"
           "  --seeds N            with --autoplay: N seeds a level; the k-th (from 0) of shown level L is\n"
           "                       S + 10000 (L - 1) + k, S from --seed (default 1); the table shows it\n"
           "  --autoplay-pairs     with --headless: the autoplayer plays every ordered pair of the street\n"
           "                       table's rows as a level of two slots, and the bonus level, once each\n"
           "  F3 shows frame times; Escape (or a controller's Start) pauses a level; closing the window\n"
           "  asks first in a level, and the title's Quit ends the game. Without a display, a window run\n"
           "  needs --frames (it then draws offscreen); otherwise use --headless, or run under xvfb-run\n"
           "exit status: 0 when done, 1 when no window can be opened, 2 for bad options, a scene that fails\n"
           "to load, or a bad or missing input, recording, trace or screenshot path\n";
}

bool ParseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next word as the option's value and moves i past it, so the loop does not read
        // it as an option. Whatever comes next is taken, even a word with dashes: "--scene --mute"
        // names a scene "--mute" and leaves the sound on.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        // Only sets the flag and reads on, so a bad option after --help still makes the parse
        // fail.
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--scene") {
            if (!value(o.scene)) return false;
        } else if (a == "--frames") {
            long long n = 0;
            if (!value(v)) return false;
            // Zero is allowed and differs from leaving the option out: o.frames then holds 0
            // instead of being unset, and the --screenshot check below looks only at whether it is
            // set.
            if (!ParseNumber(v, n) || n < 0) {
                error = "--frames needs a whole number of frames, got '" + v + "'";
                return false;
            }
            o.frames = n;
        } else if (a == "--seed") {
            std::uint64_t s = 0;
            if (!value(v)) return false;
            if (!ParseNumber(v, s)) {
                error = "--seed needs a non-negative integer, got '" + v + "'";
                return false;
            }
            o.seed = s;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return false;
        } else if (a == "--assets") {
            if (!value(o.assetsDir)) return false;
        } else if (a == "--size") {
            if (!value(v)) return false;
            int w = 0, h = 0;
            std::size_t x = v.find('x');
            // The missing "x" is tested first, because the substr calls need a real position.
            // "390x844" splits at 3 into 390 and 844; "390x844x2" fails, as its second part
            // "844x2" is not wholly a number. The range tests come last, when both numbers have
            // been read.
            if (x == std::string::npos || !ParseNumber(v.substr(0, x), w) ||
                !ParseNumber(v.substr(x + 1), h) || w < k_minSize || h < k_minSize || w > k_maxSize ||
                h > k_maxSize) {
                error = "--size needs WIDTHxHEIGHT in pixels, each from " + std::to_string(k_minSize) +
                        " to " + std::to_string(k_maxSize) + ", got '" + v + "'";
                return false;
            }
            o.size = std::pair<int, int>{w, h};
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--vsync") {
            o.vsync = true;
        } else if (a == "--gles") {
            o.gles = true;
        } else if (a == "--mute") {
            o.mute = true;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return false;
        } else if (a == "--input") {
            if (!value(o.input)) return false;
        } else if (a == "--record") {
            if (!value(o.record)) return false;
        } else if (a == "--replay") {
            if (!value(o.replay)) return false;
        } else if (a == "--trace") {
            if (!value(o.trace)) return false;
        } else if (a == "--watch") {
            o.watch = true;
        } else if (a == "--watch-wait") {
            long long n = 0;
            if (!value(v)) return false;
            if (!ParseNumber(v, n) || n < 0) {
                error = "--watch-wait needs a frame number, got '" + v + "'";
                return false;
            }
            // Adds to a list where the other valued options overwrite: giving --watch-wait twice
            // keeps both frames, in the order given, while a second --frames replaces the first.
            o.watchWait.push_back(n);
        } else if (a == "--autoplay") {
            if (!value(v)) return false;
            long long from = 0, to = 0;
            std::size_t dash = v.find('-');
            // Splits at the first dash: "3-7" gives 3 and 7, and "5-5" plays one level. "-3-7"
            // fails because the part before its first dash is empty, and "3--1" because -1 is
            // below 3.
            if (dash == std::string::npos || !ParseNumber(v.substr(0, dash), from) ||
                !ParseNumber(v.substr(dash + 1), to) || from < 1 || to < from || to > 1000000) {
                error =
                    "--autoplay needs shown levels FROM-TO (1 or more, FROM not past TO), got '" + v + "'";
                return false;
            }
            // The upper limit of 1000000 checked above is what makes these casts to int lossless;
            // the numbers are read as long long so that larger input is still compared properly.
            o.autoplay = std::pair<int, int>{int(from), int(to)};
        } else if (a == "--autoplay-pairs") {
            o.autoplayPairs = true;
        } else if (a == "--seeds") {
            long long n = 0;
            if (!value(v)) return false;
            // The range is checked before the cast, so the int always receives 1 to 10000. Given
            // without --autoplay, the option is accepted.
            if (!ParseNumber(v, n) || n < 1 || n > 10000) {
                error = "--seeds needs a number of seeds from 1 to 10000, got '" + v + "'";
                return false;
            }
            o.seeds = int(n);
        } else {
            // Also reached by a word without dashes, such as a value left over after an option
            // that takes none.
            error = "unknown option '" + a + "' (see --help)";
            return false;
        }
    }
    // From here on only combinations are checked. The order decides which message is shown when
    // several rules are broken, as the first one found returns.
    if (!o.replay.empty() && !o.input.empty()) {
        error = "--replay and --input cannot go together: a replay brings back exactly the recorded input";
        return false;
    }
    // Recording while replaying is allowed as long as the two names differ.
    if (!o.replay.empty() && !o.record.empty() && o.replay == o.record) {
        error = "--record would overwrite the recording that --replay is reading";
        return false;
    }
    if (o.autoplay && o.autoplayPairs) {
        error = "--autoplay and --autoplay-pairs are two different runs: give one";
        return false;
    }
    // Holds for --autoplay-pairs as well, though the message names only --autoplay. --record is
    // not in the list, since the autoplayer uses it to save a failing run.
    if ((o.autoplay || o.autoplayPairs) &&
        (!o.headless || !o.input.empty() || !o.replay.empty() || !o.trace.empty())) {
        error =
            "--autoplay runs headless (--headless) and brings its own input: no --input, --replay or --trace";
        return false;
    }
    // Needs both switches: without --watch no file is watched, and the wait is meant for headless
    // runs only.
    if (!o.watchWait.empty() && (!o.watch || !o.headless)) {
        error =
            "--watch-wait holds a headless run until a watched file changes: it needs --watch and --headless";
        return false;
    }
    if (o.watch && (o.autoplay || o.autoplayPairs)) {
        error = "--watch does not go with --autoplay, whose runs each load their level afresh";
        return false;
    }
    // Asks whether a frame count was given, not how large it is. As this comes before the headless
    // check, "--headless --screenshot a.png" is first told that --frames is needed.
    if (!o.screenshot.empty() && !o.frames) {
        error = "--screenshot needs --frames N: it saves the last of those frames";
        return false;
    }
    if (!o.screenshot.empty() && o.headless) {
        error = "--screenshot needs a window; --headless draws nothing";
        return false;
    }
    return true;
}

} // namespace kestmoor
