#pragma once

#include "platform/foundation/NotificationCenter.h"

#include <QRectF>
#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
namespace Ui {
class FileNotFoundWindow;
}

namespace app {

// Keys of the alert info dictionary. They are positional: the code a button
// reports follows its key, whatever its text says.
inline const QString kAlertWindowTitleKey = QStringLiteral("AlertWindowTitleKey");
inline const QString kAlertWindowSubTitleKey = QStringLiteral("AlertWindowSubTitleKey");
inline const QString kAlertWindowCancelBtnKey = QStringLiteral("AlertWindowCancelBtnKey");
inline const QString kAlertWindowConfirmBtnKey = QStringLiteral("AlertWindowConfirmBtnKey");
inline const QString kAlertWindowOtherBtnKey = QStringLiteral("AlertWindowOtherBtnKey");
// Posted with an alert as the sender (no payload) to press that alert's
// confirm button, as long as the alert is not closed. A post without a
// sender, or naming another object, confirms nothing.
inline const QString kNotificationDeleteFile = QStringLiteral("kNotificationDeleteFile");

// The general alert of the application: a dark window of fixed width with a
// title, a subtitle and up to three buttons, reporting the button pressed as
// a code: 0 cancel, 1 confirm, 2 other.
//
// Use: `window()`, `updateInfoDict`, `setOperationHandle`, then present it as
// a sheet (WindowPresentation::beginSheet), application-modal
// (WindowPresentation::runModalForWindow) or free-standing
// (setWindowLevel(alert, kMainMenuWindowLevel), show, centerWindow). The
// alert never closes itself: the handler ends the presentation (endSheet,
// stopModal, or the level back to normal) and closes it.
//
// Ownership: a new alert deletes itself once closed; a caller that keeps one
// to show again clears Qt::WA_DeleteOnClose and owns it. Main thread only.
class FileNotFoundWindow : public QWidget
{
    Q_OBJECT

public:
    enum Code : qint64 { CancelCode = 0, ConfirmCode = 1, OtherCode = 2 };
    using OperationHandle = std::function<void(FileNotFoundWindow* alert, qint64 code)>;

    // A new, hidden alert, filled with an empty dictionary.
    static FileNotFoundWindow* window();
    // A new, hidden "Note" alert with `message` and an "OK" button, meant as
    // a sheet on `window`: answering it ends that sheet, closes the alert and
    // then runs `answered`. The caller presents it.
    static FileNotFoundWindow* noteSheet(QWidget* window, const QString& message,
                                         std::function<void()> answered = {});
    ~FileNotFoundWindow() override;

    // Sets the texts and buttons and lays the window out; may be called again
    // on a shown alert.
    void updateInfoDict(const QVariantMap& info);

    void setOperationHandle(OperationHandle handle);
    const OperationHandle& operationHandle() const { return m_operationHandle; }

    // The three button actions; each reports its code to the handler, if any,
    // and leaves the alert as it is.
    void cancelBtnClicked();
    void openFolder();
    void otherBtnClicked();

    QWidget* contendView() const;
    QLabel* iconImg() const;
    QLabel* titleLbl() const;
    QLabel* subtitleLbl() const;
    QPushButton* cancelBtn() const;
    QPushButton* openBtn() const;
    QPushButton* otherBtn() const;

    // The layout rule, in bottom-left window coordinates.
    struct ButtonInput
    {
        bool visible = false;
        qreal fittingWidth = 0;
        qreal height = 0;
    };
    struct Layout
    {
        qreal height = 0;
        QRectF title;
        QRectF subtitle;
        QRectF open;
        std::optional<QRectF> cancel; // unset for a hidden button, which keeps its frame
        std::optional<QRectF> other;
    };
    static Layout layoutFor(qreal titleHeight, qreal subtitleHeight, float openRightEdge,
                            const ButtonInput& open, const ButtonInput& cancel, const ButtonInput& other);
    static constexpr qreal kWidth = 530;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    FileNotFoundWindow();
    void report(qint64 code);

    std::unique_ptr<Ui::FileNotFoundWindow> ui;
    OperationHandle m_operationHandle;
    platform::ObserverToken m_deleteFileObserver;
};

} // namespace app
