#include "engine/model/GifFrameDelays.h"

#include <QFile>

namespace engine {

namespace {

// Reads the file's blocks in order; every read is bounds-checked, so a
// damaged file ends the walk instead of reading past the data.
class GifReader
{
public:
    explicit GifReader(const QByteArray& data) : m_data(data) {}

    bool atEnd() const { return m_pos >= m_data.size(); }
    bool has(qsizetype count) const { return m_pos + count <= m_data.size(); }
    int byte() { return has(1) ? quint8(m_data[m_pos++]) : -1; }
    int word()
    {
        if (!has(2))
            return -1;
        const int value = quint8(m_data[m_pos]) | (quint8(m_data[m_pos + 1]) << 8);
        m_pos += 2;
        return value;
    }
    bool skip(qsizetype count)
    {
        if (!has(count))
            return false;
        m_pos += count;
        return true;
    }
    // Skips a chain of data sub-blocks up to its empty terminator.
    bool skipSubBlocks()
    {
        for (;;) {
            const int size = byte();
            if (size < 0)
                return false;
            if (size == 0)
                return true;
            if (!skip(size))
                return false;
        }
    }
    // A colour table follows when bit 7 of the packed field is set.
    bool skipColourTable(int packed) { return !(packed & 0x80) || skip(3 * (1 << ((packed & 0x07) + 1))); }

private:
    const QByteArray& m_data;
    qsizetype m_pos = 0;
};

constexpr int kExtensionIntroducer = 0x21;
constexpr int kImageSeparator = 0x2C;
constexpr int kTrailer = 0x3B;
constexpr int kGraphicControlLabel = 0xF9;

} // namespace

std::optional<QList<GifFrameDelay>> gifFrameDelays(const QByteArray& data)
{
    if (!data.startsWith("GIF87a") && !data.startsWith("GIF89a"))
        return std::nullopt;
    GifReader reader(data);
    reader.skip(6);
    reader.word(); // logical screen width
    reader.word(); // logical screen height
    const int packed = reader.byte();
    reader.skip(2); // background colour index, pixel aspect ratio
    QList<GifFrameDelay> frames;
    if (packed < 0 || !reader.skipColourTable(packed))
        return frames;

    std::optional<GifFrameDelay> pending;
    while (!reader.atEnd()) {
        const int introducer = reader.byte();
        if (introducer == kTrailer || introducer < 0)
            break;
        if (introducer == kExtensionIntroducer) {
            const int label = reader.byte();
            if (label == kGraphicControlLabel) {
                const int size = reader.byte();
                if (size < 4 || !reader.has(size))
                    break;
                reader.byte(); // disposal and flags
                const double delay = reader.word() / 100.0;
                reader.skip(size - 3);
                pending = GifFrameDelay{true, delay, delay <= 0.01 ? 0.1 : delay};
            }
            if (!reader.skipSubBlocks())
                break;
            continue;
        }
        if (introducer != kImageSeparator)
            break;
        if (!reader.skip(8))
            break;
        const int imagePacked = reader.byte();
        if (imagePacked < 0 || !reader.skipColourTable(imagePacked) || reader.byte() < 0)
            break;
        frames << pending.value_or(GifFrameDelay{});
        pending.reset();
        if (!reader.skipSubBlocks())
            break;
    }
    return frames;
}

std::optional<QList<GifFrameDelay>> gifFrameDelaysOfFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return gifFrameDelays(file.readAll());
}

} // namespace engine
