#include "app/editor/speech/LongAudioTranscription.h"

#include "app/editor/speech/LongAudioService.h"
#include "app/editor/speech/LongAudioSignature.h"
#include "app/editor/speech/SpeechLogging.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/StoredValues.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

namespace app {

namespace {

const QString kDataKey = QStringLiteral("data");
const QString kOkKey = QStringLiteral("ok");
const QString kFailedKey = QStringLiteral("failed");
const QString kLongAudioErrorNumberKey = QStringLiteral("err_no");
const QString kStatusKey = QStringLiteral("status");
const QString kDescriptionKey = QStringLiteral("desc");

// The failure the service reports in a reply, if any.
std::optional<platform::Error> reportedFailure(const QVariant& reply)
{
    const QVariantMap map = reply.toMap();
    if (platform::storedInteger(map.value(kOkKey)) == 0)
        return std::nullopt;
    return platform::Error{map.value(kFailedKey).toString(),
                           int(platform::storedInteger(map.value(kLongAudioErrorNumberKey))), map};
}

// The reply's "data", which the service sends as JSON text.
QVariant decodedData(const QVariant& reply)
{
    return QJsonDocument::fromJson(reply.toMap().value(kDataKey).toString().toUtf8()).toVariant();
}

platform::Error unreadable(const QString& what)
{
    return platform::Error::make(LongAudioTranscription::kErrorDomain,
                                 LongAudioTranscription::UnreadableReply,
                                 QStringLiteral("The speech service's %1 could not be read").arg(what));
}

double steadySeconds()
{
    static const QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return double(started.nsecsElapsed()) / 1e9;
}

} // namespace

qint64 LongAudioTranscription::sliceCount(qint64 length)
{
    return length <= 0 ? 0 : (length + kSliceSize - 1) / kSliceSize;
}

void LongAudioTranscription::start(const QString& path, SpeechProgress progress, SpeechCompletion completion,
                                   LongAudioPolling polling)
{
    if (!polling.clock)
        polling.clock = steadySeconds;
    std::shared_ptr<LongAudioTranscription> run(
        new LongAudioTranscription(path, std::move(progress), std::move(completion), std::move(polling)));
    run->report(kPrepareStep, 0);
    platform::Dispatch::global()->async([run] { run->prepare(); });
}

LongAudioTranscription::LongAudioTranscription(QString path, SpeechProgress progress,
                                               SpeechCompletion completion, LongAudioPolling polling)
    : m_path(std::move(path)), m_progress(std::move(progress)), m_completion(std::move(completion)),
      m_polling(std::move(polling))
{}

void LongAudioTranscription::prepare()
{
    QFile file(m_path);
    if (file.open(QIODevice::ReadOnly))
        m_audio = file.readAll();
    m_sliceCount = sliceCount(m_audio.size());
    const QVariantMap params{
        {QStringLiteral("file_len"), qint64(m_audio.size())},
        {QStringLiteral("file_name"), QFileInfo(m_path).fileName()},
        {QStringLiteral("slice_num"), m_sliceCount},
        {QStringLiteral("speaker_number"), QStringLiteral("4")},
        {QStringLiteral("has_seperate"), QStringLiteral("true")},
    };
    LongAudioService::prepareWithParams(
        params,
        [self = shared_from_this()](const QVariant& reply, const std::optional<platform::Error>& error) {
            if (self->endedBy(reply, error))
                return;
            self->report(kUploadStep, 0);
            self->m_taskId = reply.toMap().value(kDataKey).toString();
            self->upload(0);
        });
}

void LongAudioTranscription::upload(qint64 slice)
{
    if (slice >= m_sliceCount) {
        merge();
        return;
    }
    const QVariantMap params{
        {LongAudioService::kTaskIdParam, m_taskId},
        {QStringLiteral("slice_id"), LongAudioSignature::sliceIdForIndex(quint64(slice))},
        {LongAudioService::kContentParam, m_audio.mid(slice * kSliceSize, kSliceSize)},
    };
    LongAudioService::uploadWithParams(
        params, [self = shared_from_this(), slice](const QVariant& reply,
                                                   const std::optional<platform::Error>& error) {
            if (self->endedBy(reply, error))
                return;
            self->report(kUploadStep, float(slice) / float(self->m_sliceCount));
            self->upload(slice + 1);
        });
}

void LongAudioTranscription::merge()
{
    report(kMergeStep, 0);
    LongAudioService::mergeWithParams(
        {{LongAudioService::kTaskIdParam, m_taskId}},
        [self = shared_from_this()](const QVariant& reply, const std::optional<platform::Error>& error) {
            if (self->endedBy(reply, error))
                return;
            self->report(kProgressStep, 0);
            self->poll();
        });
}

void LongAudioTranscription::poll()
{
    LongAudioService::updateProgressWithParams(
        {{LongAudioService::kTaskIdParam, m_taskId}},
        [self = shared_from_this()](const QVariant& reply, const std::optional<platform::Error>& error) {
            if (error) {
                self->pollFailed(*error);
                return;
            }
            if (const auto failure = reportedFailure(reply)) {
                self->finish({}, failure);
                return;
            }
            const QVariantMap task = decodedData(reply).toMap();
            if (task.isEmpty()) {
                self->pollFailed(unreadable(QStringLiteral("progress reply")));
                return;
            }
            self->m_failingSince.reset();
            if (platform::storedInteger(task.value(kStatusKey)) == kDoneStatus) {
                self->fetchResult();
                return;
            }
            qCInfo(lcSpeech).noquote()
                << QStringLiteral("RAASR:%1").arg(task.value(kDescriptionKey).toString());
            platform::Dispatch::global()->after(self->m_polling.interval, [self] { self->poll(); });
        });
}

void LongAudioTranscription::pollFailed(const platform::Error& error)
{
    const double now = m_polling.clock();
    if (!m_failingSince)
        m_failingSince = now;
    if (now - *m_failingSince >= m_polling.failureLimit) {
        finish({}, error);
        return;
    }
    platform::Dispatch::global()->after(m_polling.interval, [self = shared_from_this()] { self->poll(); });
}

void LongAudioTranscription::fetchResult()
{
    report(kGetResultStep, 0);
    LongAudioService::getResultWithParams(
        {{LongAudioService::kTaskIdParam, m_taskId}},
        [self = shared_from_this()](const QVariant& reply, const std::optional<platform::Error>& error) {
            if (self->endedBy(reply, error))
                return;
            const QVariant result = decodedData(reply);
            if (!result.isValid()) {
                self->finish({}, unreadable(QStringLiteral("result")));
                return;
            }
            self->finish(result, std::nullopt);
        });
}

bool LongAudioTranscription::endedBy(const QVariant& reply, const std::optional<platform::Error>& error)
{
    const std::optional<platform::Error> failure = error ? error : reportedFailure(reply);
    if (failure)
        finish({}, failure);
    return failure.has_value();
}

void LongAudioTranscription::report(const QString& step, float fraction) const
{
    if (m_progress)
        m_progress(step, fraction);
}

void LongAudioTranscription::finish(const QVariant& result, const std::optional<platform::Error>& error)
{
    if (m_completion)
        m_completion(result, error);
}

} // namespace app
