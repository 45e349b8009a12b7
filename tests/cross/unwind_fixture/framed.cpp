// mexFunction, with a frame pointer (an RBP or EBP frame).
#include "fixture.h"

extern "C" __attribute__((visibility("default"))) void mexFunction(int, mxArray *plhs[], int nrhs, const mxArray *[]) {
    FIXTURE_USE_REGISTERS();
    // No inputs: a plain return through every frame; one: mexErrMsgTxt at
    // the deepest; two: a refused allocation there.
    const int depth = fixtureFrameless(1, nrhs);
    if (depth != 4) mexErrMsgTxt("The frames did not return in order.");
    plhs[0] = 0;
}
