#include "app/editor/panels/MusicItemCellView.h"

#include "app/base/SnapwellModel.h"
#include "app/editor/EditorAlerts.h"
#include "app/editor/EditorNotices.h"
#include "app/ui/FileNotFoundWindow.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/UiImages.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localized.h"
#include "platform/media/MediaAsset.h"
#include "platform/media/MediaPlayer.h"
#include "platform/ui/FileManagerReveal.h"

#include <QApplication>
#include <QDrag>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace app {

namespace {

// Posted by the row the pointer enters, so that no other row keeps its
// hover look.
const QString kMusicItemMouseInNoti = QStringLiteral("musicItemMouseInNoti");

const QColor kPlainColor(0x29, 0x27, 0x2E);
const QColor kHoverColor(0x32, 0x30, 0x38);
// The alert's wait after a failed delete, so that it does not open inside
// the click that caused it.
constexpr double kAlertDelay = 0.1;

QPushButton* iconButton(const QString& image, const char* toolTip, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setFlat(true);
    button->setIcon(UiImages::icon(image));
    button->setIconSize(QSize(20, 20));
    button->setFixedSize(28, 28);
    button->setToolTip(platform::localized(toolTip));
    button->setFocusPolicy(Qt::NoFocus);
    // A state shows in the icon alone, never as a pressed-in panel.
    setExtraStyleRules(button, QStringLiteral("border:none;background:transparent;"));
    return button;
}

} // namespace

MusicItemCellView::MusicItemCellView(QWidget* parent) : QWidget(parent)
{
    buildRow();
}

MusicItemCellView::~MusicItemCellView() = default;

