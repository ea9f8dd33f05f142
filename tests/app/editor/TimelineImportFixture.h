#pragma once

#include "engine/model/QVProject.h"

#include "support/MediaFixture.h"
#include "support/TempHome.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QSize>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace vdtest {

// Media files for the import cases, made in the case's home: pattern
// videos and tones by ffmpeg, pictures of a given size, and files of any
// content (damaged or empty media).
class ImportMedia
{
public:
    explicit ImportMedia(const TempHome& home) : m_home(home) {}

    // A silent pattern video at 100 frames a second, so that lengths of
    // hundredths come out exact.
    QString video(const QString& name, double seconds, int width = 320, int height = 240) const
    {
        return made(name, {.seconds = seconds, .width = width, .height = height, .frameRate = 100});
    }
    QString sound(const QString& name, double seconds) const
    {
        return made(name, {.seconds = seconds, .audioFrequency = 440, .video = false});
    }
    QString picture(const QString& name, const QSize& size) const
    {
        const QString path = m_home.filePath(name);
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        // Saved in the format of its extension, whatever its case.
        EXPECT_TRUE(image.save(path, QFileInfo(name).suffix().toUpper().toLatin1().constData())) << name.toStdString();
        return path;
    }
    QString file(const QString& name, const QByteArray& content) const
    {
        const QString path = m_home.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(content);
        return path;
    }

private:
    QString made(const QString& name, const MediaSpec& spec) const
    {
        const QString path = m_home.filePath(name);
        QString log;
        EXPECT_TRUE(makeMedia(path, spec, &log)) << log.toStdString();
        return path;
    }

    const TempHome& m_home;
};

// Answers an open panel as a user who picks `paths` (all in one folder)
// and presses OK, or cancels it for none.
inline int answerPanel(QFileDialog& dialog, const std::optional<QStringList>& paths)
{
    if (!paths || paths->isEmpty())
        return QDialog::Rejected;
    dialog.setDirectory(QFileInfo(paths->first()).absolutePath());
    QStringList names;
    for (const QString& path : *paths)
        names << QLatin1Char('"') + QFileInfo(path).fileName() + QLatin1Char('"');
    dialog.selectFile(names.join(QLatin1Char(' ')));
    return QDialog::Accepted;
}

// A drag of `data` onto `target` at `at` as the application delivers it:
// it enters, and when it is taken it drops there (`drop`) or leaves again,
// so that no drag target outlives the case; `whileOver` runs once it has
// entered. Answers whether it was taken.
inline bool dragOnto(QWidget& target, const QMimeData& data, const QPointF& at, bool drop,
                     const std::function<void()>& whileOver = {})
{
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &enter);
    if (whileOver)
        whileOver();
    if (!enter.isAccepted())
        return false;
    if (drop) {
        QDropEvent event(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&target, &event);
    } else {
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(&target, &leave);
    }
    return true;
}

// The project's clips as text: kind, file, times, rows and frame; main
// clips first in their order, then the others by their text (the order of
// that list means nothing to the timeline).
inline QStringList timelineState(const engine::QVProject& project)
{
    QStringList lines;
    const qsizetype mainClips = project.assetClips().size();
    for (const engine::QVSourcePtr& source : project.assetClips() + project.annotations()) {
        const QRectF frame = source->baseFrame();
        lines << QStringLiteral("%1 %2 start %3 length %4 layer %5 track %6 frame %7,%8 %9x%10")
                     .arg(source->sourceType())
                     .arg(QFileInfo(source->filePath()).fileName())
                     .arg(source->startTime(), 0, 'f', 3)
                     .arg(source->duration(), 0, 'f', 3)
                     .arg(source->annotaionLayerIndex())
                     .arg(source->trackIndex())
                     .arg(frame.x())
                     .arg(frame.y())
                     .arg(frame.width())
                     .arg(frame.height());
    }
    std::sort(lines.begin() + mainClips, lines.end());
    lines << QStringLiteral("duration %1").arg(project.duration(), 0, 'f', 3);
    return lines;
}

} // namespace vdtest
