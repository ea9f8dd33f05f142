// The track area's insert commands and its file drops.

#include "app/editor/timeline/TracksView.h"

#include "ui_TracksView.h"

#include "app/editor/timeline/DamagedMediaNote.h"
#include "app/editor/timeline/MediaFilePanel.h"
#include "app/editor/timeline/MediaInsertRun.h"
#include "app/editor/timeline/TrackRowGeometry.h"
#include "platform/foundation/Localized.h"

#include <QCursor>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace app {

namespace {

// The local files a drag carries, in its order: a web address is never read
// as a file.
QStringList droppedFiles(const QMimeData* data)
{
    QStringList paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    return paths;
}

QString panelKindName(MediaFileKinds::Kind kind)
{
    switch (kind) {
    case MediaFileKinds::PhotoKind:
        return platform::localized("Images");
    case MediaFileKinds::VideoKind:
        return platform::localized("Videos");
    case MediaFileKinds::AudioKind:
    case MediaFileKinds::NoKind:
        break;
    }
    return platform::localized("Audios");
}

} // namespace

QWidget* TracksView::dragPopView() const
{
    return ui->dragPopView;
}

void TracksView::registerConvertVideoForDraggedTypes()
{
    setAcceptDrops(true);
}

void TracksView::cancelRegisterDraggedTypes()
{
    setAcceptDrops(false);
}

// --- Insert commands ---

void TracksView::insertAudio()
{
    runInsertPanel(MediaFileKinds::AudioKind);
}

void TracksView::insertVideo()
{
    QTimer::singleShot(int(kInsertPanelDelay * 1000), this, [this] { runInsertPanel(MediaFileKinds::VideoKind); });
}

void TracksView::insertPhoto()
{
    QTimer::singleShot(int(kInsertPanelDelay * 1000), this, [this] { runInsertPanel(MediaFileKinds::PhotoKind); });
}

void TracksView::runInsertPanel(MediaFileKinds::Kind kind)
{
    const std::optional<QStringList> paths =
        MediaFilePanel::chooseFiles(window(), panelKindName(kind), MediaFileKinds::extensionsOfKind(kind));
    if (!paths || !m_project)
        return;
    MediaInsertRun run(*this);
    for (const QString& path : *paths) {
        switch (kind) {
        case MediaFileKinds::AudioKind:
            run.insertAudio(path, m_currentTime);
            break;
        case MediaFileKinds::VideoKind:
            run.insertVideo(path);
            break;
        case MediaFileKinds::PhotoKind:
            run.insertPhoto(path, MediaInsertRun::PhotoFrame::ClassDefault);
            break;
        case MediaFileKinds::NoKind:
            break;
        }
    }
    if (m_insertHander)
        m_insertHander(this, 0);
    run.registerUndo();
    if (run.unreadableCount() > 0)
        DamagedMediaNote::showLater(this, kind, run.unreadableCount());
}

// --- Drops ---

bool TracksView::acceptsDrag(const QMimeData* data)
{
    if (!data->hasUrls()) {
        ui->dragPopView->hide();
        return false;
    }
    const QStringList paths = droppedFiles(data);
    const bool known = std::any_of(paths.begin(), paths.end(), [](const QString& path) {
        return MediaFileKinds::kindOfDroppedFile(path) != MediaFileKinds::NoKind;
    });
    if (known) {
        ui->dragPopView->raise();
        ui->dragPopView->show();
    }
    return known;
}

void TracksView::dragEnterEvent(QDragEnterEvent* event)
{
    // Entering is the first update.
    dragMoveEvent(event);
}

void TracksView::dragMoveEvent(QDragMoveEvent* event)
{
    if (acceptsDrag(event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void TracksView::dragLeaveEvent(QDragLeaveEvent* event)
{
    QWidget::dragLeaveEvent(event);
    // A drag that only crossed onto a child is still over the area.
    if (!rect().contains(mapFromGlobal(QCursor::pos())))
        ui->dragPopView->hide();
}

float TracksView::dropTime(double x) const
{
    const TrackView* row = m_audio.rows.isEmpty() ? nullptr : m_audio.rows.first();
    const float frontOffset = row ? row->frontOffset() : m_frontOffset;
    const double pixPerSeconds = row ? row->pixPerSeconds() : m_pixPerSeconds;
    if (!(pixPerSeconds > 0))
        return 0;
    return std::max(0.0f, TrackRowGeometry::timeAt(m_originTime, x - frontOffset, pixPerSeconds));
}

void TracksView::dropEvent(QDropEvent* event)
{
    ui->dragPopView->hide();
    event->setDropAction(Qt::CopyAction);
    event->accept();
    if (!event->mimeData()->hasUrls() || !m_project)
        return;
    QStringList photos;
    QStringList videos;
    QStringList audios;
    for (const QString& path : droppedFiles(event->mimeData())) {
        switch (MediaFileKinds::kindOfDroppedFile(path)) {
        case MediaFileKinds::PhotoKind:
            photos << path;
            break;
        case MediaFileKinds::VideoKind:
            videos << path;
            break;
        case MediaFileKinds::AudioKind:
            audios << path;
            break;
        case MediaFileKinds::NoKind:
            break;
        }
    }
    MediaInsertRun run(*this);
    for (const QString& path : photos)
        run.insertPhoto(path, MediaInsertRun::PhotoFrame::FillCanvas);
    for (const QString& path : videos)
        run.insertVideo(path);
    const float time = dropTime(event->position().x());
    for (const QString& path : audios)
        run.insertAudio(path, time);
    if (run.addedClips() && m_insertHander)
        m_insertHander(this, 0);
    run.registerUndo();
    if (run.unreadableCount() > 0)
        DamagedMediaNote::showLater(this, MediaFileKinds::NoKind, run.unreadableCount());
}

} // namespace app
