#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace engine {

// Field readings of ASS/SSA files, lenient as renderers read them: leading
// blanks, an optional sign, the digits that follow; no digits read as 0.
// Thread-safe.

// Saturates at the 32-bit limits.
std::int32_t assInt32Value(QStringView text);

// The value of a header line "Key: value" (the blank after the colon is
// optional, surrounding blanks are dropped) when the line names `key`.
std::optional<QString> assHeaderValue(QStringView line, QStringView key);

} // namespace engine
