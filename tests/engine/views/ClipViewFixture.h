#pragma once

#include "engine/decode/QVPlayerItem.h"
#include "engine/model/QVImageSource.h"
#include "engine/model/QVProject.h"
#include "engine/model/QVProjectManager.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QTemporaryDir>

#include "support/MediaFixture.h"

#include <memory>

namespace clipviewtest {

// The current project, 640 x 360 shown at scale 0.5 (a 320 x 180 canvas).
inline engine::QVProjectPtr makeClipViewProject()
{
    auto project = engine::QVProject::create();
    project->viewStateForViews().scale = 0.5f;
    project->setVideoSize(640, 360);
    engine::QVProjectManager::defaultManager().setCurrentProject(project);
    return project;
}

// A picture clip of one colour filling the project, starting at `startTime`.
inline std::shared_ptr<engine::QVImageSource>
makePictureClip(const engine::QVProjectPtr& project, const QColor& colour = Qt::red, double startTime = 0)
{
    QImage image(64, 36, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    auto clip = engine::QVImageSource::create();
    clip->setSubType(engine::QVSource::ClipSubType);
    clip->setImage(image);
    clip->setOriginalSize(QSizeF(640, 360));
    clip->setBaseFrame(QRectF(0, 0, 640, 360));
    clip->setScalePoint(QPointF(1, 1));
    clip->setStartTime(startTime);
    clip->setDuration(3);
    clip->parameter()->setIsSupportTransform(true);
    clip->setProject(project);
    return clip;
}

// Real player items for video clips and a one-second 320 x 240 test movie,
// for the length of a test suite.
struct ClipViewMovie
{
    // False when the movie cannot be made.
    static bool setUp()
    {
        engine::SourcePlayerItem::setFactory([](const QString& path) -> engine::SourcePlayerItemPtr {
            return engine::QVPlayerItem::create(path);
        });
        folder = std::make_unique<QTemporaryDir>();
        moviePath = folder->filePath(QStringLiteral("clip.mp4"));
        vdtest::MediaSpec spec;
        spec.seconds = 1;
        return vdtest::makeMedia(moviePath, spec);
    }
    static void tearDown()
    {
        engine::SourcePlayerItem::setFactory({});
        folder.reset();
    }

    static inline std::unique_ptr<QTemporaryDir> folder;
    static inline QString moviePath;
};

} // namespace clipviewtest
