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

// What the command line asks for; an empty path: not asked.
struct Outputs {
    fs::path guideTemplate, guide, table, card;
};

bool ParseArguments(int argc, char** argv, Outputs* outputs) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--guide" && i + 2 < argc) {
            outputs->guideTemplate = argv[++i];
            outputs->guide = argv[++i];
        } else if (arg == "--table" && i + 1 < argc) {
            outputs->table = argv[++i];
        } else if (arg == "--card" && i + 1 < argc) {
            outputs->card = argv[++i];
        } else {
            return false;
        }
    }
    return !outputs->guide.empty() || !outputs->table.empty() || !outputs->card.empty();
}

// Each writer says what went wrong itself, and gives false then.
bool WriteGuide(const Outputs& outputs, const std::vector<sim::PluginControl>& controls,
                const sim::PluginTimings& timings) {
    std::string guide;
    std::string filled;
    if (!ReadFile(outputs.guideTemplate, &guide) || guide.empty()) {
        std::cerr << "velmarin-handout: cannot read " << outputs.guideTemplate << "\n";
        return false;
    }
    if (!sim::FillGuide(guide, sim::GuideControls(controls, timings), sim::GuideTimings(timings), &filled)) {
        std::cerr << "velmarin-handout: " << outputs.guideTemplate
                  << " lacks a line @CONTROLS@ or @TIMINGS@\n";
        return false;
    }
    if (!WriteFile(outputs.guide, filled)) {
        std::cerr << "velmarin-handout: cannot write " << outputs.guide << "\n";
        return false;
    }
    return true;
}

bool WriteTable(const fs::path& path) {
    std::string table;
    for (int32_t i = 0; i < kControlTableSize; ++i) {
        table += std::to_string(kControlTable[i].control) + "\t" + kControlTable[i].padButton + "\n";
    }
    if (!WriteFile(path, table)) {
        std::cerr << "velmarin-handout: cannot write " << path << "\n";
        return false;
    }
    return true;
}

bool WriteCard(const fs::path& path, const std::vector<sim::PluginControl>& controls,
               const sim::PluginTimings& timings) {
    const sim::render::Image card =
        sim::RenderControlsCard(sim::LayOutControlsCard(controls, VELMARIN_VERSION, &timings));
    std::string error;
    if (!card.WritePng(path, &error)) {
        std::cerr << "velmarin-handout: " << error << "\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Outputs outputs;
    if (!ParseArguments(argc, argv, &outputs)) {
        return Usage();
    }
    std::vector<sim::PluginControl> controls;
    sim::PluginTimings timings;
    std::string error;
    if (!sim::ReadPluginControls(&controls, &error) || !sim::MeasurePluginTimings(&timings, &error)) {
        std::cerr << "velmarin-handout: " << error << "\n";
        return 2;
    }
    if ((!outputs.guide.empty() && !WriteGuide(outputs, controls, timings)) ||
        (!outputs.table.empty() && !WriteTable(outputs.table)) ||
        (!outputs.card.empty() && !WriteCard(outputs.card, controls, timings))) {
        return 2;
    }
    return 0;
}
