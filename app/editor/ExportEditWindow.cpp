#include "app/editor/ExportEditWindow.h"

#include "ui_ExportEditWindow.h"

#include "app/ui/BasePopView.h"
#include "engine/model/QVConvertManager.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/StoredValues.h"

#include <QMutex>
#include <QPointer>

namespace app {

namespace {

// The room between the quality box and the audio box, with the video box
// between them and without it.
constexpr int kQualityBottomWithVideo = 177;
constexpr int kQualityBottomAudioOnly = 20;
constexpr int kSheetTop = 40;
constexpr int kSheetGap = 20;
constexpr int kButtonsHeight = 32;
constexpr int kSheetBottom = 16;
const QString kCdSampleRate = QStringLiteral("44100");

QString wholeNumber(const QString& entry)
{
    return QString::number(platform::integerValue(entry));
}

} // namespace

ExportEditWindow* ExportEditWindow::window()
{
    static QMutex lock;
    static QPointer<ExportEditWindow> window;
    const QMutexLocker locker(&lock);
    if (!window)
        window = new ExportEditWindow();
    return window;
}

ExportEditWindow::ExportEditWindow()
    : ParamsSheetWindow(kQualityItemIdentifier, kEditItemIdentifier, kCancelItemIdentifier),
      ui(std::make_unique<Ui::ExportEditWindow>())
{
    ui->setupUi(this);
    awakeFromNib();
}

ExportEditWindow::~ExportEditWindow() = default;

void ExportEditWindow::awakeFromNib()
{
    ParamsSheetLook::styleWindow(this);
    initUI();
    setOnlyAudio(false);
}

void ExportEditWindow::initUI()
{
    ParamsSheetLook::styleBox(ui->qualityTitleLabel, ui->qualityLineView, "Quality");
    ParamsSheetLook::styleBox(ui->videoTitleLabel, ui->videoLineView, "Video");
    ParamsSheetLook::styleBox(ui->audioTitleLabel, ui->audioLineView, "Audio");
    const std::pair<QLabel*, const char*> labels[] = {
        {ui->v_encodeTitleLbl, "Encoder"},
        {ui->v_sizeTitleLbl, "Size"},
        {ui->v_fpsTitleLbl, "FPS"},
        {ui->v_bitRateTitleLbl, "Bit Rate"},
        {ui->a_encodeTitleLbl, "Encoder"},
        {ui->a_channelTitleLbl, "Sound Track"},
        {ui->a_sampleRateTitleLbl, "Sample Rate"},
        {ui->a_bitrateTitleLbl, "Bit Rate"},
    };
    for (const auto& [label, text] : labels)
        ParamsSheetLook::styleLabel(label, text);
    ParamsSheetLook::styleButtons(ui->cancelCreateView, ui->cancelBtnLbl, ui->createView, ui->createBtnLbl);
    ParamsSheetLook::setButtonTitles(ui->cancelBtnLbl, ui->createBtnLbl, touchBarViews(), "Cancel", "OKey",
                                     "Create");

    const QPointer<ExportEditWindow> self(this);
    m_qualityButtons = std::make_unique<ParamsSheetQualityButtons>(
        ParamsSheetQualityButtons::Views{ui->highQuaBtn, ui->midQuaBtn, ui->lowQuaBtn, ui->highQuaLbl,
                                         ui->mediamQuaLbl, ui->lowQuaLbl, ui->tb_HighBtn, ui->tb_midBtn,
                                         ui->tb_lowBtn},
        [self](int tag) {
            if (self)
                self->chooseQuality(tag);
        });
    connect(ui->createBtnLbl, &QPushButton::clicked, this, [this] { create(); });
    connect(ui->tb_continueBtn, &QPushButton::clicked, this, [this] { create(); });
    for (QPushButton* cancel : {ui->cancelBtnLbl, ui->tb_cancelBtn, ui->tb_closeBtn})
        connect(cancel, &QPushButton::clicked, this, [this] { cancelCreate(); });
    installHandlers();
}

void ExportEditWindow::installHandlers()
{
    const QPointer<ExportEditWindow> self(this);
    // Each selector writes its field into the set being edited.
    const auto onPick = [self](BasePopView* popView, auto write) {
        popView->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        popView->setHander([self, popView, write](quint64 index) {
            if (!self || !self->m_exportParams)
                return;
            write(*self, *self->m_exportParams, popView->items().value(qsizetype(index)), qsizetype(index));
        });
    };
    onPick(ui->vEncodePopView,
           [](ExportEditWindow& sheet, ScreenExportParams& params, const QString& entry, qsizetype) {
               params.setVideo_codes(entry);
               sheet.videoEncodeChange();
           });
    onPick(ui->vSizePopView, [](ExportEditWindow&, ScreenExportParams& params, const QString& entry,
                                qsizetype) { params.setResolutions(entry); });
    onPick(ui->vFPSPopView, [](ExportEditWindow&, ScreenExportParams& params, const QString& entry,
                               qsizetype) { params.setFrame_rates(wholeNumber(entry)); });
    onPick(ui->vBitRatePopView,
           [](ExportEditWindow& sheet, ScreenExportParams& params, const QString& entry, qsizetype) {
               params.setVideo_bitrates(wholeNumber(entry));
               sheet.updateQalityBtnStatus();
           });
    onPick(ui->aEncodePopView, [](ExportEditWindow&, ScreenExportParams& params, const QString& entry,
                                  qsizetype) { params.setAudio_codes(entry); });
    onPick(ui->aSamplePopView, [](ExportEditWindow&, ScreenExportParams& params, const QString& entry,
                                  qsizetype) { params.setSample_rates(wholeNumber(entry)); });
    onPick(ui->aChannlePopView,
           [](ExportEditWindow& sheet, ScreenExportParams& params, const QString&, qsizetype index) {
               params.setChannels(sheet.m_audioChannleArr.value(index));
           });
    onPick(ui->aBitRatePopView,
           [](ExportEditWindow& sheet, ScreenExportParams& params, const QString& entry, qsizetype) {
               params.setAudio_bitrates(wholeNumber(entry));
               if (params.video_codes().isEmpty())
                   sheet.updateQalityBtnStatus();
           });
}

void ExportEditWindow::setOnlyAudio(bool onlyAudio)
{
    m_onlyAudio = onlyAudio;
    ui->videoBGView->setVisible(!onlyAudio);
    m_qualityBottomConstraint = onlyAudio ? kQualityBottomAudioOnly : kQualityBottomWithVideo;
    layoutBoxes();
}

void ExportEditWindow::setProjectVideoSize(const QSizeF& size)
{
    m_projectVideoSize = size;
}

void ExportEditWindow::setExportParams(ScreenExportParamsPtr params)
{
    m_exportParams = std::move(params);
    if (!m_exportParams)
        return;
    updateQalityBtnStatus();
    loadData();
}

void ExportEditWindow::loadData()
{
    const engine::QVConvertManager& catalogue = engine::QVConvertManager::defaultManager();
    ScreenExportParams& params = *m_exportParams;
    const QString format = params.videoFormart();
    const QStringList videoCodecs = catalogue.videoCodecWithFormat(format);
    ui->vEncodePopView->setItems(videoCodecs);
    if (m_onlyAudio) {
        // An audio format names its own codec.
        ui->aEncodePopView->setItems({format});
        params.setAudio_codes(format);
    } else {
        // A container the catalogue does not know offers nothing, and the
        // set keeps what it holds.
        if (!ParamsSheetEntries::selectEntry(ui->vEncodePopView, params.video_codes()) &&
            !videoCodecs.isEmpty())
            params.setVideo_codes(videoCodecs.first());
        ui->vBitRatePopView->setItems(ParamsSheetEntries::withUnit(
            catalogue.videoBitRates(params.video_codes(), format), ParamsSheetEntries::kKbps));
        ParamsSheetEntries::selectEntry(ui->vBitRatePopView,
                                        params.video_bitrates() + ParamsSheetEntries::kKbps);
        const QStringList audioCodecs = catalogue.audioCodecWithFormat(format);
        ui->aEncodePopView->setItems(audioCodecs);
        if (!ParamsSheetEntries::selectEntry(ui->aEncodePopView, params.audio_codes()) &&
            !audioCodecs.isEmpty())
            params.setAudio_codes(audioCodecs.first());
    }

    const QStringList sampleRates = catalogue.sampleRateWithAudioCodec(params.audio_codes(), format);
    ui->aSamplePopView->setItems(ParamsSheetEntries::withUnit(sampleRates, ParamsSheetEntries::kHz));
    if (!sampleRates.isEmpty() && !sampleRates.contains(params.sample_rates()))
        params.setSample_rates(sampleRates.contains(kCdSampleRate) ? kCdSampleRate : sampleRates.first());
    ParamsSheetEntries::selectEntry(ui->aSamplePopView, params.sample_rates() + ParamsSheetEntries::kHz);

    setAudioChannleArr(catalogue.channels(params.audio_codes()));
    if (!ParamsSheetEntries::selectEntry(ui->aChannlePopView, platform::localized(params.channels())) &&
        !m_audioChannleArr.isEmpty())
        params.setChannels(m_audioChannleArr.first());

    ui->aBitRatePopView->setItems(
        ParamsSheetEntries::withUnit(catalogue.audioBitRates(), ParamsSheetEntries::kKbps));
    ParamsSheetEntries::selectEntry(ui->aBitRatePopView, params.audio_bitrates() + ParamsSheetEntries::kKbps);
    videoEncodeChange();
}

void ExportEditWindow::videoEncodeChange()
{
    const engine::QVConvertManager& catalogue = engine::QVConvertManager::defaultManager();
    ScreenExportParams& params = *m_exportParams;
    const QStringList frameRates = catalogue.videoFrameRates(params.video_codes());
    ui->vFPSPopView->setItems(ParamsSheetEntries::withUnit(frameRates, ParamsSheetEntries::kFps));
    if (!ParamsSheetEntries::selectEntry(ui->vFPSPopView, params.frame_rates() + ParamsSheetEntries::kFps)) {
        // The last rate is taken, and shown.
        params.setFrame_rates(frameRates.isEmpty() ? QString() : frameRates.last());
        ParamsSheetEntries::selectEntry(ui->vFPSPopView, params.frame_rates() + ParamsSheetEntries::kFps);
    }
    const QStringList sizes = params.supportSizesForVideoSize(m_projectVideoSize);
    ui->vSizePopView->setItems(sizes);
    if (!ParamsSheetEntries::selectEntry(ui->vSizePopView, params.resolutions()) && !sizes.isEmpty())
        params.setResolutions(sizes.first());
}

void ExportEditWindow::updateQalityBtnStatus()
{
    const engine::QVConvertManager& catalogue = engine::QVConvertManager::defaultManager();
    const ScreenExportParams& params = *m_exportParams;
    const bool byVideo = !params.video_codes().isEmpty();
    const int level = catalogue.qualityWithFormatType(
        params.videoFormart(),
        platform::floatValue(byVideo ? params.video_bitrates() : params.audio_bitrates()),
        byVideo ? params.video_codes() : params.audio_codes());
    switch (level) {
    case HighLevel:
    case TopLevel:
        m_qualityButtons->showSelected(ParamsSheetQualityButtons::HighButton);
        break;
    case MediumLevel:
        m_qualityButtons->showSelected(ParamsSheetQualityButtons::MediumButton);
        break;
    case LowLevel:
        m_qualityButtons->showSelected(ParamsSheetQualityButtons::LowButton);
        break;
    default:
        m_qualityButtons->showSelected(std::nullopt);
    }
}

void ExportEditWindow::chooseQuality(int tag)
{
    if (!m_exportParams)
        return;
    const engine::QVConvertManager& catalogue = engine::QVConvertManager::defaultManager();
    ScreenExportParams& params = *m_exportParams;
    const int level = tag == ParamsSheetQualityButtons::kHighTag     ? HighLevel
                      : tag == ParamsSheetQualityButtons::kMediumTag ? MediumLevel
                                                                     : LowLevel;
    const auto kbpsText = [&](const QString& codec) {
        return QString::asprintf("%.0f",
                                 double(catalogue.KbpsFromQuality(level, params.videoFormart(), codec)));
    };
    if (!params.video_codes().isEmpty()) {
        params.setVideo_bitrates(kbpsText(params.video_codes()));
        ParamsSheetEntries::selectEntry(ui->vBitRatePopView,
                                        params.video_bitrates() + ParamsSheetEntries::kKbps);
    } else if (!params.audio_codes().isEmpty()) {
        params.setAudio_bitrates(kbpsText(params.audio_codes()));
        ParamsSheetEntries::selectEntry(ui->aBitRatePopView,
                                        params.audio_bitrates() + ParamsSheetEntries::kKbps);
    }
    updateQalityBtnStatus();
}

void ExportEditWindow::setAudioChannleArr(const QStringList& names)
{
    m_audioChannleArr = names;
    ui->aChannlePopView->setItems(ParamsSheetEntries::localizedNames(names));
}

void ExportEditWindow::layoutBoxes()
{
    ui->qualityBGView->move(ui->qualityBGView->x(), kSheetTop);
    const int qualityBottom = ui->qualityBGView->geometry().bottom() + 1;
    ui->videoBGView->move(ui->videoBGView->x(), qualityBottom + kSheetGap);
    ui->audioBGView->move(ui->audioBGView->x(), qualityBottom + m_qualityBottomConstraint);
    const int buttonsTop = ui->audioBGView->geometry().bottom() + 1 + kSheetGap;
    ui->cancelCreateView->move(ui->cancelCreateView->x(), buttonsTop);
    ui->createView->move(ui->createView->x(), buttonsTop);
    resize(width(), buttonsTop + kButtonsHeight + kSheetBottom);
}

void ExportEditWindow::create()
{
    if (m_saveHandle)
        m_saveHandle(this);
    dismiss();
}

void ExportEditWindow::cancelCreate()
{
    dismiss();
}

ParamsSheetLook::TouchBarViews ExportEditWindow::touchBarViews() const
{
    return {ui->qualityTouchBarView, ui->touchBarView, ui->tb_continueBtn,
            ui->tb_cancelBtn,        ui->closeBarView, ui->tb_closeBtn};
}

ParamsSheetQualityButtons& ExportEditWindow::qualityButtons() const
{
    return *m_qualityButtons;
}
QWidget* ExportEditWindow::qualityBGView() const
{
    return ui->qualityBGView;
}
QWidget* ExportEditWindow::videoBGView() const
{
    return ui->videoBGView;
}
QWidget* ExportEditWindow::audioBGView() const
{
    return ui->audioBGView;
}
BasePopView* ExportEditWindow::videoCodecPopView() const
{
    return ui->vEncodePopView;
}
BasePopView* ExportEditWindow::resolutionPopView() const
{
    return ui->vSizePopView;
}
BasePopView* ExportEditWindow::frameRatePopView() const
{
    return ui->vFPSPopView;
}
BasePopView* ExportEditWindow::videoBitRatePopView() const
{
    return ui->vBitRatePopView;
}
BasePopView* ExportEditWindow::audioCodecPopView() const
{
    return ui->aEncodePopView;
}
BasePopView* ExportEditWindow::sampleRatePopView() const
{
    return ui->aSamplePopView;
}
BasePopView* ExportEditWindow::channelsPopView() const
{
    return ui->aChannlePopView;
}
BasePopView* ExportEditWindow::audioBitRatePopView() const
{
    return ui->aBitRatePopView;
}
QPushButton* ExportEditWindow::cancelButton() const
{
    return ui->cancelBtnLbl;
}
QPushButton* ExportEditWindow::createButton() const
{
    return ui->createBtnLbl;
}
QPushButton* ExportEditWindow::tb_continueBtn() const
{
    return ui->tb_continueBtn;
}
QPushButton* ExportEditWindow::tb_cancelBtn() const
{
    return ui->tb_cancelBtn;
}

} // namespace app
