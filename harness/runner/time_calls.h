// boxlerp-run --time: times whole calls of the loaded module, so that every
// shipped build (under Wine, through the Mach-O loader) can be measured
// against the Linux module on the same machine.
#ifndef BOXLERP_TIME_CALLS_H
#define BOXLERP_TIME_CALLS_H

#include <string>
#include <vector>

#include "module_loader.h"

// Each shape is ROWSxCOLSxPLANES@SCALE (the scale form) or
// ROWSxCOLSxPLANES@OUTROWSxOUTCOLS (the size form). Prints one line per
// shape: "time SHAPE CALL_MS HOST_MS RUNS WARM_CALL_MS WARM_HOST_MS": the
// median of the whole call and of the host's own share of it (creating,
// filling and destroying a result of that size; roughly, since the rule
// rounds the scale form), first as the host allocates, then with the host
// recycling result blocks (keepDataBlocks), which leaves out the page
// faults that some hosts pay for a fresh block on every call.
// Returns 0, or 2 on a malformed shape or a failed call.
int timeCalls(const LoadedModule &module, const std::vector<std::string> &shapes);

#endif
