#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class QLabel;
namespace Ui {
class DeviceScrubberItemView;
}

namespace app {

// The look the home touch bar's views share: a dark grey rounded plate.
void applyTouchBarItemStyle(QWidget* view);

// One entry of the touch bar's device scrubber: an icon that tells a cabled
// device from a wireless sender, and the device's name. Main thread only.
class DeviceScrubberItemView : public QWidget
{
    Q_OBJECT

public:
    // A new item view, owned by the caller.
    static std::unique_ptr<DeviceScrubberItemView> item();
    ~DeviceScrubberItemView() override;

    bool isAirplay() const { return m_isAirplay; }
    void setIsAirplay(bool airplay);
    QString title() const { return m_title; }
    void setTitle(const QString& title);

    QWidget* contentView() const;
    QLabel* imageIV() const;
    QLabel* titleLbl() const;

private:
    DeviceScrubberItemView();

    std::unique_ptr<Ui::DeviceScrubberItemView> ui;
    bool m_isAirplay = false;
    QString m_title;
};

} // namespace app
