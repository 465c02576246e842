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
// from an address, checked against the address's content before use. Two ways to
// a set, the set from the address's low bits: a plug-in's texts lie packed a few
// bytes apart, so neighbours never share a set. Zero at start-up, before any
// constructor runs.
struct Recent {
    const char* address;
    const std::string* entry;
};
constexpr std::size_t kRecentSets = 2048;
Recent recent[kRecentSets][2];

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
    Recent* set = recent[reinterpret_cast<uintptr_t>(text) % kRecentSets];
    if (set[0].address == text && std::strcmp(text, set[0].entry->c_str()) == 0) {
        return set[0].entry;
    }
    if (set[1].address == text && std::strcmp(text, set[1].entry->c_str()) == 0) {
        return set[1].entry;
    }
    set[1] = set[0];
    set[0] = {text, Keep(ThePool(), text)};
    return set[0].entry;
}

const std::string* PoolEntry(std::string_view text) { return Keep(ThePool(), text); }

} // namespace sim
