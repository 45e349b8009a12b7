// The schedule two doubles per register: the floor of every x86 build.
#include "resize_kernel.h"

bool resizeSse2(const ResizeJob &job) {
#if defined(BOXLERP_HAVE_SSE2)
    Kernel<Sse2Lane>::resize(job);
    return true;
#else
    (void)job;
    return false;
#endif
}
