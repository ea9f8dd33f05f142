#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace app {

// The music list of the music tool: the music files the user may add to the
// project, with a preview player and an import button. It hands the editor
// the path of an entry the user adds, and asks it to import when its import
// button is pressed. This build reports nothing yet; the list itself is not
// here.
//
// Main thread only.
class MusicListView : public QWidget
{
public:
    using AddFileHandle = std::function<void(const QString& path)>;
    using ImportFileHandle = std::function<void()>;

    explicit MusicListView(QWidget* parent = nullptr) : QWidget(parent) {}

    const AddFileHandle& addFileHandle() const { return m_addFileHandle; }
    void setAddFileHandle(AddFileHandle handle) { m_addFileHandle = std::move(handle); }
    const ImportFileHandle& importFileHandle() const { return m_importFileHandle; }
    void setImportFileHandle(ImportFileHandle handle) { m_importFileHandle = std::move(handle); }
    // Stops its own preview playback (none plays in this build).
    void stopPlay() {}

private:
    AddFileHandle m_addFileHandle;
    ImportFileHandle m_importFileHandle;
};

} // namespace app
