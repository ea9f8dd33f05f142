#include "app/converter/ConvertItemCellView.h"

#include "ui_ConvertItemCellView.h"

#include "app/base/SnapwellModel.h"
#include "app/base/VideoParams.h"
#include "app/converter/ConvertAlerts.h"
#include "app/converter/ConvertDataManager.h"
#include "app/converter/ConvertItemDelegate.h"
#include "app/converter/ConvertTask.h"
#include "app/converter/ConverterHandOffs.h"
#include "app/library/PlayerOpener.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/UiFonts.h"
#include "app/ui/UiImages.h"
#include "engine/decode/QVThumbnailGeneral.h"
#include "engine/model/QVConvertManager.h"
#include "engine/views/QVPlayerView.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localized.h"
#include "platform/ui/FileManagerReveal.h"

#include <QContextMenuEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QMenu>

#include <cmath>

namespace app {

namespace {

using Rules = ConvertItemRules;

constexpr double kThumbnailDelay = 0.1;
constexpr double kLongJobThumbnailTime = 1.5;
constexpr double kShortJobThumbnailTime = 0.1;
constexpr double kLongJobSeconds = 2.0;
constexpr double kPreviewRewindDelay = 0.01;
constexpr float kPreviewRestTime = 0.1f;
constexpr float kPreMarkThreshold = 0.1f;
constexpr qreal kUnconvertibleAlpha = 0.6;

// Shared by every row: only the row under the pointer scrubs.
double lastSeekTime = 0;
bool seekPending = false;

double secondsSince1970()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

// Pointer moves reach a view only when it tracks them; the row's views
// pass them on to the row.
void trackPointerOver(QWidget* view)
{
    view->setMouseTracking(true);
    for (QWidget* child : view->findChildren<QWidget*>())
        child->setMouseTracking(true);
}

QColor rowBackground(qint64 index)
{
    return HexColors::hex(index % 2 ? "#201F24" : "#29272E");
}

} // namespace

ConvertItemCellView::ConvertItemCellView(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::ConvertItemCellView>())
{
    ui->setupUi(this);
    setFixedHeight(Rules::kRowHeight);
    awakeFromNib();
}

ConvertItemCellView::~ConvertItemCellView()
{
    removePreview();
}

void ConvertItemCellView::awakeFromNib()
{
    setLayer(ui->contendView, Layer{HexColors::hex("#29272E")});
    setLayer(ui->videoBGView, Layer{HexColors::hex("#121215")});
    setLayer(ui->setInfoView, Layer{std::nullopt, 4, 1, HexColors::colorWithRGB(0x000000, 0.87)});
    setLayer(ui->editView, Layer{QColor(62, 61, 67), 4});
    setLayer(ui->progressView, Layer{QColor(93, 93, 103), 2});
    setLayer(ui->progressFill, Layer{HexColors::accentColor(), 2});
    ui->audioPopView->setEditEnable(false);
    ui->audioPopView->setEnabled(false);
    ui->audioPopView->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ui->closeConvertBtn->hide();
    ui->editBtnLbl->setText(platform::localized("Edit"));

    ui->videoNameField->setFont(UiFonts::system(14));
    setTextColor(ui->videoNameField, HexColors::colorWithRGB(0xFFFFFF, 0.87));
    for (QLabel* text :
         {ui->inputFormatField, ui->inputSizeField, ui->inputLengthField, ui->inputFileSizeField,
          ui->outputFormatField, ui->outputSizeField, ui->outputLengthField, ui->outputFileSizeField,
          ui->progressField, ui->convertTimeLabel}) {
        text->setFont(UiFonts::system(12));
        setTextColor(text, HexColors::colorWithRGB(0xFFFFFF, 0.6));
    }
    for (QLabel* text : {ui->editBtnLbl, ui->convertTitleLabel, ui->convertStatusLabel}) {
        text->setFont(UiFonts::system(13));
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    setTextColor(ui->editBtnLbl, HexColors::colorWithRGB(0xFFFFFF, 0.87));
    setTextColor(ui->closeConvertBtn, HexColors::colorWithRGB(0xFFFFFF, 0.87));

    trackPointerOver(this);
    ui->videoBGView->installEventFilter(this);
    connect(ui->convertBGView, &QPushButton::clicked, this, &ConvertItemCellView::convertBtnClick);
    connect(ui->closeConvertBtn, &QPushButton::clicked, this, &ConvertItemCellView::closeConvert);
    connect(ui->editView, &QPushButton::clicked, this, &ConvertItemCellView::editBtnClick);

    setConvertProgress(0);
    observeJob();
    setLayer(ui->videoPreMarkView, Layer{HexColors::hex("#E73B5A")});
    ui->videoPreMarkView->hide();
    loadMenu();
}

void ConvertItemCellView::observeJob()
{
    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    const auto observe = [&](const QString& name, std::function<void()> act) {
        m_observers.push_back(
            center.addObserverForName(name, nullptr, [this, act](const platform::Notification& note) {
                if (isOwnJob(note))
                    act();
            }));
    };
    observe(ConvertDataManager::kConvertStatusChangeNoti, [this] { refreshView(); });
    observe(ConvertDataManager::kConvertProgressChangeNotification,
            [this] { setConvertProgress(m_convertTask->progress()); });
    for (const QString& name :
         {ConvertDataManager::kConvertFinishNotification, ConvertDataManager::kConvertFailedNotification})
        observe(name, [this] {
            setConvertProgress(0);
            refreshView();
        });
}

bool ConvertItemCellView::isOwnJob(const platform::Notification& note) const
{
    return m_convertTask && note.object == m_convertTask.get();
}

void ConvertItemCellView::setConvertTask(const std::shared_ptr<ConvertTask>& task)
{
    const bool sameJob = task == m_convertTask;
    m_convertTask = task;
    if (!m_convertTask)
        return;
    fillTexts();
    refreshView();
    if (!sameJob) {
        delete m_artWorkView.data();
        if (m_convertTask->canConvert())
            loadThumbnail();
    }
    showName();
}

void ConvertItemCellView::fillTexts()
{
    const std::shared_ptr<VideoParams> input = m_convertTask->inputParams();
    const std::shared_ptr<VideoParams> output = m_convertTask->outputParams();
    if (!input || !output)
        return;
    const QSizeF inputSize = input->customVideoSize();
    ui->inputFormatField->setText(Rules::formatText(input->fileType()));
    ui->inputSizeField->setText(Rules::pictureSizeText(inputSize.width(), inputSize.height()));
    const QString length = Rules::lengthText(input->duration());
    ui->inputLengthField->setText(length);
    ui->inputFileSizeField->setText(Rules::fileSizeText(input->fileSize()));

    const QSizeF outputSize = output->outputSizeForVideoSize(inputSize);
    ui->outputFormatField->setText(Rules::formatText(output->fileType()));
    ui->outputSizeField->setText(Rules::pictureSizeText(outputSize.width(), outputSize.height()));
    ui->outputLengthField->setText(length);
    const double estimate = Rules::estimatedMegabytes(
        Rules::estimatedVideoKbps(*output, *input, outputSize.width(), outputSize.height()),
        output->audioBitRate(), input->duration());
    output->setFileSize(std::uint64_t(estimate));
    ui->outputFileSizeField->setText(Rules::sizeText(estimate));

    const QString audio =
        input->supportAudio()
            ? QStringLiteral("%1,%2").arg(input->audioFormart(), platform::localized(input->audioChannel()))
            : platform::localized("None");
    ui->audioPopView->setItems({audio});
}

void ConvertItemCellView::showName()
{
    const std::shared_ptr<VideoParams> output = m_convertTask->outputParams();
    const QString extension =
        engine::QVConvertManager::deafultManager().videoExtension(output ? output->fileType() : QString());
    ui->videoNameField->setText(QStringLiteral("%1.%2").arg(m_convertTask->fileName(), extension));
    QFont font = UiFonts::ownOr(ui->videoNameField, UiFonts::system(14));
    const bool convertible = m_convertTask->canConvert();
    font.setStrikeOut(!convertible);
    ui->videoNameField->setFont(font);
    setAlphaValue(this, convertible ? 1.0 : kUnconvertibleAlpha);
    updatePreMark();
}

void ConvertItemCellView::setConvertProgress(double progress)
{
    m_convertProgress = progress;
    ui->progressFill->resize(int(std::lround(ui->progressView->width() * progress)),
                             ui->progressView->height());
    ui->progressField->setText(QString::asprintf("%.0f%%", progress * 100));
    ui->convertTimeLabel->setText(
        SnapwellModel::returnTimeInfoWithSecond(m_convertTask ? m_convertTask->remainingTime() : 0.0));
}

void ConvertItemCellView::setRowIndex(qint64 index)
{
    m_rowIndex = index;
    setLayerBackground(ui->contendView, rowBackground(index));
}

void ConvertItemCellView::setDisableMenu(bool disable)
{
    m_disableMenu = disable;
    loadMenu();
}

void ConvertItemCellView::refreshView()
{
    const Rules::State state =
        m_convertTask ? Rules::stateFor(m_convertTask->status(), outputExists()) : Rules::State::Hidden;
    applyLook(Rules::lookFor(state));
}

void ConvertItemCellView::applyLook(const ConvertItemRules::Look& look)
{
    const std::pair<QWidget*, unsigned> views[] = {
        {ui->convertBGView, Rules::ConvertBGView},
        {ui->editView, Rules::EditView},
        {ui->audioPopView, Rules::AudioPopView},
        {ui->convertStatusBtn, Rules::ConvertStatusBtn},
        {ui->convertStatusLabel, Rules::ConvertStatusLabel},
        {ui->convertTimeLabel, Rules::ConvertTimeLabel},
        {ui->progressField, Rules::ProgressField},
        {ui->progressView, Rules::ProgressView},
    };
    ui->closeConvertBtn->hide();
    for (const auto& [view, bit] : views)
        view->setVisible(look.views & bit);
    m_conBGHeight = look.conBGHeight;
    m_convertBGCenterY = look.convertBGCenterY;
    ui->convertTitleLabel->setText(platform::localized(look.title));
    setTextColor(ui->convertTitleLabel, look.titleColor);
    setLayer(ui->convertBGView, Layer{look.background, 4, look.borderWidth, look.borderColor});
    ui->convertStatusLabel->setText(look.statusText.isEmpty() ? QString()
                                                              : platform::localized(look.statusText));
    setTextColor(ui->convertStatusLabel, look.statusColor);
    ui->convertStatusBtn->setIcon(look.statusImage.isEmpty() ? QIcon() : UiImages::icon(look.statusImage));
    layoutStatusArea();
}

void ConvertItemCellView::layoutStatusArea()
{
    const QRect area = ui->statusArea->rect();
    const int buttonWidth = ui->convertBGView->width();
    const int buttonX = (area.width() - buttonWidth) / 2;
    ui->convertBGView->setGeometry(buttonX, area.center().y() + 1 + m_convertBGCenterY - m_conBGHeight / 2,
                                   buttonWidth, m_conBGHeight);
    const int statusY = area.center().y() + 1 + Rules::kStatusCenterY;
    ui->convertStatusBtn->move(buttonX, statusY - ui->convertStatusBtn->height() / 2);
    ui->convertStatusLabel->move(buttonX + ui->convertStatusBtn->width() + 5,
                                 statusY - ui->convertStatusLabel->height() / 2);
    ui->progressView->setGeometry(buttonX, statusY - 2, buttonWidth - ui->progressField->width() - 4, 4);
    ui->progressField->move(area.width() - buttonX - ui->progressField->width(),
                            statusY - ui->progressField->height() / 2);
    ui->convertTimeLabel->move(0, ui->convertBGView->geometry().bottom() + 8);
    ui->closeConvertBtn->move(area.width() - ui->closeConvertBtn->width(), 0);
    setConvertProgress(m_convertProgress);
}

void ConvertItemCellView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutStatusArea();
}

// --- Thumbnail and preview

void ConvertItemCellView::loadThumbnail()
{
    const QPointer<ConvertItemCellView> self(this);
    const std::shared_ptr<ConvertTask> task = m_convertTask;
    platform::Dispatch::after(kThumbnailDelay, [self, task] {
        if (!self || self->m_convertTask != task)
            return;
        const QImage stored = task->thumbImg();
        self->setThumbnailImage(stored);
        if (!stored.isNull())
            return;
        std::shared_ptr<engine::QVThumbnailGeneral> generator =
            engine::QVThumbnailGeneral::initWithFilePath(task->filePath());
        if (!generator || !generator->canFetch())
            return;
        generator->setSize(QSizeF(kThumbnailSize));
        const double time =
            task->convertDuration() > kLongJobSeconds ? kLongJobThumbnailTime : kShortJobThumbnailTime;
        // The generator lives until its last callback.
        auto holder = std::make_shared<std::shared_ptr<engine::QVThumbnailGeneral>>(generator);
        auto kept = std::make_shared<QImage>();
        generator->fetchThumbnailImagesWithTimesArray(
            {time},
            [kept](const engine::QVFramePtr& frame) {
                if (frame && !frame->content().isNull())
                    *kept = frame->content();
            },
            [self, task, holder, kept] {
                holder->reset();
                if (self && self->m_convertTask == task)
                    self->setThumbnailImage(*kept);
            });
    });
}

void ConvertItemCellView::setThumbnailImage(const QImage& image)
{
    if (!m_artWorkView) {
        m_artWorkView = new QLabel(ui->videoBGView);
        m_artWorkView->setObjectName(QStringLiteral("artWorkView"));
        m_artWorkView->setScaledContents(true);
        m_artWorkView->setGeometry(ui->videoBGView->rect());
        m_artWorkView->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_artWorkView->stackUnder(ui->videoPreMarkView);
        m_artWorkView->setVisible(!m_playerView);
    }
    m_artWorkView->setPixmap(QPixmap::fromImage(image));
}

void ConvertItemCellView::mouseEntered()
{
    setLayerBackground(ui->contendView, HexColors::hex("#36343d"));
    if (m_convertTask && m_convertTask->status() != ConvertTask::Converting)
        ui->closeConvertBtn->show();
}

void ConvertItemCellView::mouseMoved(const QPoint& position)
{
    if (!m_convertTask)
        return;
    if (m_convertTask->status() == ConvertTask::Converting) {
        ui->closeConvertBtn->hide();
        return;
    }
    ui->closeConvertBtn->show();
    if (!ConvertTask::supportMetal() && ConvertDataManager::defaultManager().isConverting())
        return;
    QWidget* thumbnail = ui->videoBGView;
    const QRect frame(thumbnail->mapTo(this, QPoint(0, 0)), thumbnail->size());
    if (!frame.contains(position)) {
        if (seekPending && m_playerView) {
            const QPointer<engine::QVPlayerView> player = m_playerView;
            platform::Dispatch::after(kPreviewRewindDelay, [player] {
                if (!player)
                    return;
                player->seekToTime(kPreviewRestTime, true);
                player->stopSeek();
            });
        }
        seekPending = false;
        ui->videoPreMarkView->hide();
        return;
    }
    if (m_artWorkView)
        m_artWorkView->hide();
    if (!m_mouseMoved) {
        m_playerView =
            new engine::QVPlayerView(m_convertTask->inputParams() ? m_convertTask->inputParams()->filePath()
                                                                  : m_convertTask->filePath(),
                                     thumbnail);
        m_playerView->setObjectName(QStringLiteral("playerView"));
        m_playerView->setGeometry(thumbnail->rect());
        trackPointerOver(m_playerView);
        m_playerView->stackUnder(ui->videoPreMarkView);
        m_playerView->show();
        m_mouseMoved = true;
    }
    const int x = position.x() - frame.x();
    const double now = secondsSince1970();
    if (now - lastSeekTime > kSeekInterval) {
        m_playerView->seekToTime(float(double(x) / frame.width() * m_playerView->duration()), true);
        lastSeekTime = now;
        seekPending = true;
    }
    QWidget* mark = ui->videoPreMarkView;
    mark->move(x - mark->width() / 2, 0);
    updatePreMark();
}

void ConvertItemCellView::mouseExited()
{
    if (m_artWorkView)
        m_artWorkView->show();
    m_mouseMoved = false;
    setLayerBackground(ui->contendView, rowBackground(m_rowIndex));
    ui->closeConvertBtn->hide();
    removePreview();
    updatePreMark();
}

void ConvertItemCellView::removePreview()
{
    if (!m_playerView)
        return;
    engine::QVPlayerView* player = m_playerView;
    m_playerView.clear();
    player->pause();
    player->removeFromSuperview();
    player->deleteLater();
}

void ConvertItemCellView::updatePreMark()
{
    const bool atStart = !m_playerView || std::abs(m_playerView->currentTime()) <= kPreMarkThreshold;
    ui->videoPreMarkView->setVisible(!atStart);
    ui->videoPreMarkView->raise();
}

void ConvertItemCellView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    mouseEntered();
}

