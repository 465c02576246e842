// velmarin-handout [--guide TEMPLATE OUT] [--table OUT] [--card OUT.png]
//
// What the release package shows a player, written from the controls table and
// the plug-in itself (run in the stand-in host, so it is the code's own view):
// --guide fills the template's "@CONTROLS@" and "@TIMINGS@" lines; --table writes
// each row of the controls table as "INDEX<TAB>BUTTON"; --card draws the
// controls card (1920 x 1080 PNG).
#include "sim/gamepad/control_table.h"
#include "sim/handout/controls_card.h"
#include "sim/handout/guide_controls.h"
#include "sim/handout/plugin_controls.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

int Usage() {
    std::cerr << "usage: velmarin-handout [--guide TEMPLATE OUT] [--table OUT] [--card OUT.png]\n";
    return 64;
}

bool ReadFile(const fs::path& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    *text = bytes.str();
    return in.good() || in.eof();
}

bool WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return !out.fail();
}

} // namespace

int main(int argc, char** argv) {
    fs::path guideTemplate, guideOut, tableOut, cardOut;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--guide" && i + 2 < argc) {
            guideTemplate = argv[++i];
            guideOut = argv[++i];
        } else if (arg == "--table" && i + 1 < argc) {
            tableOut = argv[++i];
        } else if (arg == "--card" && i + 1 < argc) {
            cardOut = argv[++i];
        } else {
            return Usage();
        }
    }
    if (guideOut.empty() && tableOut.empty() && cardOut.empty()) {
        return Usage();
    }

    std::vector<sim::PluginControl> controls;
    sim::PluginTimings timings;
    std::string error;
    if (!sim::ReadPluginControls(&controls, &error) || !sim::MeasurePluginTimings(&timings, &error)) {
        std::cerr << "velmarin-handout: " << error << "\n";
        return 2;
    }
    if (!guideOut.empty()) {
        std::string guide;
        std::string filled;
        if (!ReadFile(guideTemplate, &guide) || guide.empty()) {
            std::cerr << "velmarin-handout: cannot read " << guideTemplate << "\n";
            return 2;
        }
        if (!sim::FillGuide(guide, sim::GuideControls(controls, timings), sim::GuideTimings(timings),
                            &filled)) {
            std::cerr << "velmarin-handout: " << guideTemplate << " lacks a line @CONTROLS@ or @TIMINGS@\n";
            return 2;
        }
        if (!WriteFile(guideOut, filled)) {
            std::cerr << "velmarin-handout: cannot write " << guideOut << "\n";
            return 2;
        }
    }
    if (!tableOut.empty()) {
        std::string table;
        for (int32_t i = 0; i < kControlTableSize; ++i) {
            table += std::to_string(kControlTable[i].control) + "\t" + kControlTable[i].padButton + "\n";
        }
        if (!WriteFile(tableOut, table)) {
            std::cerr << "velmarin-handout: cannot write " << tableOut << "\n";
            return 2;
        }
    }
    if (!cardOut.empty()) {
        const sim::render::Image card =
            sim::RenderControlsCard(sim::LayOutControlsCard(controls, VELMARIN_VERSION, &timings));
        if (!card.WritePng(cardOut, &error)) {
            std::cerr << "velmarin-handout: " << error << "\n";
            return 2;
        }
    }
    return 0;
}
