#include "app/base/MovieHeader.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <limits>

namespace app {

namespace {

// More boxes than any real file has at these two levels; a crafted file of
// millions of empty boxes ends the walk here.
constexpr int kMaxBoxes = 4096;

struct Box
{
    QByteArray type;
    qint64 payloadStart = 0;
    qint64 end = 0;
};

// The box that starts at `at` inside [at, limit), or none when its header
// does not fit or its size leaves the container.
std::optional<Box> readBox(QFile& file, qint64 at, qint64 limit)
{
    if (limit - at < 8 || !file.seek(at))
        return std::nullopt;
    const QByteArray head = file.read(8);
    if (head.size() != 8)
        return std::nullopt;
    quint64 size = qFromBigEndian<quint32>(head.constData());
    qint64 headerSize = 8;
    if (size == 1) { // a 64-bit size follows the type
        const QByteArray large = file.read(8);
        if (large.size() != 8)
            return std::nullopt;
        size = qFromBigEndian<quint64>(large.constData());
        headerSize = 16;
    } else if (size == 0) { // the box runs to the end of its container
        size = quint64(limit - at);
    }
    if (size < quint64(headerSize) || size > quint64(limit - at))
        return std::nullopt;
    return Box{head.mid(4, 4), at + headerSize, at + qint64(size)};
}

// The first child of type `type` among the boxes in [from, limit).
std::optional<Box> findBox(QFile& file, qint64 from, qint64 limit, const char* type)
{
    qint64 at = from;
    for (int count = 0; count < kMaxBoxes && at < limit; ++count) {
        const std::optional<Box> box = readBox(file, at, limit);
        if (!box)
            return std::nullopt;
        if (box->type == type)
            return box;
        at = box->end;
    }
    return std::nullopt;
}

} // namespace

std::optional<MovieHeader> MovieHeader::read(const QString& path)
{
    // Only plain files: opening a pipe for reading would wait for a writer.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<Box> moov = findBox(file, 0, file.size(), "moov");
    if (!moov)
        return std::nullopt;
    const std::optional<Box> mvhd = findBox(file, moov->payloadStart, moov->end, "mvhd");
    if (!mvhd || !file.seek(mvhd->payloadStart))
        return std::nullopt;

    // Version 0: version and flags, creation and modification times (32 bits
    // each), time scale, duration (32 bits). Version 1: the times and the
    // duration take 64 bits.
    const QByteArray body = file.read(qMin<qint64>(mvhd->end - mvhd->payloadStart, 32));
    if (body.isEmpty())
        return std::nullopt;
    const char* data = body.constData();
    MovieHeader header;
    if (body.at(0) == 1) {
        if (body.size() < 32)
            return std::nullopt;
        header.timeScale = qFromBigEndian<quint32>(data + 20);
        header.duration = qFromBigEndian<quint64>(data + 24);
    } else if (body.at(0) == 0) {
        if (body.size() < 20)
            return std::nullopt;
        header.timeScale = qFromBigEndian<quint32>(data + 12);
        header.duration = qFromBigEndian<quint32>(data + 16);
    } else {
        return std::nullopt;
    }
    return header;
}

qint64 MovieHeader::wholeSeconds() const
{
    if (timeScale == 0)
        return 0;
    // A 64-bit duration may exceed what a signed count holds.
    return qint64(qMin<quint64>(duration / timeScale, quint64(std::numeric_limits<qint64>::max())));
}

} // namespace app
