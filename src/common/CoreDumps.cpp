/*
 * Sets both soft and hard core limits to zero; the result of the call goes unchecked.
 */
#include "common/CoreDumps.h"

#include <sys/resource.h>

namespace daxo {

void forbidCoreDumps()
{
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
}

} // namespace daxo
