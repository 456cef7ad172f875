#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace daxo::fuzz {

// A property every input must keep: breaking it is a crash to the fuzzer
// and a failure to the corpus replay.
inline void require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "property broken: %s\n", what);
        std::abort();
    }
}

} // namespace daxo::fuzz
