/*
 * Wraps the raw bytes the fuzzer hands over as a QByteArray for the targets to read.
 */
#pragma once

#include "FuzzCheck.h"

#include <QByteArray>

namespace daxo::fuzz {

inline QByteArray bytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

} // namespace daxo::fuzz
