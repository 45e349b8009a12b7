// Marks the few functions a host looks up by name in the module.
#ifndef BOXLERP_EXPORT_H
#define BOXLERP_EXPORT_H

#if defined(_WIN32)
#define BOXLERP_EXPORT __declspec(dllexport)
#else
#define BOXLERP_EXPORT __attribute__((visibility("default")))
#endif

#endif
