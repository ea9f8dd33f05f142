#include "engine/metal/MetalFilterTypes.h"

#include "engine/metal/EngineMetalLog.h"
#include "engine/metal/QVMetalImageAdjustFilter.h"
#include "engine/metal/QVMetalImageBeautifyFilterGroup.h"
#include "engine/metal/QVMetalImageCustomFilter01.h"
#include "engine/metal/QVMetalImageCustomFilter02.h"
#include "engine/metal/QVMetalImageCustomFilter03.h"
#include "engine/metal/QVMetalImageCustomFilter04.h"
#include "engine/metal/QVMetalImageCustomFilter05.h"
#include "engine/metal/QVMetalImageCustomFilter06.h"
#include "engine/metal/QVMetalImageCustomFilter07.h"
#include "engine/metal/QVMetalImageCustomFilter08.h"
#include "engine/metal/QVMetalImageCustomFilter09.h"
#include "engine/metal/QVMetalImageCustomFilter10.h"
#include "engine/metal/QVMetalImageFishEyeFilter.h"
#include "engine/metal/QVMetalImageFlipFilter.h"
#include "engine/metal/QVMetalImageGhostFilter.h"
#include "engine/metal/QVMetalImageGlitchFilter.h"
#include "engine/metal/QVMetalImageHorizontalClosing.h"
#include "engine/metal/QVMetalImageLinearBlurFilter.h"
#include "engine/metal/QVMetalImageLookupFilter.h"
#include "engine/metal/QVMetalImageMaskFilter.h"
#include "engine/metal/QVMetalImageMirrorFilter.h"
#include "engine/metal/QVMetalImageMosaicFilter.h"
#include "engine/metal/QVMetalImageNeonFilter.h"
#include "engine/metal/QVMetalImageOpening01.h"
#include "engine/metal/QVMetalImageOpening02.h"
#include "engine/metal/QVMetalImageRadialBlurFilter.h"
#include "engine/metal/QVMetalImageReliefFilter.h"
#include "engine/metal/QVMetalImageShakeFilter.h"
#include "engine/metal/QVMetalImageSwirlFilter.h"
#include "engine/metal/QVMetalImageTVWallFilter.h"
#include "engine/metal/QVMetalImageTriangleFilter.h"
#include "engine/metal/QVMetalImageVerticleOpeningFilter.h"
#include "engine/metal/QVMetalImageVideoWallFilter.h"
#include "engine/metal/QVMetalImageWaveFilter.h"
#include "engine/metal/QVMetalImageWhirlpoolFilter.h"
#include "platform/foundation/Bundle.h"

#include <QImage>

#include <functional>
#include <map>

namespace engine {

namespace {

constexpr int kFirstLookupFilterType = 11;

using NodeMaker = std::function<QVMetalImageOutputPtr()>;

template <class Node> NodeMaker makerOf()
{
    return [] {
        return QVMetalImageOutput::make<Node>();
    };
}

const std::map<int, NodeMaker>& nodeMakersByFilterType()
{
    static const std::map<int, NodeMaker> makers = {
        {1, makerOf<QVMetalImageCustomFilter01>()}, {2, makerOf<QVMetalImageCustomFilter02>()},
        {3, makerOf<QVMetalImageCustomFilter03>()}, {4, makerOf<QVMetalImageCustomFilter04>()},
        {5, makerOf<QVMetalImageCustomFilter05>()}, {6, makerOf<QVMetalImageCustomFilter06>()},
        {7, makerOf<QVMetalImageCustomFilter07>()}, {8, makerOf<QVMetalImageCustomFilter08>()},
        {9, makerOf<QVMetalImageCustomFilter09>()}, {10, makerOf<QVMetalImageCustomFilter10>()},
        {21, makerOf<QVMetalImageBeautifyFilterGroup>()}, {22, makerOf<QVMetalImageReliefFilter>()},
        {23, makerOf<QVMetalImageRadialBlurFilter>()}, {24, makerOf<QVMetalImageLinearBlurFilter>()},
        {25, makerOf<QVMetalImageMaskFilter>()}, {26, makerOf<QVMetalImageFlipFilter>()},
        {27, makerOf<QVMetalImageMirrorFilter>()}, {28, makerOf<QVMetalImageMosaicFilter>()},
        {29, makerOf<QVMetalImageTriangleFilter>()}, {30, makerOf<QVMetalImageNeonFilter>()},
        {31, makerOf<QVMetalImageGhostFilter>()}, {32, makerOf<QVMetalImageSwirlFilter>()},
        {33, makerOf<QVMetalImageFishEyeFilter>()}, {34, makerOf<QVMetalImageWaveFilter>()},
        {35, makerOf<QVMetalImageWhirlpoolFilter>()}, {36, makerOf<QVMetalImageGlitchFilter>()},
        {37, makerOf<QVMetalImageTVWallFilter>()}, {38, makerOf<QVMetalImageVideoWallFilter>()},
        {39, makerOf<QVMetalImageAdjustFilter>()}, {47, makerOf<QVMetalImageOpening01>()},
        {48, makerOf<QVMetalImageOpening02>()}, {49, makerOf<QVMetalImageHorizontalClosing>()},
        {50, makerOf<QVMetalImageVerticleOpeningFilter>()}, {51, makerOf<QVMetalImageShakeFilter>()},
    };
    return makers;
}

QVMetalImageOutputPtr lookupNodeForLook(const QString& lookName)
{
    auto node = QVMetalImageOutput::make<QVMetalImageLookupFilter>();
    if (!node)
        return nullptr;
    const QImage table(lookupImagePath(lookName));
    if (table.isNull())
        qCWarning(lcEngineMetal) << "no colour table for the look" << lookName;
    node->setLoogupImage(table);
    return node;
}

} // namespace

const QStringList& lookupFilterNames()
{
    static const QStringList names = {
        QStringLiteral("Licorice"),    QStringLiteral("Basalt"), QStringLiteral("Malachite"),
        QStringLiteral("Gymnopedies"), QStringLiteral("Creek"),  QStringLiteral("Kyoto"),
        QStringLiteral("BlueVelvet"),  QStringLiteral("Velde"),  QStringLiteral("Rosewood"),
        QStringLiteral("Thames"),
    };
    return names;
}

QString lookupFilterName(int filterType)
{
    const int index = filterType - kFirstLookupFilterType;
    return index >= 0 && index < lookupFilterNames().size() ? lookupFilterNames().at(index) : QString();
}

QString lookupImagePath(const QString& lookName)
{
    return platform::Bundle::mainBundle().pathForResource(
        QStringLiteral("lookup_") + lookName, QStringLiteral("png"), QStringLiteral("DuvivIDISource.bundle"));
}

QVMetalImageOutputPtr nodeForFilterType(int filterType)
{
    const QString lookName = lookupFilterName(filterType);
    if (!lookName.isEmpty())
        return lookupNodeForLook(lookName);
    const auto& makers = nodeMakersByFilterType();
    const auto maker = makers.find(filterType);
    return maker != makers.end() ? maker->second() : QVMetalImageOutput::make<QVMetalImageOutput>();
}

} // namespace engine
