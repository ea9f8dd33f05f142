#include "ProjectFixtures.h"

#include "platform/foundation/PropertyList.h"

#include <QDebug>

#include <gtest/gtest.h>

using namespace engine;

namespace projectfixtures {

namespace {

QVariantList sourcesDump(const QVProject::SourceList& sources)
{
    QVariantList dump;
    for (const QVSourcePtr& source : sources) {
        QVariantMap entry = source->sourceType() == QVSource::FilterSource ? source->filterParameterInfo()
                                                                           : source->sourceInfo();
        if (source->sourceType() != QVSource::FilterSource)
            entry.insert("parameter file", source->parameter()->parameterInfo());
        dump << entry;
    }
    return dump;
}

} // namespace

void expectConsistent(const QVProject& project)
{
    EXPECT_EQ(project.checkConsistency(), QStringList());
}

QVariantMap projectDump(QVProject& project)
{
    QVariantList tracks;
    for (const QVTrackItemPtr& track : project.tracks())
        tracks << track->trackItemInfo();
    QVariantMap dump{
        {"projectID", project.projectID()},
        {"projectName", project.projectName()},
        {"coverImageName", project.coverImageName()},
        {"fps", project.fps()},
        {"scale", project.viewState().scale},
        {"backgroundColor", project.backgroundColor().name(QColor::HexArgb)},
        {"duration", project.duration()},
        {"createTime", qlonglong(project.createTime())},
        {"brush", project.brush()},
        {"assets", sourcesDump(project.assetClips())},
        {"annotations", sourcesDump(project.annotations())},
        {"filters", sourcesDump(project.filterSources())},
        {"library", sourcesDump(project.sourceLibrary())},
        {"tracks", tracks},
        {"videoSize",
         QStringLiteral("%1x%2").arg(project.videoSize().width()).arg(project.videoSize().height())},
    };
    if (project.aspectRatio())
        dump.insert("aspectRatio", project.aspectRatio()->aspectRatioInfo());
    if (project.sourceLink())
        dump.insert("sourceLink", project.sourceLink()->sourceLinkInfo());
    if (project.subtitle())
        dump.insert("subtitle", project.subtitle()->info());
    return dump;
}

QString firstDifference(const QVariant& a, const QVariant& b, const QString& path)
{
    if (a.typeId() == QMetaType::QVariantMap && b.typeId() == QMetaType::QVariantMap) {
        const QVariantMap left = a.toMap();
        const QVariantMap right = b.toMap();
        QStringList keys = left.keys() + right.keys();
        keys.removeDuplicates();
        for (const QString& key : keys) {
            const QString difference = firstDifference(left.value(key), right.value(key), path + "/" + key);
            if (!difference.isEmpty())
                return difference;
        }
        return {};
    }
    if (a.typeId() == QMetaType::QVariantList && b.typeId() == QMetaType::QVariantList) {
        const QVariantList left = a.toList();
        const QVariantList right = b.toList();
        if (left.size() != right.size())
            return QStringLiteral("%1: %2 entries != %3").arg(path).arg(left.size()).arg(right.size());
        for (qsizetype i = 0; i < left.size(); ++i) {
            const QString difference = firstDifference(left[i], right[i], path + "/" + QString::number(i));
            if (!difference.isEmpty())
                return difference;
        }
        return {};
    }
    if (a == b)
        return {};
    QString text;
    QDebug(&text) << path << a << "!=" << b;
    return text;
}

QVSourcePtr clip(double start, double duration, std::int64_t track)
{
    QVSourcePtr source = QVSource::create();
    source->setStartTime(start);
    source->setDuration(duration);
    source->setTrackIndex(track);
    return source;
}

QList<QList<double>> timesOf(const QVProject::SourceList& sources)
{
    QList<QList<double>> times;
    for (const QVSourcePtr& source : sources)
        times << QList<double>{source->startTime(), source->duration(), source->trimLocation()};
    return times;
}

QVKeyFramesPointPtr scalarAt(double time, double value)
{
    auto point = std::make_shared<QVKeyFramesPoint>();
    point->setTime(time);
    point->setValue(value);
    return point;
}

QVKeyFramesPointList scalarPoints(const QList<std::pair<double, double>>& points)
{
    QVKeyFramesPointList list;
    for (const auto& [time, value] : points)
        list << scalarAt(time, value);
    return list;
}

QVariantMap throughPropertyList(const QVariantMap& info)
{
    platform::Error error;
    const QByteArray data = platform::PropertyList::toData(info, platform::PropertyList::Format::Xml, &error);
    EXPECT_FALSE(data.isEmpty()) << error.message().toStdString();
    return platform::PropertyList::fromData(data).toMap();
}

} // namespace projectfixtures
