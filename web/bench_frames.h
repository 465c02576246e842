// The frames the playground's benchmark times, the same in the page and in the
// native build (velmarin-playground-bench), so that the two figures are of one
// thing: the driver in the car with the menu open, first at rest (it draws the
// same frame again and again), then in motion: opened and fading in, stepped
// down and up through the items, over to the next tab and back, closed and
// fading out, again and again. Each entry is one frame's scenario lines.
#pragma once

#include <string>
#include <vector>

namespace web {

// The scene and the menu opened and shown: where both passes start.
inline const char* const kBenchSetUp =
    "vehicle car kind car\nvehicle plane kind plane\nvehicle heli kind heli\n"
    "vehicle cargo kind car model 0x15F27762\nenter car driver\nrun 2\n"
    "hold 99\nrun 1\ntap 27\nrun 1\nrelease 99\nrun 60\n";

inline const char* const kBenchRestFrame = "run 1\n";

// One round of the menu in motion, 96 frames, from the menu shown to the menu
// shown again.
inline std::vector<std::string> BenchMotionRound() {
    std::vector<std::string> frames;
    const auto then = [&](const std::string& first, int more) {
        frames.push_back(first + "run 1\n");
        frames.insert(frames.end(), static_cast<std::size_t>(more), "run 1\n");
    };
    for (const char* step : {"tap 19\n", "tap 27\n"}) { // four down, four up
        for (int i = 0; i < 4; ++i) {
            then(step, 2);
        }
    }
    then("tap 74\n", 9); // the next tab and back
    then("tap 85\n", 9);
    then("tap 80\n", 25);         // close, and fade out
    then("hold 99\ntap 27\n", 0); // open again
    then("release 99\n", 24);     // and fade in
    return frames;
}

} // namespace web
