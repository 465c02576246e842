/*
 * Turns a recorded run into xz-compressed text and back, and finds the first point where two runs
 * part. Encode writes a magic line, a header with counts, the frame bodies, the order in which
 * frames use them and the ending; Decode reads these sections in the same order from one stream,
 * so a change of layout has to be made on both sides. ReadLock puts file reading in front of
 * Decode, while WriteFile stores whatever bytes it is given. FirstDifference compares two runs
 * frame by frame, then by ending, and fills the Difference that Describe words as a message.
 */
#include "sim/lock/lock_file.h"

#include <lzma.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace lock {

namespace {

constexpr const char* kMagic = "velmarin-lock 1";
constexpr std::size_t kOrderPerLine = 32;

bool Compress(const std::string& text, std::string* out) {
    // Sized for the worst case, since text that does not compress comes out slightly larger than
    // it went in; the resize below cuts the buffer to the bytes really written.
    std::string buffer(lzma_stream_buffer_bound(text.size()), '\0');
    std::size_t size = 0;
    const lzma_ret status = lzma_easy_buffer_encode(
        9 | LZMA_PRESET_EXTREME, LZMA_CHECK_CRC64, nullptr, reinterpret_cast<const uint8_t*>(text.data()),
        text.size(), reinterpret_cast<uint8_t*>(buffer.data()), &size, buffer.size());
    buffer.resize(size);
    *out = std::move(buffer);
    return status == LZMA_OK;
}

bool Decompress(const std::string& bytes, std::string* out) {
    lzma_stream stream = LZMA_STREAM_INIT;
    // UINT64_MAX lifts the decoder's memory limit. With no flags set it stops at the end of the
    // first xz stream and does not look at bytes after it.
    if (lzma_stream_decoder(&stream, UINT64_MAX, 0) != LZMA_OK) {
        return false;
    }
    stream.next_in = reinterpret_cast<const uint8_t*>(bytes.data());
    stream.avail_in = bytes.size();
    std::string text;
    char chunk[1 << 16];
    lzma_ret status = LZMA_OK;
    while (status == LZMA_OK) {
        stream.next_out = reinterpret_cast<uint8_t*>(chunk);
        stream.avail_out = sizeof chunk;
        // All the input is handed over at once, hence LZMA_FINISH from the first call. Each pass
        // empties one chunk; input that is cut short ends the loop with an error status once the
        // decoder can make no more progress.
        status = lzma_code(&stream, LZMA_FINISH);
        text.append(chunk, sizeof chunk - stream.avail_out);
    }
    lzma_end(&stream);
    *out = std::move(text);
    // Only a stream decoded to its very end counts. On failure *out still receives the text
    // decoded so far.
    return status == LZMA_STREAM_END;
}

// A whole decimal number of at most 18 digits.
bool Number(const std::string& text, int64_t* value) {
    // Eighteen digits stay below the int64_t maximum of 19 digits, so strtoll cannot overflow.
    // Signs and spaces are refused too, as is the empty text left by a word such as "3*".
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    *value = std::strtoll(text.c_str(), nullptr, 10);
    return true;
}

// Reads "WORD N" from the line.
bool Counted(const std::string& line, const char* word, int64_t* count) {
    std::istringstream in(line);
    std::string first;
    return (in >> first >> *count) && first == word && *count >= 0;
}

// Reads BODIES frame bodies ("body N" and its N lines) into run->bodies; "" or
// what is wrong.
std::string ReadBodies(std::istream& in, int64_t bodies, RecordedRun* run) {
    std::string line;
    for (int64_t b = 0; b < bodies; ++b) {
        int64_t lines = 0;
        if (!std::getline(in, line) || !Counted(line, "body", &lines)) {
            return "body " + std::to_string(b) + " has no line count";
        }
        std::string body;
        // Input that ends inside a body only stops this loop; the missing "body" or "order" line
        // after it is what gets reported.
        for (int64_t l = 0; l < lines && std::getline(in, line); ++l) {
            body += line + "\n";
        }
        run->bodies.push_back(body);
    }
    return "";
}

// Reads the order of frames ("order", then bodies by number, "N*COUNT" for a
// run of one) into run->frames, up to the line after it ("ending N"), left in
// *line; "" or what is wrong.
std::string ReadOrder(std::istream& in, int64_t bodies, RecordedRun* run, std::string* line) {
    if (!std::getline(in, *line) || *line != "order") {
        return "no order of frames";
    }
    // If the input ends without an "ending" line the loop just stops, and Decode refuses what is
    // left in *line.
    while (std::getline(in, *line) && line->compare(0, 7, "ending ") != 0) {
        std::istringstream words(*line);
        for (std::string word; words >> word;) {
            const std::size_t star = word.find('*');
            int64_t body = -1;
            int64_t count = 1;
            // Without a star, substr(0, npos) takes the whole word and count stays 1. The check
            // against bodies ensures that each index stored in frames names a body that was read.
            if (!Number(word.substr(0, star), &body) ||
                (star != std::string::npos && !Number(word.substr(star + 1), &count)) || body >= bodies ||
                count < 1) {
                return "frame order names body " + word;
            }
            run->frames.insert(run->frames.end(), static_cast<std::size_t>(count),
                               static_cast<int32_t>(body));
        }
    }
    return "";
}

} // namespace

