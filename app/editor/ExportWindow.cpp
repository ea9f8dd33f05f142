#include "app/editor/ExportWindow.h"

#include "ui_ExportWindow.h"

#include "app/base/SnapwellModel.h"
#include "app/editor/ExportEditWindow.h"
#include "app/editor/ScreenExport.h"
#include "app/editor/ScreenExportManager.h"
#include "app/ui/BasePopView.h"
#include "app/ui/ButtonTitleColor.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/UiImages.h"
#include "app/ui/WindowPresentation.h"
#include "engine/model/QVConvertManager.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/StoredValues.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>

namespace app {

namespace {

const QColor kAccent = HexColors::hex("#3B99FC");
const QColor kActiveMediaTitle = HexColors::hex("#5DC8FF");
const QColor kTouchBarCloseGrey(74, 75, 77);

// The quality pop-up lists "High", "Medium", "Low"; the catalogue counts
// 0 low to 3 above high.
int qualityIndexForCode(int code)
{
    if (code >= 2)
        return 0;
    return code == 1 ? 1 : 2;
}

int qualityCodeForIndex(quint64 index)
{
    if (index == 0)
        return 2;
    return index == 1 ? 1 : 0;
}

QString fileSizeText(qint64 videoKbps, qint64 audioKbps, double seconds)
{
    const double megabytes = double(videoKbps + audioKbps) * 0.125 * seconds / 1024;
    if (megabytes > 1024)
        return QString::asprintf("%.2f %s", megabytes / 1024, "G");
    return QString::asprintf("%.2f %s", megabytes, "M");
}

QColor whiteAt(qreal alpha)
{
    QColor colour(Qt::white);
    colour.setAlphaF(float(alpha));
    return colour;
}

} // namespace

ExportWindow* ExportWindow::window()
{
    static QPointer<ExportWindow> window;
    if (!window)
        window = new ExportWindow();
    return window;
}

ExportWindow::ExportWindow() : ui(std::make_unique<Ui::ExportWindow>())
{
    ui->setupUi(this);
    awakeFromNib();
}

ExportWindow::~ExportWindow() = default;

void ExportWindow::awakeFromNib()
{
    m_selectAudioFormat = QStringLiteral("MP3");
    m_selectVideoFormat = QStringLiteral("MP4");
    setLayerBackground(this, HexColors::hex("#2D2C33"));
    setTitle(platform::localized("Export As"));
    setTextColor(titleLbl(), whiteAt(0.87));
    setAlphaValue(titleLbl(), 0.7);
    styleViews();

    ui->audioBtn->setText(platform::localized("Audio"));
    ui->videoBtn->setText(platform::localized("Video"));
    ui->formatTableView->setSelectionMode(QAbstractItemView::NoSelection);
    ui->formatTableView->setFocusPolicy(Qt::NoFocus);
    ui->qualityPopView->setItems(
        {platform::localized("High"), platform::localized("Medium"), platform::localized("Low")});
    ui->qualityPopView->setBtnImage(UiImages::pixmap(QStringLiteral("ic_xiala")));
    ui->sizePV->setBtnImage(UiImages::pixmap(QStringLiteral("ic_xiala")));

    ui->nameTitleLabel->setText(platform::localized("File Name"));
    ui->locationTitleLabel->setText(platform::localized("Where"));
    ui->sizeTitleLabel->setText(platform::localized("Resolution Ratio"));
    ui->qualityTitleLabel->setText(platform::localized("Quality"));
    ui->fileSizeTitleLabel->setText(platform::localized("Size"));
    ui->lengthTitleLabel->setText(platform::localized("Duration"));
    ui->cancelBtn->setText(platform::localized("Cancel"));
    ui->exportBtn->setText(platform::localized("Export"));
    ui->editBtn->setText(platform::localized("Edit"));
    ui->selectPathBtn->setText(QStringLiteral("..."));
    xr_setTitle(ui->tb_continueBtn, platform::localized("Export"));
    setTitleColor(ui->tb_continueBtn, QColor(Qt::white));
    xr_setTitle(ui->tb_cancelBtn, platform::localized("Cancel"));
    setTitleColor(ui->tb_cancelBtn, kAccent);
    installHandlers();
    placeQualityRow();
}

void ExportWindow::styleViews()
{
    const QColor border = HexColors::hex("#1A1A1A");
    const QColor field = HexColors::hex("#29272E");
    setLayerBackground(ui->settingView, HexColors::hex("#36343D"));
    setLayerBackground(ui->formatBGView, HexColors::hex("#3F3D47"));
    ui->formatTableView->setStyleSheet(QStringLiteral("QListWidget { background: transparent; }"));
    setLayer(ui->nameView, Layer{field, 4, 0.5, border});
    setLayer(ui->sizePV, Layer{std::nullopt, 4, 0.5, border});
    setLayer(ui->qualityPopView, Layer{std::nullopt, 4, 0.5, border});
    setLayer(ui->locationView, Layer{field, 4, 0.5, border});
    setLayer(ui->editBGView, Layer{QColor(72, 70, 77), 4, 0, std::nullopt});
    setLayerBackground(ui->lineSepView, QColor(Qt::black));
    QColor faintAccent = kAccent;
    faintAccent.setAlphaF(0.1f);
    setLayer(ui->cancelExportView, Layer{faintAccent, 4, 1, kAccent});
    setLayer(ui->exportView, Layer{kAccent, 4, 0, std::nullopt});
    setLayerBackground(ui->customView, HexColors::hex("#484652"));
    auto* shadow = new QGraphicsDropShadowEffect(ui->customView);
    shadow->setOffset(0, 10);
    shadow->setBlurRadius(10);
    shadow->setColor(Qt::black);
    ui->customView->setGraphicsEffect(shadow);
    setLayerBackground(ui->videoSelectV, kActiveMediaTitle);
    setLayerBackground(ui->audioSelectV, kActiveMediaTitle);

    for (QLabel* label : {ui->nameTitleLabel, ui->locationTitleLabel, ui->sizeTitleLabel, ui->qualityTitleLabel,
                          ui->fileSizeTitleLabel, ui->lengthTitleLabel, ui->nameLabel, ui->filesizeLabel,
                          ui->lengthLabel})
        setTextColor(label, whiteAt(0.87));
    setTextColor(ui->locationField, whiteAt(0.87));
    setLayerBackground(ui->locationField, QColor(Qt::transparent));
    setTextColor(ui->selectPathBtn, whiteAt(0.87));
    setTextColor(ui->editBtn, QColor(Qt::white));
    setTextColor(ui->cancelBtn, kAccent);
    setTextColor(ui->exportBtn, QColor(Qt::white));
}

void ExportWindow::installHandlers()
{
    connect(ui->videoBtn, &QPushButton::clicked, this, [this] { changeMediaType(kVideoTypeTag); });
    connect(ui->audioBtn, &QPushButton::clicked, this, [this] { changeMediaType(kVideoTypeTag + 1); });
    connect(ui->selectPathBtn, &QPushButton::clicked, this, [this] { selectSavePath(); });
    connect(ui->editBtn, &QPushButton::clicked, this, [this] { editParams(); });
    connect(ui->exportBtn, &QPushButton::clicked, this, [this] { exportVideo(); });
    connect(ui->cancelBtn, &QPushButton::clicked, this, [this] { cancelExport(); });
    connect(ui->tb_continueBtn, &QPushButton::clicked, this, [this] { exportVideo(); });
    connect(ui->tb_cancelBtn, &QPushButton::clicked, this, [this] { cancelExport(); });
    connect(ui->tb_closeBtn, &QPushButton::clicked, this, [this] { cancelExport(); });

    const QPointer<ExportWindow> self(this);
    ui->sizePV->setHander([self](quint64 index) {
        if (!self || !self->preset())
            return;
        self->preset()->setResolutions(self->ui->sizePV->items().value(qsizetype(index)));
        self->updateFileSize();
    });
    ui->qualityPopView->setHander([self](quint64 index) {
        if (!self || !self->preset())
            return;
        const ScreenExportParamsPtr& params = self->preset();
        const float kbps = engine::QVConvertManager::deafultManager().KbpsFromQuality(
            qualityCodeForIndex(index), params->videoFormart(), params->video_codes());
        const QString text = QString::asprintf("%.0f", double(kbps));
        if (self->m_onlyAudio)
            params->setAudio_bitrates(text);
        else
            params->setVideo_bitrates(text);
        self->updateFileSize();
    });
}

std::shared_ptr<ScreenExport> ExportWindow::record() const
{
    return m_project ? ScreenExport::ofProject(*m_project) : nullptr;
}

const ScreenExportParamsPtr& ExportWindow::preset() const
{
    static const ScreenExportParamsPtr none;
    const std::shared_ptr<ScreenExport> exportRecord = record();
    return exportRecord ? exportRecord->exportParams() : none;
}

void ExportWindow::setProject(const engine::QVProjectPtr& project)
{
    m_project = project;
    const std::shared_ptr<ScreenExport> exportRecord = record();
    ui->nameLabel->setText(exportRecord ? exportRecord->exportFileName() : QString());
    ui->locationField->setText(exportRecord ? exportRecord->exportFilePath() : QString());
    ui->lengthLabel->setText(SnapwellModel::videoDurationStringWithValue(m_project ? m_project->duration() : 0));
    refreshView();
    reloadData();
    updateFileSize();
}

void ExportWindow::setOnlyAudio(bool onlyAudio)
{
    m_onlyAudio = onlyAudio;
    m_qualityTopConstraint = onlyAudio ? 0 : 40;
    m_qualityLabelTopConstraint = onlyAudio ? 25 : 65;
    placeQualityRow();
    ui->sizeTitleLabel->setVisible(!onlyAudio);
    ui->sizePV->setVisible(!onlyAudio);
    ui->videoSelectV->setVisible(!onlyAudio);
    ui->audioSelectV->setVisible(onlyAudio);
    setTextColor(ui->videoBtn, onlyAudio ? whiteAt(0.6) : kActiveMediaTitle);
    setTextColor(ui->audioBtn, onlyAudio ? kActiveMediaTitle : whiteAt(0.6));
    pickPresetWithFormat(onlyAudio ? m_selectAudioFormat : m_selectVideoFormat);
    updateFileSize();
    refreshView();
    reloadData();
}

void ExportWindow::placeQualityRow()
{
    // Offsets below the resolution row's top, as the layout places both rows.
    const int rowTop = ui->sizePV->y();
    const int labelTop = ui->sizeTitleLabel->y() - 25;
    ui->qualityPopView->move(ui->qualityPopView->x(), rowTop + m_qualityTopConstraint);
    ui->qualityTitleLabel->move(ui->qualityTitleLabel->x(), labelTop + m_qualityLabelTopConstraint);
}

void ExportWindow::pickPresetWithFormat(const QString& format)
{
    const std::shared_ptr<ScreenExport> exportRecord = record();
    if (!exportRecord)
        return;
    const ScreenExportManager& manager = ScreenExportManager::manager();
    const ScreenExportParamsPtr params = ScreenExportManager::paramsWithFormat(
        m_onlyAudio ? manager.exportAudioParams() : manager.exportParams(), format);
    if (params)
        exportRecord->setExportParams(params);
}

void ExportWindow::reloadData()
{
    const ScreenExportParamsPtr& params = preset();
    if (params) {
        const QStringList sizes = params->supportSizesForVideoSize(m_project->videoSize());
        ui->sizePV->setItems(sizes);
        if (params->resolutions().isNull())
            params->setResolutions(sizes.value(0));
        // An unlisted resolution shows the last size: the pop-up clamps.
        const qsizetype index = sizes.indexOf(params->resolutions());
        ui->sizePV->setIndexOfSelected(index < 0 ? quint64(sizes.size()) : quint64(index));
    }

    const ScreenExportManager& manager = ScreenExportManager::manager();
    m_supportTypes.clear();
    for (const ScreenExportParamsPtr& each : m_onlyAudio ? manager.exportAudioParams() : manager.exportParams())
        m_supportTypes << each->videoFormart();

    const QString& selected = m_onlyAudio ? m_selectAudioFormat : m_selectVideoFormat;
    ui->formatTableView->clear();
    for (const QString& type : m_supportTypes) {
        auto* item = new QListWidgetItem(ui->formatTableView);
        item->setSizeHint(QSize(ui->formatTableView->viewport()->width(), kRowHeight));
        auto* row = new VideoTypeItemView();
        row->setVideoType(type);
        row->setIsSelected(type == selected);
        row->setDelegate(this);
        ui->formatTableView->setItemWidget(item, row);
    }
    const qsizetype current = params ? m_supportTypes.indexOf(params->videoFormart()) : -1;
    if (current >= 0)
        ui->formatTableView->scrollToItem(ui->formatTableView->item(int(current)));
}

void ExportWindow::refreshView()
{
    const ScreenExportParamsPtr& params = preset();
    if (!params)
        return;
    const engine::QVConvertManager& catalogue = engine::QVConvertManager::deafultManager();
    const int code = m_onlyAudio
                         ? catalogue.qualityWithFormatType(params->videoFormart(),
                                                           platform::floatValue(params->audio_bitrates()),
                                                           params->audio_codes())
                         : catalogue.qualityWithFormatType(params->videoFormart(),
                                                           platform::floatValue(params->video_bitrates()),
                                                           params->video_codes());
    ui->qualityPopView->setIndexOfSelected(quint64(qualityIndexForCode(code)));
    const qsizetype index = ui->sizePV->items().indexOf(params->resolutions());
    ui->sizePV->setIndexOfSelected(index < 0 ? quint64(ui->sizePV->items().size()) : quint64(index));
}

void ExportWindow::updateFileSize()
{
    const ScreenExportParamsPtr& params = preset();
    const qint64 video = params ? platform::integerValue(params->video_bitrates()) : 0;
    const qint64 audio = params ? platform::integerValue(params->audio_bitrates()) : 0;
    ui->filesizeLabel->setText(fileSizeText(video, audio, m_project ? m_project->duration() : 0));
}

void ExportWindow::center()
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = geometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

// --- Actions ---

void ExportWindow::changeMediaType(int tag)
{
    setOnlyAudio(tag != kVideoTypeTag);
}

void ExportWindow::selectSavePath()
{
    resetPopViews();
    QFileDialog panel(this);
    panel.setOption(QFileDialog::DontUseNativeDialog);
    panel.setFileMode(QFileDialog::Directory);
    panel.setOption(QFileDialog::ShowDirsOnly);
    panel.setDirectory(SnapwellModel::shareModel().defaultExportPath());
    if (panel.exec() != QDialog::Accepted)
        return;
    const QStringList chosen = panel.selectedFiles();
    const QString folder = chosen.isEmpty() ? QDir::tempPath() : chosen.first();
    if (const std::shared_ptr<ScreenExport> exportRecord = record())
        exportRecord->setExportFilePath(folder);
    setProject(m_project);
    SnapwellModel::shareModel().setDefaultExportPath(folder);
}

void ExportWindow::editParams()
{
    resetPopViews();
    const ScreenExportParamsPtr& params = preset();
    if (!params)
        return;
    ExportEditWindow* editor = ExportEditWindow::window();
    editor->setOnlyAudio(m_onlyAudio);
    editor->setProjectVideoSize(m_project->videoSize());
    editor->setExportParams(std::make_shared<ScreenExportParams>(params->info()));
    const QPointer<ExportWindow> self(this);
    editor->setSaveHandle([self](ExportEditWindow* window) {
        if (!self)
            return;
        if (const std::shared_ptr<ScreenExport> exportRecord = self->record())
            exportRecord->setExportParams(window->exportParams());
        self->refreshView();
        self->updateFileSize();
    });
    editor->setDisapperHandle([] { WindowPresentation::stopModal(); });
    m_editWindow = editor;
    QRect frame = editor->geometry();
    frame.moveCenter(geometry().center());
    editor->move(frame.topLeft());
    // The parameter window's modal run takes the dialog's place.
    WindowPresentation::stopModal();
    WindowPresentation::runModalForWindow(editor);
}

void ExportWindow::exportVideo()
{
    answer(true);
}

void ExportWindow::cancelExport()
{
    answer(false);
}

void ExportWindow::answer(bool exported)
{
    resetPopViews();
    m_isAnswering = true;
    if (m_convertHandle)
        m_convertHandle(exported, exported ? preset() : nullptr);
    if (m_disapperHandle)
        m_disapperHandle();
    // A hidden parameter window has been dismissed already.
    if (m_editWindow && m_editWindow->isVisible())
        m_editWindow->close();
    close();
    m_isAnswering = false;
}

bool ExportWindow::windowShouldClose()
{
    if (m_editWindow && m_editWindow->isVisible())
        m_editWindow->close();
    if (m_convertHandle)
        m_convertHandle(false, nullptr);
    if (m_disapperHandle)
        m_disapperHandle();
    return true;
}

void ExportWindow::closeEvent(QCloseEvent* event)
{
    // Export and Cancel have answered already.
    if (!m_isAnswering && !windowShouldClose()) {
        event->ignore();
        return;
    }
    CustomWindow::closeEvent(event);
}

void ExportWindow::videoTypeItemDidSelected(VideoTypeItemView* view)
{
    if (m_editWindow && m_editWindow->isVisible()) {
        QRect frame = m_editWindow->geometry();
        frame.moveCenter(geometry().center());
        m_editWindow->move(frame.topLeft());
        m_editWindow->raise();
        m_editWindow->activateWindow();
        return;
    }
    (m_onlyAudio ? m_selectAudioFormat : m_selectVideoFormat) = view->videoType();
    pickPresetWithFormat(view->videoType());
    updateFileSize();
    refreshView();
    reloadData();
}

void ExportWindow::resetPopViews()
{
    ui->sizePV->reset();
    ui->qualityPopView->reset();
}

// --- Touch bar ---

platform::TouchBar& ExportWindow::touchBar()
{
    if (!m_touchBar) {
        m_touchBar = std::make_unique<platform::TouchBar>();
        m_touchBar->setDelegate(this);
        m_touchBar->setDefaultItemIdentifiers({kTouchBarExportIdentifier, kTouchBarCancelIdentifier});
    }
    return *m_touchBar;
}

std::unique_ptr<platform::TouchBarItem> ExportWindow::makeItemForIdentifier(platform::TouchBar&,
                                                                            const QString& identifier)
{
    if (identifier == kTouchBarExportIdentifier) {
        setLayer(ui->tb_continueBtn, Layer{kAccent, 4, 0, std::nullopt});
        QColor faintAccent = kAccent;
        faintAccent.setAlphaF(0.1f);
        setLayer(ui->tb_cancelBtn, Layer{faintAccent, 4, 1, kAccent});
        return std::make_unique<platform::TouchBarItem>(identifier, ui->touchBarView);
    }
    if (identifier == kTouchBarCancelIdentifier) {
        setLayer(ui->tb_closeBtn, Layer{kTouchBarCloseGrey, ui->tb_closeBtn->width() / 2.0, 1, QColor(Qt::white)});
        return std::make_unique<platform::TouchBarItem>(identifier, ui->closeBarView);
    }
    return nullptr;
}

// --- Views ---

QWidget* ExportWindow::contendView() const { return ui->contendView; }
QWidget* ExportWindow::formatBGView() const { return ui->formatBGView; }
QListWidget* ExportWindow::formatTableView() const { return ui->formatTableView; }
VideoTypeItemView* ExportWindow::rowView(int row) const
{
    QListWidgetItem* item = ui->formatTableView->item(row);
    return item ? qobject_cast<VideoTypeItemView*>(ui->formatTableView->itemWidget(item)) : nullptr;
}
QWidget* ExportWindow::settingView() const { return ui->settingView; }
QLabel* ExportWindow::nameTitleLabel() const { return ui->nameTitleLabel; }
QWidget* ExportWindow::nameView() const { return ui->nameView; }
QLabel* ExportWindow::nameLabel() const { return ui->nameLabel; }
QLabel* ExportWindow::locationTitleLabel() const { return ui->locationTitleLabel; }
QWidget* ExportWindow::locationView() const { return ui->locationView; }
QLineEdit* ExportWindow::locationField() const { return ui->locationField; }
QLabel* ExportWindow::sizeTitleLabel() const { return ui->sizeTitleLabel; }
BasePopView* ExportWindow::sizePV() const { return ui->sizePV; }
QLabel* ExportWindow::qualityTitleLabel() const { return ui->qualityTitleLabel; }
BasePopView* ExportWindow::qualityPopView() const { return ui->qualityPopView; }
QLabel* ExportWindow::fileSizeTitleLabel() const { return ui->fileSizeTitleLabel; }
QLabel* ExportWindow::filesizeLabel() const { return ui->filesizeLabel; }
QLabel* ExportWindow::lengthTitleLabel() const { return ui->lengthTitleLabel; }
QLabel* ExportWindow::lengthLabel() const { return ui->lengthLabel; }
QWidget* ExportWindow::editBGView() const { return ui->editBGView; }
QPushButton* ExportWindow::editBtn() const { return ui->editBtn; }
QWidget* ExportWindow::cancelExportView() const { return ui->cancelExportView; }
QPushButton* ExportWindow::cancelBtn() const { return ui->cancelBtn; }
QWidget* ExportWindow::exportView() const { return ui->exportView; }
QPushButton* ExportWindow::exportBtn() const { return ui->exportBtn; }
QWidget* ExportWindow::customView() const { return ui->customView; }
QWidget* ExportWindow::lineSepView() const { return ui->lineSepView; }
QPushButton* ExportWindow::videoBtn() const { return ui->videoBtn; }
QWidget* ExportWindow::videoSelectV() const { return ui->videoSelectV; }
QPushButton* ExportWindow::audioBtn() const { return ui->audioBtn; }
QWidget* ExportWindow::audioSelectV() const { return ui->audioSelectV; }
QPushButton* ExportWindow::tb_continueBtn() const { return ui->tb_continueBtn; }
QPushButton* ExportWindow::tb_cancelBtn() const { return ui->tb_cancelBtn; }
QPushButton* ExportWindow::tb_closeBtn() const { return ui->tb_closeBtn; }
QWidget* ExportWindow::touchBarView() const { return ui->touchBarView; }
QWidget* ExportWindow::closeBarView() const { return ui->closeBarView; }

} // namespace app
