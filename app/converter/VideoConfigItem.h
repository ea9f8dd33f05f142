#pragma once

#include "app/converter/PresetRowView.h"

#include <QPointer>

#include <memory>

class QLabel;
class QPushButton;
namespace Ui {
class VideoConfigItem;
}

namespace app {

class VideoConfigItem;
class VideoParams;

// Hears what happens to a preset item; every operation is optional.
class VideoConfigItemDelegate
{
public:
    virtual ~VideoConfigItemDelegate() = default;
    virtual void videoConfigItemDidSelected(VideoConfigItem*) {}
    virtual void videoConfigItemDidEdit(VideoConfigItem*) {}
    virtual void videoConfigItemDidRemove(VideoConfigItem*) {}
};

// One preset of the Video and Device lists: its title, its size preset and
// bit rate, and its sound, with an edit button and a remove button that
// appears under the pointer where the list allows removal. A click on the
// item picks the preset. The item shows the store's own preset object.
//
// The delegate is the list that holds the item and outlives it. Main thread
// only.
class VideoConfigItem : public PresetRowView
{
    Q_OBJECT

public:
    static inline const QString kIdentifier = QStringLiteral("videoConfigItem");
    static constexpr int kRowHeight = 72;

    explicit VideoConfigItem(QWidget* parent = nullptr);
    ~VideoConfigItem() override;

    const std::shared_ptr<VideoParams>& videoParams() const { return m_videoParams; }
    void setVideoParams(const std::shared_ptr<VideoParams>& params);
    bool showCloseBtn() const { return hoverButtonAllowed(); }
    void setShowCloseBtn(bool show) { setHoverButtonAllowed(show); }
    qint64 rowIndex() const { return m_rowIndex; }
    void setRowIndex(qint64 row) { m_rowIndex = row; }
    void setDelegate(VideoConfigItemDelegate* delegate) { m_delegate = delegate; }

    void editBtnClick();
    void removeBtnClick();

    QWidget* contendView() const;
    QLabel* typeField() const;
    QLabel* sizeField() const;
    QLabel* encodeField() const;
    QPushButton* editBtn() const;
    QPushButton* closeBtn() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    std::unique_ptr<Ui::VideoConfigItem> ui;
    std::shared_ptr<VideoParams> m_videoParams;
    qint64 m_rowIndex = 0;
    VideoConfigItemDelegate* m_delegate = nullptr;
};

} // namespace app
