#pragma once

#include <QRectF>
#include <QString>
#include <QStringList>

#include <ostream>

// Texts, lists of texts and rectangles as readable text in failure
// messages. GoogleTest finds these through the types' own (global) namespace.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << "{";
    for (qsizetype i = 0; i < list.size(); ++i)
        *out << (i ? ", \"" : "\"") << list.at(i).toStdString() << '"';
    *out << "}";
}

inline void PrintTo(const QRectF& rect, std::ostream* out)
{
    *out << "(" << rect.x() << ", " << rect.y() << ", " << rect.width() << " x " << rect.height() << ")";
}
