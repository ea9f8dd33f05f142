#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
namespace Ui {
class VideoTypeItemView;
}

namespace app {

class VideoTypeItemView;

// Hears a click on a type cell; a delegate answers what it cares for.
class VideoTypeItemViewDelegate
{
public:
    virtual ~VideoTypeItemViewDelegate() = default;
    virtual void videoTypeItemDidSelected(VideoTypeItemView*) {}
};

// One row of a format or device list: the name on a dark cell, bold on the
// selection colour while selected, lighter while the pointer is over an
// unselected one. The cell never changes its own selection: its owner marks
// every row when it builds it, and a click only tells the delegate. Owners
// give it rows kRowHeight high.
//
// The delegate must outlive the cell (the lists that hold cells are their
// delegates' children). Main thread only.
class VideoTypeItemView : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kSelectedColor = QStringLiteral("#3B83FC");
    static inline const QString kNormalColor = QStringLiteral("#3F3D47");
    static inline const QString kHoverColor = QStringLiteral("#484652");
    static constexpr int kRowHeight = 48;

    explicit VideoTypeItemView(QWidget* parent = nullptr);
    ~VideoTypeItemView() override;

    // Shows the name; none (a null text) shows "MP4".
    void setVideoType(const QString& type);
    QString videoType() const { return m_videoType; }
    // Bold on the selection colour, or plain on the cell colour.
    void setIsSelected(bool selected);
    bool isSelected() const { return m_isSelected; }
    void setDelegate(VideoTypeItemViewDelegate* delegate) { m_delegate = delegate; }
    VideoTypeItemViewDelegate* delegate() const { return m_delegate; }

    // The cell's button: tells the delegate.
    void selectBtnClick();

    QLabel* typeField() const;
    QPushButton* selectBtn() const;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setBackground(const QString& colour);

    std::unique_ptr<Ui::VideoTypeItemView> ui;
    QString m_videoType;
    bool m_isSelected = false;
    VideoTypeItemViewDelegate* m_delegate = nullptr;
};

} // namespace app
