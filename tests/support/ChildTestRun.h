#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <iostream>

#include <optional>

namespace vdtest {

// A second run of this test program that runs one test, the child, which
// does what its parent orders through an environment variable and reports
// on its standard output in lines "child: <report> <tab-separated
// key=value fields>" (reportToParent). The child inherits the parent's
// environment, so it works in the parent's temporary home, with
// `extraEnvironment` added (QT_SCALE_FACTOR, for one). The child test skips
// itself when the variable is not set.
class ChildTestRun
{
public:
    ChildTestRun(const QString& childTest, const char* orderVariable, const QString& order,
                 const QMap<QString, QString>& extraEnvironment = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(orderVariable), order);
        for (auto variable = extraEnvironment.begin(); variable != extraEnvironment.end(); ++variable)
            environment.insert(variable.key(), variable.value());
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--gtest_filter=") + childTest});
    }
    ~ChildTestRun() { kill(); }

    // In the child: one report line for the parent.
    static void reportToParent(const QString& report, const QStringList& fields)
    {
        std::cout << "child: " << report.toStdString() << ' ' << fields.join(QLatin1Char('\t')).toStdString()
                  << std::endl;
    }

    // The fields of the child's next report named `report`; none when the
    // child ends or `timeoutMs` passes first.
    std::optional<QMap<QString, QString>> waitForReport(const QString& report, int timeoutMs)
    {
        const QString prefix = QStringLiteral("child: ") + report + QLatin1Char(' ');
        const QDeadlineTimer deadline(timeoutMs);
        while (true) {
            while (m_process.canReadLine()) {
                const QString line =
                    QString::fromLocal8Bit(m_process.readLine()).trimmed() + QLatin1Char(' ');
                m_output += line + QLatin1Char('\n');
                if (!line.startsWith(prefix))
                    continue;
                QMap<QString, QString> fields;
                for (const QString& field : line.mid(prefix.size()).trimmed().split(QLatin1Char('\t'))) {
                    const qsizetype equals = field.indexOf(QLatin1Char('='));
                    fields.insert(field.left(equals), field.mid(equals + 1));
                }
                return fields;
            }
            if (m_process.state() == QProcess::NotRunning ||
                !m_process.waitForReadyRead(int(deadline.remainingTime()))) {
                m_output += QString::fromLocal8Bit(m_process.readAll());
                return std::nullopt;
            }
        }
    }

    // Asks the child to end (SIGTERM), as the system does at log-out.
    void terminate() { m_process.terminate(); }
    // False when the child still runs after `timeoutMs`.
    bool waitForExit(int timeoutMs) { return m_process.waitForFinished(timeoutMs); }

    // Ends the child at once (SIGKILL), as a crash would.
    void kill()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished();
    }

    // What the child wrote so far, for failure messages.
    std::string output() const { return m_output.toStdString(); }

private:
    QProcess m_process;
    QString m_output;
};

} // namespace vdtest
