/*
 * Trims and case-folds an e-mail into an account; missing or blank addresses give none.
 */
#include "sessions/Account.h"

namespace daxo {

Account accountOf(const std::optional<QString>& email)
{
    if (!email)
        return std::nullopt;
    const QString folded = email->trimmed().toCaseFolded();
    if (folded.isEmpty())
        return std::nullopt;
    return folded;
}

} // namespace daxo
