// The calls of live play, kept for the trace download in a compact form and in
// bounded memory. A menu frame makes some 260 calls; written out as JSON lines
// they come to about 28 kB a frame, 1.7 MB a second at 60 frames, which would
// fill the module's memory within the half hour and cost the frame more than
// the plug-in and the world together. The log stores each call's native and
// argument slots as its record holds them, a text as its entry in the process's
// text pool (about 6.5 kB a menu frame in WebAssembly, 8 kB natively), and
// writes the JSON lines only when asked. It keeps the most recent frames: once the newer half reaches its
// size the older half is given up, whole frames at a time, so what is kept always ends with the latest frame
// and holds at least `halfBytes` of calls.
//
// Each half is a list of chunks of kChunkBytes, never one block that grows: a
// block that doubled copied all it held, and the frame in which the log passed
// 4 MB took several milliseconds. A half given up hands its chunks on, so once
// both halves are full the log allocates nothing more.
#pragma once

#include "sim/trace/trace.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace web {

class CallLog : public sim::CallWatcher {
  public:
    explicit CallLog(std::size_t half = kDefaultHalfBytes) : halfBytes(half) {}
    void See(const sim::CallRecord& record) override;
    // The kept calls as JSON lines, each as the trace writes it.
    std::string Text() const;
    int firstFrame() const; // the earliest frame kept, or -1 when nothing is
    std::size_t bytesKept() const { return older.used + newer.used; }

    static constexpr std::size_t kDefaultHalfBytes = std::size_t{8} << 20;
    static constexpr std::size_t kChunkBytes = std::size_t{64} << 10;

    struct Chunk {
        std::unique_ptr<unsigned char[]> bytes; // kChunkBytes, of which `used` hold records
        std::size_t used = 0;
    };
    // A half's records: its first `inUse` chunks, in order; the chunks after those
    // are spare room.
    struct Half {
        std::vector<Chunk> chunks;
        std::size_t inUse = 0;
        std::size_t used = 0; // bytes of records, all chunks together
        // Room for a record of `bytes`, after the last one.
        unsigned char* Claim(std::size_t bytes) {
            if (inUse != 0 && kChunkBytes - chunks[inUse - 1].used >= bytes) {
                Chunk& chunk = chunks[inUse - 1];
                unsigned char* at = chunk.bytes.get() + chunk.used;
                chunk.used += bytes;
                used += bytes;
                return at;
            }
            return ClaimInNextChunk(bytes);
        }
        unsigned char* ClaimInNextChunk(std::size_t bytes);
        void Clear(); // keeps the chunks as spare room
    };

  private:
    std::size_t halfBytes;
    Half older;
    Half newer;
    int lastFrame = -1;
};

} // namespace web
