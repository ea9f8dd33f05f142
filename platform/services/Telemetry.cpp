#include "platform/services/Telemetry.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/UserFolders.h"
#include "platform/services/SecureEndpoint.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QSet>

#include <csignal>
#include <cstring>

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcTelemetry, "vd.services.telemetry")

namespace platform {

namespace {

const QString kReportsFolderName = QStringLiteral("Crash Reports");
const QByteArray kSecretHeader = QByteArrayLiteral("X-App-Secret");

// What the fatal-signal handler needs, prepared beforehand: it may not
// allocate or call into Qt.
struct CrashHandlerState
{
    char folder[4096] = {};
    char header[256] = {};
    bool installed = false;
};
CrashHandlerState g_crash;

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

size_t appendText(char* buffer, size_t used, size_t size, const char* text)
{
    while (*text && used + 1 < size)
        buffer[used++] = *text++;
    buffer[used] = '\0';
    return used;
}

size_t appendNumber(char* buffer, size_t used, size_t size, unsigned long value)
{
    char digits[24];
    int count = 0;
    do {
        digits[count++] = char('0' + value % 10);
        value /= 10;
    } while (value && count < int(sizeof digits));
    while (count > 0 && used + 1 < size)
        buffer[used++] = digits[--count];
    buffer[used] = '\0';
    return used;
}

void writeAll(int fd, const char* text)
{
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t written = ::write(fd, text, left);
        if (written <= 0)
            return;
        text += written;
        left -= size_t(written);
    }
}

void onFatalSignal(int signal)
{
    char path[sizeof g_crash.folder + 64];
    size_t used = appendText(path, 0, sizeof path, g_crash.folder);
    used = appendText(path, used, sizeof path, "/crash-");
    used = appendNumber(path, used, sizeof path, static_cast<unsigned long>(::time(nullptr)));
    used = appendText(path, used, sizeof path, "-");
    used = appendNumber(path, used, sizeof path, static_cast<unsigned long>(::getpid()));
    appendText(path, used, sizeof path, ".txt");

    const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        char line[64];
        size_t n = appendText(line, 0, sizeof line, "signal: ");
        n = appendNumber(line, n, sizeof line, static_cast<unsigned long>(signal));
        appendText(line, n, sizeof line, "\nbacktrace:\n");
        writeAll(fd, g_crash.header);
        writeAll(fd, line);
        void* frames[64];
        ::backtrace_symbols_fd(frames, ::backtrace(frames, 64), fd);
        ::close(fd);
    }
    // Let the default action end the process (and leave a core file).
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void installCrashHandler(const QString& folder)
{
    const QByteArray encoded = QFile::encodeName(folder);
    if (size_t(encoded.size()) >= sizeof g_crash.folder)
        return;
    std::memcpy(g_crash.folder, encoded.constData(), size_t(encoded.size()) + 1);
    const QByteArray header =
        QStringLiteral("%1 %2 (%3) crash report\n")
            .arg(Bundle::mainBundle().displayName(), Bundle::mainBundle().shortVersionString(),
                 Bundle::mainBundle().bundleVersion())
            .toUtf8()
            .left(sizeof g_crash.header - 1);
    std::memcpy(g_crash.header, header.constData(), size_t(header.size()) + 1);
    if (g_crash.installed)
        return;
    g_crash.installed = true;

    // backtrace() loads its unwinder on first use, which must not happen
    // inside the handler.
    void* warmUp[1];
    ::backtrace(warmUp, 1);
    // A stack overflow leaves no stack for the handler: give it its own.
    static char alternateStack[64 * 1024];
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    ::sigaltstack(&stack, nullptr);

    struct sigaction action
    {
    };
    action.sa_handler = onFatalSignal;
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal : kFatalSignals)
        ::sigaction(signal, &action, nullptr);
}

} // namespace

struct Telemetry::State
{
    QString folder;
    int services = 0;
    bool started = false;
    QUrl endpoint;
    QByteArray secret;
    QSet<QString> reportsInFlight;
    // Last, so that replies still in flight go before the state they touch.
    std::unique_ptr<QNetworkAccessManager> network;

    QNetworkAccessManager& manager()
    {
        if (!network)
            network = std::make_unique<QNetworkAccessManager>();
        return *network;
    }

