#pragma once

#include "app/editor/timeline/SourceView.h"
#include "app/editor/timeline/TrackLayerIndex.h"
#include "app/editor/timeline/TrackView.h"
#include "app/editor/timeline/TracksView.h"

#include <QStringList>

namespace vdtest {

// What is wrong with the track area's rows, one line a fault; empty when
// the views agree with the project and with each other: every clip of the
// project (with a row number) lies in exactly one layer, that of its kind
// its index names, with that kind's flag; no layer holds a clip the project
// lacks; video rows number max(1, layers), object and audio rows one more;
// row i shows layer i under its own number; every clip view of a row is in
// the kind list of its clip and shows a clip of the row, and every clip of
// a row has exactly one view there. The companion of
// QVProject::checkConsistency() for the timeline.
inline QStringList timelineViewFaults(const app::TracksView& tracks)
{
    using app::TrackLayerIndex;
    QStringList faults;
    const engine::QVProjectPtr project = tracks.project();
    if (!project)
        return faults;
    const auto name = [](const engine::QVSourcePtr& source) {
        return QStringLiteral("clip \"%1\" at %2 s").arg(source->assetName()).arg(source->startTime());
    };
    for (const TrackLayerIndex::Kind kind :
         {TrackLayerIndex::Video, TrackLayerIndex::Objects, TrackLayerIndex::Audio}) {
        const QString kindName = QString::number(qlonglong(kind), 16);
        const app::TracksView::SourceLayers& layers = tracks.sourceLayersOfKind(kind);
        const QList<app::TrackView*>& rows = tracks.trackViewsOfKind(kind);
        QList<engine::QVSourcePtr> ofKind;
        for (const engine::QVSourcePtr& source : project->assetClips() + project->annotations()) {
            if (TrackLayerIndex::kindOfSource(*source) == kind)
                ofKind << source;
        }
        for (const engine::QVSourcePtr& source : ofKind) {
            const std::int64_t row = TrackLayerIndex::row(source->annotaionLayerIndex());
            int held = 0;
            for (qsizetype i = 0; i < layers.size(); ++i)
                held += int(layers[i].count(source));
            if (row < 0) {
                if (held)
                    faults << name(source) + QStringLiteral(" has no row but lies in a layer");
                continue;
            }
            if (held != 1)
                faults << name(source) +
                              QStringLiteral(" lies in %1 layers of kind %2").arg(held).arg(kindName);
            if (row >= layers.size() || !layers[row].contains(source))
                faults << name(source) +
                              QStringLiteral(" is missing from layer %1 of kind %2").arg(row).arg(kindName);
            if (source->annotaionLayerIndex() != TrackLayerIndex::index(row, kind))
                faults << name(source) + QStringLiteral(" carries index %1 on a row of kind %2")
                                             .arg(source->annotaionLayerIndex())
                                             .arg(kindName);
        }
        for (qsizetype i = 0; i < layers.size(); ++i) {
            for (const engine::QVSourcePtr& source : layers[i]) {
                if (!ofKind.contains(source))
                    faults << name(source) + QStringLiteral(" lies in layer %1 of kind %2 without being the "
                                                            "project's clip of that kind")
                                                 .arg(i)
                                                 .arg(kindName);
            }
        }
        const qsizetype expectedRows =
            kind == TrackLayerIndex::Video ? std::max<qsizetype>(1, layers.size()) : layers.size() + 1;
        if (rows.size() != expectedRows)
            faults << QStringLiteral("kind %1 has %2 rows for %3 layers")
                          .arg(kindName)
                          .arg(rows.size())
                          .arg(layers.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const app::TrackView* row = rows[i];
            const QString rowName = QStringLiteral("row %1 of kind %2").arg(i).arg(kindName);
            if (row->layerIndex() != TrackLayerIndex::index(i, kind))
                faults << rowName + QStringLiteral(" is numbered %1").arg(row->layerIndex());
            const QList<engine::QVSourcePtr> layer =
                i < layers.size() ? layers[i] : QList<engine::QVSourcePtr>{};
            if (row->sources() != layer)
                faults << rowName + QStringLiteral(" shows %1 clips, its layer holds %2")
                                        .arg(row->sources().size())
                                        .arg(layer.size());
            if (row->parentWidget() != tracks.contentCV())
                faults << rowName + QStringLiteral(" is not in the content view");
            for (app::SourceView* view : row->clipViews()) {
                const QList<app::SourceView*>* list = row->sourceViewsForSource(view->source());
                if (!list || list->count(view) != 1)
                    faults << rowName + QStringLiteral(" has a clip view outside its kind list");
                if (!row->sources().contains(view->source()))
                    faults << rowName + QStringLiteral(" has a view of a clip it does not hold");
            }
            for (const engine::QVSourcePtr& source : row->sources()) {
                if (app::SourceView::sourceTypeWithSource(source) == app::SourceView::OtherKind)
                    continue;
                int views = 0;
                for (const app::SourceView* view : row->clipViews())
                    views += view->source() == source;
                if (views != 1)
                    faults << rowName + QStringLiteral(" shows ") + name(source) +
                                  QStringLiteral(" %1 times").arg(views);
            }
        }
    }
    return faults;
}

} // namespace vdtest
