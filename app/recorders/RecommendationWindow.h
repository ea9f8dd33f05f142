#pragma once

#include "app/recorders/AutoModePoints.h"
#include "platform/foundation/NotificationCenter.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
namespace Ui {
class RecommendationWindow;
}

namespace app {

// A notice offered once per user account that recommends the automatic audio
// mode for recording meetings and lessons: recording the computer's sound
// needs the virtual audio device, which "Open Now" installs (when it is
// missing and the driver alert may appear) and "Not Now" does without. The
// caller hears which one the user chose; the window changes no audio set-up
// of its own.
//
// The entry is showRecommendationWithComplention: it notes in the user
// defaults that the notice was shown before anything is answered, and every
// later call answers "not now" at once. When the launch's background request
// returns, its notification (posted on that worker thread) lays the texts
// out again on the main thread, shown or not.
//
// One window for the process, never released. Main thread only, but for the
// notification.
class RecommendationWindow : public QWidget
{
    Q_OBJECT

public:
    // true: "Open Now"; false: "Not Now".
    using Hander = std::function<void(bool openNow)>;

    static inline const QString kShowRecommendationWindowKey = QStringLiteral("kShowRecommendationWindowKey");
    static inline const QString kUpdateRecommendationDescriptionKey =
        QStringLiteral("kUpdateRecommendationDescriptionKey");

    static RecommendationWindow* window();
    ~RecommendationWindow() override;

    // Whether the notice has still to be shown.
    static bool needShowRecommendationWindow();
    // Shows the notice the first time (the answer comes from its buttons);
    // later calls answer false at once. `complention` may be empty.
    static void showRecommendationWithComplention(Hander complention);

    // What "Open Now" calls to install the virtual audio device, with a block
    // for when it is done: AutoAudioCenter::installPlginsWithBlock unless
    // replaced (tests); an empty installer puts that one back.
    using PlginsInstaller = std::function<void(std::function<void()> block)>;
    static void setPlginsInstaller(PlginsInstaller installer);

    void setHander(Hander hander) { m_hander = std::move(hander); }
    // Shows or hides the window, centred on the usable area of its screen.
    void setIsVisible(bool visible);
    // Lays the texts out again, on the main queue.
    void updateDescription();

    // "Open Now": installs the virtual audio device when it is missing and
    // the driver alert may appear, answers true and hides the window.
    void openAction();
    // "Not Now": answers false and hides the window.
    void cancelAction();
    // Opens the help pages; the window stays and answers nothing.
    void faqAction();

    QLabel* titleLbl() const;
    QLabel* detailIV() const;
    QWidget* descCV() const;
    // markView01 to markView04 with lbl01 to lbl04.
    AutoModePoints::Points points() const;
    QPushButton* faqBtn() const;
    QPushButton* cancelBtn() const;
    QPushButton* installBtn() const;
    QProgressBar* progressID() const;

private:
    RecommendationWindow();
    // The texts and their layout.
    void describe();
    static void scheduleDescription(QPointer<RecommendationWindow> window);
    void answer(bool openNow);

    std::unique_ptr<Ui::RecommendationWindow> ui;
    Hander m_hander;
    platform::ObserverToken m_descriptionObserver;
};

} // namespace app