void MusicItemCellView::buildRow()
{
    setFixedHeight(kRowHeight);
    setMouseTracking(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_contendView = new QWidget(this);
    outer->addWidget(m_contendView, 1);
    auto* sepline = new QWidget(this);
    sepline->setFixedHeight(1);
    setLayerBackground(sepline, QColor(Qt::black));
    outer->addWidget(sepline);

    auto* row = new QHBoxLayout(m_contendView);
    row->setContentsMargins(12, 0, 8, 0);
    row->setSpacing(8);
    m_iconImg = new QLabel(m_contendView);
    m_iconImg->setPixmap(
        UiImages::pixmap(QStringLiteral("music_ic_note"), QSize(36, 36), devicePixelRatioF()));
    row->addWidget(m_iconImg);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_audioNameField = new QLabel(m_contendView);
    m_audioTimeField = new QLabel(m_contendView);
    setTextColor(m_audioNameField, Qt::white);
    setTextColor(m_audioTimeField, QColor(0x99, 0x99, 0x99));
    m_audioNameField->setMinimumWidth(1);
    texts->addStretch();
    texts->addWidget(m_audioNameField);
    texts->addWidget(m_audioTimeField);
    texts->addStretch();
    row->addLayout(texts, 1);

    m_playBtn = iconButton(QStringLiteral("play_ic_play"), "Play", m_contendView);
    m_playBtn->setCheckable(true);
    QIcon playIcon = UiImages::icon(QStringLiteral("play_ic_play"));
    playIcon.addPixmap(UiImages::pixmap(QStringLiteral("play_ic_pause"), QSize(20, 20), devicePixelRatioF()),
                       QIcon::Normal, QIcon::On);
    m_playBtn->setIcon(playIcon);
    m_addBtn = iconButton(QStringLiteral("music_ic_add"), "Add music", m_contendView);
    m_deleteBtn = iconButton(QStringLiteral("music_ic_delete"), "Delete Music File", m_contendView);
    m_deleteBtn->hide();
    m_playBtn->setEnabled(false);
    m_addBtn->setEnabled(false);
    row->addWidget(m_deleteBtn);
    row->addWidget(m_playBtn);
    row->addWidget(m_addBtn);
    // The button's own toggle is undone: the row decides whether it plays.
    connect(m_playBtn, &QPushButton::clicked, this, [this] {
        m_playBtn->setChecked(m_isPlaying);
        playbtnClick();
    });
    connect(m_addBtn, &QPushButton::clicked, this, &MusicItemCellView::addFileBtnClick);
    connect(m_deleteBtn, &QPushButton::clicked, this, &MusicItemCellView::deleteBtnClicked);

    setLayerBackground(m_contendView, kPlainColor);
}

void MusicItemCellView::setData(const QString& path)
{
    m_data = path;
    m_audioNameField->setText(QUrl::fromPercentEncoding(QFileInfo(path).fileName().toUtf8()));
    m_audioNameField->setToolTip(path);
    showDuration(0);
    observe();
    readDuration();
}

void MusicItemCellView::observe()
{
    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    const QPointer<MusicItemCellView> self(this);
    m_audioPlayObserver = center.addObserverForName(
        EditorNotices::kAudioPlayNotification, nullptr, [self](const platform::Notification& note) {
            if (self && self->m_player && self->m_player.get() != note.object)
                self->stopPreview();
        });
    m_mouseInObserver =
        center.addObserverForName(kMusicItemMouseInNoti, nullptr, [self](const platform::Notification&) {
            if (self)
                self->showHover(false);
        });
}

void MusicItemCellView::readDuration()
{
    const QPointer<MusicItemCellView> self(this);
    const QString path = m_data;
    platform::Dispatch::global()->async([self, path] {
        const std::optional<platform::media::MediaAsset> asset = platform::media::MediaAsset::open(path);
        const double seconds = asset && asset->duration() > 0 ? float(asset->duration()) : 0.0;
        platform::Dispatch::async([self, path, seconds] {
            // A row given another file meanwhile keeps that file's length.
            if (self && self->m_data == path)
                self->showDuration(seconds);
        });
    });
}

void MusicItemCellView::showDuration(double seconds)
{
    m_audioTimeField->setText(SnapwellModel::videoDurationStringWithValue(seconds));
    const bool usable = seconds > 0;
    m_playBtn->setEnabled(usable);
    m_addBtn->setEnabled(usable);
}

void MusicItemCellView::setIsSelected(bool selected)
{
    m_isSelected = selected;
    setLayerBackground(m_contendView, selected ? kHoverColor : kPlainColor);
}

void MusicItemCellView::setIsPlaying(bool playing)
{
    m_isPlaying = playing;
    m_playBtn->setChecked(playing);
}

void MusicItemCellView::addFileBtnClick()
{
    if (m_delegate)
        m_delegate->musicItemDidAdd(this, m_data);
}

void MusicItemCellView::playbtnClick()
{
    if (m_isPlaying) {
        stopPreview();
        return;
    }
    auto player = std::make_unique<platform::media::MediaPlayer>(m_data);
    if (player->status() == platform::media::MediaPlayer::Status::Failed)
        return;
    m_player = std::move(player);
    setIsPlaying(true);
    const QPointer<MusicItemCellView> self(this);
    m_playEndObserver = platform::NotificationCenter::defaultCenter().addObserverForName(
        platform::media::MediaPlayer::kDidPlayToEndTimeNotification, m_player.get(),
        [self](const platform::Notification&) {
            // Played to its end, the preview is over: the next press starts
            // it again rather than stopping what no longer plays.
            if (self)
                self->stopPreview();
        });
    m_player->setRate(1);
    platform::NotificationCenter::defaultCenter().postNotificationName(EditorNotices::kAudioPlayNotification,
                                                                       m_player.get());
}

void MusicItemCellView::stopPreview()
{
    m_playEndObserver = {};
    if (m_player)
        m_player->pause();
    m_player.reset();
    setIsPlaying(false);
}

void MusicItemCellView::deleteBtnClicked()
{
    if (m_isPlaying)
        stopPreview();
    if (!QFileInfo::exists(m_data))
        return;
    if (QFile::remove(m_data)) {
        platform::NotificationCenter::defaultCenter().postNotificationName(
            EditorNotices::kMusicListDidUpdateNoti);
        return;
    }
    const QPointer<MusicItemCellView> self(this);
    platform::Dispatch::after(kAlertDelay, [self] {
        if (self)
            self->showDeleteFailed();
    });
}

void MusicItemCellView::showDeleteFailed()
{
    const QVariantMap info{
        {kAlertWindowTitleKey, platform::localized("Note")},
        {kAlertWindowSubTitleKey, platform::localized("Delete failed. There is no permission of this file.")},
        {kAlertWindowCancelBtnKey, platform::localized("Cancel")},
        {kAlertWindowConfirmBtnKey, platform::localized("Show in Finder")},
    };
    const QString path = m_data;
    EditorAlerts::shared().showSheet(window(), info, [path](qint64 code) {
        if (code == FileNotFoundWindow::ConfirmCode)
            platform::FileManagerReveal::revealFiles({path});
    });
}

void MusicItemCellView::mousePressEvent(QMouseEvent* event)
{
    platform::NotificationCenter::defaultCenter().postNotificationName(EditorNotices::kAudioPlayNotification);
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    m_pressPosition = event->position().toPoint();
    if (m_delegate)
        m_delegate->musicItemDidSelected(this);
    event->accept();
}

void MusicItemCellView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressed && (event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - m_pressPosition).manhattanLength() >=
            QApplication::startDragDistance()) {
        m_pressed = false;
        startDrag();
        return;
    }
    if (!event->buttons())
        setLayerBackground(m_contendView, kHoverColor);
    QWidget::mouseMoveEvent(event);
}

void MusicItemCellView::startDrag()
{
    auto* mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(m_data)});
    mime->setText(m_data);
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(grab());
    drag->setHotSpot(m_pressPosition);
    drag->exec(Qt::CopyAction);
}

void MusicItemCellView::enterEvent(QEnterEvent* event)
{
    platform::NotificationCenter::defaultCenter().postNotificationName(kMusicItemMouseInNoti);
    showHover(true);
    QWidget::enterEvent(event);
}

void MusicItemCellView::leaveEvent(QEvent* event)
{
    showHover(false);
    QWidget::leaveEvent(event);
}

void MusicItemCellView::showHover(bool hovered)
{
    setLayerBackground(m_contendView, hovered || m_isSelected ? kHoverColor : kPlainColor);
    m_deleteBtn->setVisible(hovered);
}

} // namespace app
