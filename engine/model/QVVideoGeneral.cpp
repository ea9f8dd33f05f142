#include "engine/model/QVVideoGeneral.h"

#include "engine/model/MachineInformation.h"
#include "engine/model/ModelLog.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Guarded.h"
#include "platform/foundation/StoredValues.h"
#include "platform/gl/GLThread.h"
#include "platform/media/MediaProbe.h"

#include <QFileInfo>
#include <QStringList>

#include <cmath>
#include <map>
#include <memory>

namespace engine {

namespace {

// The leading letters of a model identifier ("MacBookPro11,1" gives
// "MacBookPro"): everything before the first digit.
QString leadingPart(const QString& identifier)
{
    QString part;
    for (const QChar c : identifier) {
        if (c.isDigit())
            break;
        part += c;
    }
    return part;
}

// Whether the file's picture track is Flash video (FFmpeg's "flv1" codec).
bool isFlashVideo(const QString& path)
{
    const auto probed = platform::media::MediaProbe::probe(path);
    if (!probed)
        return false;
    const QList<platform::media::MediaTrackInfo> video =
        probed->asset.tracksWithMediaType(platform::media::MediaType::Video);
    return !video.isEmpty() && video.first().codecName == QLatin1String("flv1");
}

} // namespace

QVVideoGeneral& QVVideoGeneral::defaultGeneral()
{
    static QVVideoGeneral general;
    return general;
}

bool QVVideoGeneral::isSupportMetal()
{
    if (defaultGeneral().isUseOpenGL())
        return false;
    // The machine's model and system version cannot change while the
    // program runs, and the renderers ask on every frame: the files are read
    // once.
    static const MetalFacts machine = [] {
        MetalFacts facts;
        facts.modelIdentifier = deviceModelIdentifier();
        const QStringList version = systemProductVersion().split(QLatin1Char('.'));
        facts.majorVersion = int(platform::integerValue(version.value(0)));
        facts.minorVersion = int(platform::integerValue(version.value(1)));
        return facts;
    }();
    MetalFacts facts = machine;
    facts.deviceExists = metalDeviceExists();
    return chooseMetal(facts);
}

bool QVVideoGeneral::chooseMetal(const MetalFacts& facts)
{
    if (facts.useOpenGL)
        return false;
    const QString identifier = QString(facts.modelIdentifier).remove(QChar(0));
    if (identifier == QLatin1String("MacPro5,1"))
        return false;
    if (facts.majorVersion <= 10 && facts.minorVersion <= 12) {
        const QString family = leadingPart(identifier);
        if (family == QLatin1String("MacBookAir") || family == QLatin1String("MacBook"))
            return false;
    }
    return facts.deviceExists;
}

bool QVVideoGeneral::metalDeviceExists()
{
    return platform::gl::GLThread::hasComputeShaders();
}

bool QVVideoGeneral::isCanRunGPUImage()
{
    return isSupportMetal() || !defaultGeneral().isGPUProcessing();
}

QVVideoGeneral::PreviewViewKind QVVideoGeneral::gpuImageViewKind()
{
    return isSupportMetal() ? PreviewViewKind::Metal : PreviewViewKind::OpenGL;
}

namespace {

using StillImageFilterFactories =
    std::map<QVVideoGeneral::PreviewViewKind, QVVideoGeneral::StillImageFilterFactory>;

platform::Guarded<StillImageFilterFactories>& stillImageFilterFactories()
{
    static platform::Guarded<StillImageFilterFactories> factories;
    return factories;
}

// A new filter of the chosen path, or null when that path has none.
std::shared_ptr<QVVideoGeneral::StillImageFilter> makeStillImageFilter()
{
    const auto path = QVVideoGeneral::gpuImageViewKind();
    QVVideoGeneral::StillImageFilterFactory factory =
        stillImageFilterFactories().with([path](const StillImageFilterFactories& all) {
            const auto found = all.find(path);
            return found == all.end() ? QVVideoGeneral::StillImageFilterFactory() : found->second;
        });
    if (!factory) {
        qCWarning(lcModel) << "no still-image filters installed for the"
                           << (path == QVVideoGeneral::PreviewViewKind::Metal ? "compute" : "OpenGL")
                           << "path";
        return nullptr;
    }
    return std::shared_ptr<QVVideoGeneral::StillImageFilter>(factory());
}

// The filter lives until its completion has run, and is then released on
// the main queue, never inside its own call. The caller's handler is
// optional.
QVVideoGeneral::StillImageFilter::Completion
keepingFilterAlive(std::shared_ptr<QVVideoGeneral::StillImageFilter> filter,
                   QVVideoGeneral::StillImageFilter::Completion handler)
{
    return [filter = std::move(filter), handler = std::move(handler)](const QImage& image) mutable {
        if (handler)
            handler(image);
        handler = nullptr;
        if (filter)
            platform::Dispatch::main()->async([done = std::move(filter)] {});
    };
}

} // namespace

void QVVideoGeneral::setStillImageFilterFactory(PreviewViewKind path, StillImageFilterFactory factory)
{
    stillImageFilterFactories().with([&](StillImageFilterFactories& all) {
        if (factory)
            all[path] = std::move(factory);
        else
            all.erase(path);
    });
}

void QVVideoGeneral::filterImage(const QImage& image, int filterType, StillImageFilter::Completion handler)
{
    if (!isCanRunGPUImage())
        return;
    if (const auto filter = makeStillImageFilter())
        filter->filterImage(image, filterType, keepingFilterAlive(filter, std::move(handler)));
}

void QVVideoGeneral::filterGpuMasicImage(const QImage& image, int filterType, int mosaicType,
                                         StillImageFilter::Completion handler)
{
    if (const auto filter = makeStillImageFilter())
        filter->filterMosaicImage(image, filterType, mosaicType,
                                  keepingFilterAlive(filter, std::move(handler)));
}

void QVVideoGeneral::filterGpuLookUpFilterImage(const QImage& image, int filterType, const QString& filePath,
                                                StillImageFilter::Completion handler)
{
    if (const auto filter = makeStillImageFilter())
        filter->filterLookUpImage(image, filterType, filePath,
                                  keepingFilterAlive(filter, std::move(handler)));
}

void QVVideoGeneral::mainTheadHandler(std::function<void()> block)
{
    if (!block)
        return;
    const auto main = platform::Dispatch::main();
    if (main->isCurrent())
        block();
    else
        main->async(std::move(block));
}

void QVVideoGeneral::syncMainThreadHandler(std::function<void()> block)
{
    if (block)
        platform::Dispatch::main()->sync(std::move(block));
}

QString QVVideoGeneral::stringFromTime(float seconds)
{
    const int s = int(seconds);
    return QString::asprintf("%02d:%02d:%02d", s / 3600, (s % 3600) / 60, s % 60);
}

double QVVideoGeneral::timeWithString(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() < 3)
        return 0;
    return double(platform::integerValue(parts[0]) * 3600 + platform::integerValue(parts[1]) * 60 +
                  platform::integerValue(parts[2]));
}

