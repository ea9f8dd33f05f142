#pragma once

#include <QPointer>
#include <QSizeF>
#include <QTimer>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
namespace Ui {
class AniTextItemView;
}

namespace app {

// One tile of the text panel's entrance animations: a framed sample text
// with the choice's name under it. While the pointer rests on a tile of an
// animated kind (1 flies in from the left, 2 from the right) the sample
// plays a two-second loop of that entrance; a click reports the tile and its
// kind. Kind 0 (none) never plays.
//
// Owned by its Qt parent. Main thread only.
class AniTextItemView : public QWidget
{
    Q_OBJECT

public:
    using Handle = std::function<void(AniTextItemView* item, int type)>;

    // The preview ticks 12 times a second and loops after two seconds.
    static constexpr double kTickInterval = 0.083333;
    static constexpr double kLoopLength = 2.0;

    // Where the sample is and how opaque at clock `time`: its x in the frame
    // view, given the frame's and the sample's sizes and the x it has now;
    // none when that moment paints nothing.
    struct Frame
    {
        double x = 0;
        double alpha = 1;
    };
    static std::optional<Frame> frameAt(int type, double time, const QSizeF& border, const QSizeF& label,
                                        double currentX);

    explicit AniTextItemView(QWidget* parent = nullptr);
    ~AniTextItemView() override;

    // "name" and "textType" (the kind as decimal text).
    void setInfoDict(const QVariantMap& info);
    const QVariantMap& infoDict() const { return m_infoDict; }
    void setAnimationType(int type) { m_animationType = type; }
    int animationType() const { return m_animationType; }
    void setIsSeleted(bool selected);
    bool isSeleted() const { return m_isSeleted; }
    void setIsHighlight(bool highlight);
    bool isHighlight() const { return m_isHighlight; }
    void setHandle(Handle handle) { m_handle = std::move(handle); }

    // The tile's button.
    void selectBtnClick();

    // The preview: its clock, and whether it runs.
    double currentTime() const { return m_currentTime; }
    bool isPreviewing() const { return m_timer.isActive(); }
    // One tick of the preview clock.
    void timerAction();

    QWidget* borderView() const;
    QLabel* textLabel() const;
    QLabel* nameLabel() const;
    QPushButton* selectBtn() const;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void startTimer();
    void stopTimer();
    // Paints the sample's frame of its kind at the clock's time.
    void updateView();
    QSizeF borderSize() const;
    QSizeF labelSize() const;
    void centreSample();

    std::unique_ptr<Ui::AniTextItemView> ui;
    QVariantMap m_infoDict;
    int m_animationType = 0;
    bool m_isSeleted = false;
    bool m_isHighlight = false;
    Handle m_handle;
    QTimer m_timer;
    double m_currentTime = 0;
};

} // namespace app
