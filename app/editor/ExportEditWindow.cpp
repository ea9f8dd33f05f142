#include "app/editor/ExportEditWindow.h"

#include "ui_ExportEditWindow.h"

#include "app/ui/BasePopView.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "engine/model/QVConvertManager.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/StoredValues.h"

#include <QCloseEvent>
#include <QPointer>

namespace app {

namespace {

const QString kKbps = QStringLiteral(" kbps");
const QString kHz = QStringLiteral(" Hz");
const QString kFps = QStringLiteral(" FPS");

QStringList withUnit(const QStringList& values, const QString& unit)
{
    QStringList entries;
    for (const QString& value : values)
        entries << value + unit;
    return entries;
}

// Fills the pop-up and selects `entry`; false (the first entry selected)
// when the list does not offer it.
bool fillAndSelect(BasePopView* popView, const QStringList& items, const QString& entry)
{
    popView->setItems(items);
    const qsizetype index = items.indexOf(entry);
    popView->setIndexOfSelected(quint64(std::max<qsizetype>(index, 0)));
    return index >= 0;
}

QString leadingInteger(const QString& entry)
{
    return QString::number(platform::integerValue(entry));
}

} // namespace

ExportEditWindow* ExportEditWindow::window()
{
    static QPointer<ExportEditWindow> window;
    if (!window)
        window = new ExportEditWindow();
    return window;
}

ExportEditWindow::ExportEditWindow() : ui(std::make_unique<Ui::ExportEditWindow>())
{
    ui->setupUi(this);
    awakeFromNib();
}

ExportEditWindow::~ExportEditWindow() = default;

void ExportEditWindow::awakeFromNib()
{
    setTitle(QString());
    setLayerBackground(this, HexColors::colorWithHexString(QStringLiteral("#36343D")));
    const QColor frame(0, 0, 0, int(0.87 * 255));
    for (QWidget* box : {ui->videoBGView, ui->audioBGView})
        setLayer(box, Layer{std::nullopt, 8, 1, frame});
    ui->videoTitleLabel->setText(platform::localized("Video"));
    ui->audioTitleLabel->setText(platform::localized("Audio"));
    ui->v_encodeTitleLbl->setText(platform::localized("Encoder"));
    ui->v_sizeTitleLbl->setText(platform::localized("Size"));
    ui->v_fpsTitleLbl->setText(platform::localized("FPS"));
    ui->v_bitRateTitleLbl->setText(platform::localized("Bit Rate"));
    ui->a_encodeTitleLbl->setText(platform::localized("Encoder"));
    ui->a_channelTitleLbl->setText(platform::localized("Sound Track"));
    ui->a_sampleRateTitleLbl->setText(platform::localized("Sample Rate"));
    ui->a_bitrateTitleLbl->setText(platform::localized("Bit Rate"));
    for (QLabel* label : findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        setTextColor(label, Qt::white);
    for (QWidget* box : {ui->videoBGView, ui->audioBGView}) {
        for (QLabel* label : box->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            setTextColor(label, Qt::white);
    }
    const QColor accent = *HexColors::colorWithHexString(QStringLiteral("#3B99FC"));
    QColor faint = accent;
    faint.setAlphaF(0.1f);
    setLayer(ui->cancelCreateView, Layer{faint, 4, 1, accent});
    setLayer(ui->createView, Layer{accent, 4, 0, std::nullopt});
    ui->cancelBtn->setText(platform::localized("Cancel"));
    ui->createBtn->setText(platform::localized("OKey"));
    setTextColor(ui->cancelBtn, accent);
    setTextColor(ui->createBtn, Qt::white);
    connect(ui->cancelBtn, &QPushButton::clicked, this, [this] { cancel(); });
    connect(ui->createBtn, &QPushButton::clicked, this, [this] { save(); });
    installHandlers();
}

void ExportEditWindow::installHandlers()
{
    const QPointer<ExportEditWindow> self(this);
    // Each pop-up writes its field into the set being edited.
    const auto onPick = [self](BasePopView* popView, auto write) {
        popView->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        popView->setHander([self, popView, write](quint64 index) {
            if (!self || !self->m_exportParams)
                return;
            write(*self, *self->m_exportParams, popView->items().value(qsizetype(index)), qsizetype(index));
        });
    };
    onPick(ui->vEncodePopView, [](ExportEditWindow& window, ScreenExportParams& params, const QString& entry, qsizetype) {
        params.setVideo_codes(entry);
        window.videoEncodeChange();
    });
    onPick(ui->vSizePopView, [](ExportEditWindow&, ScreenExportParams& params, const QString& entry, qsizetype) {
        params.setResolutions(entry);
    });
    onPick(ui->vFPSPopView, [](ExportEditWindow&, ScreenExportParams& params, const QString& entry, qsizetype) {
        params.setFrame_rates(leadingInteger(entry));
    });
    onPick(ui->vBitRatePopView, [](ExportEditWindow&, ScreenExportParams& params, const QString& entry, qsizetype) {
        params.setVideo_bitrates(leadingInteger(entry));
    });
    onPick(ui->aEncodePopView, [](ExportEditWindow&, ScreenExportParams& params, const QString& entry, qsizetype) {
        params.setAudio_codes(entry);
    });
    onPick(ui->aSamplePopView, [](ExportEditWindow&, ScreenExportParams& params, const QString& entry, qsizetype) {
        params.setSample_rates(leadingInteger(entry));
    });
    onPick(ui->aChannlePopView,
           [](ExportEditWindow& window, ScreenExportParams& params, const QString&, qsizetype index) {
               params.setChannels(window.m_channelNames.value(index));
           });
    onPick(ui->aBitRatePopView, [](ExportEditWindow&, ScreenExportParams& params, const QString& entry, qsizetype) {
        params.setAudio_bitrates(leadingInteger(entry));
    });
}

void ExportEditWindow::setOnlyAudio(bool onlyAudio)
{
    m_onlyAudio = onlyAudio;
    ui->videoBGView->setVisible(!onlyAudio);
}

void ExportEditWindow::setProjectVideoSize(const QSizeF& size)
{
    m_projectVideoSize = size;
}

void ExportEditWindow::setExportParams(ScreenExportParamsPtr params)
{
    m_exportParams = std::move(params);
    if (m_exportParams)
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
        // An audio container names its own codec.
        fillAndSelect(ui->aEncodePopView, {format}, format);
        params.setAudio_codes(format);
    } else {
        if (!fillAndSelect(ui->vEncodePopView, videoCodecs, params.video_codes()))
            params.setVideo_codes(videoCodecs.value(0));
        fillAndSelect(ui->vBitRatePopView, withUnit(catalogue.videoBitRates(params.video_codes(), format), kKbps),
                      params.video_bitrates() + kKbps);
        const QStringList audioCodecs = catalogue.audioCodecWithFormat(format);
        if (!fillAndSelect(ui->aEncodePopView, audioCodecs, params.audio_codes()))
            params.setAudio_codes(audioCodecs.value(0));
    }

    const QStringList sampleRates = catalogue.sampleRateWithAudioCodec(params.audio_codes(), format);
    if (!sampleRates.contains(params.sample_rates()))
        params.setSample_rates(sampleRates.contains(QStringLiteral("44100")) ? QStringLiteral("44100")
                                                                            : sampleRates.value(0));
    fillAndSelect(ui->aSamplePopView, withUnit(sampleRates, kHz), params.sample_rates() + kHz);

    m_channelNames = catalogue.channels(params.audio_codes());
    QStringList shownChannels;
    for (const QString& name : m_channelNames)
        shownChannels << platform::localized(name);
    if (!fillAndSelect(ui->aChannlePopView, shownChannels, platform::localized(params.channels())))
        params.setChannels(m_channelNames.value(0));

    fillAndSelect(ui->aBitRatePopView, withUnit(catalogue.audioBitRates(), kKbps), params.audio_bitrates() + kKbps);
    videoEncodeChange();
}

void ExportEditWindow::videoEncodeChange()
{
    const engine::QVConvertManager& catalogue = engine::QVConvertManager::defaultManager();
    ScreenExportParams& params = *m_exportParams;
    const QStringList frameRates = catalogue.videoFrameRates(params.video_codes());
    if (!fillAndSelect(ui->vFPSPopView, withUnit(frameRates, kFps), params.frame_rates() + kFps))
        params.setFrame_rates(frameRates.isEmpty() ? QString() : frameRates.last());
    const QStringList sizes = params.supportSizesForVideoSize(m_projectVideoSize);
    if (!fillAndSelect(ui->vSizePopView, sizes, params.resolutions()))
        params.setResolutions(sizes.value(0));
}

void ExportEditWindow::save()
{
    if (m_saveHandle)
        m_saveHandle(this);
    dismiss();
}

void ExportEditWindow::cancel()
{
    dismiss();
}

void ExportEditWindow::dismiss()
{
    for (BasePopView* popView : findChildren<BasePopView*>())
        popView->reset();
    if (m_disapperHandle)
        m_disapperHandle();
    m_isDismissing = true;
    close();
    m_isDismissing = false;
}

void ExportEditWindow::closeEvent(QCloseEvent* event)
{
    CustomWindow::closeEvent(event);
    if (!m_isDismissing && m_disapperHandle)
        m_disapperHandle();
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

} // namespace app
