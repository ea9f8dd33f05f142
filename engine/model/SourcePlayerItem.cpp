#include "engine/model/SourcePlayerItem.h"

#include "engine/model/ProbedPlayerItem.h"

#include "platform/foundation/Guarded.h"
#include "platform/media/MediaProbe.h"

namespace engine {

namespace {

platform::Guarded<SourcePlayerItem::Factory>& installedFactory()
{
    static platform::Guarded<SourcePlayerItem::Factory> factory;
    return factory;
}

platform::Guarded<SourcePlayerItem::BaseInfoProvider>& installedBaseInfoProvider()
{
    static platform::Guarded<SourcePlayerItem::BaseInfoProvider> provider;
    return provider;
}

} // namespace

std::shared_ptr<SourcePlayerItem> SourcePlayerItem::itemWithFilePath(const QString& path)
{
    const Factory factory = installedFactory().copy();
    if (factory)
        return factory(path);
    return std::make_shared<ProbedPlayerItem>(path);
}

void SourcePlayerItem::setFactory(Factory factory)
{
    installedFactory().with([&](Factory& held) { held = std::move(factory); });
}

void SourcePlayerItem::setBaseInfoProvider(BaseInfoProvider provider)
{
    installedBaseInfoProvider().with([&](BaseInfoProvider& held) { held = std::move(provider); });
}

QVariantMap SourcePlayerItem::baseInfoWithFilePath(const QString& path)
{
    const BaseInfoProvider provider = installedBaseInfoProvider().copy();
    if (provider)
        return provider(path);
    const auto probed = platform::media::MediaProbe::probe(path);
    if (!probed)
        return {};
    QSizeF size;
    const auto pictures = probed->asset.tracksWithMediaType(platform::media::MediaType::Video);
    if (!pictures.isEmpty())
        size = QSizeF(pictures.first().size);
    return {{kDurationKey, probed->asset.duration()}, {kSizeKey, size}};
}

} // namespace engine
