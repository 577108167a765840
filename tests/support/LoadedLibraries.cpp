/*
 * Reopens each named library with RTLD_NODELETE, so that a later dlclose leaves it mapped.
 */
#include "LoadedLibraries.h"

#include <dlfcn.h>
#include <link.h>

namespace VqTest {

void KeepLoadedLibraries()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            // The main program is listed with an empty name and skipped; RTLD_NOLOAD keeps this
            // from loading anything new.
            if (info->dlpi_name && *info->dlpi_name)
                dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

} // namespace VqTest
