#include "sim/story/menu_story.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace sim {

namespace {

bool Near(float a, float b) { return std::fabs(a - b) < 0.0005f; }

bool IsPanel(const DrawnSprite& sprite, float x) {
    static const PooledString kPanel("missionpassedgradient");
    return sprite.texture == kPanel && Near(sprite.x, x);
}

std::string Quoted(std::string_view text) { return JsonString(text); }

// The menu buttons of one navigation pass, read from its calls: the pass claims
// left, right, up, down and back in that order, then withholds both select
// controls before it asks either.
struct MenuPresses {
    bool navigated = false;
    bool left = false;
    bool right = false;
    bool up = false;
    bool down = false;
    bool back = false;
    bool select = false;
    bool operator==(const MenuPresses&) const = default;
};

// The natives the menu's story reads, found once (compared by their table entry).
// It looks for the three it starts from among the frame's indexed calls only.
struct StoryNatives {
    const NativeInfo* disable = Indexed("DisableControlAction");
    const NativeInfo* justPressed = FindNativeByName("IsDisabledControlJustPressed");
    const NativeInfo* request = Indexed("RequestStreamedTextureDict");
    const NativeInfo* release = Indexed("ReleaseStreamedTextureDict");

    static const NativeInfo* Indexed(std::string_view name) {
        const NativeInfo* native = FindNativeByName(name);
        if (native == nullptr || !native->indexed) {
            std::fprintf(stderr, "the menu's story reads the calls of %.*s, which the trace does not index\n",
                         static_cast<int>(name.size()), name.data());
            std::abort();
        }
        return native;
    }
};

const StoryNatives& Natives() {
    static const StoryNatives natives;
    return natives;
}

// Both natives read here take the control as their second argument, an integer.
inline bool IsCall(const CallRecord& call, const NativeInfo* native, int32_t control) {
    return call.native == native && call.args.size() >= 2 && call.args.Int(1) == control;
}

bool Pressed(const CallRecord& call) { return call.result.has_value() && *call.result != 0; }

constexpr int32_t kButtons[] = {85, 74, 27, 19, 80}; // left, right, up, down, back
constexpr std::size_t kClaimCalls = 2 * std::size(kButtons);

// Whether the calls from K on (both select controls withheld, after the claims of
// the five buttons before K) are a navigation pass; if so, its presses.
bool ReadPass(std::span<const CallRecord> calls, std::size_t k, MenuPresses& presses) {
    const StoryNatives& natives = Natives();
    if (!IsCall(calls[k], natives.disable, 73) || !IsCall(calls[k + 1], natives.disable, 76)) {
        return false;
    }
    bool seen[std::size(kButtons)] = {};
    for (std::size_t b = 0; b < std::size(kButtons); ++b) {
        const CallRecord& disable = calls[k - kClaimCalls + 2 * b];
        const CallRecord& ask = calls[k - kClaimCalls + 2 * b + 1];
        if (!IsCall(disable, natives.disable, kButtons[b]) ||
            !IsCall(ask, natives.justPressed, kButtons[b])) {
            return false;
        }
        seen[b] = Pressed(ask);
    }
    presses.navigated = true;
    presses.left = seen[0];
    presses.right = seen[1];
    presses.up = seen[2];
    presses.down = seen[3];
    presses.back = seen[4];
    // Select is asked on 73, and on 76 only when 73 was not pressed.
    const CallRecord& first = calls[k + 2];
    if (IsCall(first, natives.justPressed, 73) && Pressed(first)) {
        presses.select = true;
    } else if (k + 3 < calls.size()) {
        const CallRecord& second = calls[k + 3];
        presses.select = IsCall(second, natives.justPressed, 76) && Pressed(second);
    }
    return true;
}

// What the menu's story reads from a frame's calls, starting from its indexed
// ones alone: the first navigation pass, and whether the textures were asked for
// or released.
struct MenuCalls {
    MenuPresses presses;
    bool requested = false;
    bool released = false;
    bool operator==(const MenuCalls&) const = default;
};

MenuCalls ReadMenuCalls(std::span<const CallRecord> calls, std::span<const uint32_t> indexed) {
    const StoryNatives& natives = Natives();
    MenuCalls read;
    for (const uint32_t k : indexed) {
        const NativeInfo* native = calls[k].native;
        if (native == natives.disable) {
            if (!read.presses.navigated && k >= kClaimCalls && k + 2 < calls.size()) {
                ReadPass(calls, k, read.presses);
            }
        } else if (native == natives.request) {
            read.requested = true;
        } else if (native == natives.release) {
            read.released = true;
        }
    }
    return read;
}

// Two draw lists that read as the same picture: the same items with the same
// fields where ReadMenuPicture reads them (a field it comes to read must be
// compared here too). Floats compare by value: 0 and -0 read the same.
bool SameForPicture(const DrawList& a, const DrawList& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t n = 0; n < a.size(); ++n) {
        if (a[n].index() != b[n].index()) {
            return false;
        }
        if (const auto* text = std::get_if<DrawnText>(&a[n])) {
            const DrawnText& other = *std::get_if<DrawnText>(&b[n]);
            if (text->text != other.text || text->x != other.x || text->y != other.y ||
                text->style.centre != other.style.centre ||
                text->style.proportional != other.style.proportional) {
                return false;
            }
        } else {
            const DrawnSprite& sprite = *std::get_if<DrawnSprite>(&a[n]);
            const DrawnSprite& other = *std::get_if<DrawnSprite>(&b[n]);
            if (sprite.texture != other.texture || sprite.x != other.x || sprite.y != other.y ||
                sprite.colour[3] != other.colour[3]) {
                return false;
            }
        }
    }
    return true;
}

