#include "sim/render/trace_frame.h"

#include "sim/trace/trace_line.h"
#include "sim/world/natives.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace sim::render {

namespace {

// The natives that build a text: a drawn one, or a notification's (which shares
// AddTextComponentString). Every other call changes nothing drawn but the sprites.
bool BuildsText(std::string_view name) {
    // The prefix is seven characters long, so every native whose name starts with SetText goes to
    // its handler.
    return name.substr(0, 7) == "SetText" || name == "BeginTextEntry" || name == "AddTextComponentString" ||
           name == "DrawTextAt" || name == "BeginNotification" || name == "PostNotification";
}

// The sprite a DrawSprite call draws, with whether its dictionary was loaded.
DrawnSprite SpriteOf(const CallRecord& call, const std::set<std::string>& loaded) {
    DrawnSprite sprite;
    sprite.dictionary = call.args[0].s;
    sprite.texture = call.args[1].s;
    sprite.x = call.args[2].f;
    sprite.y = call.args[3].f;
    sprite.width = call.args[4].f;
    sprite.height = call.args[5].f;
    sprite.heading = call.args[6].f;
    for (int i = 0; i < 4; ++i) {
        sprite.colour[i] = call.args[7 + i].i;
    }
    sprite.dictionaryLoaded = loaded.count(std::string(sprite.dictionary.str())) != 0;
    return sprite;
}

// The call's arguments in the slots the host hands a handler (a string as its pool entry).
std::vector<uint64_t> HandlerSlots(const CallRecord& call) {
    std::vector<uint64_t> slots;
    for (const TraceArg arg : call.args) {
        switch (arg.kind) {
        case TraceArg::Kind::String:
            slots.push_back(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(arg.s.poolEntry())));
            break;
        case TraceArg::Kind::Float: {
            uint32_t bits = 0;
            std::memcpy(&bits, &arg.f, sizeof bits);
            slots.push_back(bits);
            break;
        }
        case TraceArg::Kind::Int:
            slots.push_back(static_cast<uint32_t>(arg.i));
            break;
        }
    }
    return slots;
}

// Runs a text native's handler on WORLD, the frame's pending text: a text it
// draws joins the frame's draws, a handler's error stops the frame's texts.
void BuildText(const CallRecord& call, World& world, TraceFrame* frame) {
    std::vector<uint64_t> slots = HandlerSlots(call);
    const std::size_t before = world.drawList().size();
    NativeArgs args(slots.data());
    std::string error;
    NativeContext context{world, args, error};
    call.native->handler(context);
    if (!error.empty()) {
        frame->error = call.Describe() + ": " + error;
    } else if (world.drawList().size() > before) {
        frame->draws.push_back(world.drawList().back());
    }
}

} // namespace

TraceFrame DrawTraceFrame(std::string_view lines, std::set<std::string>& loaded) {
    TraceFrame frame;
    World world; // the text natives' pending style and text, fresh for the frame
    std::size_t start = 0;
    while (start < lines.size()) {
        std::size_t end = lines.find('\n', start);
        if (end == std::string_view::npos) {
            end = lines.size();
        }
        const std::string_view line = lines.substr(start, end - start);
        start = end + 1;
        if (line.empty()) {
            continue;
        }
        const std::optional<CallRecord> call = ReadTraceLine(line);
        if (!call) {
            ++frame.unreadLines;
            continue;
        }
        ++frame.calls;
        const std::string_view name = call->native->name;
        if (name == "HasStreamedTextureDictLoaded" && call->result.value_or(0) == 1) {
            loaded.emplace(call->args[0].s.str());
        } else if (name == "ReleaseStreamedTextureDict") {
            loaded.erase(std::string(call->args[0].s.str()));
        } else if (name == "DrawSprite") {
            frame.draws.emplace_back(SpriteOf(*call, loaded));
        } else if (BuildsText(name) && frame.error.empty()) {
            BuildText(*call, world, &frame);
        }
    }
    return frame;
}

} // namespace sim::render
