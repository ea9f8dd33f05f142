#include "render/utilities/Tools.h"

#include <QDateTime>
#include <QThread>

#include <cstdlib>

namespace inkpane {

QString Tools::dateString()
{
    // The undo manager names its snapshot files by these stamps, so two in a
    // row must differ.
    static qint64 lastStamp = 0;
    const auto format = [] { return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz")); };
    QString text = format();
    while (text.toLongLong() == lastStamp) {
        QThread::msleep(10);
        text = format();
    }
    lastStamp = text.toLongLong();
    return text;
}

int Tools::randInteger()
{
    return std::rand();
}

int32_t Tools::randValueBegin(int32_t begin, int32_t end)
{
    if (begin == end)
        return begin;
    const int64_t span = std::llabs(int64_t(end) - begin);
    return int32_t(begin + std::rand() % span);
}

int Tools::string(const QString& a, const QString& b)
{
    return a.toUtf8().compare(b.toUtf8());
}

} // namespace inkpane
