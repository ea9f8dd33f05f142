#pragma once

#include <QApplication>

namespace app {

// The application object. An exception that escapes an event handler is
// written as a crash report and the event loop goes on: one failed event must
// not take the user's recording down with it.
//
// Main thread only; one per process.
class ReportExceptionApplication : public QApplication
{
    Q_OBJECT

public:
    ReportExceptionApplication(int& argc, char** argv);
    ~ReportExceptionApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;
    // Hands the failure to the crash-reporting client.
    void reportException(const QString& description);
};

} // namespace app
