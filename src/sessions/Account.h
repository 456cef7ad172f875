#pragma once

#include <QString>
#include <optional>

namespace daxo {

// Whose work a session or block is: the e-mail address signed in when it was
// recorded, case-folded, so that one address typed in any case is one
// account. Absent: recorded while no account was known.
using Account = std::optional<QString>;

// The account of a signed-in e-mail address; an empty one is no account.
Account accountOf(const std::optional<QString>& email);

} // namespace daxo
