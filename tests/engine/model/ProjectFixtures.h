#pragma once

#include "engine/model/QVKeyFramesParameter.h"
#include "engine/model/QVProject.h"

#include <QString>
#include <QVariantMap>

#include <utility>

// Shared helpers of the project tests.
namespace projectfixtures {

// Every saved field of a project, its sources (with their parameters) and
// tracks, as one dictionary: two projects that give the same dump hold the
// same work. The times of the last save are left out.
QVariantMap projectDump(engine::QVProject& project);

// Fails the calling test with every structural fault of the project (as
// QVProject::checkConsistency states them); the model tests call it after
// each edit.
void expectConsistent(const engine::QVProject& project);

// Where two dumps first differ ("assets/1/duration: 2 != 3"), or empty text
// when they are equal.
QString firstDifference(const QVariant& a, const QVariant& b, const QString& path = {});

// A plain clip of `duration` seconds starting at `start` on `track`.
engine::QVSourcePtr clip(double start, double duration, std::int64_t track = 0);

// Starts, durations and trims of a list of sources, for compact checks.
QList<QList<double>> timesOf(const engine::QVProject::SourceList& sources);

// A key frame that holds a number (a speed, a volume) at `time`.
engine::QVKeyFramesPointPtr scalarAt(double time, double value);

// Key frames of numbers from (time, value) pairs, in the given order: a
// speed curve, say.
engine::QVKeyFramesPointList scalarPoints(const QList<std::pair<double, double>>& points);

// A dictionary written as an XML property list and read back, as a stored
// project or parameter file would be.
QVariantMap throughPropertyList(const QVariantMap& info);

} // namespace projectfixtures
