#pragma once

#include <QString>

#include <cstdint>

namespace inkpane {

// Time stamps and random numbers for the library's other classes.
class Tools
{
public:
    // The local time as "yyyyMMddHHmmssSSS" (17 digits), never the same text
    // as the one returned before: a call within the same millisecond waits
    // 10 ms and formats again. Keeps its last value without a lock, so it is
    // for the drawing view's thread only.
    static QString dateString();

    // The next value of the C library's rand().
    static int randInteger();

    // `begin` when `end` equals it; otherwise a value from `begin` up to but
    // not including begin + |end - begin|, also where `end` lies below.
    static int32_t randValueBegin(int32_t begin, int32_t end);

    // Compares the UTF-8 bytes of the two texts: negative, 0 or positive.
    static int string(const QString& a, const QString& b);
};

} // namespace inkpane