    QNetworkReply* post(const QString& path, const QByteArray& body, const QByteArray& contentType)
    {
        QUrl base = endpoint;
        if (!base.path().endsWith(QLatin1Char('/')))
            base.setPath(base.path() + QLatin1Char('/'));
        QNetworkRequest request(base.resolved(QUrl(path)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
        if (!secret.isEmpty())
            request.setRawHeader(kSecretHeader, secret);
        request.setTransferTimeout(30000);
        return manager().post(request, body);
    }
};

Telemetry& Telemetry::shared()
{
    static Telemetry telemetry(defaultFolder());
    return telemetry;
}

QString Telemetry::defaultFolder()
{
    return QDir(userFolder(UserFolder::Library)).filePath(QStringLiteral("Telemetry"));
}

Telemetry::Telemetry(const QString& folder) : d(std::make_unique<State>())
{
    d->folder = folder;
}

Telemetry::~Telemetry() = default;

QString Telemetry::folder() const
{
    return d->folder;
}

QString Telemetry::eventsFilePath() const
{
    return QDir(d->folder).filePath(QStringLiteral("events.jsonl"));
}

QString Telemetry::crashReportsFolder() const
{
    return QDir(d->folder).filePath(kReportsFolderName);
}

void Telemetry::start(int services)
{
    auto& defaults = UserDefaults::standardUserDefaults();
    const QUrl endpoint(defaults.stringForKey(kEndpointKey));
    d->endpoint = isSecureEndpoint(endpoint) ? endpoint : QUrl();
    if (!endpoint.isEmpty() && d->endpoint.isEmpty())
        qCWarning(lcTelemetry) << "the telemetry endpoint is not an HTTPS address; nothing is sent";
    d->secret = defaults.stringForKey(kAppSecretKey).toUtf8();
    d->services = services;
    d->started = true;
    QDir().mkpath(crashReportsFolder());
    if (services & Crashes) {
        installCrashHandler(crashReportsFolder());
        sendPendingCrashReports();
    }
}

bool Telemetry::isStarted() const
{
    return d->started;
}

QUrl Telemetry::endpoint() const
{
    return d->endpoint;
}

void Telemetry::trackEvent(const QString& name, const QVariantMap& properties)
{
    if (!d->started || !(d->services & Analytics) || name.isEmpty())
        return;
    QJsonObject event{
        {QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
        {QStringLiteral("name"), name},
        {QStringLiteral("properties"), QJsonObject::fromVariantMap(properties)},
    };
    const QByteArray line = QJsonDocument(event).toJson(QJsonDocument::Compact);
    QDir().mkpath(d->folder);
    QFile file(eventsFilePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(line + '\n') != line.size() + 1)
        qCWarning(lcTelemetry) << "could not record an event in" << file.fileName() << file.errorString();
    file.close();

    if (d->endpoint.isEmpty())
        return;
    QNetworkReply* reply = d->post(QStringLiteral("events"), line, "application/json");
    QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}

QString Telemetry::reportException(const QString& description)
{
    if (!d->started || !(d->services & Crashes))
        return {};
    QDir().mkpath(crashReportsFolder());
    const QString path = QDir(crashReportsFolder())
                             .filePath(QStringLiteral("exception-%1-%2.txt")
                                           .arg(QDateTime::currentSecsSinceEpoch())
                                           .arg(QCoreApplication::applicationPid()));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(g_crash.installed ? QByteArray(g_crash.header) : QByteArray("crash report\n"));
    file.write("exception: " + description.toUtf8() + '\n');
    return file.commit() ? path : QString();
}

QStringList Telemetry::pendingCrashReports() const
{
    QDir folder(crashReportsFolder());
    QStringList paths;
    for (const QFileInfo& info :
         folder.entryInfoList({QStringLiteral("*.txt")}, QDir::Files, QDir::Time | QDir::Reversed))
        paths.append(info.absoluteFilePath());
    return paths;
}

bool Telemetry::crashReportConsent()
{
    return UserDefaults::standardUserDefaults().boolForKey(kCrashReportConsentKey);
}

void Telemetry::setCrashReportConsent(bool consent)
{
    auto& defaults = UserDefaults::standardUserDefaults();
    defaults.setBool(consent, kCrashReportConsentKey);
    defaults.synchronize();
}

void Telemetry::sendPendingCrashReports()
{
    if (d->endpoint.isEmpty() || !crashReportConsent())
        return;
    for (const QString& path : pendingCrashReports()) {
        QFile file(path);
        if (d->reportsInFlight.contains(path) || !file.open(QIODevice::ReadOnly))
            continue;
        d->reportsInFlight.insert(path);
        QNetworkReply* reply =
            d->post(QStringLiteral("crashes"), file.readAll(), "text/plain; charset=utf-8");
        QObject::connect(reply, &QNetworkReply::finished, reply, [state = d.get(), reply, path] {
            reply->deleteLater();
            state->reportsInFlight.remove(path);
            if (reply->error() == QNetworkReply::NoError)
                QFile::remove(path);
            else
                qCInfo(lcTelemetry) << "a crash report was not delivered:" << reply->errorString();
        });
    }
}

} // namespace platform
