// The schedule two doubles per NEON register, for 64-bit Arm builds.
#include "resize_kernel.h"

bool resizeNeon(const ResizeJob &job) {
#if defined(BOXLERP_HAVE_NEON)
    Kernel<NeonLane>::resize(job);
    return true;
#else
    (void)job;
    return false;
#endif
}