// The eased step of the menu's scrolls: a fifth of the way, truncated toward zero,
// snapping onto the target once that step is 0.
int32_t EasedStep(int32_t value, int32_t target) {
    if (value == target) {
        return value;
    }
    const int32_t step = (target - value) / 5;
    return step != 0 ? value + step : target;
}

class MenuStory final : public StoryHook {
  public:
    void Frame(const FrameView& view, std::vector<std::string>& lines) override {
        const MenuCalls calls = ReadMenuCalls(view.calls, view.indexed);
        // A frame that reads as the last one did, after a frame that told nothing and
        // changed nothing, tells nothing and changes nothing either: a menu at rest
        // is not read again in every frame.
        if (settled && calls == settledCalls && SameForPicture(view.draws, settledDraws)) {
            return;
        }
        const std::size_t linesBefore = lines.size();
        const Told before = told;
        ReadMenuPicture(view.draws, framePicture);
        const MenuPicture& picture = framePicture;
        const bool rowsKept = !picture.listDrawn || picture.rows == shownRows;
        TellFrame(picture, calls, lines);
        settled = lines.size() == linesBefore && rowsKept && told == before;
        if (settled) {
            settledCalls = calls;
            settledDraws = view.draws;
        }
    }

  private:
    void TellFrame(const MenuPicture& picture, const MenuCalls& calls, std::vector<std::string>& lines) {
        const MenuPresses& presses = calls.presses;
        if (picture.tabBarDrawn) {
            TellTabBar(picture, lines);
        }
        if (picture.listDrawn) {
            TellList(picture, lines);
        }
        if (picture.tabBarDrawn || picture.listDrawn) {
            told.freshOpening = false;
        }
        if (presses.navigated) {
            TellPresses(picture, presses, lines);
        }
        if (calls.requested) {
            lines.push_back("menu: opens");
            told.freshOpening = true;
            told.fadingOut = false;
            told.lastAlpha = 0;
        }
        if (calls.released) {
            lines.push_back("menu: gone, textures released");
            told.fadingOut = false;
        }
    }

