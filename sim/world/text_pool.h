// The texts the plug-in hands to natives (labels, texture and dictionary names,
// notifications), each kept once for the life of the process. Calls, draw lists
// and the story refer to a text by its entry in the pool, so recording a call or
// drawing a label copies and allocates nothing once the text has been seen, and
// two texts are equal exactly when their entries are. The plug-in passes a small
// fixed set of texts, so the pool stays small. A text is taken by its content,
// so a buffer the plug-in rewrites gives the new text. One thread: runs are one
// at a time in a process (sim/host/backend.h).
#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace sim {

// The pool's entry for TEXT: made on first sight, never moved or freed.
const std::string* PoolEntry(const char* text);
const std::string* PoolEntry(std::string_view text);

// The entry of "", which a PooledString holds until it is given a text.
extern const std::string kEmptyPoolEntry;

// A text held by the pool, read as a string_view. Made from any text, which it
// pools, so it can never point into a string that goes away.
class PooledString {
  public:
    PooledString() = default;
    PooledString(const char* text) : entry(PoolEntry(text)) {}
    PooledString(std::string_view text) : entry(PoolEntry(text)) {}
    PooledString(const std::string& text) : entry(PoolEntry(std::string_view(text))) {}
    // An entry PoolEntry gave: no second look-up.
    static PooledString FromEntry(const std::string* entry) {
        PooledString pooled;
        pooled.entry = entry;
        return pooled;
    }

    const std::string* poolEntry() const { return entry; }
    operator std::string_view() const { return *entry; }
    std::string_view str() const { return *entry; }
    const char* c_str() const { return entry->c_str(); }
    std::size_t size() const { return entry->size(); }
    bool empty() const { return entry->empty(); }
    friend bool operator==(const PooledString& a, const PooledString& b) { return a.entry == b.entry; }
    friend bool operator==(const PooledString& a, std::string_view b) { return *a.entry == b; }
    friend bool operator==(const PooledString& a, const char* b) { return *a.entry == b; }
    friend bool operator==(const PooledString& a, const std::string& b) { return *a.entry == b; }
    friend std::ostream& operator<<(std::ostream& out, const PooledString& text) {
        return out << *text.entry;
    }

  private:
    const std::string* entry = &kEmptyPoolEntry;
};

} // namespace sim