void ConvertItemCellView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    mouseExited();
}

void ConvertItemCellView::mouseMoveEvent(QMouseEvent* event)
{
    mouseMoved(event->position().toPoint());
}

bool ConvertItemCellView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched == ui->videoBGView) {
        if (m_artWorkView)
            m_artWorkView->setGeometry(ui->videoBGView->rect());
        if (m_playerView)
            m_playerView->setGeometry(ui->videoBGView->rect());
        ui->videoPreMarkView->resize(ui->videoPreMarkView->width(), ui->videoBGView->height());
    }
    return QWidget::eventFilter(watched, event);
}

// --- Menu and actions

void ConvertItemCellView::loadMenu()
{
    delete m_menu.data();
    if (m_disableMenu)
        return;
    m_menu = new QMenu(this);
    const std::pair<const char*, void (ConvertItemCellView::*)()> items[] = {
        {"Convert Now", &ConvertItemCellView::convertBtnClick},
        {"Play", &ConvertItemCellView::playAction},
        {"Open file location", &ConvertItemCellView::openFolder},
        {"Remove current task", &ConvertItemCellView::closeConvert},
        {"Clear All", &ConvertItemCellView::removeAllConvert},
    };
    for (const auto& [title, action] : items)
        m_menu->addAction(platform::localized(title), this, action);
    connect(m_menu, &QMenu::aboutToShow, this, [this] {
        const QList<QAction*> actions = m_menu->actions();
        for (qsizetype i = 0; i < actions.size(); ++i)
            actions[i]->setEnabled(isMenuItemEnabled(Rules::MenuItem(i)));
    });
}