    void TellTabBar(const MenuPicture& picture, std::vector<std::string>& lines) {
        if (!told.freshOpening && picture.alpha < told.lastAlpha && !told.fadingOut) {
            lines.push_back("menu: fades out");
            told.fadingOut = true;
        }
        told.lastAlpha = picture.alpha;

        const std::optional<int32_t> scroll = picture.TabScroll();
        if (!scroll || picture.tabLabels.empty()) {
            return;
        }
        // The bar heads for the selected tab: the one tab whose eased step from the
        // scroll the bar stood at when last drawn lands where it stands now.
        int target = -1;
        for (int tab = 0; tab < static_cast<int>(picture.tabLabels.size()); ++tab) {
            if (EasedStep(told.lastScroll, tab * 255) == *scroll) {
                target = tab;
                break;
            }
        }
        if (target < 0) {
            target = static_cast<int>(std::lround(static_cast<double>(*scroll) / 255.0));
            target = std::clamp(target, 0, static_cast<int>(picture.tabLabels.size()) - 1);
        }
        told.lastScroll = *scroll;
        const PooledString tab = picture.tabLabels[static_cast<std::size_t>(target)];
        if (told.freshOpening || tab != told.shownTab) {
            lines.push_back("menu: tab " + std::string(tab.str()));
            told.tabChanged = !told.freshOpening;
            told.shownTab = tab;
        } else {
            told.tabChanged = false;
        }
    }

    void TellList(const MenuPicture& picture, std::vector<std::string>& lines) {
        const MenuPicture::Row* selected = picture.rows.empty() ? nullptr : &picture.rows.front();
        const PooledString label = selected != nullptr ? selected->label : PooledString();
        const bool rebuilt = told.freshOpening || told.tabChanged;
        if (rebuilt || label != told.shownItem) {
            lines.push_back(selected != nullptr ? "menu: item " + Quoted(label) : "menu: no items");
            told.shownItem = label;
        }
        const bool focused = selected != nullptr && selected->focused;
        if (focused && (!told.shownFocus || rebuilt)) {
            lines.push_back("menu: focus on " + Quoted(label));
        } else if (!focused && told.shownFocus && !rebuilt) {
            lines.push_back("menu: focus off");
        }
        told.shownFocus = focused;
        // A toggle whose mark changed on an unchanged list was switched by the player.
        if (!rebuilt) {
            for (const MenuPicture::Row& row : picture.rows) {
                for (const MenuPicture::Row& before : shownRows) {
                    if (row.kind == 1 && before.kind == 1 && row.label == before.label &&
                        row.on != before.on) {
                        lines.push_back("menu: " + Quoted(row.label) + (row.on ? " on" : " off"));
                    }
                }
            }
        }
        shownRows = picture.rows;
    }

    void TellPresses(const MenuPicture& picture, const MenuPresses& presses,
                     std::vector<std::string>& lines) {
        const MenuPicture::Row* selected = picture.rows.empty() ? nullptr : &picture.rows.front();
        // Left and right work the item that was focused as the pass began.
        if (selected != nullptr && selected->focused) {
            if (presses.left) {
                lines.push_back("menu: " + Quoted(selected->label) + " pushed left");
            }
            if (presses.right) {
                lines.push_back("menu: " + Quoted(selected->label) + " pushed right");
            }
        }
        if (presses.select) {
            // Up or down in the same pass move the selection before select acts on it.
            if (selected != nullptr && !presses.up && !presses.down) {
                lines.push_back("menu: select on " + Quoted(selected->label));
            } else {
                lines.push_back("menu: select");
            }
        }
    }

    // What the story has told so far, which the next frame's lines depend on
    // (with the rows below).
    struct Told {
        bool freshOpening = false; // the next drawn frame is the first since an opening
        bool fadingOut = false;
        int32_t lastAlpha = 0;
        int32_t lastScroll = 0; // the bar's scroll starts at 0 and moves only while drawn
        bool tabChanged = false;
        PooledString shownTab;
        PooledString shownItem; // empty while the list shows no items
        bool shownFocus = false;
        bool operator==(const Told&) const = default;
    };
    Told told;
    std::vector<MenuPicture::Row> shownRows; // the list as last told

