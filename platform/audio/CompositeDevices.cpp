#include "platform/audio/CompositeDevices.h"

#include "platform/audio/SoundServer.h"

namespace platform::audio {

namespace {

const QString kNullSink = QStringLiteral("module-null-sink");
const QString kCombineSink = QStringLiteral("module-combine-sink");
const QString kLoopback = QStringLiteral("module-loopback");

// The arguments name devices only by server names, which hold no blanks or
// quotes; descriptions travel through modulePropertyList, last, so that
// reading an argument back never meets a description first.
QString sinkArguments(const QString& sinkName, const QString& extra, const QString& description,
                      int sampleRate, int channels)
{
    return QStringLiteral("sink_name=%1 %2rate=%3 channels=%4 sink_properties=%5")
        .arg(sinkName, extra.isEmpty() ? QString() : extra + QLatin1Char(' '))
        .arg(sampleRate)
        .arg(channels)
        .arg(modulePropertyList({{QStringLiteral("device.description"), description}}));
}

QString argumentValue(const QString& argument, const QString& key)
{
    const QString prefix = key + QLatin1Char('=');
    for (const QString& token : argument.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (token.startsWith(prefix))
            return token.mid(prefix.size());
    }
    return {};
}

bool addLoopbacks(const QString& sinkName, const QList<CompositeDevices::Input>& inputs)
{
    bool all = true;
    for (const CompositeDevices::Input& input : inputs) {
        // The ends never follow the default devices, and the delay stays
        // short enough for a voice over a picture.
        QString argument = QStringLiteral("source=%1 sink=%2 source_dont_move=true sink_dont_move=true "
                                          "latency_msec=60")
                               .arg(input.sourceName, sinkName);
        if (!input.followClock)
            argument += QStringLiteral(" adjust_time=0");
        all &= SoundServer::shared().loadModule(kLoopback, argument) != kInvalidIndex;
    }
    return all;
}

} // namespace

uint32_t CompositeDevices::moduleOfSink(const QString& sinkName)
{
    const auto sink = SoundServer::shared().device(false, sinkName);
    return sink ? sink->ownerModule : kInvalidIndex;
}

QList<uint32_t> CompositeDevices::loopbacksInto(const QString& sinkName)
{
    QList<uint32_t> found;
    for (const ModuleInfo& module : SoundServer::shared().modules()) {
        if (module.name == kLoopback && argumentValue(module.argument, QStringLiteral("sink")) == sinkName)
            found.append(module.index);
    }
    return found;
}

QString CompositeDevices::nullSinkModule()
{
    return kNullSink;
}

bool CompositeDevices::createNullSink(const QString& sinkName, const QString& description, int sampleRate,
                                      int channels)
{
    return SoundServer::shared().loadModule(
               kNullSink, sinkArguments(sinkName, {}, description, sampleRate, channels)) != kInvalidIndex;
}

bool CompositeDevices::createMixingSink(const QString& sinkName, const QString& description, int sampleRate,
                                        const QList<Input>& inputs)
{
    if (!createNullSink(sinkName, description, sampleRate))
        return false;
    addLoopbacks(sinkName, inputs);
    return true;
}

bool CompositeDevices::setMixingInputs(const QString& sinkName, const QList<Input>& inputs)
{
    if (moduleOfSink(sinkName) == kInvalidIndex)
        return false;
    for (uint32_t module : loopbacksInto(sinkName))
        SoundServer::shared().unloadModule(module);
    return addLoopbacks(sinkName, inputs);
}

bool CompositeDevices::createCombinedSink(const QString& sinkName, const QString& description, int sampleRate,
                                          const QStringList& sinks)
{
    if (sinks.isEmpty())
        return false;
    const QString slaves = QStringLiteral("slaves=") + sinks.join(QLatin1Char(','));
    const QString argument = sinkArguments(sinkName, slaves, description, sampleRate, 2);
    return SoundServer::shared().loadModule(kCombineSink, argument) != kInvalidIndex;
}

QStringList CompositeDevices::combinedSinks(const QString& sinkName)
{
    const uint32_t owner = moduleOfSink(sinkName);
    for (const ModuleInfo& module : SoundServer::shared().modules()) {
        if (module.index == owner && module.name == kCombineSink)
            return argumentValue(module.argument, QStringLiteral("slaves"))
                .split(QLatin1Char(','), Qt::SkipEmptyParts);
    }
    return {};
}

bool CompositeDevices::setCombinedSinks(const QString& sinkName, const QStringList& sinks)
{
    const auto sink = SoundServer::shared().device(false, sinkName);
    if (!sink || sink->ownerModule == kInvalidIndex)
        return false;
    const int sampleRate = int(sink->sampleRate);
    const QString description = sink->description;
    SoundServer::shared().unloadModule(sink->ownerModule);
    return createCombinedSink(sinkName, description, sampleRate, sinks);
}

bool CompositeDevices::destroy(const QString& sinkName)
{
    const uint32_t owner = moduleOfSink(sinkName);
    if (owner == kInvalidIndex)
        return false;
    for (uint32_t module : loopbacksInto(sinkName))
        SoundServer::shared().unloadModule(module);
    return SoundServer::shared().unloadModule(owner);
}

} // namespace platform::audio