bool ConvertItemCellView::isMenuItemEnabled(ConvertItemRules::MenuItem item) const
{
    if (!m_convertTask)
        return false;
    return Rules::isMenuItemEnabled(item, m_convertTask->status(),
                                    ConvertDataManager::defaultManager().convertTasks().size());
}

void ConvertItemCellView::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_menu)
        m_menu->popup(event->globalPos());
    event->accept();
}

void ConvertItemCellView::showImportErrorAlertWithBlock(std::function<void(bool)> answered)
{
    ConvertAlerts::showImportErrorAlert(window(), std::move(answered));
}

void ConvertItemCellView::convertBtnClick()
{
    setConvertProgress(0);
    if (m_delegate && m_convertTask)
        m_delegate->convertItem(this, m_convertTask->status());
}

void ConvertItemCellView::closeConvert()
{
    if (m_delegate)
        m_delegate->convertItemDidRemove(this);
}

void ConvertItemCellView::editBtnClick()
{
    if (m_delegate)
        m_delegate->convertItemDidEdit(this);
}

void ConvertItemCellView::removeAllConvert()
{
    if (m_delegate)
        m_delegate->convertItemNeedRemoveAll(this);
}

void ConvertItemCellView::playAction()
{
    if (!m_convertTask)
        return;
    const QString path = m_convertTask->filePath();
    if (!sourceExists()) {
        const QPointer<ConvertItemCellView> self(this);
        showImportErrorAlertWithBlock([self](bool confirmed) {
            if (confirmed && self && self->m_delegate)
                self->m_delegate->convertItemDidRemove(self);
        });
        return;
    }
    // The converter plays its sources only to show their pictures: a file
    // without any opens nothing.
    const PlayerKind kind = playerKindForFile(path);
    if (kind == PlayerKind::None || kind == PlayerKind::Sound)
        return;
    if (ConverterHandOffs::shared().miniaturizeMainWindow)
        ConverterHandOffs::shared().miniaturizeMainWindow();
    openPlayerForFile(path);
}