    // The last frame that told nothing and changed nothing, as it read.
    bool settled = false;
    MenuCalls settledCalls;
    DrawList settledDraws;
    MenuPicture framePicture; // this frame's, its lists reused from frame to frame
};

} // namespace

std::optional<int32_t> MenuPicture::TabScroll() const {
    if (!tabBarDrawn || tabLabels.empty()) {
        return std::nullopt;
    }
    // Label 0 stands at 0.2 - s * 0.1 + slide, where the slide follows the alpha.
    const double slide = (1.0 - alpha * 0.005) * 0.5;
    const double s = (0.2 + slide - firstLabelX) / 0.1;
    return static_cast<int32_t>(std::lround(s * 255.0));
}

MenuPicture ReadMenuPicture(const DrawList& draws) {
    MenuPicture picture;
    ReadMenuPicture(draws, picture);
    return picture;
}

namespace {

// The frame's draws sorted: the tab bar and its labels into PICTURE, the list's
// panel too, and the list's texts and marks aside for their rows.
void SortDraws(const DrawList& draws, MenuPicture& picture, std::vector<const DrawnSprite*>& marks,
               std::vector<const DrawnText*>& rowTexts) {
    bool inList = false;
    for (const DrawItem& item : draws) {
        if (const auto* sprite = std::get_if<DrawnSprite>(&item)) {
            if (IsPanel(*sprite, 0.5f) && Near(sprite->y, 0.3f)) {
                picture.tabBarDrawn = true;
                picture.alpha = sprite->colour[3];
                inList = false;
            } else if (IsPanel(*sprite, 0.19f)) {
                picture.listDrawn = true;
                inList = true;
            } else if (inList) {
                marks.push_back(sprite);
            }
            continue;
        }
        const DrawnText& text = std::get<DrawnText>(item);
        if (inList) {
            rowTexts.push_back(&text);
        } else if (picture.tabBarDrawn && text.style.proportional == 0 && Near(text.y, 0.28f)) {
            if (picture.tabLabels.empty()) {
                picture.firstLabelX = text.x;
            }
            picture.tabLabels.push_back(text.text);
        }
    }
}

// The row of one of the list's texts: a centred text is the caption of an unfinished
// tab; otherwise the marks drawn on its line tell a toggle (and whether it is on) or
// a two-way row (and whether its arrows show) from a button.
MenuPicture::Row ReadRow(const DrawnText& text, const std::vector<const DrawnSprite*>& marks) {
    MenuPicture::Row row;
    row.label = text.text;
    row.y = text.y;
    if (text.style.centre != 0) {
        row.kind = -1;
        return row;
    }
    row.kind = 0;
    for (const DrawnSprite* mark : marks) {
        if (!Near(mark->y, text.y + 0.0153f) && !Near(mark->y, text.y + 0.0155f)) {
            continue;
        }
        if (mark->texture == "hud_outline") {
            row.kind = 1;
        } else if (mark->texture == "hud_dest") {
            row.on = true;
        } else if (mark->texture == "hud_corner") {
            row.kind = 2;
        } else if (mark->texture == "hudarrow") {
            row.kind = 2;
            row.focused = true;
        }
    }
    return row;
}

} // namespace

void ReadMenuPicture(const DrawList& draws, MenuPicture& picture) {
    picture.tabBarDrawn = false;
    picture.alpha = 0;
    picture.tabLabels.clear();
    picture.firstLabelX = 0.0f;
    picture.listDrawn = false;
    picture.rows.clear();
    // The rows' texts and marks, kept from call to call so that reading a frame
    // allocates nothing once they have grown.
    thread_local std::vector<const DrawnSprite*> marks;
    thread_local std::vector<const DrawnText*> rowTexts;
    marks.clear();
    rowTexts.clear();
    SortDraws(draws, picture, marks, rowTexts);
    for (const DrawnText* text : rowTexts) {
        picture.rows.push_back(ReadRow(*text, marks));
    }
}

std::unique_ptr<StoryHook> MakeMenuStory() { return std::make_unique<MenuStory>(); }

} // namespace sim
