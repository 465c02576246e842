// The plug-in allocates nothing on the heap once it has started: thousands of
// frames through every state of play, with every allocation function of this
// test binary replaced by one that counts. Only the plug-in's own execution is
// counted (from the host's resuming the script to its next scriptWait, less the
// host's own work inside each native call), because the simulated game allocates
// as it records the calls. Start-up, which opens the settings file, runs before
// the first scriptWait and is not counted.
#include "sim/host/forwarding_backend.h"
#include "sim/scenario/session.h"
#include "tests/support/player.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

bool counting = false; // the plug-in's own code is running
long allocations = 0;  // made while counting

void Count() {
    if (counting) {
        allocations += 1;
    }
}

} // namespace

// malloc and its kin, for allocations in C code and in other libraries. Under
// AddressSanitizer the sanitizer owns them, and only operator new is replaced.
#if !defined(__SANITIZE_ADDRESS__)
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);

void* malloc(std::size_t size) noexcept {
    Count();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
    Count();
    return __libc_calloc(count, size);
}
void* realloc(void* block, std::size_t size) noexcept {
    Count();
    return __libc_realloc(block, size);
}
void* memalign(std::size_t alignment, std::size_t size) noexcept {
    Count();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    Count();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** block, std::size_t alignment, std::size_t size) noexcept {
    Count();
    void* allocated = __libc_memalign(alignment, size);
    if (allocated == nullptr) {
        return ENOMEM;
    }
    *block = allocated;
    return 0;
}
void* valloc(std::size_t size) noexcept {
    Count();
    return __libc_valloc(size);
}
void* pvalloc(std::size_t size) noexcept {
    Count();
    return __libc_pvalloc(size);
}
}
#define VELMARIN_RAW_ALLOCATE(size) __libc_malloc(size)
#define VELMARIN_RAW_ALIGNED_ALLOCATE(alignment, size) __libc_memalign(alignment, size)
#else
#define VELMARIN_RAW_ALLOCATE(size) std::malloc(size)
#define VELMARIN_RAW_ALIGNED_ALLOCATE(alignment, size) std::aligned_alloc(alignment, size)
#endif

namespace {

void* Allocate(std::size_t size) {
    Count();
    void* block = VELMARIN_RAW_ALLOCATE(size == 0 ? 1 : size);
    if (block == nullptr) {
        std::abort(); // no exceptions in a test's allocator
    }
    return block;
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    Count();
    const auto align = static_cast<std::size_t>(alignment);
    void* block = VELMARIN_RAW_ALIGNED_ALLOCATE(align, (size + align - 1) / align * align);
    if (block == nullptr) {
        std::abort();
    }
    return block;
}

} // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) { return AllocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return AllocateAligned(size, alignment);
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }

namespace {

// Turns counting on while the plug-in runs and off while the game does: off from
// the script's scriptWait until the host resumes it, and inside every native call.
class PluginExecution final : public sim::ForwardingBackend {
  public:
    explicit PluginExecution(sim::HostBackend& game) : ForwardingBackend(game) {}
    ~PluginExecution() override { counting = false; }

    void ScriptWait(uint32_t milliseconds) override {
        counting = false;
        next.ScriptWait(milliseconds);
        counting = true; // resumed for the next frame
        resumed += 1;
    }
    void NativeInit(uint64_t hash) override {
        counting = false;
        next.NativeInit(hash);
        counting = true;
    }
    void NativePush64(uint64_t value) override {
        counting = false;
        next.NativePush64(value);
        counting = true;
    }
    uint64_t* NativeCall() override {
        counting = false;
        uint64_t* result = next.NativeCall();
        counting = true;
        return result;
    }

    int resumed = 0; // frames the plug-in ran in, counted, after the first

