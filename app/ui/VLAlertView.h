#pragma once

#include <QWidget>

class QLabel;

namespace app {

// A dark, rounded strip with one line of text, centred in a window's content
// for 3.5 s. Each `showFromView` adds it again and starts another removal;
// once the last removal has run the view deletes itself, so callers hold it
// only weakly (QPointer). Main thread only.
class VLAlertView : public QWidget
{
    Q_OBJECT

public:
    static VLAlertView* alertView();

    // The view's frame in a host of `hostSize` for a title field
    // `fieldWidth` wide (bottom-left terms): at least 200 wide, 60 high.
    static QRectF frameInHost(const QSizeF& hostSize, qreal fieldWidth);

    void showFromView(QWidget* view, const QString& title);
    QLabel* titleField() const { return m_titleField; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    VLAlertView();

    QLabel* m_titleField = nullptr;
    int m_pendingRemovals = 0;
};

} // namespace app