QRectF QVVideoGeneral::rect(const QRectF& rect, float scale)
{
    return {rect.x() * scale, rect.y() * scale, rect.width() * scale, rect.height() * scale};
}

QRectF QVVideoGeneral::rect(const QRectF& rect, const QSizeF& scaleXY)
{
    return {rect.x() * scaleXY.width(), rect.y() * scaleXY.height(), rect.width() * scaleXY.width(),
            rect.height() * scaleXY.height()};
}

QPointF QVVideoGeneral::point(const QPointF& point, float scale)
{
    return point * scale;
}

QPointF QVVideoGeneral::point(const QPointF& point, const QSizeF& scaleXY)
{
    return {point.x() * scaleXY.width(), point.y() * scaleXY.height()};
}

bool QVVideoGeneral::isNormalRect(const QRectF& rect)
{
    return !std::isnan(rect.x()) && !std::isnan(rect.y()) && isNormalSize(rect.size());
}

bool QVVideoGeneral::isNormalSize(const QSizeF& size)
{
    const float width = float(size.width());
    const float height = float(size.height());
    return width > 1 && std::isfinite(width) && height > 1 && std::isfinite(height);
}

void QVVideoGeneral::isSupportEditWithVideoPath(const QString& path, std::function<void(bool)> handler)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        if (handler)
            handler(false);
        return;
    }
    if (info.suffix().toLower() != QLatin1String("swf")) {
        if (handler)
            handler(true);
        return;
    }
    platform::Dispatch::global()->async([path, handler = std::move(handler)] {
        const bool editable = !isFlashVideo(path);
        if (handler)
            platform::Dispatch::main()->async([handler, editable] { handler(editable); });
    });
}

QString QVVideoGeneral::SDKVersion() const
{
    return QStringLiteral("%1_%2_%3_%4_%5")
        .arg(QStringLiteral("QVDuvivIDI"), QStringLiteral("Vidlark_pro"), QStringLiteral("1.0.0"),
             QStringLiteral("release"), QStringLiteral("2021-03-09"));
}

QString QVVideoGeneral::updateInformation() const
{
    return QStringLiteral("\n version:1.0.0 ") + QStringLiteral("\n1. 新增像素马赛克滤镜") +
           QStringLiteral("\n2. 更新特效管理接口") + QStringLiteral("\n3. 更新导出视频大小的估算");
}

} // namespace engine
