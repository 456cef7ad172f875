#pragma once

namespace daxo::ui {

// Qt 6.4 answers a screen reader's request for a scroll area's child by
// index without checking it against the children it has now. A child gone
// since the reader counted them (a scroll bar hidden, an onboarding page
// turned) is read past the end of a list, and the application crashes.
// Installed once the application object exists, this gives scroll areas the
// plain widget interface instead: their children are their child widgets,
// and an index out of range finds nothing.
void installScrollAreaAccessibility();

} // namespace daxo::ui
