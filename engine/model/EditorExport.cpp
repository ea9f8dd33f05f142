#include "engine/model/EditorExport.h"

#include "platform/foundation/GeometryText.h"

#include <QSizeF>

#include <initializer_list>
#include <utility>

namespace engine {

namespace {

using Size = std::pair<int, int>;

QStringList sizeTexts(std::initializer_list<Size> sizes)
{
    QStringList texts;
    for (const auto& [width, height] : sizes)
        texts << platform::stringFromSize(QSizeF(width, height));
    return texts;
}

// Size names of the sharing sites, shared by the device and site lookups.
QStringList siteSizeNames(const QString& name)
{
    if (name == QLatin1String("Vimeo") || name == QLatin1String("Youtube"))
        return {"480P", "720P", "1080P", "4K"};
    if (name == QLatin1String("Bilibili"))
        return {"480P", "720P", "1080P"};
    if (name == QLatin1String("Instagram") || name == QLatin1String("Tiktok"))
        return {"320P", "480P", "720P", "1080P", "4K"};
    if (name == QLatin1String("Facebook"))
        return {"320P", "480P", "720P", "1080P"};
    return {"720P"};
}

} // namespace

QString EditorExport::stringFromSizeType(std::int64_t type)
{
    static const char* const kNames[] = {"Custom", "320P", "480P", "", "720P", "1080P", "", "", "", "4K"};
    const auto index = std::uint64_t(type);
    return index < std::size(kNames) ? QString::fromLatin1(kNames[index]) : QString();
}

QStringList EditorExport::videoQualitySizesWithCodec(const QString& codec, const QString& format)
{
    if (codec == QLatin1String("H263")) {
        if (format == QLatin1String("3GP"))
            return sizeTexts({{128, 96}, {176, 144}});
        return sizeTexts({{128, 96}, {176, 144}, {352, 288}, {704, 576}, {1408, 1152}});
    }
    QStringList names = {"720P", "1080P", "4K"};
    if (format != QLatin1String("SWF") && format != QLatin1String("MPG")) {
        names.insert(0, QStringLiteral("320P"));
        names.insert(1, QStringLiteral("480P"));
    }
    return names;
}

QStringList EditorExport::videoQualitySizeWithDevcieName(const QString& name)
{
    static const QList<std::pair<QString, QStringList>> kDevices = {
        {"iPhone",
         sizeTexts({{320, 240}, {480, 360}, {640, 480}, {720, 480}, {720, 576}, {1280, 720}, {1440, 1080},
                    {1920, 1080}, {3840, 2160}})},
        {"iPad",
         sizeTexts({{320, 240}, {640, 480}, {720, 480}, {720, 576}, {1280, 720}, {1440, 1080}, {1920, 1080},
                    {3840, 2160}, {4096, 2160}})},
        {"iPod", sizeTexts({{320, 240}, {640, 480}})},
        {"Android  Generic",
         sizeTexts({{320, 240}, {480, 360}, {640, 480}, {1280, 720}, {1920, 1080}, {3840, 2160}})},
        {"Samsung  Galaxy S",
         sizeTexts({{320, 240}, {480, 360}, {640, 480}, {720, 480}, {720, 576}, {1280, 720}, {1440, 1080},
                    {1920, 1080}, {3840, 2160}})},
        {"Apple TV 4K",
         sizeTexts({{320, 240}, {480, 360}, {640, 480}, {720, 480}, {720, 576}, {1280, 720}, {1440, 1080},
                    {1920, 1080}, {3840, 2160}, {4096, 2160}})},
        // 970, not 960: the table has always offered it so.
        {"Apple TV", sizeTexts({{640, 480}, {720, 480}, {970, 540}, {1280, 720}, {1920, 1080}})},
        {"LG  1080p", sizeTexts({{320, 240}, {640, 480}, {720, 576}, {1280, 720}, {1440, 1080}, {1920, 1080}})},
        {"LG  4K",
         sizeTexts({{320, 240}, {640, 480}, {720, 576}, {1280, 720}, {1440, 1080}, {1920, 1080}, {3840, 2160}})},
        {"PSP", sizeTexts({{320, 240}, {352, 240}, {480, 272}, {720, 480}, {1280, 720}})},
        {"Xbox One",
         sizeTexts({{320, 240}, {640, 480}, {720, 576}, {1280, 720}, {1440, 1080}, {1920, 1080}, {3840, 2160}})},
        {"Playstation", sizeTexts({{720, 480}, {1280, 720}, {1920, 1080}})},
    };
    for (const auto& [device, sizes] : kDevices) {
        if (device == name)
            return sizes;
    }
    return siteSizeNames(name);
}

QStringList EditorExport::videoQualitySizeWithSharePlatName(const QString& name, const QString& scale)
{
    if (name == QLatin1String("Youtube") && scale == QLatin1String("16:9"))
        return {"720P", "1080P", "4K"};
    return siteSizeNames(name);
}

QStringList EditorExport::propertionFromName(const QString& name)
{
    if (name == QLatin1String("Vimeo"))
        return {"1:1"};
    if (name == QLatin1String("Instagram"))
        return {"9:16", "16:9"};
    if (name == QLatin1String("Facebook"))
        return {"4:3", "16:9", "9:16", "1:1", "21:9"};
    if (name == QLatin1String("Twitter"))
        return {"9:16", "16:9", "1:1"};
    if (name == QLatin1String("Tiktok"))
        return {"9:16"};
    // "Youtube", "Bilibili" and every other site.
    return {"4:3", "16:9"};
}

} // namespace engine
