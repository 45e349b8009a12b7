#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include "module_loader.h"

bool loadModule(const std::string &path, LoadedModule *module, std::string *error) {
    // Bind everything now: a missing host operation is reported here, not
    // halfway through a case.
    void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        *error = dlerror();
        return false;
    }
    module->mexFunction = (testhost::MexFunction)dlsym(handle, "mexFunction");
    module->mexVersion = (const char *(*)())dlsym(handle, "mexVersion");
    if (!module->mexFunction) {
        *error = path + " does not export mexFunction";
        return false;
    }
    return true;
}

std::string defaultModulePath(const char *argv0) {
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string exe = n > 0 ? std::string(self, (size_t)n) : std::string(argv0);
    const size_t slash = exe.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : exe.substr(0, slash);
    return dir + "/" BOXLERP_MODULE_FILE;
}
