#pragma once

// How this copy of the program was installed.
namespace daxo::installation {

// Installed from the distribution package, which the system's package
// manager keeps up to date; otherwise built or unpacked by hand.
bool fromPackage();

} // namespace daxo::installation
