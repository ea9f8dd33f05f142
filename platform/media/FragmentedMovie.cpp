#include "platform/media/FragmentedMovie.h"

#include "platform/foundation/FileReplacement.h"
#include "platform/media/MediaAsset.h"
#include "platform/media/Remuxer.h"

#include <QFile>
#include <QtEndian>

namespace platform::media {

namespace {

Error fragmentedMovieError(const QString& message)
{
    return Error::make(QStringLiteral("FragmentedMovie"), -1, message);
}

// What the top-level boxes of an MPEG-4 family file say about it.
struct MovieLayout
{
    QByteArray brand;          // the major brand of the "ftyp" box
    bool hasIndex = false;     // a "moov" box
    bool hasFragments = false; // "moof" boxes
};

// Walks the boxes from the start; a box cut off at the end still counts (a
// fragment in it is left out when copying), a size that cannot be ends the
// walk.
MovieLayout readLayout(QFile& file)
{
    MovieLayout layout;
    const qint64 size = file.size();
    for (qint64 at = 0; at + 8 <= size && file.seek(at);) {
        const QByteArray header = file.read(16);
        if (header.size() < 8)
            break;
        const QByteArray type = header.mid(4, 4);
        quint64 length = qFromBigEndian<quint32>(header.constData());
        quint64 headerSize = 8;
        if (length == 1 && header.size() == 16) {
            length = qFromBigEndian<quint64>(header.constData() + 8);
            headerSize = 16;
        } else if (length == 0) {
            length = quint64(size - at); // the box runs to the end of the file
        }
        if (length < headerSize)
            break;
        if (type == "ftyp" && header.size() >= 12)
            layout.brand = header.mid(8, 4);
        layout.hasIndex = layout.hasIndex || type == "moov";
        layout.hasFragments = layout.hasFragments || type == "moof";
        at += qint64(std::min<quint64>(length, quint64(size)));
    }
    return layout;
}

ContainerType containerTypeForBrand(const QByteArray& brand)
{
    if (brand == "qt  ")
        return ContainerType::QuickTime;
    if (brand == "M4A ")
        return ContainerType::M4A;
    if (brand.startsWith("M4V"))
        return ContainerType::M4V;
    return ContainerType::MPEG4;
}

} // namespace

std::optional<Error> finishFragmentedMovie(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fragmentedMovieError(QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()));
    const MovieLayout layout = readLayout(file);
    file.close();
    if (!layout.hasIndex)
        return fragmentedMovieError(QStringLiteral("\"%1\" is not a movie with an index").arg(path));
    if (!layout.hasFragments)
        return std::nullopt;

    Error error;
    const auto asset = MediaAsset::open(path, &error);
    if (!asset)
        return error;
    QList<Remuxer::Track> tracks;
    for (const MediaTrackInfo& track : asset->tracks())
        tracks.append({path, track.mediaType, track.streamIndex});
    if (tracks.isEmpty() || asset->duration() <= 0)
        return fragmentedMovieError(QStringLiteral("\"%1\" holds no picture or sound").arg(path));
    const ContainerType type = containerTypeForBrand(layout.brand);
    return writeReplacing(path, [&](const QString& copy) -> std::optional<Error> {
        if (!Remuxer::remux(tracks, copy, type, Remuxer::Options{.keepTimes = true, .fastStart = true},
                            &error))
            return error;
        return std::nullopt;
    });
}

} // namespace platform::media
