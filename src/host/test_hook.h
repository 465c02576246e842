// What the benchmarks, the soak and the handout read of a loaded plug-in on Linux:
// its frame function, its menu objects, its bindings and the script state they
// check, as typed pointers. A renamed function or a global of another type breaks
// the plug-in's build here, where a lookup by name would only fail at run time, or
// not at all. Only the Linux build has VelmarinTestHook (test_hook_linux.cpp): the
// shipped Velmarin.asi exports nothing, and WebAssembly links the plug-in in.
#pragma once

#include "controls/control_bindings.h"
#include "menu/menu_model.h"

#include <cstdint>
#include <type_traits>

struct TestHookFlag {
    const char* name;
    const bool* value;
};

struct TestHook {
    void (*runFrame)(); // one frame's pass, as the script loop makes it
    MainMenu* tabBar;
    MainMenu2* itemList;
    const ControlBindings* controlBindings;
    const int32_t* indicatorCancelTicks;
    const int32_t* notificationHandle;
    const int32_t* notificationTicksLeft;
    const bool* menuOpen;
    const TestHookFlag* flags; // every flag of the script state, by its name
    int32_t flagCount;
};

// The hook crosses a C boundary between two builds of this header.
static_assert(std::is_standard_layout_v<TestHook> && std::is_trivially_copyable_v<TestHook>);
// A flag is read back as its one byte, to see a value other than 0 or 1.
static_assert(sizeof(bool) == 1);

extern "C" const TestHook* VelmarinTestHook();

// The name a loader looks the hook up by, and its type.
constexpr const char* kTestHookName = "VelmarinTestHook";
using TestHookFunction = decltype(&VelmarinTestHook);

// The hook behind the address a loader found under kTestHookName, or nullptr.
inline const TestHook* CallTestHook(void* symbol) {
    return symbol != nullptr ? reinterpret_cast<TestHookFunction>(symbol)() : nullptr;
}
