// Interpolation tables as records, one per (output, input) pair: the form
// the straightforward passes read. The walks themselves are in
// table_walk.h.
#include "boxlerp_core.h"
#include "table_alloc.h"
#include "table_walk.h"

namespace {

struct RecordSink {
    InterpInfo *table;
    int32_t n;
    void lerp(int32_t k, int32_t i0, int32_t i1, double w0, double w1) {
        InterpInfo &r = table[n++];
        r.outIndex = k;
        r.inIndex0 = i0;
        r.inIndex1 = i1;
        r.weight0 = w0;
        r.weight1 = w1;
    }
    void piece(int32_t k, int32_t i, double w) {
        InterpInfo &r = table[n++];
        r.outIndex = k;
        r.inIndex0 = i;
        r.weight0 = w;
    }
};

}  // namespace

InterpInfo *interpInfoUp(int32_t inLen, int32_t outLen, int32_t *count) {
    // Requested before any test: the caller frees whatever comes back.
    RecordSink sink = {allocTable(outLen), 0};
    walkLerp(inLen, outLen, sink);
    *count = outLen <= 0 ? outLen : sink.n;
    return sink.table;
}

InterpInfo *interpInfoDn(int32_t inLen, int32_t outLen, int32_t *count) {
    RecordSink sink = {allocTable(areaCapacity(inLen, outLen)), 0};
    walkArea(inLen, outLen, sink);
    *count = sink.n;
    return sink.table;
}
