#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
namespace Ui {
class AudioSettingGuideWindow;
}

namespace app {

class DashedBorderLayer;

// One step of the audio-source tour: what to say, the button's title and the
// rectangle to highlight, in bottom-left screen terms.
struct AudioGuideItem
{
    QString description;
    QString buttonTitle;
    QRectF showRect;

    // A missing description is empty text; a missing title is " OK ".
    static AudioGuideItem itemForDescription(const std::optional<QString>& description,
                                             const std::optional<QString>& buttonTitle,
                                             const QRectF& showRect);
    bool operator==(const AudioGuideItem&) const = default;
};

// The one-time tour of the recorder's audio-source menu: a clear window over
// the whole screen that darkens all but one rectangle, frames it with a
// dashed blue line and shows a callout beside it with the step's text, a
// button to the next step (or the end) and "Skip". While it is visible, no
// mouse click or key press reaches any other window of the program; only
// its own two buttons react.
//
// Making it visible records the tour as shown ("AudioSettingGuideWindow" in
// the user defaults), so an interrupted tour is not offered again. A user new
// in this version is counted: "AudGuide" with "Type" "Start" when the window
// loads, "Done" or "Skip" when the tour ends.
//
// The caller takes the shared window, sets the level, the close handler,
// the items and the frame (that of the window it explains, which covers the
// screen) and makes it visible. At the end the tour hides, closes and
// releases itself; the next `window()` is a fresh one.
//
// Rectangles in the window are in its points, origin at its bottom-left
// corner, y up. Main thread only.
class AudioSettingGuideWindow : public QWidget
{
    Q_OBJECT

public:
    using CloseHander = std::function<void()>;

    static inline const QString kDidShowAudioGuideKey = QStringLiteral("AudioSettingGuideWindow");
    static inline const QString kAnalyticsEvent = QStringLiteral("AudGuide");
    static inline const QString kAnalyticsTypeKey = QStringLiteral("Type");
    // Dash, gap and colour of the highlight's frame.
    static constexpr int kDashLength = 4;
    static constexpr int kDashSpacing = 4;
    // The description wraps at this width and shows at most this many lines.
    static constexpr qreal kDescriptionWidth = 180;
    static constexpr int kDescriptionMaxLines = 10;

    static bool didShowAudioGuide();
    static void setDidShowAudioGuide(bool didShow);
    // The shared tour window, loaded when there is none.
    static AudioSettingGuideWindow* window();
    ~AudioSettingGuideWindow() override;

    const QList<AudioGuideItem>& guideItems() const { return m_guideItems; }
    // Stores the steps and selects the first.
    void setGuideItems(const QList<AudioGuideItem>& items);
    qsizetype selectIndex() const { return m_selectIndex; }
    // Shows step `index` while the window is visible; in every case "Skip"
    // is hidden on the last step and past it.
    void setSelectIndex(qsizetype index);
    void setCloseHander(CloseHander hander) { m_closeHander = std::move(hander); }
    QRectF cropRect() const { return m_cropRect; }
    // Moves the highlight (window terms) and the panels round it; the callout
    // follows on the main queue.
    void setCropRect(const QRectF& rect);
    void drawLineOfDashByCAShapeLayer(QWidget* view, int lineLength, int lineSpacing,
                                      const QColor& lineColor);
    void nextAction();
    void skipAction();
    // The filter that keeps the program's input from its other windows.
    void addMonitor();
    void removeMonitor();
    void setVisible(bool visible) override;
    // Sets the frame (bottom-left screen terms); the step is laid out again
    // 0.3 s later.
    void setFrame(const QRectF& frame, bool display);
    // On every virtual desktop, as the window it explains.
    void setCanJoinAllSpaces(bool canJoin);

    // Parts, for tests.
    QWidget* cropView() const;
    QWidget* topView() const;
    QWidget* leftView() const;
    QWidget* rightView() const;
    QWidget* bottomView() const;
    QWidget* descContentView() const;
    QWidget* bgView() const;
    QLabel* direcRight() const;
    QLabel* direcLeft() const;
    QLabel* descLbl() const;
    QPushButton* descBtn() const;
    QPushButton* skipBtn() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AudioSettingGuideWindow();

    void setUpLook();
    void setDescButtonTitle(const QString& title);
    void fitCalloutToDescription();
    void placeCallout();
    void refreshShape();
    bool belongsToTour(const QObject* object) const;
    void endTour(const QString& analyticsType);
    static void trackGuideEvent(const QString& type);

    std::unique_ptr<Ui::AudioSettingGuideWindow> ui;
    QList<AudioGuideItem> m_guideItems;
    qsizetype m_selectIndex = 0;
    CloseHander m_closeHander;
    QRectF m_cropRect;
    QPointer<DashedBorderLayer> m_shapeLayer;
    bool m_monitoring = false;
};

} // namespace app
