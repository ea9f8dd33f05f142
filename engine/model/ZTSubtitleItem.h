#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace engine {

// One timed item of a subtitle document: a main line and an optional second
// line, shown from `start` to `end` seconds. The kinds (ASS, SRT, LRC) derive
// from it. Items are plain values with no link to their document; one caller
// builds or changes an item at a time.
class ZTSubtitleItem
{
public:
    // The end of an item that lasts until the media ends, such as a lyric's
    // last line: 2 to the power 64 seconds. Documents keep it as it is; files
    // get a time in its place (writtenEnd).
    static constexpr double kOpenEnd = 0x1p64;
    // How long an item with an open end lasts in a file when the writer does
    // not know where the media ends.
    static constexpr double kOpenEndSeconds = 5;

    ZTSubtitleItem() = default;
    virtual ~ZTSubtitleItem() = default;

    std::uint64_t layer() const { return m_layer; }
    void setLayer(std::uint64_t layer) { m_layer = layer; }
    double start() const { return m_start; }
    void setStart(double start) { m_start = start; }
    double end() const { return m_end; }
    void setEnd(double end) { m_end = end; }
    // Whether the item lasts until the media ends (an end at or past
    // kOpenEnd, or none at all).
    bool hasOpenEnd() const { return !(m_end < kOpenEnd); }
    // The end a file gets: the item's own, or for an open end what
    // closedEnd gives when the media's end is not known.
    double writtenEnd() const { return hasOpenEnd() ? closedEnd(m_start, std::nullopt) : m_end; }
    // The end written for an open item that starts at `start`: the media's
    // end when it is known and comes later, else kOpenEndSeconds after the
    // start.
    static double closedEnd(double start, std::optional<double> mediaEnd);
    QString text() const { return m_text; }
    void setText(const QString& text) { m_text = text; }
    QString subText() const { return m_subText; }
    void setSubText(const QString& subText) { m_subText = subText; }
    // The embedded subtitle track an item came from; only the player uses it.
    QString track() const { return m_track; }
    void setTrack(const QString& track) { m_track = track; }

    // Takes layer, times and both lines of `other` (the fields every kind
    // shares), as converting a document into another kind does.
    void takeTimingAndText(const ZTSubtitleItem& other);

protected:
    ZTSubtitleItem(const ZTSubtitleItem&) = default;
    ZTSubtitleItem& operator=(const ZTSubtitleItem&) = default;

private:
    std::uint64_t m_layer = 0;
    double m_start = 0;
    double m_end = 0;
    QString m_text;
    QString m_subText;
    QString m_track;
};

using ZTSubtitleItemPtr = std::shared_ptr<ZTSubtitleItem>;

} // namespace engine
