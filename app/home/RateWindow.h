#pragma once

#include "app/home/RatePrompt.h"
#include "platform/ui/TouchBar.h"

#include <QDateTime>
#include <QUrl>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
namespace Ui {
class RateWindow;
}

namespace app {

// Where the prompt's buttons lead; the application core fills them in.
struct RateLinks
{
    QUrl reviewPage;   // "Rate us"
    QUrl feedbackMail; // "Feedback": a mailto address with its subject
    // Hands a link to the desktop; the desktop's opener unless replaced.
    std::function<void(const QUrl&)> open;
};

// The rating prompt: a small dark window asking for a review, with "Rate us"
// and "Feedback" (also on its touch bar), and the schedule that decides when
// it may show: at once the first time in a version, again no sooner than 3
// days later, a third time no sooner than 7 days after that, never more than
// three times, and never again in a version once the user rated, wrote or
// declined. The schedule is one record in the user defaults, started afresh
// (but for its total count) for each newer major or minor version.
//
// Versions compare by their first two parts as numbers: 1.10 is newer than
// 1.9, 2.0 newer than 1.9; a missing part counts as 0.
//
// One window for the process, made on first use and never released; closing
// only hides it. Main thread only.
class RateWindow : public QWidget, public RatePrompt, public platform::TouchBarDelegate
{
    Q_OBJECT

public:
    static inline const QString kInfoKey = QStringLiteral("kAppStoreRateInfoKey");
    static inline const QString kVersionKey = QStringLiteral("kAppStoreRateVersionKey");
    static inline const QString kPopTimeIntervalKey = QStringLiteral("kAppStoreRatePopTimeIntervalKey");
    static inline const QString kPopDidTapKey = QStringLiteral("kAppStoreRatePopDidTapKey");
    static inline const QString kPopDidFeedbackKey = QStringLiteral("kAppStoreRatePopDidFeedbackKey");
    static inline const QString kPopVersionCountKey = QStringLiteral("kAppStoreRatePopVersionCountKey");
    static inline const QString kPopCountKey = QStringLiteral("kAppStoreRatePopCountKey");
    static inline const QString kRateItemIdentifier = QStringLiteral("com.vidlark.rate");
    static inline const QString kCancelItemIdentifier = QStringLiteral("com.vidlark.rate.cancel");

    using Clock = std::function<QDateTime()>;
    using Result = std::function<void(bool show, const QString& reason)>;

    static RateWindow* window();
    ~RateWindow() override;

    // Whether version `a` is newer than `b` by their first two parts.
    static bool isBiggerVersion(const QString& a, const QString& b);

    void setLinks(RateLinks links);
    // The time the schedule reads; the system clock unless replaced (tests).
    void setClock(Clock clock) { m_clock = std::move(clock); }
    // The version the schedule counts for; this build's unless replaced.
    void setCurrentVersion(const QString& version) { m_currentVersion = version; }
    QString currentVersion() const { return m_currentVersion; }
    // When the program was installed: its executable's birth time, else its
    // last change; the start of time when neither is known.
    static QDateTime installationTime();

    void checkAndShow() override;
    void checkAndShowWithResult(const Result& result);
    void showPop();
    void cancelForCurrentVersion();
    void cancelPop();
    void setDidTapForCurrentVersion();
    void clearAllStatus() override;
    bool isBigVersion() const;
    bool isBigVersionUpdate() const override;
    int popCount() const;

    // The stored schedule record, none before the first check.
    std::optional<QVariantMap> info() const { return m_info; }
    void loadData();
    void saveData();

    void rateAction();
    void feedbackAction();
    void closeAction();

    QPushButton* rateusBtn() const;
    QPushButton* feedBtn() const;
    QLabel* headIV() const;
    QLabel* descTF() const;

    platform::TouchBar& touchBar();
    // The bar's escape-key place: the close item.
    QString escapeKeyReplacementItemIdentifier() const { return kCancelItemIdentifier; }
    std::unique_ptr<platform::TouchBarItem> makeItemForIdentifier(platform::TouchBar& touchBar,
                                                                  const QString& identifier) override;
    QPushButton* tb_closeBtn() const { return m_tbCloseBtn; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    RateWindow();
    void styleButtons();
    void buildTouchBarViews();
    QDateTime now() const { return m_clock(); }
    // The record, made when missing, stamped with the current version.
    QVariantMap& recordForCurrentVersion();
    void record(bool didTap, bool didFeedback, const char* logText);

    std::unique_ptr<Ui::RateWindow> ui;
    std::optional<QVariantMap> m_info;
    RateLinks m_links;
    Clock m_clock;
    QString m_currentVersion;
    std::unique_ptr<platform::TouchBar> m_touchBar;
    QWidget* m_touchBarView = nullptr;
    QWidget* m_closeBarView = nullptr;
    QPushButton* m_tbRateusBtn = nullptr;
    QPushButton* m_tbFeedBtn = nullptr;
    QPushButton* m_tbCloseBtn = nullptr;
};

} // namespace app
