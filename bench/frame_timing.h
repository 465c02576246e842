// Two time measures of single frames, beside the benchmark's hot medians: cold
// frames (the caches emptied before each frame, as in the game, where one frame of
// the plug-in runs per game frame) and paired blocks (plug-in and floors timed in
// short blocks, alternated many times in one process, the ratio taken per block).
#pragma once

namespace bench {

// For every state: FRAMES single frames each of the plug-in, the table floor and the
// straight-line floor, each after reading a buffer four times the last-level cache;
// prints the median and the 99th percentile of each. Returns the exit status.
int ColdFrames(int frames);

// For every state: BLOCKS rounds of one short block each of the plug-in and both
// floors, in rotating order; prints the median ratio of the plug-in's block to the
// cheaper floor's and the quartiles of those ratios. Returns the exit status.
int PairedBlocks(int blocks);

} // namespace bench
