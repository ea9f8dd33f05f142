#include "app/recorders/ErrorAlertView.h"

#include "ui_ErrorAlertView.h"

#include "app/ui/ControlText.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/UiFonts.h"
#include "app/ui/ViewGeometry.h"
#include "platform/foundation/Localized.h"

#include <QEvent>
#include <QFileInfo>
#include <QResizeEvent>

#include <algorithm>

namespace app {

namespace {

// The buttons' titles: centred, 18 points, white at 87 %.
void setErrorAlertButtonTitle(QPushButton* button, const QString& title)
{
    QColor text(Qt::white);
    text.setAlphaF(0.87f);
    setAttributedTitle(
        button,
        AttributedString(title, TextAttributes{.font = UiFonts::named(QStringLiteral("Helvetica Neue"), 18),
                                               .foregroundColor = text,
                                               .alignment = Qt::AlignHCenter}));
}

// The file a URL names: its path, or the whole text when it has none.
QString errorAlertFilePath(const QUrl& url)
{
    if (url.isEmpty())
        return QString();
    if (url.isLocalFile())
        return url.toLocalFile();
    return url.path().isEmpty() ? url.toString() : url.path();
}

} // namespace

ErrorAlertView* ErrorAlertView::view()
{
    return new ErrorAlertView;
}

ErrorAlertView::ErrorAlertView() : ui(std::make_unique<Ui::ErrorAlertView>())
{
    ui->setupUi(this);
    setLayer(ui->bgView, Layer{HexColors::hex("#333333"), 0, 0, {}});
    setAlphaValue(ui->bgView, 0.87);
    setLayer(ui->contentCV, Layer{HexColors::hex("#36353D"), 10, 0, {}});
    ui->alertTitleLbl->setFont(UiFonts::named(QStringLiteral("Helvetica Neue"), 16));
    setTextColor(ui->alertTitleLbl, Qt::white);

    setErrorAlertButtonTitle(ui->retryBtn, platform::localized("Re-record"));
    setLayer(ui->retryBtn, Layer{HexColors::hex("#737373"), 10, 0, {}});
    m_initSize = QSizeF(ui->contentCV->size());
    setSupportSave(false);

    connect(ui->retryBtn, &QPushButton::clicked, this, &ErrorAlertView::retryAction);
    connect(ui->saveBtn, &QPushButton::clicked, this, &ErrorAlertView::saveAction);
}

ErrorAlertView::~ErrorAlertView() = default;

QRectF ErrorAlertView::boxFrameFor(const QSizeF& bounds, const QSizeF& initSize)
{
    const qreal w = std::min(initSize.width(), bounds.width());
    const qreal h = std::min(initSize.height(), bounds.height());
    return QRectF((bounds.width() - w) / 2, (bounds.height() - h) / 2, w, h);
}

void ErrorAlertView::setAlertTitle(const std::optional<QString>& title)
{
    m_alertTitle = title.value_or(QString());
    ui->alertTitleLbl->setText(m_alertTitle);
}

void ErrorAlertView::setFileURL(const QUrl& fileURL)
{
    m_fileURL = fileURL;
    const QString path = errorAlertFilePath(fileURL);
    setSupportSave(!path.isEmpty() && QFileInfo::exists(path));
}

void ErrorAlertView::setSupportSave(bool supportSave)
{
    m_supportSave = supportSave;
    setErrorAlertButtonTitle(ui->saveBtn, platform::localized(supportSave ? "Save" : "Done"));
    setLayer(ui->saveBtn, Layer{HexColors::hex("#FF4F4F"), 10, 0, {}});
}

void ErrorAlertView::showInView(QWidget* host)
{
    if (!host)
        return;
    setParent(host);
    setGeometry(host->rect());
    // It follows the host's size while it covers it.
    host->installEventFilter(this);
    raise();
    show();
}

bool ErrorAlertView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(static_cast<QWidget*>(watched)->rect());
    return QWidget::eventFilter(watched, event);
}

void ErrorAlertView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ui->bgView->setGeometry(rect());
    setViewFrame(ui->contentCV, boxFrameFor(QSizeF(size()), m_initSize));
}

void ErrorAlertView::hidden()
{
    if (QWidget* host = parentWidget())
        host->removeEventFilter(this);
    hide();
    deleteLater();
}

void ErrorAlertView::report(qint64 code)
{
    if (m_hander) {
        const Hander hander = m_hander;
        hander(code);
    }
    hidden();
}

void ErrorAlertView::retryAction()
{
    report(RetryCode);
}

void ErrorAlertView::saveAction()
{
    report(m_supportSave ? SaveCode : DoneCode);
}

// Clicks on the overlay, its dimmed part included, stop here.
void ErrorAlertView::mousePressEvent(QMouseEvent*) {}
void ErrorAlertView::mouseReleaseEvent(QMouseEvent*) {}
void ErrorAlertView::mouseDoubleClickEvent(QMouseEvent*) {}

QWidget* ErrorAlertView::bgView() const
{
    return ui->bgView;
}
QWidget* ErrorAlertView::contentCV() const
{
    return ui->contentCV;
}
QLabel* ErrorAlertView::alertTitleLbl() const
{
    return ui->alertTitleLbl;
}
QPushButton* ErrorAlertView::retryBtn() const
{
    return ui->retryBtn;
}
QPushButton* ErrorAlertView::saveBtn() const
{
    return ui->saveBtn;
}

} // namespace app
