// mxIsSparse as the host declares it, a bool, may come back from a host
// built by another compiler: the answer in the lowest byte of the return
// register and whatever happened to be there above it. In the dirty-bool
// mode the test host returns exactly that, so a module that reads more
// than the byte reads garbage.
//
// Written without hostapi/mex_api.h, which declares the bool: here the
// function returns a full register so that its upper bits are ours to set.
#include <stdint.h>

struct mxArray_tag;

namespace testhost {
unsigned hostModes();
namespace detail {
bool arrayIsSparse(const mxArray_tag *array);
}  // namespace detail
}  // namespace testhost

extern "C" uintptr_t mxIsSparse(const mxArray_tag *array) {
    const uintptr_t answer = testhost::detail::arrayIsSparse(array) ? 1 : 0;
    const unsigned kModeDirtyBool = 1u;  // testhost::kModeDirtyBool
    if (!(testhost::hostModes() & kModeDirtyBool)) return answer;
    // Every byte above the lowest non-zero, and differing between false and
    // true, so no test of any wider part can pass by chance.
    const uintptr_t garbage = (uintptr_t)0xA5C3E1F05A3C1E00ull ^ (answer ? (uintptr_t)0x0F0F0F0F0F0F0F00ull : 0);
    return garbage | answer;
}
