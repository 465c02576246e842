// The expectations ("expect ..."): what the feed, the time scale, the radio, the
// trace, the texture dictionaries, the draw list and the vehicles must show. One
// that does not hold is reported and the scenario goes on.
#include "sim/scenario/expectations.h"

#include "sim/scenario/call_patterns.h"
#include "sim/scenario/commands.h"
#include "sim/scenario/properties.h"

#include <memory>

namespace sim::commands {

namespace {

// The feed must match in number, order and wording, so one extra or missing text fails the line. A
// bare empty stands for no texts at all, while a quoted "empty" is a text to look for, since
// Accept takes unquoted words alone.
bool ExpectFeed(Line& line) {
    std::vector<std::string> want;
    if (line.Accept("empty")) {
        if (!line.End()) {
            return false;
        }
    } else {
        if (line.AtEnd()) {
            return line.Error("expected feed empty, or the texts on it");
        }
        while (!line.AtEnd()) {
            want.push_back(line.words[line.pos++].text);
        }
    }
    std::vector<std::string> got;
    for (const Notification& n : line.world().feed()) {
        got.push_back(n.text);
    }
    if (got != want) {
        std::string found;
        for (const std::string& text : got) {
            found += (found.empty() ? "" : " ") + JsonString(text);
        }
        line.Fail("the feed holds " + (found.empty() ? std::string("nothing") : found));
    }
    return true;
}

bool ExpectTimeScale(Line& line) {
    float want = 0.0f;
    if (!line.Float(&want, "time scale") || !line.End()) {
        return false;
    }
    // The comparison is exact, with no tolerance: the number on the line must parse to the very
    // float the world holds.
    if (line.world().timeScale != want) {
        line.Fail("the time scale is " + FormatFloat(line.world().timeScale));
    }
    return true;
}

bool ExpectRadio(Line& line) {
    int32_t want = 0;
    if (!line.Int(&want, "skip count") || !line.End()) {
        return false;
    }
    if (line.world().radioSkips != want) {
        line.Fail("the radio was skipped " + std::to_string(line.world().radioSkips) + " times");
    }
    return true;
}

// Each control is checked on its own. Fail does not end the loop, so one line can report several
// controls; a word that is not a number does end it, after the controls before it have been
// checked.
bool ExpectWithheld(Line& line, bool want) {
    if (line.AtEnd()) {
        return line.Error("which controls?");
    }
    while (!line.AtEnd()) {
        int32_t control = 0;
        if (!line.Int(&control, "control index")) {
            return false;
        }
        if (line.world().WasWithheldLastFrame(control) != want) {
            line.Fail("control " + std::to_string(control) + (want ? " was not" : " was") +
                      " withheld in the last frame");
        }
    }
    return true;
}

// wantCount counts for nothing when atLeastOne is set. Expect passes (0, true) for "call", (3,
// false) for "calls 3" and (0, false) for "no call", so "no call" and "calls 0" run the same
// check.
bool ExpectCall(Line& line, int wantCount, bool atLeastOne) {
    CallPattern pattern;
    Frames frames;
    // The whole line is read before anything is counted, so a stray word after the frames stops
    // the scenario and is not mistaken for an expectation that does not hold.
    if (!ReadCallPattern(line, &pattern) || !ReadFrames(line, &frames) || !line.End()) {
        return false;
    }
    int count = 0;
    std::string found;
    // A running total cannot be narrowed to some frames, so it serves only a line about the whole
    // span; any other line, or one without a tally, searches the trace. Nothing here compares the
    // tally's pattern with the one just read: CurrentTally has to give the tally made for this
    // same line.
    const CallTally* tally = frames.whole ? line.session.CurrentTally() : nullptr;
    if (tally != nullptr) {
        count = tally->matches();
        found = CallsOfNative(tally->calls());
    } else {
        const auto calls = CallsInFrames(line.session.trace(), frames);
        for (const CallRecord* record : calls) {
            count += pattern.Matches(*record) ? 1 : 0;
        }
        found = CallsOfNative(calls, pattern.native);
    }
    if (atLeastOne && count == 0) {
        line.Fail("no call " + pattern.Text() + " in " + frames.text + "; " + found);
    } else if (!atLeastOne && count != wantCount) {
        line.Fail(std::to_string(count) + " calls " + pattern.Text() + " in " + frames.text + ", not " +
                  std::to_string(wantCount) + "; " + found);
    }
    return true;
}

std::string DescribeCalls(const std::vector<const CallRecord*>& calls) {
    std::string out;
    for (const CallRecord* record : calls) {
        out += (out.empty() ? "" : ", ") + record->Describe();
    }
    return out.empty() ? "none" : out;
}

// Names only ("A B C"), or call patterns between bars ("A 7 1 | B -> 0 | C ...").
bool ReadSequence(Line& line, std::vector<CallPattern>* out) {
    // The bars are looked for ahead because they change how the first word is read. In "A 7 | B"
    // the 7 belongs to the pattern of A; in "A 7" without a bar each word is taken as a native's
    // name, so 7 is looked up as one. A quoted "|" is no bar.
    bool bars = false;
    for (std::size_t i = line.pos; i < line.words.size(); ++i) {
        bars = bars || (!line.words[i].quoted && line.words[i].text == "|");
    }
    while (!line.AtEnd() && !line.PeekIs("in")) {
        CallPattern pattern;
        if (bars) {
            // A bar can stand here only at the very start or right after one already taken below,
            // so "| A" and "A | | B" are both refused.
            if (line.PeekIs("|")) {
                return line.Error("a call is missing before a |");
            }
            if (!ReadCallPattern(line, &pattern)) {
                return false;
            }
            if (!line.AtEnd() && !line.PeekIs("in") && !line.Accept("|")) {
                return line.Error("expected | between two calls, not " + line.Peek());
            }
        } else {
            pattern.native = NativeNamed(line, line.words[line.pos++].text);
            if (pattern.native == nullptr) {
                return false;
            }
        }
        out->push_back(std::move(pattern));
    }
    return true;
}

// "sequence": the calls of the frames are exactly these. "order": these calls come
// in this order, other calls may come between them.
bool ExpectSequence(Line& line, bool whole) {
    std::vector<CallPattern> want;
    Frames frames;
    if (!ReadSequence(line, &want) || !ReadFrames(line, &frames) || !line.End()) {
        return false;
    }
    const auto calls = CallsInFrames(line.session.trace(), frames);
    std::size_t matched = 0; // calls of want found so far
    std::size_t i = 0;       // calls looked at
    // One pass with two cursors: i moves over every call, matched only when a call fits the next
    // wanted one. For "order", taking the earliest fit is enough, since it leaves the most calls
    // for the rest: wanting A B from the calls B A B, the first B is passed over, then A and B
    // match. For "sequence" the first misfit ends the loop with i still on it.
    for (; i < calls.size() && matched < want.size(); ++i) {
        if (want[matched].Matches(*calls[i])) {
            ++matched;
        } else if (whole) {
            break;
        }
    }
    std::string difference;
    // Messages count calls from 1. Wanting A B, the calls A X stop at i = 1 and give "call 2
    // should be B"; the single call A runs out at i = 1 and gives the same words, here for a call
    // that never came.
    if (matched < want.size()) {
        difference = whole ? "; call " + std::to_string(i + 1) + " should be " + want[matched].Text()
                           : "; first missing: " + want[matched].Text();
    } else if (whole && i < calls.size()) {
        difference = "; call " + std::to_string(i + 1) + " is one too many";
    }
    if (!difference.empty()) {
        line.Fail("the calls in " + frames.text + " were: " + DescribeCalls(calls) + difference);
    }
    return true;
}

bool ExpectDictionary(Line& line) {
    std::string name;
    std::string state;
    if (!line.Word(&name, "dictionary") || !line.Word(&state, "loaded, requested or released") ||
        !line.End()) {
        return false;
    }
    const auto& dictionaries = line.world().textureDictionaries();
    // find leaves the world's map as it is, and a name missing from it is judged as a default
    // TextureDictionary. Below, loaded outranks requested, so a dictionary with both flags set is
    // "loaded" and does not satisfy "requested".
    auto it = dictionaries.find(name);
    const TextureDictionary d = it != dictionaries.end() ? it->second : TextureDictionary{};
    const std::string now = d.loaded ? "loaded" : d.requested ? "requested" : "released";
    // An unknown state word has to be caught before the comparison. It could equal none of the
    // three states, so a typing mistake would otherwise be reported as a failed expectation and
    // the scenario would go on.
    if (state != "loaded" && state != "requested" && state != "released") {
        return line.Error("expected loaded, requested or released, not " + state);
    }
    if (now != state) {
        line.Fail("dictionary " + JsonString(name) + " is " + now);
    }
    return true;
}

bool ExpectDrawn(Line& line, bool want) {
    const DrawList& draws = line.world().lastFrameDrawList();
    std::string what;
    if (!line.Word(&what, "text, sprite or nothing")) {
        return false;
    }
    if (what == "nothing") {
        if (!line.End()) {
            return false;
        }
        if (want && !draws.empty()) {
            line.Fail(std::to_string(draws.size()) + " things were drawn in the last frame");
        }
        return true;
    }
    bool found = false;
    std::string description;
    if (what == "text") {
        std::string text;
        if (!line.Word(&text, "text") || !line.End()) {
            return false;
        }
        description = "text " + JsonString(text);
        for (const DrawItem& item : draws) {
            // The kind is tested first because std::get throws when the item holds another kind.
            // The drawn text must equal the wanted one in full; a part of it is not enough.
            found =
                found || (std::holds_alternative<DrawnText>(item) && std::get<DrawnText>(item).text == text);
        }
    } else if (what == "sprite") {
        std::string dictionary;
        std::string texture;
        if (!line.Word(&dictionary, "dictionary") || !line.Word(&texture, "texture") || !line.End()) {
            return false;
        }
        description = "sprite " + JsonString(dictionary) + " " + JsonString(texture);
        for (const DrawItem& item : draws) {
            if (const auto* sprite = std::get_if<DrawnSprite>(&item)) {
                found = found || (sprite->dictionary == dictionary && sprite->texture == texture);
            }
        }
    } else {
        return line.Error("expected text, sprite or nothing, not " + what);
    }
    // One test serves both forms: "drawn" fails when nothing matched, "not drawn" when at least
    // one item did.
    if (found != want) {
        line.Fail(description + (want ? " was not drawn" : " was drawn") + " in the last frame");
    }
    return true;
}

bool ExpectVehicle(Line& line, const std::string& name) {
    const Vehicle* vehicle = line.VehicleNamed(name);
    if (vehicle == nullptr) {
        return false;
    }
    VehicleState state = vehicle->state; // read through a copy: expectations change nothing
    // Properties are checked one after another and every mismatch gets its own message. A misspelt
    // property ends the line, but the failures found before it have been reported already.
    while (!line.AtEnd()) {
        Property property;
        if (!ReadProperty(line, state, &property)) {
            return false;
        }
        if (*property.field != property.value) {
            line.Fail(name + " " + property.text + ": found " + PropertyValueText(property, *property.field));
        }
    }
    return true;
}

} // namespace

// The result tells whether the line could be read, not whether the expectation held: a failed one
// goes through Fail and still returns true, which is what lets the scenario go on.
bool Expect(Line& line) {
    std::string what;
    if (!line.Word(&what, "what to expect")) {
        return false;
    }
    if (what == "feed") {
        return ExpectFeed(line);
    }
    if (what == "timescale") {
        return ExpectTimeScale(line);
    }
    if (what == "radio") {
        return ExpectRadio(line);
    }
    if (what == "withheld") {
        return ExpectWithheld(line, true);
    }
    if (what == "call") {
        return ExpectCall(line, 0, true);
    }
    if (what == "calls") {
        int32_t count = 0;
        return line.Int(&count, "call count") && ExpectCall(line, count, false);
    }
    if (what == "sequence") {
        return ExpectSequence(line, true);
    }
    if (what == "order") {
        return ExpectSequence(line, false);
    }
    if (what == "dictionary") {
        return ExpectDictionary(line);
    }
    if (what == "drawn") {
        return ExpectDrawn(line, true);
    }
    // Accept moves the cursor only when the word fits. That is why the two tests for "not" below
    // can follow each other: "not drawn" fails the first without using up "drawn".
    if (what == "no" && line.Accept("call")) {
        return ExpectCall(line, 0, false);
    }
    if (what == "not" && line.Accept("withheld")) {
        return ExpectWithheld(line, false);
    }
    if (what == "not" && line.Accept("drawn")) {
        return ExpectDrawn(line, false);
    }
    // Vehicles come after all the fixed words, so a vehicle named "feed" or "radio" cannot be
    // reached here. A new expectation word likewise hides any vehicle of that name.
    if (line.world().FindVehicleByName(what) != nullptr) {
        return ExpectVehicle(line, what);
    }
    return line.Error("cannot expect " + what + ": no expectation or vehicle is named so");
}

} // namespace sim::commands

