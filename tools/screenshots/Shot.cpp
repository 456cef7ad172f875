/*
 * Collects every Shot in a function-local static vector, so the Registration objects in other
 * files can append to it during static initialization whatever order those files run in. shots()
 * hands out the same vector read-only.
 */
#include "Shot.h"

namespace screenshots {

namespace {

std::vector<Shot>& registry()
{
    static std::vector<Shot> all;
    return all;
}

} // namespace

Registration::Registration(Shot shot)
{
    registry().push_back(std::move(shot));
}

const std::vector<Shot>& shots()
{
    return registry();
}

} // namespace screenshots
