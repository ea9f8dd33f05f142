#pragma once

#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class VideoTypeItemView;
}

namespace app {

class VideoTypeItemView;

// Hears a click on a container cell.
class VideoTypeItemViewDelegate
{
public:
    virtual ~VideoTypeItemViewDelegate() = default;
    virtual void videoTypeItemDidSelected(VideoTypeItemView* view) = 0;
};

// One row of a container list: the container's name on a dark cell, bold on
// the accent colour while selected and lighter while the pointer is over an
// unselected one. A click tells the delegate, which must outlive the cell
// (the lists that hold cells are their delegates' children). Main thread
// only.
class VideoTypeItemView : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kSelectedColor = QStringLiteral("#3B83FC");
    static inline const QString kNormalColor = QStringLiteral("#3F3D47");
    static inline const QString kHoverColor = QStringLiteral("#484652");

    explicit VideoTypeItemView(QWidget* parent = nullptr);
    ~VideoTypeItemView() override;

    // Shows the name; none shows "MP4".
    void setVideoType(const QString& type);
    QString videoType() const { return m_videoType; }
    void setIsSelected(bool selected);
    bool isSelected() const { return m_isSelected; }
    void setDelegate(VideoTypeItemViewDelegate* delegate) { m_delegate = delegate; }
    VideoTypeItemViewDelegate* delegate() const { return m_delegate; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void updateLook();

    std::unique_ptr<Ui::VideoTypeItemView> ui;
    QString m_videoType;
    bool m_isSelected = false;
    bool m_isHovered = false;
    VideoTypeItemViewDelegate* m_delegate = nullptr;
};

} // namespace app
