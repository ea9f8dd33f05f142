#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <optional>

namespace vdtest {

// A second run of this test program that records as its parent asks (the
// test RecordingChild.RecordsAsItsParentAsks) and reports on its standard
// output in lines "child: <report> <tab-separated key=value fields>". The
// order is "<display|window> <extention> <moment> [<file size limit>
// [<what the window shows>]]". It
// inherits the parent's environment, so it records into the parent's
// temporary home and leaves its markers there.
class RecordingChild
{
public:
    static inline const char* kOrderVariable = "VD_RECORDING_CHILD";

    explicit RecordingChild(const QString& order)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kOrderVariable, order);
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--gtest_filter=RecordingChild.RecordsAsItsParentAsks")});
    }
    ~RecordingChild() { kill(); }

    // The fields of the child's next report named `report`; none when the
    // child ends or `timeoutMs` passes first.
    std::optional<QMap<QString, QString>> waitForReport(const QString& report, int timeoutMs)
    {
        const QString prefix = QStringLiteral("child: ") + report + QLatin1Char(' ');
        const QDeadlineTimer deadline(timeoutMs);
        while (true) {
            while (m_process.canReadLine()) {
                const QString line = QString::fromLocal8Bit(m_process.readLine()).trimmed() + QLatin1Char(' ');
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
            if (m_process.state() == QProcess::NotRunning || !m_process.waitForReadyRead(int(deadline.remainingTime()))) {
                m_output += QString::fromLocal8Bit(m_process.readAll());
                return std::nullopt;
            }
        }
    }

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
