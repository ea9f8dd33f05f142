#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace engine {

// Time texts of the subtitle formats, as other programs write and read them.
// Times are seconds; negative times are written as 0. Thread-safe.

// ASS and SSA: "h:mm:ss.cc", hundredths of a second.
QString assTimeString(double seconds);
// SRT: "hh:mm:ss,mmm"; the milliseconds never reach 1000.
QString srtTimeString(double seconds);
// LRC time tag without brackets: "mm:ss.xx", hundredths.
QString lrcTimeString(double seconds);

// Reads "h:m:s" or "m:s" where the last field may carry a fraction (with a
// point; SRT's comma is replaced by the caller). Each field is read for its
// leading number. Any other number of fields reads as 0.
double subtitleTimeValue(QStringView text);

// Reads the inside of an LRC time tag: "mm:ss", "mm:ss.xx" or "mm:ss:xx"
// (the last field then counts hundredths). No value when the text is not a
// time (a tag such as "ti:Title").
std::optional<double> lrcTimeValue(QStringView text);

} // namespace engine
