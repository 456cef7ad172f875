/*
 * Answers with the DAXO_PACKAGE_BUILD value fixed when the program is built.
 */
#include "common/Installation.h"

namespace daxo::installation {

bool fromPackage()
{
    return DAXO_PACKAGE_BUILD;
}

} // namespace daxo::installation
