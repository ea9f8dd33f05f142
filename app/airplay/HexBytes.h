#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstddef>
#include <cstdint>

namespace app {

// The receiver's small byte and hex helpers, as its advertisement, GET /info
// and pairing write and read keys and addresses.

// 2n lower-case hex digits for n bytes.
QByteArray hex_encode_lower(QByteArrayView bytes);

// n bytes from the first 2n characters of `text` (a final odd character is
// left over). Each pair is upper-cased and read as two hex digits, the first
// high; a character that is no hex digit counts as 0 rather than failing.
QByteArray hex_decode_pairs(QByteArrayView text);

// Writes the n bytes as lower-case hex pairs joined by ":" (3n - 1
// characters) and a terminating zero into `out`; answers 3n (1 for no
// bytes), or -1 without writing when `size` is 0 or below 3n.
int hex_colon_lower(char* out, std::size_t size, const std::uint8_t* bytes, std::size_t count);

} // namespace app
