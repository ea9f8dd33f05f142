#pragma once

#include "app/editor/EditorSourceKinds.h"
#include "engine/model/QVAudioSource.h"
#include "engine/model/QVImageSource.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVSourceParameter.h"
#include "engine/model/QVTextSource.h"

#include <gtest/gtest.h>

namespace vdtest {

// Overlays of the kinds the editor tells apart, added to a project on the
// timeline as the panels would leave them.
struct EditorSourceMakers
{
    static engine::QVSourcePtr text(double start, double duration, const QString& content = QStringLiteral("Hi"))
    {
        auto source = engine::QVTextSource::create();
        source->setText(content);
        source->setStartTime(start);
        source->setDuration(duration);
        return source;
    }
    // An image of `subType`; a custom type marks a shape or a drawing.
    static engine::QVSourcePtr image(std::int32_t subType, const QString& customType, double start, double duration)
    {
        auto source = engine::QVImageSource::create();
        source->setSubType(subType);
        if (!customType.isEmpty())
            source->parameter()->setCustomParameter(
                QVariantMap{{app::EditorSourceKinds::kImageCustomTypeKey, customType}});
        source->setStartTime(start);
        source->setDuration(duration);
        return source;
    }
    static engine::QVSourcePtr shape(double start, double duration)
    {
        return image(engine::QVSource::DrawingSubType, app::EditorSourceKinds::kImageShapeType, start, duration);
    }
    static engine::QVSourcePtr drawing(double start, double duration)
    {
        return image(engine::QVSource::DrawingSubType, app::EditorSourceKinds::kImageDrawType, start, duration);
    }
    static engine::QVSourcePtr music(double start, double duration)
    {
        auto source = engine::QVAudioSource::sourceWithFilePath(QStringLiteral("/nowhere/song.m4a"), false);
        source->setSubType(engine::QVSource::MusicSubType);
        source->setStartTime(start);
        source->setDuration(duration);
        return source;
    }
    static void add(const engine::QVProjectPtr& project, const engine::QVSourcePtr& source)
    {
        ASSERT_TRUE(project->addSource(source, source->startTime(), project->annotations().size(),
                                       engine::QVProject::QVSourceHandleTypeNone));
    }
};

} // namespace vdtest
