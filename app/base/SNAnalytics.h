#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>

namespace app {

// Usage-event recorders: they follow a user who is new in this version
// through a first funnel - a first recording of one kind that reaches
// playback, then a first visit to the editor - and send one event for each
// completed funnel. Every step leaves a mark in the user store (a record under
// the recorder's class name), so a funnel survives restarts.
//
// Class-level state in the user store: "EnableRecordAnalytics" (the recording
// funnels are open), "IsNewUser" and "AppVersion" (the version in which the
// user was new) and "LatestEvent" (the recorder whose recording last reached
// playback).
//
// Each recorder class has one instance, reached through its own
// defaultAnalytics() (creation is thread-safe). Everything else is main
// thread only.
class SNAnalytics
{
public:
    using Tracker = std::function<void(const QString& event, const QVariantMap& properties)>;

    static inline const QString kEnableRecordAnalyticsKey = QStringLiteral("EnableRecordAnalytics");
    static inline const QString kIsNewUserKey = QStringLiteral("IsNewUser");
    static inline const QString kAppVersionKey = QStringLiteral("AppVersion");
    static inline const QString kLatestEventKey = QStringLiteral("LatestEvent");
    static inline const QString kStartEventKey = QStringLiteral("startEvent");

    static SNAnalytics& defaultAnalytics();
    virtual ~SNAnalytics() = default;
    SNAnalytics(const SNAnalytics&) = delete;
    SNAnalytics& operator=(const SNAnalytics&) = delete;

    // Sends an event to the telemetry client (or to the tracker set below).
    static void trackEvent(const QString& event, const QVariantMap& properties = {});
    // Replaces where events go; an empty tracker restores the telemetry
    // client. For tests.
    static void setTracker(Tracker tracker);

    static void setEnableRecordAnalytics(bool enable);
    static bool enableRecordAnalytics();
    // Also stores the current version as the one the user was new in.
    static void setIsNewUser(bool isNew);
    static bool isNewUser();
    static bool isNewUserForCurrentVersion();
    // At launch: starts the first event of every recorder while usage
    // events are on and the user is new in this version.
    static void startNewUserEvents();
    static QString currentVersion();
    static void setLatestEvent(const QString& className);
    // Finishes the recording recorder named by "LatestEvent"; any other value
    // does nothing.
    static void finishedLatestEvent();

    // The recorder's class name: the key of its record.
    QString key() const { return m_key; }
    // The record, created empty in the store when missing.
    QVariantMap info() const;
    void setInfo(const QVariantMap& info);

    // Marks the funnel as started while the funnels are open.
    virtual void startEvent();
    // The funnels are open and the user is new in this version.
    virtual bool isValid() const;
    // Stores `value` (an invalid QVariant removes the entry) in the record
    // while the recorder is valid; an empty key does nothing.
    void setValue(const QVariant& value, const QString& key);
    QVariant valueForKey(const QString& key) const;
    // Removes the record and closes the recording funnels.
    virtual void finishedEvent();
    // Removes the record.
    void cancelEvent();

protected:
    explicit SNAnalytics(const QString& key);

private:
    QString m_key;
};

// The four recording funnels: a recording starts, reaches playback, and its
// first completion sends the recorder's event.
class SNAnalyticsRecording : public SNAnalytics
{
public:
    static inline const QString kStartRecordKey = QStringLiteral("startRecord");
    static inline const QString kStartPlayKey = QStringLiteral("startPlay");

    QString eventName() const { return m_eventName; }

    void startRecord();
    // Also makes this recorder the latest one, whether or not it is valid.
    void startPlay();
    // While valid: sends the event, tells the editing recorder, and closes
    // every recording funnel.
    void finishedEvent() override;

protected:
    SNAnalyticsRecording(const QString& key, const QString& eventName);

private:
    QString m_eventName;
};

class SNAnalyticsScreenRecord : public SNAnalyticsRecording
{
public:
    static SNAnalyticsScreenRecord& defaultAnalytics();

private:
    SNAnalyticsScreenRecord();
};

class SNAnalyticsAudioRecord : public SNAnalyticsRecording
{
public:
    static SNAnalyticsAudioRecord& defaultAnalytics();

private:
    SNAnalyticsAudioRecord();
};

class SNAnalyticsCameraRecord : public SNAnalyticsRecording
{
public:
    static SNAnalyticsCameraRecord& defaultAnalytics();

private:
    SNAnalyticsCameraRecord();
};

class SNAnalyticsiOSRecord : public SNAnalyticsRecording
{
public:
    static SNAnalyticsiOSRecord& defaultAnalytics();

private:
    SNAnalyticsiOSRecord();
};

// The editing funnel: open once a recording funnel has finished, completed by
// the next opening of the editor. It stays open after the recording funnels
// close.
class SNAnalyticsEdit : public SNAnalytics
{
public:
    static inline const QString kStartOnEditKey = QStringLiteral("Start-OnEdit");
    static inline const QString kFinishedRecordNameKey = QStringLiteral("finishedRecord-Key");
    static inline const QString kFinishedRecordKey = QStringLiteral("finishedRecord");

    static SNAnalyticsEdit& defaultAnalytics();

    void startEvent() override;
    bool isValid() const override;
    // Remembers the event of the recording that finished.
    void finishedRecord(const QString& eventName);
    // While valid and after a recording finished: sends "OnEdit" with the
    // recording's event as "type", then closes the funnel.
    void finishedEvent() override;

    // Whether a user new in this version has completed the editing funnel.
    static bool didFinished();
    // Whether a recording funnel has completed (or the user is not new).
    static bool didFinishedRecord();

private:
    SNAnalyticsEdit();
};

} // namespace app
