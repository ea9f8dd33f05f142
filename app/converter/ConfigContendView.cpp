#include "app/converter/ConfigContendView.h"

#include "ui_ConfigContendView.h"

#include "app/base/VideoParams.h"
#include "app/converter/DeviceConfigView.h"
#include "app/converter/RecentConfigView.h"
#include "app/converter/VideoConfigView.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/UiFonts.h"
#include "platform/foundation/Localized.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

namespace {

constexpr int kMarkAnimationMs = 250;
constexpr qreal kPanelCornerRadius = 8;

// Shared by every pane and list of the process: cleared while a preset
// editor opened from a list is open.
bool& outsideClickCloses()
{
    static bool closes = true;
    return closes;
}

void setOutsideClickCloses(bool closes)
{
    outsideClickCloses() = closes;
}

} // namespace

ConfigContendView::ConfigContendView(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::ConfigContendView>())
{
    ui->setupUi(this);
    awakeFromNib();
    if (parent) {
        parent->installEventFilter(this);
        fillParent();
    }
}

ConfigContendView::~ConfigContendView()
{
    removeListContendView();
}

bool ConfigContendView::closesOnOutsideClick()
{
    return outsideClickCloses();
}

void ConfigContendView::awakeFromNib()
{
    setLayer(ui->contendView, Layer{HexColors::colorWithRGB(0x000000, 0.35)});
    setLayer(ui->editInfoView, Layer{QColor(43, 42, 48), kPanelCornerRadius});
    setLayer(ui->typeSeplineView, Layer{HexColors::hex("#1A71CE")});
    setLayer(ui->markView, Layer{HexColors::hex("#5DC8FF"), 1});
    ui->recentField->setText(platform::localized("Recent"));
    ui->videoField->setText(platform::localized("Video"));
    ui->deviceField->setText(platform::localized("Device"));
    for (QLabel* title : {ui->recentField, ui->videoField, ui->deviceField}) {
        title->setFont(UiFonts::named(QStringLiteral("Helvetica Bold"), 14));
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        setTextColor(title, HexColors::colorWithRGB(0xFFFFFF, 0.87));
    }
    connect(ui->recentBtn, &QPushButton::clicked, this, &ConfigContendView::selectRecent);
    connect(ui->videoBtn, &QPushButton::clicked, this, &ConfigContendView::selectVideo);
    connect(ui->deviceBtn, &QPushButton::clicked, this, &ConfigContendView::selectDevice);
    m_markAnimation = new QPropertyAnimation(ui->markView, "pos", this);
    m_markAnimation->setDuration(kMarkAnimationMs);
    setOutsideClickCloses(true);
}

void ConfigContendView::setSettingConfigType(std::uint64_t type)
{
    m_settingConfigType = type;
    removeListContendView();
    for (QLabel* title : {ui->recentField, ui->videoField, ui->deviceField})
        setTextColor(title, HexColors::colorWithRGB(0xFFFFFF, 0.87));
    const QColor selected = HexColors::hex("#5DC8FF");
    const auto editing = [](bool isEditing) { setOutsideClickCloses(!isEditing); };
    switch (type) {
    case Recent: {
        setTextColor(ui->recentField, selected);
        m_recentConfigView = new RecentConfigView;
        m_recentConfigView->setSelectHandle(closingHandler());
        m_recentConfigView->reloadData();
        addList(m_recentConfigView);
        moveMarkTo(ui->recentField);
        return;
    }
    case Video: {
        setTextColor(ui->videoField, selected);
        m_videoConfigView = new VideoConfigView;
        m_videoConfigView->setSelectHandle(closingHandler());
        m_videoConfigView->setOriginVideoSize(m_originVideoSize);
        m_videoConfigView->setVideoParams(m_videoParams);
        m_videoConfigView->reloadData();
        addList(m_videoConfigView);
        m_videoConfigView->setEditingHandle(editing);
        moveMarkTo(ui->videoField);
        return;
    }
    case Device: {
        setTextColor(ui->deviceField, selected);
        m_deviceConfigView = new DeviceConfigView;
        m_deviceConfigView->setOriginVideoSize(m_originVideoSize);
        m_deviceConfigView->setVideoParams(m_videoParams);
        m_deviceConfigView->setDisapperHandle(closingHandler());
        m_deviceConfigView->setEditingHandle(editing);
        m_deviceConfigView->reloadData();
        addList(m_deviceConfigView);
        moveMarkTo(ui->deviceField);
        return;
    }
    default:
        moveMarkTo(nullptr);
    }
}

