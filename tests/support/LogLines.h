#pragma once

#include <QMutex>
#include <QStringList>
#include <QtGlobal>

namespace vdtest {

// Collects the lines logged from any thread while it lives, and passes them
// on to the handler before it. One at a time.
class LogLines
{
public:
    LogLines()
    {
        {
            const QMutexLocker lock(&mutex());
            collected().clear();
        }
        previousHandler() = qInstallMessageHandler(&LogLines::collect);
    }
    ~LogLines() { qInstallMessageHandler(previousHandler()); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    QStringList lines() const
    {
        const QMutexLocker lock(&mutex());
        return collected();
    }

    // The collected lines that contain `text`.
    QStringList containing(const QString& text) const { return lines().filter(text); }

private:
    static void collect(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        {
            const QMutexLocker lock(&mutex());
            collected().append(message);
        }
        if (previousHandler())
            previousHandler()(type, context, message);
    }

    static QMutex& mutex()
    {
        static QMutex shared;
        return shared;
    }
    static QStringList& collected()
    {
        static QStringList shared;
        return shared;
    }
    static QtMessageHandler& previousHandler()
    {
        static QtMessageHandler shared = nullptr;
        return shared;
    }
};

} // namespace vdtest
