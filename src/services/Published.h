#pragma once

#include <QObject>

namespace daxo {

// Sets a published field and announces the new value, only when it changed.
template <typename Owner, typename T, typename Signal>
void publish(Owner* owner, T& field, const T& value, Signal changed)
{
    if (field == value)
        return;
    field = value;
    Q_EMIT(owner->*changed)(field);
}

} // namespace daxo
