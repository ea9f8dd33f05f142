#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace platform::audio {

// Devices the program makes on the sound server out of its modules. They live
// on the server, not in this process: they stay when the program quits or
// crashes until something removes them, and are found again by their sink
// name. Every call is a round trip to the server; thread-safe.
class CompositeDevices
{
public:
    // An input of a mixing sink: a source, and whether the loop-back that
    // carries it adapts its rate to the sink's clock (on for sources with a
    // clock of their own, off for the monitor of a sink that already runs on
    // the server's timer).
    struct Input
    {
        QString sourceName;
        bool followClock = true;
    };

    // The server module that makes a null sink, for messages that name what
    // the server refused.
    static QString nullSinkModule();

    // A sink that plays nowhere (a null sink); its monitor carries what is
    // played into it. False when the server refuses.
    static bool createNullSink(const QString& sinkName, const QString& description, int sampleRate,
                               int channels = 2);

    // A null sink fed by one loop-back per input: its monitor hears all
    // inputs mixed. Replacing the inputs keeps the sink (and its index).
    static bool createMixingSink(const QString& sinkName, const QString& description, int sampleRate,
                                 const QList<Input>& inputs);
    static bool setMixingInputs(const QString& sinkName, const QList<Input>& inputs);

    // A sink that plays into every one of `sinks` (a combine sink). Its
    // members cannot change in place: replacing them loads it again under
    // the same name, with a new index.
    static bool createCombinedSink(const QString& sinkName, const QString& description, int sampleRate,
                                   const QStringList& sinks);
    static bool setCombinedSinks(const QString& sinkName, const QStringList& sinks);
    // The members of a combined sink made by this class (empty when none).
    static QStringList combinedSinks(const QString& sinkName);

    // Removes the sink, the loop-backs feeding it, and the module that made it.
    // False when there was no such sink.
    static bool destroy(const QString& sinkName);

private:
    static uint32_t moduleOfSink(const QString& sinkName);
    static QList<uint32_t> loopbacksInto(const QString& sinkName);
};

} // namespace platform::audio
