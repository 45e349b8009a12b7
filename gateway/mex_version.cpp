// Interface version text, exported only by the build whose host asks for it.
#include "export.h"

static const char *const version = "MATLAB R14 native";

extern "C" BOXLERP_EXPORT const char *mexVersion(void) { return version; }
