#pragma once

#include "engine/model/QVSource.h"

#include <QWidget>

#include <functional>

class QMimeData;

namespace app {

// The preview area: it holds the editor's canvas and, while the editor's
// music list shows, takes sound files dropped on it. Each dropped file is
// copied into the current project's "music" folder under a free name and
// handed to the editor as music made from the copy; the editor refuses what
// is too short to play. Only local files whose extension is one of the
// audio extensions, written in lower case, are taken; a drag without one is
// refused as it enters.
//
// Main thread only.
class EditPlayView : public QWidget
{
public:
    using AddFilesHandle = std::function<void(const engine::QVSourcePtr& source)>;

    explicit EditPlayView(QWidget* parent = nullptr);

    void setAddFilesHandle(AddFilesHandle handle) { m_addFilesHandle = std::move(handle); }
    // Drops are taken only between these two.
    void registerMusicForDraggedTypes() { setAcceptDrops(true); }
    void cancelRegisterDraggedTypes() { setAcceptDrops(false); }

    // The source kind of a file by its extension's MIME type: 1 video,
    // 3 audio, 2 image, 0 anything else or no MIME type at all.
    static std::int32_t sourceTypeWithFilePath(const QString& path);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // A press on the preview itself stays here.
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The dragged local files whose extension the music takes, in order.
    static QStringList acceptedFiles(const QMimeData* data);

    AddFilesHandle m_addFilesHandle;
};

} // namespace app