namespace sim {

using namespace commands;

std::unique_ptr<CallTally> MakeCallTally(Session& session, std::string_view text, bool perRun,
                                         std::string* key) {
    std::vector<Token> words;
    std::string problem;
    if (!Tokenize(text, &words, &problem)) {
        return nullptr;
    }
    Line line(session, "", std::string(text), std::move(words));
    // Without this, Error would stop the scenario over a line that is merely being looked at.
    // Mistakes just lead to nullptr.
    line.quiet = true;
    // Line starts after the command word by default; here "expect" itself must be read as well.
    line.pos = 0;
    int32_t count = 0;
    // The number after "calls" must be readable but is then dropped: the tally only counts, and
    // ExpectCall compares the total with the number when the line runs.
    const bool counts =
        line.Accept("expect") && (line.Accept("call") || (line.Accept("no") && line.Accept("call")) ||
                                  (line.Accept("calls") && line.Int(&count, "call count")));
    CallPattern pattern;
    const std::size_t from = line.pos;
    if (!counts || !ReadCallPattern(line, &pattern)) {
        return nullptr;
    }
    // The key covers the words of the pattern alone, without the count before it or the frames
    // after it, so "call A 7" and "calls 3 A 7" get the same one. It is written only on success.
    key->clear();
    // The leading mark keeps a quoted "7" apart from a bare 7, and the closing zero byte keeps the
    // words 1 23 apart from 12 3.
    for (std::size_t i = from; i < line.pos; ++i) {
        *key += (line.words[i].quoted ? "\"" : "'") + line.words[i].text + '\0';
    }
    // The pattern is captured by value because the tally outlives this function.
    return std::make_unique<CallTally>(
        pattern.native, [pattern](const CallRecord& record) { return pattern.Matches(record); }, perRun);
}

} // namespace sim
