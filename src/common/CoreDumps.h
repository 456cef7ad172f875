#pragma once

namespace daxo {

// This process keeps sign-in tokens and recorded window titles in memory: a
// crash writes no core file of it (the core size limit is 0, which the
// desktop's crash collectors honour too). The process stays readable to its
// owner, so its executable can still be told by /proc.
void forbidCoreDumps();

} // namespace daxo
