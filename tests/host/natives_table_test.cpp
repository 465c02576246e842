// Every native is written twice: as the plug-in's wrapper in src/host/natives.h and
// as the stand-in's entry in its table (sim/world/natives.cpp). Each wrapper is
// called here against a host that records what it is handed, and held against the
// table entry of its name: the hash it begins the call with, the kinds of the
// arguments it pushes (from the wrapper's parameter types, pushed in their order),
// and whether it reads a result. The list of wrappers is read from natives.h by
// this folder's CMakeLists.txt.
#include "host/natives.h"
#include "sim/host/forwarding_backend.h"
#include "sim/world/natives.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// What one wrapper handed the host, and what it is made of.
struct Wrapper {
    std::string name;
    std::vector<uint64_t> hashes; // one per nativeInit
    int calls = 0;                // nativeCall
    std::vector<uint64_t> pushed;
    std::vector<uint64_t> arguments; // the slots of its parameters, in their order
    std::string kinds;               // one signature letter per parameter
    bool readsResult = false;        // it returns a value
};

class RecordingHost : public sim::HostBackend {
  public:
    explicit RecordingHost(Wrapper& into) : seen(into) {}
    void ScriptRegister(void*, sim::ScriptFunction) override {}
    void ScriptUnregister(void*) override {}
    void KeyboardHandlerRegister(sim::KeyboardHandler) override {}
    void KeyboardHandlerUnregister(sim::KeyboardHandler) override {}
    void ScriptWait(uint32_t) override {}
    void NativeInit(uint64_t hash) override { seen.hashes.push_back(hash); }
    void NativePush64(uint64_t value) override { seen.pushed.push_back(value); }
    uint64_t* NativeCall() override {
        ++seen.calls;
        return &result;
    }

  private:
    Wrapper& seen;
    uint64_t result = 0;
};

template <typename> constexpr bool kNoKind = false;

// The stand-in's signature letter for a parameter type.
template <typename T> constexpr char KindOf() {
    if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, uint32_t>) {
        return 'i';
    } else if constexpr (std::is_same_v<T, bool>) {
        return 'b';
    } else if constexpr (std::is_same_v<T, float>) {
        return 'f';
    } else if constexpr (std::is_same_v<T, const char*>) {
        return 's';
    } else if constexpr (std::is_same_v<T, int32_t*>) {
        return 'p';
    } else {
        static_assert(kNoKind<T>, "a wrapper parameter of a type no native signature names");
    }
}

// A different value for each position, so that two parameters pushed the other way
// round show; bools alternate.
constexpr const char* kTexts[] = {"a0", "a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9", "a10", "a11"};
int32_t cells[12] = {};

template <typename T> T ArgumentAt(std::size_t k) {
    if constexpr (std::is_same_v<T, bool>) {
        return k % 2 == 0;
    } else if constexpr (std::is_same_v<T, float>) {
        return 0.5f + static_cast<float>(k);
    } else if constexpr (std::is_same_v<T, const char*>) {
        return kTexts[k];
    } else if constexpr (std::is_same_v<T, int32_t*>) {
        return &cells[k];
    } else {
        return static_cast<T>(1000 + k);
    }
}

template <typename... Args, std::size_t... K> std::tuple<Args...> Arguments(std::index_sequence<K...>) {
    return std::tuple<Args...>(ArgumentAt<Args>(K)...);
}

template <typename Result, typename... Args> Wrapper Call(const char* name, Result (*wrapper)(Args...)) {
    Wrapper seen;
    seen.name = name;
    seen.kinds = std::string{KindOf<Args>()...};
    seen.readsResult = !std::is_void_v<Result>;
    const std::tuple<Args...> arguments = Arguments<Args...>(std::index_sequence_for<Args...>{});
    seen.arguments =
        std::apply([](auto... value) { return std::vector<uint64_t>{gate::Slot(value)...}; }, arguments);
    RecordingHost host(seen);
    sim::ScopedBackend installed(host);
    std::apply(wrapper, arguments);
    return seen;
}

std::vector<Wrapper> CallEveryWrapper() {
    return {
#define VELMARIN_WRAPPER(name) Call(#name, &::name),
#include <natives_list.inc> // written into the build tree
#undef VELMARIN_WRAPPER
    };
}

const sim::NativeInfo* TableEntry(const std::string& name) {
    for (const sim::NativeInfo& native : sim::NativeTable()) {
        if (name == native.name) {
            return &native;
        }
    }
    return nullptr;
}

std::string Hex(uint64_t hash) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llX", static_cast<unsigned long long>(hash));
    return text;
}

std::vector<std::string> Hex(const std::vector<uint64_t>& hashes) {
    std::vector<std::string> texts;
    for (uint64_t hash : hashes) {
        texts.push_back(Hex(hash));
    }
    return texts;
}

TEST(NativesTable, EveryWrapperIsListed) {
    // Every gate call of natives.h is in a wrapper the list names.
    EXPECT_EQ(CallEveryWrapper().size(), VELMARIN_GATE_CALLS_IN_NATIVES_H);
}

TEST(NativesTable, EveryWrapperMakesOneCallOfItsParametersInOrder) {
    for (const Wrapper& wrapper : CallEveryWrapper()) {
        SCOPED_TRACE(wrapper.name);
        EXPECT_EQ(wrapper.hashes.size(), 1u);
        EXPECT_EQ(wrapper.calls, 1);
        EXPECT_EQ(wrapper.pushed, wrapper.arguments);
    }
}

TEST(NativesTable, EveryWrapperHasItsNativeInTheStandInsTable) {
    for (const Wrapper& wrapper : CallEveryWrapper()) {
        SCOPED_TRACE(wrapper.name);
        const sim::NativeInfo* native = TableEntry(wrapper.name);
        ASSERT_NE(native, nullptr) << "natives.h has " << wrapper.name << ", the stand-in's table has not";
        EXPECT_EQ(Hex(wrapper.hashes), std::vector<std::string>{Hex(native->hash)});
        EXPECT_EQ(wrapper.kinds, native->signature);
        EXPECT_EQ(wrapper.readsResult, native->recordsResult);
    }
}

TEST(NativesTable, EveryNativeOfTheStandInsTableHasAWrapper) {
    std::set<std::string> wrappers;
    std::set<uint64_t> hashes;
    for (const Wrapper& wrapper : CallEveryWrapper()) {
        wrappers.insert(wrapper.name);
        hashes.insert(wrapper.hashes.begin(), wrapper.hashes.end());
    }
    for (const sim::NativeInfo& native : sim::NativeTable()) {
        EXPECT_EQ(wrappers.count(native.name), 1u)
            << "the stand-in's table has " << native.name << ", natives.h has no wrapper of that name";
        EXPECT_EQ(hashes.count(native.hash), 1u)
            << native.name << " (" << Hex(native.hash) << "): no wrapper begins a call with its hash";
    }
    EXPECT_EQ(sim::NativeTable().size(), wrappers.size());
}

} // namespace