std::string Encode(const std::string& session, const RecordedRun& run) {
    std::string text = std::string(kMagic) + "\nsession " + session + "\nframes " +
                       std::to_string(run.frameCount()) + "\nbodies " + std::to_string(run.bodies.size()) +
                       "\n";
    for (const std::string& body : run.bodies) {
        // The body goes in as it stands, so its last line must end in a newline, or the next
        // heading would join it.
        text += "body " + std::to_string(BodyLines(body).size()) + "\n" + body;
    }
    // Frames as body indices, a run of the same body as INDEX*COUNT.
    text += "order\n";
    std::size_t onLine = 0;
    for (std::size_t i = 0; i < run.frames.size();) {
        std::size_t same = 1;
        // Measures the run of equal indices starting at i: frames 0 0 0 1 become "0*3 1".
        while (i + same < run.frames.size() && run.frames[i + same] == run.frames[i]) {
            ++same;
        }
        text += std::to_string(run.frames[i]) + (same > 1 ? "*" + std::to_string(same) : "");
        // Counts words, not frames, so "0*500" takes one place of the 32. The space or blank line
        // this can leave before "ending" is harmless, as ReadOrder splits on whitespace.
        text += ++onLine % kOrderPerLine == 0 ? "\n" : " ";
        i += same;
    }
    text += "\nending " + std::to_string(run.ending.size()) + "\n";
    for (const std::string& line : run.ending) {
        text += line + "\n";
    }
    std::string bytes;
    Compress(text, &bytes);
    return bytes;
}

std::optional<RecordedRun> Decode(const std::string& bytes, std::string* error) {
    std::string text;
    if (!Decompress(bytes, &text)) {
        *error = "not an xz stream";
        return std::nullopt;
    }
    std::istringstream in(text);
    std::string line;
    auto bad = [&](const std::string& what) {
        *error = what;
        return std::nullopt;
    };
    if (!std::getline(in, line) || line != kMagic) {
        return bad("no \"" + std::string(kMagic) + "\" line at the top");
    }
    int64_t frames = 0;
    int64_t bodies = 0;
    // The session name is skipped, not compared with anything.
    std::getline(in, line); // session NAME
    if (!std::getline(in, line) || !Counted(line, "frames", &frames) || !std::getline(in, line) ||
        !Counted(line, "bodies", &bodies)) {
        return bad("no frame or body count");
    }
    RecordedRun run;
    std::string problem = ReadBodies(in, bodies, &run);
    if (problem.empty()) {
        problem = ReadOrder(in, bodies, &run, &line);
    }
    if (!problem.empty()) {
        return bad(problem);
    }
    int64_t endings = 0;
    // Here line still holds the "ending N" line at which ReadOrder stopped.
    if (!Counted(line, "ending", &endings)) {
        return bad("no ending");
    }
    for (int64_t e = 0; e < endings && std::getline(in, line); ++e) {
        run.ending.push_back(line);
    }
    // The frame count in the header is checked against the order after its repeats are expanded,
    // so a lost order line is noticed even when the rest parses.
    if (static_cast<int64_t>(run.frames.size()) != frames ||
        static_cast<int64_t>(run.ending.size()) != endings) {
        return bad("the frames or the ending are cut short");
    }
    return run;
}