void ConvertItemCellView::openFolder()
{
    if (!m_convertTask)
        return;
    if (sourceExists()) {
        platform::FileManagerReveal::revealFiles({m_convertTask->filePath()});
        return;
    }
    const QPointer<ConvertItemCellView> self(this);
    showImportErrorAlertWithBlock([self](bool confirmed) {
        if (confirmed && self && self->m_delegate)
            self->m_delegate->convertItemDidRemove(self);
    });
}

bool ConvertItemCellView::outputExists() const
{
    const std::shared_ptr<VideoParams> output = m_convertTask ? m_convertTask->outputParams() : nullptr;
    return output && !output->filePath().isEmpty() && QFileInfo::exists(output->filePath());
}

bool ConvertItemCellView::sourceExists() const
{
    return m_convertTask && QFileInfo::exists(m_convertTask->filePath());
}

// --- Views

QWidget* ConvertItemCellView::contendView() const
{
    return ui->contendView;
}
QWidget* ConvertItemCellView::videoBGView() const
{
    return ui->videoBGView;
}
QWidget* ConvertItemCellView::videoPreMarkView() const
{
    return ui->videoPreMarkView;
}
QLabel* ConvertItemCellView::videoNameField() const
{
    return ui->videoNameField;
}
QWidget* ConvertItemCellView::setInfoView() const
{
    return ui->setInfoView;
}
QLabel* ConvertItemCellView::inputFormatField() const
{
    return ui->inputFormatField;
}
QLabel* ConvertItemCellView::inputSizeField() const
{
    return ui->inputSizeField;
}
QLabel* ConvertItemCellView::inputLengthField() const
{
    return ui->inputLengthField;
}
QLabel* ConvertItemCellView::inputFileSizeField() const
{
    return ui->inputFileSizeField;
}
QLabel* ConvertItemCellView::outputFormatField() const
{
    return ui->outputFormatField;
}
QLabel* ConvertItemCellView::outputSizeField() const
{
    return ui->outputSizeField;
}
QLabel* ConvertItemCellView::outputLengthField() const
{
    return ui->outputLengthField;
}
QLabel* ConvertItemCellView::outputFileSizeField() const
{
    return ui->outputFileSizeField;
}
QWidget* ConvertItemCellView::maskView() const
{
    return ui->maskView;
}
BasePopView* ConvertItemCellView::audioPopView() const
{
    return ui->audioPopView;
}
QPushButton* ConvertItemCellView::editView() const
{
    return ui->editView;
}
QLabel* ConvertItemCellView::editBtnLbl() const
{
    return ui->editBtnLbl;
}
QWidget* ConvertItemCellView::progressView() const
{
    return ui->progressView;
}
QWidget* ConvertItemCellView::progressFill() const
{
    return ui->progressFill;
}
QLabel* ConvertItemCellView::progressField() const
{
    return ui->progressField;
}
QPushButton* ConvertItemCellView::closeConvertBtn() const
{
    return ui->closeConvertBtn;
}
QPushButton* ConvertItemCellView::convertBGView() const
{
    return ui->convertBGView;
}
QLabel* ConvertItemCellView::convertTitleLabel() const
{
    return ui->convertTitleLabel;
}
QPushButton* ConvertItemCellView::convertStatusBtn() const
{
    return ui->convertStatusBtn;
}
QLabel* ConvertItemCellView::convertStatusLabel() const
{
    return ui->convertStatusLabel;
}
QLabel* ConvertItemCellView::convertTimeLabel() const
{
    return ui->convertTimeLabel;
}

} // namespace app
