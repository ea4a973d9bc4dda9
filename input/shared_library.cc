// SPDX-License-Identifier: MIT
#include "input/shared_library.h"

#include <dlfcn.h>

namespace pixtrate {

// RTLD_LAZY: only the functions a picture calls are bound. RTLD_LOCAL: the
// library's symbols are looked up through this handle only, as for a
// library linked in.
SharedLibrary::SharedLibrary(const char* soname)
    : handle_(dlopen(soname, RTLD_LAZY | RTLD_LOCAL)) {}

void* SharedLibrary::Address(const char* name) const {
  return handle_ == nullptr ? nullptr : dlsym(handle_, name);
}

}  // namespace pixtrate