bool ReadLock(const std::filesystem::path& path, RecordedRun* run, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot read " + path.string();
        return false;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // Decode knows no file name, so the path is put in front of its reason below; *run is left
    // untouched on failure.
    std::optional<RecordedRun> decoded = Decode(bytes.str(), error);
    if (!decoded) {
        *error = path.string() + ": " + *error;
        return false;
    }
    *run = std::move(*decoded);
    return true;
}

bool WriteFile(const std::filesystem::path& path, const std::string& bytes, std::string* error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // Closing flushes the buffer, so the test below also catches a write that fails only then, as
    // on a full disk, besides a failed open.
    out.close();
    if (!out) {
        *error = "cannot write " + path.string();
        return false;
    }
    return true;
}

std::string Difference::Describe() const {
    // Frame numbers start at 1, which leaves 0 to mean that the endings differ.
    if (frame == 0) {
        return "the run ends otherwise: expected \"" + expected + "\", got \"" + got + "\"";
    }
    auto shown = [](const std::string& text) {
        if (text.compare(0, 2, "c ") == 0) {
            return text.substr(2);
        }
        if (text.compare(0, 2, "s ") == 0) {
            return "story line \"" + text.substr(2) + "\"";
        }
        return text;
    };
    const std::string where =
        call > 0 ? "call " + std::to_string(call) : "story line " + std::to_string(line - calls);
    return "frame " + std::to_string(frame) + ", " + where + ":\n  expected " + shown(expected) +
           "\n  got      " + shown(got);
}

std::optional<Difference> FirstDifference(const RecordedRun& expected, const RecordedRun& got) {
    const int frames = std::max(expected.frameCount(), got.frameCount());
    for (int frame = 1; frame <= frames; ++frame) {
        const bool inExpected = frame <= expected.frameCount();
        const bool inGot = frame <= got.frameCount();
        // Compares the bodies' contents, not their indices, since two runs may number the same
        // body differently.
        if (inExpected && inGot && expected.Frame(frame) == got.Frame(frame)) {
            continue;
        }
        const std::vector<std::string> a =
            inExpected ? BodyLines(expected.Frame(frame)) : std::vector<std::string>{};
        const std::vector<std::string> b = inGot ? BodyLines(got.Frame(frame)) : std::vector<std::string>{};
        std::size_t i = 0;
        while (i < a.size() && i < b.size() && a[i] == b[i]) {
            ++i;
        }
        Difference difference;
        difference.frame = frame;
        difference.line = static_cast<int>(i) + 1;
        for (std::size_t j = 0; j < i; ++j) {
            difference.calls += a[j].compare(0, 2, "c ") == 0 ? 1 : 0;
        }
        const bool aCall = i < a.size() && a[i].compare(0, 2, "c ") == 0;
        const bool bCall = i < b.size() && b[i].compare(0, 2, "c ") == 0;
        // A call on either side makes this a call difference, numbered one past the calls both
        // runs share. If both lists have run out it is also given as a call; otherwise 0 sends
        // Describe to the story line.
        difference.call = aCall || bCall || (i >= a.size() && i >= b.size()) ? difference.calls + 1 : 0;
        difference.expected = i < a.size() ? a[i]
                              : inExpected ? "(nothing more in this frame)"
                                           : "(no such frame)";
        difference.got = i < b.size() ? b[i] : inGot ? "(nothing more in this frame)" : "(no such frame)";
        return difference;
    }
    const std::size_t endings = std::max(expected.ending.size(), got.ending.size());
    for (std::size_t i = 0; i < endings; ++i) {
        const std::string a = i < expected.ending.size() ? expected.ending[i] : "(nothing)";
        const std::string b = i < got.ending.size() ? got.ending[i] : "(nothing)";
        if (a != b) {
            // The frame is not set here, which is how Describe tells an ending from a frame.
            Difference difference;
            difference.line = static_cast<int>(i) + 1;
            difference.expected = a;
            difference.got = b;
            return difference;
        }
    }
    return std::nullopt;
}

} // namespace lock
