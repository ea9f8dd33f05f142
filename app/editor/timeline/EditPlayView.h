#pragma once

#include "engine/model/QVSource.h"

#include <QWidget>

#include <functional>

namespace app {

// The preview area: it holds the editor's canvas and takes media files
// dropped on it, each handed to the editor as a source made from the file.
//
// Main thread only.
class EditPlayView : public QWidget
{
public:
    using AddFilesHandle = std::function<void(const engine::QVSourcePtr& source)>;

    explicit EditPlayView(QWidget* parent = nullptr);

    void setAddFilesHandle(AddFilesHandle handle) { m_addFilesHandle = std::move(handle); }
    // Dragged texts and addresses are taken, or nothing is.
    void registerMusicForDraggedTypes() { setAcceptDrops(true); }
    void cancelRegisterDraggedTypes() { setAcceptDrops(false); }

    // The source a dropped file becomes: a clip for a movie, music for a
    // sound file; none for anything else.
    static engine::QVSourcePtr sourceForDroppedFile(const QString& path);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    AddFilesHandle m_addFilesHandle;
};

} // namespace app
