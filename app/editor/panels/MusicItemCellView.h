#pragma once

#include "platform/foundation/NotificationCenter.h"

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;

namespace platform::media {
class MediaPlayer;
}

namespace app {

class MusicItemCellView;

// What a music row tells its list. Both are optional.
class MusicItemCellDelegate
{
public:
    virtual ~MusicItemCellDelegate() = default;
    virtual void musicItemDidSelected(MusicItemCellView* row) { (void)row; }
    virtual void musicItemDidAdd(MusicItemCellView* row, const QString& path)
    {
        (void)row;
        (void)path;
    }
};

// One file of the music list: its name and length, a preview button (one
// preview plays in the whole program: starting one stops the others through
// "audioPlayNotification"), an add button, and a delete button shown while
// the pointer is over the row. Pressing the row stops every preview and
// selects it; dragging it carries the file's URL and path to the editor's
// preview. The length is read on a background queue; a file without one
// cannot be previewed or added.
//
// Main thread only. The delegate is not owned.
class MusicItemCellView : public QWidget
{
public:
    static constexpr int kRowHeight = 75;

    explicit MusicItemCellView(QWidget* parent = nullptr);
    ~MusicItemCellView() override;

    const QString& data() const { return m_data; }
    void setData(const QString& path);
    qint64 itemRow() const { return m_itemRow; }
    void setItemRow(qint64 row) { m_itemRow = row; }
    bool isSelected() const { return m_isSelected; }
    void setIsSelected(bool selected);
    bool isPlaying() const { return m_isPlaying; }
    void setIsPlaying(bool playing);
    void setDelegate(MusicItemCellDelegate* delegate) { m_delegate = delegate; }
    // The preview player while a preview is on.
    const platform::media::MediaPlayer* player() const { return m_player.get(); }

    void addFileBtnClick();
    void playbtnClick();
    void deleteBtnClicked();

    QLabel* audioNameField() const { return m_audioNameField; }
    QLabel* audioTimeField() const { return m_audioTimeField; }
    QPushButton* playBtn() const { return m_playBtn; }
    QPushButton* addBtn() const { return m_addBtn; }
    QPushButton* deleteBtn() const { return m_deleteBtn; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void buildRow();
    void observe();
    void readDuration();
    void showDuration(double seconds);
    void stopPreview();
    void showHover(bool hovered);
    void showDeleteFailed();
    void startDrag();

    QString m_data;
    qint64 m_itemRow = -1;
    bool m_isSelected = false;
    bool m_isPlaying = false;
    MusicItemCellDelegate* m_delegate = nullptr;
    std::unique_ptr<platform::media::MediaPlayer> m_player;
    QPoint m_pressPosition;
    bool m_pressed = false;

    QWidget* m_contendView = nullptr;
    QLabel* m_iconImg = nullptr;
    QLabel* m_audioNameField = nullptr;
    QLabel* m_audioTimeField = nullptr;
    QPushButton* m_playBtn = nullptr;
    QPushButton* m_addBtn = nullptr;
    QPushButton* m_deleteBtn = nullptr;

    platform::ObserverToken m_audioPlayObserver;
    platform::ObserverToken m_mouseInObserver;
    platform::ObserverToken m_playEndObserver;
};

} // namespace app
