#include "app/base/SNAnalytics.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Guarded.h"
#include "platform/foundation/StoredValues.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Telemetry.h"

namespace app {

namespace {

platform::UserDefaults& store()
{
    return platform::UserDefaults::standardUserDefaults();
}

void writeAndSynchronize(const QVariant& value, const QString& key)
{
    store().setObject(value, key);
    store().synchronize();
}

platform::Guarded<SNAnalytics::Tracker>& tracker()
{
    static platform::Guarded<SNAnalytics::Tracker> current;
    return current;
}

} // namespace

// ---- SNAnalytics ----

SNAnalytics::SNAnalytics(const QString& key) : m_key(key) {}

SNAnalytics& SNAnalytics::defaultAnalytics()
{
    static SNAnalytics instance(QStringLiteral("SNAnalytics"));
    return instance;
}

void SNAnalytics::trackEvent(const QString& event, const QVariantMap& properties)
{
    const Tracker track = tracker().copy();
    if (track)
        track(event, properties);
    else
        platform::Telemetry::shared().trackEvent(event, properties);
}

void SNAnalytics::setTracker(Tracker replacement)
{
    tracker().with([&](Tracker& current) { current = std::move(replacement); });
}

void SNAnalytics::setEnableRecordAnalytics(bool enable)
{
    writeAndSynchronize(enable, kEnableRecordAnalyticsKey);
}

bool SNAnalytics::enableRecordAnalytics()
{
    return store().boolForKey(kEnableRecordAnalyticsKey);
}

void SNAnalytics::setIsNewUser(bool isNew)
{
    store().setBool(isNew, kIsNewUserKey);
    store().setObject(currentVersion(), kAppVersionKey);
    store().synchronize();
}

bool SNAnalytics::isNewUser()
{
    return store().boolForKey(kIsNewUserKey);
}

bool SNAnalytics::isNewUserForCurrentVersion()
{
    return isNewUser() && store().stringForKey(kAppVersionKey) == currentVersion();
}

void SNAnalytics::startNewUserEvents()
{
    if (!enableRecordAnalytics() || !isNewUserForCurrentVersion())
        return;
    SNAnalyticsScreenRecord::defaultAnalytics().startEvent();
    SNAnalyticsCameraRecord::defaultAnalytics().startEvent();
    SNAnalyticsiOSRecord::defaultAnalytics().startEvent();
    SNAnalyticsAudioRecord::defaultAnalytics().startEvent();
    SNAnalyticsEdit::defaultAnalytics().startEvent();
}

QString SNAnalytics::currentVersion()
{
    const platform::Bundle& bundle = platform::Bundle::mainBundle();
    const QString version = bundle.shortVersionString();
    return version.isEmpty() ? bundle.bundleVersion() : version;
}

void SNAnalytics::setLatestEvent(const QString& className)
{
    writeAndSynchronize(className, kLatestEventKey);
}

void SNAnalytics::finishedLatestEvent()
{
    const QString latest = store().stringForKey(kLatestEventKey);
    if (latest == QLatin1String("SNAnalyticsScreenRecord"))
        SNAnalyticsScreenRecord::defaultAnalytics().finishedEvent();
    else if (latest == QLatin1String("SNAnalyticsiOSRecord"))
        SNAnalyticsiOSRecord::defaultAnalytics().finishedEvent();
    else if (latest == QLatin1String("SNAnalyticsAudioRecord"))
        SNAnalyticsAudioRecord::defaultAnalytics().finishedEvent();
    else if (latest == QLatin1String("SNAnalyticsCameraRecord"))
        SNAnalyticsCameraRecord::defaultAnalytics().finishedEvent();
}

QVariantMap SNAnalytics::info() const
{
    const QVariant stored = store().objectForKey(m_key);
    if (stored.metaType().id() == QMetaType::QVariantMap)
        return stored.toMap();
    writeAndSynchronize(QVariantMap(), m_key);
    return {};
}

void SNAnalytics::setInfo(const QVariantMap& info)
{
    writeAndSynchronize(info, m_key);
}

void SNAnalytics::startEvent()
{
    if (!enableRecordAnalytics())
        return;
    QVariantMap record = info();
    record.insert(kStartEventKey, true);
    setInfo(record);
}

bool SNAnalytics::isValid() const
{
    return enableRecordAnalytics() && isNewUserForCurrentVersion();
}

void SNAnalytics::setValue(const QVariant& value, const QString& key)
{
    if (key.isEmpty() || !isValid())
        return;
    QVariantMap record = info();
    if (value.isValid())
        record.insert(key, value);
    else
        record.remove(key);
    setInfo(record);
}

QVariant SNAnalytics::valueForKey(const QString& key) const
{
    return info().value(key);
}

void SNAnalytics::finishedEvent()
{
    cancelEvent();
    setEnableRecordAnalytics(false);
}

void SNAnalytics::cancelEvent()
{
    writeAndSynchronize(QVariant(), m_key);
}

// ---- recording funnels ----

SNAnalyticsRecording::SNAnalyticsRecording(const QString& key, const QString& eventName)
    : SNAnalytics(key), m_eventName(eventName)
{}

void SNAnalyticsRecording::startRecord()
{
    setValue(true, kStartRecordKey);
}

void SNAnalyticsRecording::startPlay()
{
    setValue(true, kStartPlayKey);
    setLatestEvent(key());
}

void SNAnalyticsRecording::finishedEvent()
{
    if (!isValid())
        return;
    trackEvent(m_eventName);
    SNAnalyticsEdit::defaultAnalytics().finishedRecord(m_eventName);
    SNAnalytics::finishedEvent();
}

SNAnalyticsScreenRecord::SNAnalyticsScreenRecord()
    : SNAnalyticsRecording(QStringLiteral("SNAnalyticsScreenRecord"), QStringLiteral("RecScr"))
{}

SNAnalyticsScreenRecord& SNAnalyticsScreenRecord::defaultAnalytics()
{
    static SNAnalyticsScreenRecord instance;
    return instance;
}

SNAnalyticsAudioRecord::SNAnalyticsAudioRecord()
    : SNAnalyticsRecording(QStringLiteral("SNAnalyticsAudioRecord"), QStringLiteral("RecAud"))
{}

SNAnalyticsAudioRecord& SNAnalyticsAudioRecord::defaultAnalytics()
{
    static SNAnalyticsAudioRecord instance;
    return instance;
}

SNAnalyticsCameraRecord::SNAnalyticsCameraRecord()
    : SNAnalyticsRecording(QStringLiteral("SNAnalyticsCameraRecord"), QStringLiteral("RecCam"))
{}

SNAnalyticsCameraRecord& SNAnalyticsCameraRecord::defaultAnalytics()
{
    static SNAnalyticsCameraRecord instance;
    return instance;
}

SNAnalyticsiOSRecord::SNAnalyticsiOSRecord()
    : SNAnalyticsRecording(QStringLiteral("SNAnalyticsiOSRecord"), QStringLiteral("ReciOS"))
{}

SNAnalyticsiOSRecord& SNAnalyticsiOSRecord::defaultAnalytics()
{
    static SNAnalyticsiOSRecord instance;
    return instance;
}

// ---- editing funnel ----

SNAnalyticsEdit::SNAnalyticsEdit() : SNAnalytics(QStringLiteral("SNAnalyticsEdit")) {}

SNAnalyticsEdit& SNAnalyticsEdit::defaultAnalytics()
{
    static SNAnalyticsEdit instance;
    return instance;
}

void SNAnalyticsEdit::startEvent()
{
    SNAnalytics::startEvent();
    QVariantMap record = info();
    record.insert(kStartOnEditKey, true);
    setInfo(record);
}

bool SNAnalyticsEdit::isValid() const
{
    return platform::storedBool(info().value(kStartOnEditKey)) && isNewUserForCurrentVersion();
}

void SNAnalyticsEdit::finishedRecord(const QString& eventName)
{
    setValue(eventName, kFinishedRecordNameKey);
    setValue(true, kFinishedRecordKey);
}

void SNAnalyticsEdit::finishedEvent()
{
    const QString recording = info().value(kFinishedRecordNameKey).toString();
    if (!isValid() || recording.isEmpty())
        return;
    trackEvent(QStringLiteral("OnEdit"), {{QStringLiteral("type"), recording}});
    QVariantMap record = info();
    record.insert(kStartOnEditKey, false);
    setInfo(record);
    SNAnalytics::finishedEvent();
}

bool SNAnalyticsEdit::didFinished()
{
    if (!isNewUserForCurrentVersion())
        return false;
    return !defaultAnalytics().isValid();
}

bool SNAnalyticsEdit::didFinishedRecord()
{
    if (didFinished() || !isNewUserForCurrentVersion())
        return true;
    return defaultAnalytics().info().contains(kFinishedRecordNameKey);
}

} // namespace app
