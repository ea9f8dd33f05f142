#include "app/converter/CreateConvertWindow.h"

#include "ui_CreateConvertWindow.h"

#include "app/base/ResolutionPresets.h"
#include "app/base/VideoParams.h"
#include "app/editor/ParamsSheetLook.h"
#include "app/ui/BasePopView.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "engine/model/QVConvertManager.h"
#include "platform/foundation/GeometryText.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/StoredValues.h"

#include <QMutex>
#include <QPointer>

namespace app {

namespace {

// Where the boxes go: the name row's top in each mode, and the room below
// the video box with and without the audio box.
constexpr int kCreateNameTop = 76;
constexpr int kEditNameTop = 40;
constexpr int kVideoBottomWithAudio = 202;
constexpr int kVideoBottomWithoutAudio = 43;
constexpr int kBoxGap = 10;
constexpr int kAudioBoxHeight = 137;
// Bit rates from here up count as Medium, and from the second up as High,
// when the size preset gives no defaults to compare with.
constexpr std::uint64_t kMediumFloorKbps = 2400;
constexpr std::uint64_t kHighFloorKbps = 5000;

// The defaults of the size preset as numbers; 0 when it has none.
std::uint64_t defaultKbps(const VideoParams& params, std::int64_t qualityIndex)
{
    return std::uint64_t(
        platform::integerValue(params.defaultVideoKPSForQualityIndex(std::uint64_t(qualityIndex))));
}

// The quality index a chosen bit rate stands for, compared with the
// Medium and High defaults of the size preset.
std::int64_t qualityIndexForKbps(std::uint64_t kbps, std::uint64_t medium, std::uint64_t high)
{
    if (medium == 0) {
        if (kbps < kMediumFloorKbps)
            return CreateConvertWindow::Low;
        if (kbps < kHighFloorKbps)
            return CreateConvertWindow::Medium;
        return kbps < high ? CreateConvertWindow::Medium : CreateConvertWindow::High;
    }
    if (kbps < medium)
        return CreateConvertWindow::Low;
    return kbps < high ? CreateConvertWindow::Medium : CreateConvertWindow::High;
}

} // namespace

CreateConvertWindow* CreateConvertWindow::window()
{
    static QMutex lock;
    static QPointer<CreateConvertWindow> window;
    const QMutexLocker locker(&lock);
    if (!window)
        window = new CreateConvertWindow();
    return window;
}

CreateConvertWindow::CreateConvertWindow()
    : ParamsSheetWindow(kQualityItemIdentifier, kEditItemIdentifier, kCancelItemIdentifier),
      ui(std::make_unique<Ui::CreateConvertWindow>())
{
    ui->setupUi(this);
    awakeFromNib();
}

CreateConvertWindow::~CreateConvertWindow() = default;

void CreateConvertWindow::awakeFromNib()
{
    ParamsSheetLook::styleWindow(this);
    initUI();
    setIsCreateMode(false);
}

void CreateConvertWindow::initUI()
{
    setLayer(ui->nameFieldBGView, Layer{HexColors::hex("#29272E"), 4, 1, HexColors::hex("#1A1A1A")});
    // The field shows through to its rounded background.
    setLayer(ui->nameField, Layer{QColor(Qt::transparent)});
    setTextColor(ui->nameField, Qt::white);
    ParamsSheetLook::styleBox(ui->qualityTitleLabel, ui->qualitylineView, "Quality");
    ParamsSheetLook::styleBox(ui->videoTitleLabel, ui->videolineView, "Video");
    ParamsSheetLook::styleBox(ui->audioTitleLabel, ui->audiolineView, "Audio");
    ParamsSheetLook::styleSeparator(ui->seplineView);
    ParamsSheetLook::styleButtons(ui->cancelCreateView, ui->cancelCreateField, ui->createView,
                                  ui->createField);

    const engine::QVConvertManager& catalogue = engine::QVConvertManager::defaultManager();
    ui->typePopView->setItems(catalogue.videoFormat());
    ui->audioBitRatePopView->setItems(
        ParamsSheetEntries::withUnit(catalogue.audioBitRates(), ParamsSheetEntries::kKbps));
    installHanders();

    const std::pair<QLabel*, const char*> labels[] = {
        {ui->typeTitleField, "Convert to"},
        {ui->nameTitleLabel, "File Name"},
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

    const QPointer<CreateConvertWindow> self(this);
    m_qualityButtons = std::make_unique<ParamsSheetQualityButtons>(
        ParamsSheetQualityButtons::Views{ui->highQuaBtn, ui->midQuaBtn, ui->lowQuaBtn, ui->highQuaLbl,
                                         ui->mediamQuaLbl, ui->lowQuaLbl, ui->tb_HighBtn, ui->tb_midBtn,
                                         ui->tb_lowBtn},
        [self](int tag) {
            if (self)
                self->selectQuality(tag);
        });
    connect(ui->createField, &QPushButton::clicked, this, [this] { create(); });
    connect(ui->tb_continueBtn, &QPushButton::clicked, this, [this] { create(); });
    for (QPushButton* cancel : {ui->cancelCreateField, ui->tb_cancelBtn, ui->tb_closeBtn})
        connect(cancel, &QPushButton::clicked, this, [this] { cancelCreate(); });
}

void CreateConvertWindow::installHanders()
{
    const QPointer<CreateConvertWindow> self(this);
    // Each selector writes its field into the set being edited, while the
    // sheet and a set are there.
    const auto onPick = [self](BasePopView* popView, auto write) {
        popView->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        popView->setHander([self, popView, write](quint64 index) {
            if (!self || !self->m_videoParams)
                return;
            write(*self, *self->m_videoParams, popView->items().value(qsizetype(index)), index);
        });
    };
    onPick(ui->typePopView,
           [](CreateConvertWindow& sheet, VideoParams& params, const QString& type, quint64) {
               const QString oldType = params.fileType();
               if (!oldType.isEmpty() && params.title().contains(oldType))
                   params.setTitle(params.title().replace(oldType, type));
               params.setFileType(type);
               sheet.refreshViewWithFileType(type);
               sheet.updateKPS();
           });
    onPick(ui->videoEncodePopView, [](CreateConvertWindow& sheet, VideoParams&, const QString&, quint64) {
        sheet.videoEncodeChange();
        sheet.updateKPS();
    });
    onPick(ui->videoSizePopView,
           [](CreateConvertWindow& sheet, VideoParams& params, const QString& size, quint64) {
               if (params.supportCustomOutputSize()) {
                   params.setQuality(std::max(ResolutionPresets::presetNamed(size), 0));
               } else {
                   params.setQuality(ResolutionPresets::Custom);
                   params.setCustomVideoSize(platform::sizeFromString(size));
               }
               sheet.updateKPS();
           });
    onPick(ui->videoFPSPopView,
           [](CreateConvertWindow& sheet, VideoParams& params, const QString& rate, quint64) {
               params.setFps(platform::floatValue(rate));
               sheet.updateKPS();
           });
    onPick(ui->videoBitRatePopView, [](CreateConvertWindow& sheet, VideoParams&, const QString&,
                                       quint64 index) { sheet.chooseVideoBitRate(index); });
    onPick(ui->audioEncodePopView, [](CreateConvertWindow&, VideoParams& params, const QString& codec,
                                      quint64) { params.setAudioFormart(codec); });
    onPick(ui->audioChannlePopView,
           [](CreateConvertWindow& sheet, VideoParams& params, const QString&, quint64 index) {
               params.setAudioChannel(sheet.m_audioChannleArr.value(qsizetype(index)));
           });
    onPick(ui->audioSampleRatePopView,
           [](CreateConvertWindow&, VideoParams& params, const QString& rate, quint64) {
               params.setSampleRate(std::uint64_t(platform::integerValue(rate)));
           });
    onPick(ui->audioBitRatePopView,
           [](CreateConvertWindow&, VideoParams& params, const QString& rate, quint64) {
               params.setAudioBitRate(std::uint64_t(platform::integerValue(rate)));
           });
}

void CreateConvertWindow::updateWithVideoParams(const std::shared_ptr<VideoParams>& params)
{
    setVideoParams(params ? params->copy() : VideoParams::defaultParams());
    ui->audioBGView->setVisible(m_videoParams->supportAudio());
    layoutBoxes();
}

void CreateConvertWindow::setVideoParams(const std::shared_ptr<VideoParams>& params)
{
    m_videoParams = params;
    setVideoQualityIndex(params->qualityIndex());
    refreshViewWithFileType(params->fileType());
    // A container the catalogue does not list shows as it is stored.
    if (!ParamsSheetEntries::selectEntry(ui->typePopView, params->fileType()))
        ui->typePopView->setTitle(params->fileType());
    setFocus();
}

void CreateConvertWindow::setIsCreateMode(bool createMode)
{
    m_isCreateMode = createMode;
    ui->typeInfoView->setVisible(createMode);
    setTitle(platform::localized(createMode ? "Create" : "Edit"));
    ParamsSheetLook::setButtonTitles(ui->cancelCreateField, ui->createField, touchBarViews(), "Cancel",
                                     createMode ? "Create" : "Done");
    layoutBoxes();
}

void CreateConvertWindow::setOriginVideoSize(const QSizeF& size)
{
    m_originVideoSize = size;
}

void CreateConvertWindow::setVideoQualityIndex(std::int64_t index, bool force)
{
    m_videoQualityIndex = index;
    if (m_videoParams)
        m_videoParams->setQualityIndex(index);
    switch (index) {
    case High:
        m_qualityButtons->showSelected(ParamsSheetQualityButtons::HighButton);
        break;
    case Medium:
        m_qualityButtons->showSelected(ParamsSheetQualityButtons::MediumButton);
        break;
    case Low:
        m_qualityButtons->showSelected(ParamsSheetQualityButtons::LowButton);
        break;
    default:
        m_qualityButtons->showSelected(std::nullopt);
    }
    if (force)
        updateKPS();
}

void CreateConvertWindow::selectQuality(int tag)
{
    if (!m_videoParams)
        return;
    setVideoQualityIndex(tag - ParamsSheetQualityButtons::kHighTag, true);
    refreshViewWithFileType(m_videoParams->fileType());
}

void CreateConvertWindow::chooseVideoBitRate(quint64 index)
{
    VideoParams& params = *m_videoParams;
    if (index == kOriginalKbpsEntry) {
        params.setVideoBitRate(VideoParams::kSourceVideoBitRate);
    } else if (index == kAutoEntry) {
        params.setVideoBitRate(0);
    } else {
        const auto kbps =
            std::uint64_t(platform::integerValue(ui->videoBitRatePopView->items().value(qsizetype(index))));
        params.setVideoBitRate(kbps);
        setVideoQualityIndex(
            qualityIndexForKbps(kbps, defaultKbps(params, Medium), defaultKbps(params, High)));
        params.setVideoBitRate(kbps);
    }
    ui->videoBitRatePopView->setIndexOfSelected(index);
}

void CreateConvertWindow::updateKPS()
{
    m_videoParams->setVideoBitRate(std::uint64_t(platform::integerValue(m_videoParams->defaultVideoKPS())));
    refreshViewWithFileType(m_videoParams->fileType());
}

void CreateConvertWindow::refreshViewWithFileType(const QString& type)
{
    const engine::QVConvertManager& catalogue = engine::QVConvertManager::defaultManager();
    VideoParams& params = *m_videoParams;
    params.setFileType(type);
    ui->nameField->setText(params.title());

    // The bit rates of the codec held before this refresh may change it.
    ui->videoBitRatePopView->setItems(
        QStringList{platform::localized("Original KBPS"), platform::localized("Auto")} +
        ParamsSheetEntries::withUnit(catalogue.videoBitRates(params.videoFormart(), type),
                                     ParamsSheetEntries::kKbps));
    ui->videoBitRatePopView->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    const QStringList videoCodecs = catalogue.videoCodecWithFormat(type);
    ui->videoEncodePopView->setItems(videoCodecs);
    if (!ParamsSheetEntries::selectEntry(ui->videoEncodePopView, params.videoFormart()) &&
        !videoCodecs.isEmpty())
        params.setVideoFormart(videoCodecs.first());
    videoEncodeChange();

    if (!ParamsSheetEntries::selectEntry(ui->videoBitRatePopView,
                                         QString::number(params.videoBitRate()) + ParamsSheetEntries::kKbps))
        ui->videoBitRatePopView->setIndexOfSelected(params.videoBitRate() == 0 ? kAutoEntry
                                                                               : kOriginalKbpsEntry);

    const QStringList audioCodecs = catalogue.audioCodecWithFormat(type);
    ui->audioEncodePopView->setItems(audioCodecs);
    if (!ParamsSheetEntries::selectEntry(ui->audioEncodePopView, params.audioFormart()) &&
        !audioCodecs.isEmpty())
        params.setAudioFormart(audioCodecs.first());

    const QStringList sampleRates = catalogue.sampleRates(params.audioFormart());
    ui->audioSampleRatePopView->setItems(ParamsSheetEntries::withUnit(sampleRates, ParamsSheetEntries::kHz));
    if (!sampleRates.isEmpty() && !sampleRates.contains(QString::number(params.sampleRate()))) {
        const QString cdRate = QStringLiteral("44100");
        params.setSampleRate(std::uint64_t(
            platform::integerValue(sampleRates.contains(cdRate) ? cdRate : sampleRates.first())));
    }
    ParamsSheetEntries::selectEntry(ui->audioSampleRatePopView,
                                    QString::number(params.sampleRate()) + ParamsSheetEntries::kHz);

    setAudioChannleArr(catalogue.channels(params.audioFormart()));
    if (!ParamsSheetEntries::selectEntry(ui->audioChannlePopView,
                                         platform::localized(params.audioChannel())) &&
        !m_audioChannleArr.isEmpty()) {
        params.setAudioChannel(m_audioChannleArr.last());
        ParamsSheetEntries::selectEntry(ui->audioChannlePopView, platform::localized(params.audioChannel()));
    }

    if (!ParamsSheetEntries::selectEntry(ui->audioBitRatePopView,
                                         QString::number(params.audioBitRate()) + ParamsSheetEntries::kKbps))
        params.setAudioBitRate(
            std::uint64_t(platform::integerValue(ui->audioBitRatePopView->items().value(0))));
}

void CreateConvertWindow::videoEncodeChange()
{
    const engine::QVConvertManager& catalogue = engine::QVConvertManager::defaultManager();
    VideoParams& params = *m_videoParams;
    const QStringList codecs = ui->videoEncodePopView->items();
    const QString codec = codecs.isEmpty()
                              ? params.videoFormart()
                              : codecs.value(qsizetype(ui->videoEncodePopView->indexOfSelected()));

    const QStringList frameRates =
        ParamsSheetEntries::withUnit(catalogue.videoFrameRates(codec), ParamsSheetEntries::kFps);
    ui->videoFPSPopView->setItems(frameRates);
    if (!ParamsSheetEntries::selectEntry(ui->videoFPSPopView,
                                         QString::asprintf("%.0f", double(params.fps())) +
                                             ParamsSheetEntries::kFps) &&
        !frameRates.isEmpty())
        params.setFps(platform::floatValue(frameRates.first()));

    params.setVideoFormart(codec);

    const QStringList sizes = params.supportSizesForVideoSize(m_originVideoSize);
    ui->videoSizePopView->setItems(sizes);
    if (!ParamsSheetEntries::selectEntry(ui->videoSizePopView, params.videoQualityString()) &&
        !sizes.isEmpty()) {
        if (params.supportCustomOutputSize()) {
            params.setQuality(ResolutionPresets::Original);
        } else {
            params.setQuality(ResolutionPresets::Custom);
            params.setCustomVideoSize(platform::sizeFromString(sizes.last()));
        }
    }
}

void CreateConvertWindow::setAudioChannleArr(const QStringList& names)
{
    m_audioChannleArr = names;
    ui->audioChannlePopView->setItems(ParamsSheetEntries::localizedNames(names));
}

void CreateConvertWindow::layoutBoxes()
{
    const int nameTop = m_isCreateMode ? kCreateNameTop : kEditNameTop;
    ui->nameBGView->move(ui->nameBGView->x(), nameTop);
    ui->qualityBGView->move(ui->qualityBGView->x(), ui->nameBGView->geometry().bottom() + 1 + kBoxGap);
    const int videoTop = ui->qualityBGView->geometry().bottom() + 1 + kBoxGap;
    const int videoBottom =
        height() - (ui->audioBGView->isVisibleTo(this) ? kVideoBottomWithAudio : kVideoBottomWithoutAudio);
    ui->videoBGView->setGeometry(ui->videoBGView->x(), videoTop, ui->videoBGView->width(),
                                 videoBottom - videoTop);
    ui->videolineView->resize(ui->videolineView->width(), ui->videoBGView->height() - ui->videolineView->y());
    ui->audioBGView->setGeometry(ui->audioBGView->x(), videoBottom + kBoxGap, ui->audioBGView->width(),
                                 kAudioBoxHeight);
    const int buttonsTop = height() - kButtonsBottom;
    ui->seplineView->setGeometry(0, buttonsTop - kBoxGap / 2, width(), 1);
    ui->cancelCreateView->move(ui->cancelCreateView->x(), buttonsTop + kBoxGap / 2);
    ui->createView->move(ui->createView->x(), buttonsTop + kBoxGap / 2);
}

void CreateConvertWindow::create()
{
    if (m_videoParams)
        m_videoParams->setTitle(ui->nameField->text());
    if (m_savehandle)
        m_savehandle(m_videoParams);
    dismiss();
}

void CreateConvertWindow::cancelCreate()
{
    dismiss();
}

void CreateConvertWindow::mousePressEvent(QMouseEvent* event)
{
    CustomWindow::mousePressEvent(event);
    // A click on the background ends the typing in the name field.
    setFocus();
}

void CreateConvertWindow::resizeEvent(QResizeEvent* event)
{
    CustomWindow::resizeEvent(event);
    layoutBoxes();
}

ParamsSheetLook::TouchBarViews CreateConvertWindow::touchBarViews() const
{
    return {ui->qualityTouchBarView, ui->touchBarView, ui->tb_continueBtn,
            ui->tb_cancelBtn,        ui->closeBarView, ui->tb_closeBtn};
}

QWidget* CreateConvertWindow::typeInfoView() const
{
    return ui->typeInfoView;
}
BasePopView* CreateConvertWindow::typePopView() const
{
    return ui->typePopView;
}
QLineEdit* CreateConvertWindow::nameField() const
{
    return ui->nameField;
}
ParamsSheetQualityButtons& CreateConvertWindow::qualityButtons() const
{
    return *m_qualityButtons;
}
QWidget* CreateConvertWindow::audioBGView() const
{
    return ui->audioBGView;
}
BasePopView* CreateConvertWindow::videoEncodePopView() const
{
    return ui->videoEncodePopView;
}
BasePopView* CreateConvertWindow::videoSizePopView() const
{
    return ui->videoSizePopView;
}
BasePopView* CreateConvertWindow::videoFPSPopView() const
{
    return ui->videoFPSPopView;
}
BasePopView* CreateConvertWindow::videoBitRatePopView() const
{
    return ui->videoBitRatePopView;
}
BasePopView* CreateConvertWindow::audioEncodePopView() const
{
    return ui->audioEncodePopView;
}
BasePopView* CreateConvertWindow::audioChannlePopView() const
{
    return ui->audioChannlePopView;
}
BasePopView* CreateConvertWindow::audioSampleRatePopView() const
{
    return ui->audioSampleRatePopView;
}
BasePopView* CreateConvertWindow::audioBitRatePopView() const
{
    return ui->audioBitRatePopView;
}
QPushButton* CreateConvertWindow::cancelCreateButton() const
{
    return ui->cancelCreateField;
}
QPushButton* CreateConvertWindow::createButton() const
{
    return ui->createField;
}
QPushButton* CreateConvertWindow::tb_continueBtn() const
{
    return ui->tb_continueBtn;
}
QPushButton* CreateConvertWindow::tb_cancelBtn() const
{
    return ui->tb_cancelBtn;
}
QPushButton* CreateConvertWindow::tb_closeBtn() const
{
    return ui->tb_closeBtn;
}

} // namespace app
