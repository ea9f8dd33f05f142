#pragma once

#include "app/editor/panels/MusicItemCellView.h"
#include "platform/foundation/NotificationCenter.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace app {

class SnapwellModel;

// The music list of the music tool: the audio files below the user's Music
// folder, newest first, one MusicItemCellView each, with an import button
// above them (or, with none, an empty state with its own import button). It
// hands the editor the path of a file the user adds and asks it to import
// when an import button is pressed. It scans when made and again on every
// "MusicListDidUpdateNoti"; the found files also go to the model's
// addMusicArr. A Music folder that cannot be listed leaves the list as it
// was.
//
// Main thread only. The model outlives the list.
class MusicListView : public QWidget, private MusicItemCellDelegate
{
public:
    using AddFileHandle = std::function<void(const QString& path)>;
    using ImportFileHandle = std::function<void()>;

    explicit MusicListView(QWidget* parent = nullptr);
    explicit MusicListView(SnapwellModel& model, QWidget* parent = nullptr);
    ~MusicListView() override;

    const AddFileHandle& addFileHandle() const { return m_addFileHandle; }
    void setAddFileHandle(AddFileHandle handle) { m_addFileHandle = std::move(handle); }
    const ImportFileHandle& importFileHandle() const { return m_importFileHandle; }
    void setImportFileHandle(ImportFileHandle handle) { m_importFileHandle = std::move(handle); }

    void loadData();
    void reloadData();
    void addMusic();
    // Stops every preview in the program.
    void stopPlay();

    const QStringList& libraryArrM() const { return m_libraryArrM; }
    qint64 selectIndex() const { return m_selectIndex; }
    // The rows, in display order.
    const QList<MusicItemCellView*>& rows() const { return m_rows; }
    QWidget* emptyBGView() const { return m_emptyBGView; }
    QLabel* emptyAlertLbl() const { return m_emptyAlertLbl; }
    QPushButton* emptyAddView() const { return m_emptyAddView; }
    QPushButton* addMusicView() const { return m_addMusicView; }

private:
    void musicItemDidSelected(MusicItemCellView* row) override;
    void musicItemDidAdd(MusicItemCellView* row, const QString& path) override;
    void buildPanel();
    QPushButton* importButton(QWidget* parent);

    SnapwellModel& m_model;
    AddFileHandle m_addFileHandle;
    ImportFileHandle m_importFileHandle;
    QStringList m_libraryArrM;
    qint64 m_selectIndex = -1;
    QList<MusicItemCellView*> m_rows;

    QScrollArea* m_tableView = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    QPushButton* m_addMusicView = nullptr;
    QWidget* m_emptyBGView = nullptr;
    QPushButton* m_emptyAddView = nullptr;
    QLabel* m_emptyAlertLbl = nullptr;
    platform::ObserverToken m_updateObserver;
};

} // namespace app
