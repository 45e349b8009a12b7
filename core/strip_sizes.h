// The sizes of the strips for one call, chosen by the schedule
// (schedule.cpp) from the second-level cache the processor reports.
#ifndef BOXLERP_STRIP_SIZES_H
#define BOXLERP_STRIP_SIZES_H

#include <stdint.h>

#include "kernels.h"

// The columns' chunk for this call: 2048 outputs, or longer where the rows
// shrink so much that a strip straddling two chunks would repeat a first
// pass that outweighs it.
int32_t columnChunk(int32_t inRows, int32_t outRows, int32_t outCols);

// job's strip columns, row block and plane batch for a cache of l2Bytes (0:
// not asked), each the given one where that is above 0. The job's sizes
// and its columns' table are set.
void sizeStrips(int32_t stripCols, int32_t rowBlock, int32_t planeBatch, int32_t l2Bytes, ResizeJob *job);

#endif
