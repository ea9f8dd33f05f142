#pragma once

#include "app/base/InterfaceColors.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/UiFonts.h"
#include "app/ui/UiImages.h"
#include "platform/foundation/Localized.h"

#include <QColor>
#include <QPushButton>
#include <QRect>
#include <QString>

#include <algorithm>

namespace app {

// How the control bar, the permission notice and the touch-bar strip of the
// camera, device and sound recorder windows look and lie in each recording
// state (the sound recorder has its own images and no notice).
// Their forms name the same controls (audioRecordBtn, audioRecordPauseBtn,
// tb_recordBtn, tb_recordPauseBtn, recordTouchBar, timeLbl, volumeBtn, the
// bar settingCV with its controls, the notice alertView with its text and
// button), so one rule serves every such form. Main thread only.
namespace RecorderControlsLook {

// The touch-bar strip's width while recording and otherwise.
inline constexpr int kTouchBarRecordingWidth = 214;
inline constexpr int kTouchBarWidth = 152;
inline constexpr int kButtonGap = 10;
inline constexpr int kControlBarHeight = 60;
// The gap between the record button and the level plot.
inline constexpr int kPlotGap = 12;
// The level a muted sound counts as.
inline constexpr float kMutedVolume = 0.001f;
// The permission notice's text.
inline constexpr const char* kPermissionText =
    "Please go Syetem Preference to enable camera and microphone permissions first.";

inline void setImage(QPushButton* button, const QString& name)
{
    button->setIcon(UiImages::icon(name));
    button->setIconSize(button->size());
}

// The touch-bar strip widens for its pause button while recording, the
// record button and the time standing right of it.
template <class Form> void setTouchBarRecording(Form& ui, bool recording)
{
    ui.tb_recordPauseBtn->setVisible(recording);
    ui.recordTouchBar->resize(recording ? kTouchBarRecordingWidth : kTouchBarWidth,
                              ui.recordTouchBar->height());
    const int buttonWidth = ui.tb_recordBtn->width();
    ui.tb_recordBtn->move(recording ? buttonWidth + kButtonGap : 0, 0);
    ui.timeLbl->move(ui.tb_recordBtn->x() + buttonWidth + kButtonGap, 0);
}

// While recording the pause button shows and the stop button stands right
// of it; otherwise the record button takes the pause button's place.
// `recordImage` and `stopImage` name the record button's two images.
template <class Form>
void setRecording(Form& ui, bool recording, const QString& recordImage = QStringLiteral("record_btn_strat_36.pdf"),
                  const QString& stopImage = QStringLiteral("record_btn_stop_36.pdf"))
{
    const QString image = recording ? stopImage : recordImage;
    setImage(ui.audioRecordBtn, image);
    setImage(ui.tb_recordBtn, image);
    ui.audioRecordPauseBtn->setVisible(recording);
    QRect frame = ui.audioRecordPauseBtn->geometry();
    if (recording)
        frame.translate(ui.audioRecordBtn->width() + kButtonGap, 0);
    ui.audioRecordBtn->setGeometry(frame);
    setTouchBarRecording(ui, recording);
}

template <class Form>
void setPausing(Form& ui, bool pausing, const QString& pauseImage = QStringLiteral("record_btn_pause_36.pdf"),
                const QString& resumeImage = QStringLiteral("record_btn_resume_36.pdf"))
{
    const QString image = pausing ? resumeImage : pauseImage;
    setImage(ui.audioRecordPauseBtn, image);
    setImage(ui.tb_recordPauseBtn, image);
}

// The volume button on (sound heard) or off (muted).
template <class Form> void setSoundOn(Form& ui, bool on)
{
    ui.volumeBtn->setChecked(on);
    setImage(ui.volumeBtn,
             on ? QStringLiteral("record_ic_sound.pdf") : QStringLiteral("record_ic_sound_none.pdf"));
}

// The permission notice: its colours, text, button and picture.
template <class Form> void setUpPermissionNotice(Form& ui)
{
    ui.alertView->hide();
    ui.alertView->setAttribute(Qt::WA_StyledBackground);
    setLayer(ui.alertView, Layer{alertViewBGColor(), 0, 0, {}});
    ui.alertLbl->setText(platform::localized(kPermissionText));
    setTextColor(ui.alertLbl, Qt::white);
    ui.settingBtn->setText(platform::localized("Go System Preference"));
    ui.settingBtn->setFont(UiFonts::named(QStringLiteral("Helvetica Neue"), 16));
    QColor title(Qt::white);
    title.setAlphaF(0.87);
    setLayer(ui.settingBtn, Layer{HexColors::hex("#201F24"), 5, 0, {}});
    setTextColor(ui.settingBtn, title);
    ui.alertImageIV->setPixmap(UiImages::pixmap(platform::localized("right_pic_camera_en.pdf")));
}

// The control bar across the bottom of a window `width` wide and `height`
// high: the right-hand controls keep their distance to the right edge, and
// the level view `plot` takes what is left between them and the record
// button.
template <class Form> void layOutControlBar(Form& ui, QWidget* plot, int width, int height)
{
    ui.settingCV->setGeometry(0, height - kControlBarHeight, width, kControlBarHeight);
    ui.settingBG->setGeometry(ui.settingCV->rect());
    const int right = width - 20;
    ui.filelistBtn->move(right - ui.filelistBtn->width(), ui.filelistBtn->y());
    ui.settingViewBtn->move(ui.filelistBtn->x() - 16 - ui.settingViewBtn->width(), ui.settingViewBtn->y());
    ui.volumePV->move(ui.settingViewBtn->x() - 14 - ui.volumePV->width(), ui.volumePV->y());
    ui.volumeBtn->move(ui.volumePV->x() - 6 - ui.volumeBtn->width(), ui.volumeBtn->y());
    ui.audioRecordTimeLbl->move(ui.volumeBtn->x() - 10 - ui.audioRecordTimeLbl->width(),
                                ui.audioRecordTimeLbl->y());
    const int plotLeft = ui.audioRecordBtn->geometry().right() + 1 + kPlotGap;
    const int plotRight = ui.audioRecordTimeLbl->x() - kPlotGap;
    plot->setGeometry(plotLeft, plot->y(), std::max(0, plotRight - plotLeft), plot->height());
}

// The same, with the form's level plot.
template <class Form> void layOutControlBar(Form& ui, int width, int height)
{
    layOutControlBar(ui, ui.audioPlotTime, width, height);
}

// The strip's two buttons as the touch bar shows them.
template <class Form> void styleTouchBarButtons(Form& ui)
{
    for (QPushButton* button : {ui.tb_recordBtn, ui.tb_recordPauseBtn}) {
        button->setAttribute(Qt::WA_StyledBackground);
        setLayer(button, Layer{QColor(74, 75, 77), 4, 0, {}});
    }
}

} // namespace RecorderControlsLook

} // namespace app
