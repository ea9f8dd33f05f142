#pragma once

#include <QRectF>
#include <QSizeF>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
namespace Ui {
class ErrorAlertView;
}

namespace app {

// The overlay a recorder window lays over its content when a recording
// failed or was cut short: the whole content dimmed, and a centred box with
// the message, "Re-record", and "Save" when the partly recorded file exists
// or "Done" when it does not. It reports the choice as a code and removes
// itself; what each code does is the caller's. Clicks on the overlay go no
// further, so the controls under it are out of reach while it shows.
//
// Use: view(), setHander, setFileURL, setAlertTitle, showInView with the
// window's content (the host, which then owns it). It follows the host's
// size and releases itself once gone. Main thread only.
class ErrorAlertView : public QWidget
{
    Q_OBJECT

public:
    enum Code : qint64 { RetryCode = 0, SaveCode = 1, DoneCode = 2 };
    using Hander = std::function<void(qint64 code)>;

    static ErrorAlertView* view();
    ~ErrorAlertView() override;

    // Where the box goes in an overlay of `bounds` (either terms: the rule is
    // symmetric): its laid-out size, no larger than the overlay, centred.
    static QRectF boxFrameFor(const QSizeF& bounds, const QSizeF& initSize);

    void setAlertTitle(const std::optional<QString>& title);
    QString alertTitle() const { return m_alertTitle; }
    // Keeps the file and offers to save it when it exists.
    void setFileURL(const QUrl& fileURL);
    QUrl fileURL() const { return m_fileURL; }
    // The second button: "Save" (code 1) or "Done" (code 2).
    void setSupportSave(bool supportSave);
    bool supportSave() const { return m_supportSave; }
    void setHander(Hander hander) { m_hander = std::move(hander); }
    // The box's size as laid out in its form.
    QSizeF initSize() const { return m_initSize; }

    // Covers `host` (as its topmost child) and centres the box.
    void showInView(QWidget* host);
    // Removes the overlay from its host and releases it.
    void hidden();

    void retryAction();
    void saveAction();

    QWidget* bgView() const;
    QWidget* contentCV() const;
    QLabel* alertTitleLbl() const;
    QPushButton* retryBtn() const;
    QPushButton* saveBtn() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ErrorAlertView();
    void report(qint64 code);

    std::unique_ptr<Ui::ErrorAlertView> ui;
    QString m_alertTitle;
    QUrl m_fileURL;
    bool m_supportSave = false;
    Hander m_hander;
    QSizeF m_initSize;
};

} // namespace app