void ConfigContendView::selectRecent()
{
    if (m_settingConfigType != Recent)
        setSettingConfigType(Recent);
}

void ConfigContendView::selectVideo()
{
    if (m_settingConfigType != Video)
        setSettingConfigType(Video);
}

void ConfigContendView::selectDevice()
{
    if (m_settingConfigType != Device)
        setSettingConfigType(Device);
}

void ConfigContendView::addList(QWidget* list)
{
    ui->listContendView->layout()->addWidget(list);
    list->show();
}

void ConfigContendView::removeListContendView()
{
    // A list may be dropped from its own click: it goes once that event
    // has ended.
    const auto drop = [](QWidget* list) {
        list->hide();
        list->setParent(nullptr);
        list->deleteLater();
    };
    if (m_recentConfigView)
        drop(m_recentConfigView);
    if (m_videoConfigView) {
        m_videoConfigView->removeSubViews();
        drop(m_videoConfigView);
    }
    if (m_deviceConfigView)
        drop(m_deviceConfigView);
    m_recentConfigView.clear();
    m_videoConfigView.clear();
    m_deviceConfigView.clear();
}

void ConfigContendView::moveMarkTo(QLabel* title)
{
    QLabel* mark = ui->markView;
    const int middle = title ? title->mapTo(ui->typeInfoView, title->rect().center()).x() : 0;
    m_markAnimation->stop();
    m_markAnimation->setStartValue(mark->pos());
    m_markAnimation->setEndValue(QPoint(middle - mark->width() / 2, mark->y()));
    m_markAnimation->start();
}

std::function<void(const std::shared_ptr<VideoParams>&)> ConfigContendView::closingHandler()
{
    const QPointer<ConfigContendView> self(this);
    return [self](const std::shared_ptr<VideoParams>& chosen) {
        if (self)
            self->closeWithParams(chosen);
    };
}

void ConfigContendView::closeWithParams(const std::shared_ptr<VideoParams>& chosen)
{
    if (m_closed)
        return;
    m_closed = true;
    removeListContendView();
    const DisapperHandle handle = m_disapperHandle;
    hide();
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
    setParent(nullptr);
    deleteLater();
    if (handle)
        handle(chosen);
}

void ConfigContendView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (closesOnOutsideClick()) {
        if (!ui->editInfoView->geometry().contains(event->position().toPoint()))
            closeWithParams(nullptr);
        return;
    }
    if (m_videoConfigView)
        m_videoConfigView->showEditingWindow();
    else if (m_deviceConfigView)
        m_deviceConfigView->showEditingWindow();
}

void ConfigContendView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ui->contendView->setGeometry(rect());
    QWidget* panel = ui->editInfoView;
    panel->move((width() - panel->width()) / 2, (height() - panel->height()) / 2);
}

bool ConfigContendView::event(QEvent* event)
{
    if (event->type() == QEvent::ParentAboutToChange && parentWidget())
        parentWidget()->removeEventFilter(this);
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange && parentWidget()) {
        parentWidget()->installEventFilter(this);
        fillParent();
    }
    return handled;
}

bool ConfigContendView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        fillParent();
    return QWidget::eventFilter(watched, event);
}

void ConfigContendView::fillParent()
{
    if (parentWidget())
        setGeometry(parentWidget()->rect());
}

RecentConfigView* ConfigContendView::recentConfigView() const
{
    return m_recentConfigView;
}
VideoConfigView* ConfigContendView::videoConfigView() const
{
    return m_videoConfigView;
}
DeviceConfigView* ConfigContendView::deviceConfigView() const
{
    return m_deviceConfigView;
}
QWidget* ConfigContendView::editInfoView() const
{
    return ui->editInfoView;
}
QWidget* ConfigContendView::typeInfoView() const
{
    return ui->typeInfoView;
}
QLabel* ConfigContendView::recentField() const
{
    return ui->recentField;
}
QLabel* ConfigContendView::videoField() const
{
    return ui->videoField;
}
QLabel* ConfigContendView::deviceField() const
{
    return ui->deviceField;
}
QWidget* ConfigContendView::typeSeplineView() const
{
    return ui->typeSeplineView;
}
QLabel* ConfigContendView::markView() const
{
    return ui->markView;
}
QWidget* ConfigContendView::listContendView() const
{
    return ui->listContendView;
}

} // namespace app
