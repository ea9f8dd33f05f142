#pragma once

#include "app/converter/ConvertDataManager.h"
#include "app/converter/ConvertTask.h"
#include "app/converter/ConvertTranscoder.h"
#include "engine/export/QVConvert.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace app::test {

// A transcoder that does what the test tells it, when it tells it.
class ScriptedTranscoder final : public ConvertTranscoder
{
public:
    explicit ScriptedTranscoder(QString source) : source(std::move(source)) {}

    void fetchInputSourceEncodeInfo(EncodeInfoHandler handler) override
    {
        ++probes;
        probeAnswer = std::move(handler);
    }
    void setMaxConvertTime(float seconds) override { maxConvertTime = seconds; }
    float keyFrameInterval() const override { return interval; }
    void setKeyFrameInterval(float frames) override { interval = frames; }
    void convertFileWithOutputPath(const Output& asked, ProgressHandler progressHandler,
                                   CompletionHandler completionHandler) override
    {
        output = asked;
        progress = std::move(progressHandler);
        completion = std::move(completionHandler);
    }
    QString writingPath() const override
    {
        if (!output)
            return {};
        const QFileInfo target(output->outputPath);
        return target.dir().filePath(QStringLiteral(".writing-") + target.fileName());
    }
    void cancel() override { cancelled = true; }

    // The probe's answer for a 1920x1080 movie at 4321 kbps, with or without
    // sound.
    void answerProbe(bool withSound = true) const
    {
        QVariantMap info{
            {engine::QVConvert::kEncodeInfoDuration, 12.5},
            {engine::QVConvert::kEncodeInfoVideoCodec, QStringLiteral("H264")},
            {engine::QVConvert::kEncodeInfoVideoSize, QSizeF(1920, 1080)},
            {engine::QVConvert::kEncodeInfoFrameRate, 30.0},
            {engine::QVConvert::kEncodeInfoVideoBitRate, qint64(4321)},
        };
        if (withSound) {
            info.insert(engine::QVConvert::kEncodeInfoAudioCodec, QStringLiteral("AAC"));
            info.insert(engine::QVConvert::kEncodeInfoChannels, QStringLiteral("Mono"));
            info.insert(engine::QVConvert::kEncodeInfoSample, qint64(48000));
            info.insert(engine::QVConvert::kEncodeInfoAudioBitRate, qint64(96));
        }
        probeAnswer(info);
    }
    void finish(bool success) const { completion(success, std::nullopt); }

    const QString source;
    int probes = 0;
    EncodeInfoHandler probeAnswer;
    float maxConvertTime = -1;
    float interval = 0;
    std::optional<Output> output;
    ProgressHandler progress;
    CompletionHandler completion;
    bool cancelled = false;
};

// Puts scripted transcoders in place of the engine's while it lives, and
// keeps every one it made.
class ScriptedTranscoders
{
public:
    ScriptedTranscoders()
        : m_previous(ConvertTask::setTranscoderFactory(
              [this](const QString& path,
                     std::optional<platform::Error>* error) -> std::shared_ptr<ConvertTranscoder> {
                  if (unreadable.contains(path)) {
                      if (error)
                          *error = platform::Error{QStringLiteral("test"), 1, {}};
                      return nullptr;
                  }
                  made.push_back(std::make_shared<ScriptedTranscoder>(path));
                  return made.back();
              }))
    {}
    // Lets go of the answers the transcoders kept: a job's probe answer
    // holds the job, which holds its transcoder. The engine's transcoder
    // answers and lets go; a test may leave a probe unanswered.
    ~ScriptedTranscoders()
    {
        ConvertTask::setTranscoderFactory(m_previous);
        for (const std::shared_ptr<ScriptedTranscoder>& transcoder : made)
            transcoder->probeAnswer = nullptr;
    }
    ScriptedTranscoders(const ScriptedTranscoders&) = delete;
    ScriptedTranscoders& operator=(const ScriptedTranscoders&) = delete;

    // The transcoder a job holds now.
    static ScriptedTranscoder& of(const ConvertTaskPtr& task)
    {
        return *std::dynamic_pointer_cast<ScriptedTranscoder>(task->convert());
    }

    std::vector<std::shared_ptr<ScriptedTranscoder>> made;
    QStringList unreadable;

private:
    ConvertTranscoderFactory m_previous;
};

// A clock the test moves on by hand, for the queue's pauses.
class FakeClock
{
public:
    ConvertDataManager::Scheduler scheduler()
    {
        return [this](double seconds, std::function<void()> block) {
            m_pending.emplace(m_now + seconds, std::move(block));
        };
    }

    // Runs, in time order, every block due by `seconds` from now, including
    // those scheduled meanwhile.
    void advance(double seconds)
    {
        const double until = m_now + seconds;
        while (!m_pending.empty() && m_pending.begin()->first <= until + 1e-9) {
            auto next = m_pending.begin();
            m_now = next->first;
            std::function<void()> block = std::move(next->second);
            m_pending.erase(next);
            block();
        }
        m_now = until;
    }
    std::size_t pending() const { return m_pending.size(); }

private:
    double m_now = 0;
    std::multimap<double, std::function<void()>> m_pending;
};

// An empty file that passes for a movie of the converter's.
inline QString sourceFile(const QString& folder, const QString& name)
{
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    return path;
}

} // namespace app::test
