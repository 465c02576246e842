#include "sim/world/text_pool.h"

#include <cstdint>
#include <cstring>
#include <unordered_set>

namespace sim {

const std::string kEmptyPoolEntry;

namespace {

struct Pool {
    std::unordered_set<std::string> texts; // nodes never move: entries stay put
};

// The plug-in passes the same few addresses again and again: the entry last made
// from an address, checked against the address's content before use. Zero at
// start-up, before any constructor runs.
struct Recent {
    const char* address;
    const std::string* entry;
};
constexpr std::size_t kRecent = 512;
Recent recent[kRecent];

Pool& ThePool() {
    static Pool pool;
    return pool;
}

const std::string* Keep(Pool& pool, std::string_view text) {
    if (text.empty()) {
        return &kEmptyPoolEntry;
    }
    auto found = pool.texts.find(std::string(text));
    if (found == pool.texts.end()) {
        found = pool.texts.emplace(text).first;
    }
    return &*found;
}

} // namespace

const std::string* PoolEntry(const char* text) {
    const auto address = reinterpret_cast<uintptr_t>(text);
    Recent& last = recent[(address >> 3) % kRecent];
    if (last.address == text && std::strcmp(text, last.entry->c_str()) == 0) {
        return last.entry;
    }
    last.entry = Keep(ThePool(), text);
    last.address = text;
    return last.entry;
}

const std::string* PoolEntry(std::string_view text) { return Keep(ThePool(), text); }

} // namespace sim
