#include "native_replay.h"

#include "host/host_interface.h"

extern "C" uint64_t ReplayNativeCalls(const NativeCallRecord* calls, size_t count, const uint64_t* slots) {
    uint64_t folded = 0;
    for (size_t i = 0; i < count; ++i) {
        // What the call gate does for each call, with the recorded values.
        nativeInit(calls[i].hash);
        for (uint32_t n = 0; n < calls[i].slotCount; ++n) {
            nativePush64(*slots++);
        }
        folded ^= *nativeCall();
    }
    return folded;
}
