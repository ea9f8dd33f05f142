#include "app/editor/timeline/MediaFileKinds.h"

#include "engine/model/QVConvertManager.h"

#include <QFileInfo>

namespace app {

QStringList MediaFileKinds::photoExtensions()
{
    return {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("tiff"),
            QStringLiteral("bmp")};
}

QStringList MediaFileKinds::videoExtensions()
{
    return engine::QVConvertManager::deafultManager().supportVideoExtensions();
}

QStringList MediaFileKinds::audioExtensions()
{
    return engine::QVConvertManager::deafultManager().supportAudioExtensions();
}

QStringList MediaFileKinds::extensionsOfKind(Kind kind)
{
    switch (kind) {
    case PhotoKind:
        return photoExtensions();
    case VideoKind:
        return videoExtensions();
    case AudioKind:
        return audioExtensions();
    case NoKind:
        break;
    }
    return {};
}

MediaFileKinds::Kind MediaFileKinds::kindOfDroppedFile(const QString& path)
{
    const QString extension = QFileInfo(path).suffix();
    if (extension.isEmpty())
        return NoKind;
    const QString upper = extension.toUpper();
    const QString lower = extension.toLower();
    // Format names are upper case, extensions lower case: a file written
    // either way is known.
    if (photoExtensions().contains(lower))
        return PhotoKind;
    const engine::QVConvertManager& catalogue = engine::QVConvertManager::deafultManager();
    if (catalogue.videoFormat().contains(upper) || catalogue.supportVideoExtensions().contains(lower))
        return VideoKind;
    if (catalogue.audioFormat().contains(upper) || catalogue.supportAudioExtensions().contains(lower))
        return AudioKind;
    return NoKind;
}

} // namespace app