  private:
    using ForwardingBackend::next;
};

// Each item of a tab worked the way its kind allows; toggles twice, so every
// setting and light ends as it began.
std::string WorkItems(const std::string& kinds) {
    std::string lines;
    for (char kind : kinds) {
        switch (kind) {
        case 't': // toggle
            lines += "tap 73\nrun 3\ntap 73\nrun 3\n";
            break;
        case 'w': // two-way: focus, left, right, back out of the focus
            lines += "tap 73\nrun 2\ntap 85\nrun 10\ntap 74\nrun 10\ntap 80\nrun 2\n";
            break;
        default: // button or placeholder
            lines += "tap 73\nrun 5\n";
        }
        lines += "tap 19\nrun 4\n";
    }
    return lines;
}

// Every state of play, each for many frames, and the moves between them.
std::string TourOfEveryState() {
    std::string s = "vehicle car kind car\nvehicle jet kind plane\nvehicle chopper kind heli\nped bob\n";
    s += "run 200\n";                                             // on foot, never driven
    s += "seat bob car driver\nenter car passenger 0\nrun 200\n"; // a passenger
    s += "unseat bob\nleave\nrun 5\nenter car driver\nrun 300\n"; // standing: banner, brake lights
    s += "set car moving\nrun 300\n";
    // The modifier held: every row tested; then each combo fired, and the held doors.
    s += "hold 99\nrun 300\n";
    for (int control : {85, 74, 74, 80, 80, 244, 244, 19, 19, 68, 68, 76, 76, 79, 3}) {
        s += "tap " + std::to_string(control) + "\nrun 20\n";
    }
    s += "hold 4 5 6\nrun 30\nrelease 4 5 6\nrelease 99\nrun 100\nexpect radio 1\n";
    // A double tap hands the modifier to the game for a while.
    s += "tap 99\nrun 3\ntap 99\nrun 1\nhold 99\nrun 50\nrelease 99\nrun 100\n";
    // Both indicators, a hard turn each way, and the automatic cancel.
    s += "hold 99\ntap 68\nrun 1\ntap 76\nrun 1\nrelease 99\n";
    s += "axis 63 220\nrun 30\naxis 63 127\nrun 5\naxis 64 220\nrun 30\naxis 64 127\nrun 60\n";
    // The menu: fade-in, rest, every tab and every item, and back round to LIGHTS.
    s += player::kOpenMenu + "run 200\n";
    for (const char* kinds : {"ttttttttt", "wwwwwwwwbbt", "wwwwb", "p", "p", "p", "p", "p", "tttttt"}) {
        s += WorkItems(kinds) + "tap 74\nrun 30\n";
    }
    s += "expect drawn text \"Left Indicator\"\n"; // round from SETTINGS to LIGHTS
    s += "tap 85\nrun 30\ntap 27\nrun 10\n";
    s += "hold 99\nrun 50\nrelease 99\n";                           // the modifier while the menu is open
    s += "tap 80\nrun 100\nexpect dictionary \"mphud\" released\n"; // closed: fade-out and release
    s += player::kOpenMenu + "run 5\ntap 80\nrun 60\n";             // closed in the middle of its fade-in
    s += "texture-delay 30\n" + player::kOpenMenu + "run 100\ntap 80\nrun 60\ntexture-delay 0\n";
    // Leaving with the menu open: it closes and fades out on foot.
    s += player::kOpenMenu + "run 40\nleave\nrun 200\nexpect drawn nothing\n";
    // A long exit press (engine off), a short one (engine left running).
    s += "enter car driver\nrun 10\nhold 75\nrun 30\nrelease 75\nleave\nrun 100\n";
    s += "enter car driver\nrun 10\ntap 75\nrun 5\nleave\nrun 100\n";
    // Slow motion on, then out: the time scale goes back.
    s += "enter car driver\nrun 10\nhold 99\ntap 80\nrun 1\nrelease 99\nrun 20\nleave\nrun 50\n";
    // Other vehicles, straight from one driver's seat to the next.
    s += "enter jet driver\nrun 150\nenter chopper driver\nrun 150\nenter car driver\nrun 300\nleave\nrun "
         "100\n";
    // The cargo deck instead of a trunk: kept from breaking off, opened, not loose.
    s += "vehicle deck kind car model 0x15F27762\nenter deck driver\nset deck moving\nrun 10\n";
    s += "hold 99\nrun 1\nhold 4\nrun 5\nrelease 4\nrelease 99\nrun 100\n";
    s += "expect deck door 2 open\nexpect deck door 2 can-break off\nexpect deck door 2 loose off\n";
    // One indicator alone through a hard turn: back at rest, the cancel switches it off.
    s += "hold 99\ntap 68\nrun 1\nrelease 99\nrun 10\nexpect deck indicator left on\n";
    s += "axis 63 220\nrun 30\naxis 63 127\nrun 5\nexpect deck indicator left off\n";
    // A key message between frames.
    s += "key 65\nrun 5\n";
    // The settings tab: manual engine start on and notifications off, then a long
    // exit press: the engine stays off and no notification is posted.
    s += player::kOpenMenu +
         "run 30\nexpect drawn text \"Manual Engine Start\"\n";          // it opens on the tab it showed last
    s += "tap 19\nrun 4\ntap 19\nrun 4\ntap 73\nrun 3\n";                // Manual Engine Start on
    s += "tap 19\nrun 4\ntap 19\nrun 4\ntap 19\nrun 4\ntap 73\nrun 3\n"; // Show Notifections off
    s += "tap 80\nrun 100\nhold 75\nrun 30\nrelease 75\nleave\nrun 100\nexpect feed empty\n";
    s += "enter deck driver\nrun 100\nexpect deck engine off\n";
    // Last, since the plug-in keeps asking for them: dictionaries that never load.
    s += "texture-delay never\n" + player::kOpenMenu + "run 100\ntap 80\nrun 30\nleave\nrun 50\n";
    return s;
}

TEST(NoAllocation, AllocationsAreCountedWhileThePluginRuns) {
    // The counting works: for operator new, and (unless the sanitizer owns malloc)
    // for an allocation made inside another library.
    long expected = 1;
    counting = true;
    const long before = allocations;
    void* block = ::operator new(16);
#if !defined(__SANITIZE_ADDRESS__)
    char* copy = strdup("velmarin");
    expected += 1;
#endif
    counting = false;
    EXPECT_EQ(allocations - before, expected);
    ::operator delete(block);
#if !defined(__SANITIZE_ADDRESS__)
    std::free(copy);
#endif
}

TEST(NoAllocation, NoFrameOfAnyStateAllocates) {
    sim::SessionOptions options;
    options.keepTrace = false; // only the current frame's calls stay
    sim::Session session(options);
    {
        PluginExecution watch(*sim::InstalledBackend());
        sim::ScopedBackend installed(watch);
        allocations = 0;
        session.Execute(TourOfEveryState(), "tour");
        EXPECT_TRUE(session.ok()) << session.error();
        for (const std::string& failure : session.failures()) {
            ADD_FAILURE() << failure;
        }
        EXPECT_EQ(allocations, 0) << "heap allocations made by the plug-in's own code";
        EXPECT_EQ(watch.resumed, session.frame() - 1) << "every frame after the first was counted";
        EXPECT_GT(session.frame(), 4000);
    }
}

} // namespace
