#pragma once

#include "engine/model/QVProject.h"
#include "engine/model/QVSourceParameter.h"

#include <QRegularExpression>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace vdtest {

// What a project saves, one entry a field: "annotations/1/startTime",
// "assets/0/parameter/speed", "tracks/0/isMute". Each source of the
// timeline lists with its parameter file's fields, in list order; the
// stamps of the save itself (modify time and version) are left out. Lets a
// case compare two states of a project field by field and name the fields
// that differ.
inline void addSavedFields(QVariantMap& fields, const QString& path, const QVariant& value)
{
    if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            addSavedFields(fields, path + '/' + it.key(), it.value());
    } else if (value.typeId() == QMetaType::QVariantList) {
        const QVariantList list = value.toList();
        fields.insert(path + QStringLiteral("/count"), list.size());
        for (qsizetype i = 0; i < list.size(); ++i)
            addSavedFields(fields, path + '/' + QString::number(i), list[i]);
    } else {
        fields.insert(path, value);
    }
}

inline QVariantMap savedProjectFields(const engine::QVProject& project)
{
    QVariantMap fields;
    fields.insert(QStringLiteral("fps"), project.fps());
    fields.insert(QStringLiteral("duration"), project.duration());
    const auto sources = [](const engine::QVProject::SourceList& list) {
        QVariantList entries;
        for (const engine::QVSourcePtr& source : list) {
            QVariantMap entry = source->sourceInfo();
            entry.insert(QStringLiteral("parameter"), source->parameter()->parameterInfo());
            entries << entry;
        }
        return entries;
    };
    addSavedFields(fields, QStringLiteral("assets"), sources(project.assetClips()));
    addSavedFields(fields, QStringLiteral("annotations"), sources(project.annotations()));
    QVariantList tracks;
    for (const engine::QVTrackItemPtr& track : project.tracks())
        tracks << track->trackItemInfo();
    addSavedFields(fields, QStringLiteral("tracks"), tracks);
    return fields;
}

// The fields that differ, "path: before -> after"; numbers within
// `tolerance` of each other (relative to their size, at least 1) count as
// the same.
inline QStringList differingFields(const QVariantMap& before, const QVariantMap& after, double tolerance = 0)
{
    QStringList keys = before.keys() + after.keys();
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    QStringList differing;
    for (const QString& key : keys) {
        const QVariant a = before.value(key);
        const QVariant b = after.value(key);
        bool aNumber = false;
        bool bNumber = false;
        const double x = a.toDouble(&aNumber);
        const double y = b.toDouble(&bNumber);
        const bool numbers = aNumber && bNumber && a.typeId() != QMetaType::QString && b.typeId() != QMetaType::QString;
        if (numbers ? std::abs(x - y) <= tolerance * std::max({1.0, std::abs(x), std::abs(y)}) : a == b)
            continue;
        differing << QStringLiteral("%1: %2 -> %3").arg(key, a.toString(), b.toString());
    }
    return differing;
}

// The fields without what the project numbers or normalises by itself,
// which a reopened or undone project need not repeat. A speed list of the
// one point of the clip's own speed says what an empty list says, and
// reading a record makes the one from the other: both read as empty here. A
// container's number is the project's bookkeeping, numbered afresh whenever
// a track gathers its sources, reading included: it is left out.
inline QVariantMap withoutBookkeeping(QVariantMap fields)
{
    for (const QString& key : fields.keys()) {
        if (key.endsWith(QStringLiteral("/container/index")))
            fields.remove(key);
    }
    const QRegularExpression speeds(QStringLiteral("^(.*/parameter/)speeds/count$"));
    for (const QString& key : fields.keys()) {
        const QRegularExpressionMatch match = speeds.match(key);
        if (!match.hasMatch() || fields.value(key).toInt() != 1)
            continue;
        const QString parameter = match.captured(1);
        if (fields.value(parameter + "speeds/0/value").toDouble() != fields.value(parameter + "speed").toDouble())
            continue;
        for (const QString& part : fields.keys()) {
            if (part.startsWith(parameter + "speeds/"))
                fields.remove(part);
        }
        fields.insert(key, 0);
    }
    return fields;
}

} // namespace vdtest
