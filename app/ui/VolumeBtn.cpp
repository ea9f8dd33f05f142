#include "app/ui/VolumeBtn.h"

#include "ui_VolumeBtn.h"

#include "app/ui/ChildWindows.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/ProgressView.h"
#include "app/ui/UiImages.h"
#include "app/ui/ViewGeometry.h"
#include "app/ui/WindowLevel.h"
#include "platform/ui/MouseEventMonitor.h"

#include <QPointer>

namespace app {

const QString VolumeBtn::kSoundImage = QStringLiteral("record_ic_sound.pdf");
const QString VolumeBtn::kSoundNoneImage = QStringLiteral("record_ic_sound_none.pdf");

namespace {

// The slider's window overlaps the button's top edge by this much.
constexpr qreal kVolumeSliderOverlap = 15;

} // namespace

struct VolumeBtn::State
{
    float volume = 0;
    bool audioEnabled = false;
    bool isExpend = false;
    float latestValue = 1.0f;
    ValueHander valueHander;
    std::unique_ptr<QWidget> sliderWindow = std::make_unique<QWidget>();
    Ui::VolumeBtn ui;
    platform::MouseMonitorToken localMonitor;
    platform::MouseMonitorToken globalMonitor;
};

VolumeBtn::VolumeBtn(QWidget* parent) : QPushButton(parent), d(std::make_unique<State>())
{
    QWidget* slider = d->sliderWindow.get();
    d->ui.setupUi(slider);
    slider->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    slider->setAttribute(Qt::WA_TranslucentBackground);
    slider->setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowLevel(slider, kMainMenuWindowLevel);
    setLayer(d->ui.sliderCV, Layer{HexColors::hex("#36353D"), 4, 0, {}});
    d->ui.sliderView->setIsVertical(true);

    QPointer<VolumeBtn> self(this);
    d->ui.sliderView->setValueHander([self](int state, float value) {
        if (self)
            self->sliderChanged(state, value);
    });
    setIcon(UiImages::icon(kSoundNoneImage));
    setIconSize(QSize(20, 20));
    // A bare speaker on the dark panels that hold it.
    setFlat(true);
    setLayer(this, Layer{QColor(Qt::transparent), 0, 0, {}});
    connect(this, &QPushButton::clicked, this, &VolumeBtn::expendAction);
    installMonitors();
}

VolumeBtn::~VolumeBtn() = default;

void VolumeBtn::sliderChanged(int state, float value)
{
    if (d->audioEnabled && value <= kSilenceThreshold)
        setAudioEnabled(false);
    else if (!d->audioEnabled && value > kSilenceThreshold)
        setAudioEnabled(true);
    setVolume(value);
    if (d->valueHander)
        d->valueHander(state, value);
}

void VolumeBtn::installMonitors()
{
    using platform::MouseEvent;
    using platform::MouseEventKind;
    QPointer<VolumeBtn> self(this);
    d->localMonitor = platform::MouseEventMonitor::addLocalMonitor(
        MouseEventKind::LeftDown, [self](const MouseEvent& event) {
            if (!self)
                return false;
            const auto hits = [&event](QWidget* view) {
                return event.widget == view->window() &&
                       view->rect().contains(view->mapFromGlobal(event.globalPos).toPoint());
            };
            // A click on the button is its own action's, which toggles.
            if (!hits(self->d->ui.sliderCV) && !hits(self))
                self->setIsExpend(false);
            return false;
        });
    d->globalMonitor =
        platform::MouseEventMonitor::addGlobalMonitor(MouseEventKind::LeftDown, [self](const MouseEvent&) {
            if (self)
                self->setIsExpend(false);
        });
}

float VolumeBtn::volume() const
{
    return d->volume;
}

void VolumeBtn::setVolume(float volume)
{
    d->volume = volume;
    d->ui.sliderView->setCurrentValue(volume);
    d->latestValue = volume;
    setAudioEnabled(volume > kSilenceThreshold);
}

bool VolumeBtn::audioEnabled() const
{
    return d->audioEnabled;
}

void VolumeBtn::setAudioEnabled(bool enabled)
{
    if (d->audioEnabled && !enabled)
        d->latestValue = d->ui.sliderView->currentValue();
    d->audioEnabled = enabled;
    setIcon(UiImages::icon(enabled ? kSoundImage : kSoundNoneImage));
    d->ui.sliderView->setCurrentValue(enabled ? d->latestValue : 0.0f);
}

bool VolumeBtn::isExpend() const
{
    return d->isExpend;
}

void VolumeBtn::setIsExpend(bool expend)
{
    d->isExpend = expend;
    QWidget* slider = d->sliderWindow.get();
    if (ChildWindows::parentWindow(slider))
        ChildWindows::removeChildWindow(ChildWindows::parentWindow(slider), slider);
    slider->setVisible(expend);
    if (expend)
        slider->raise();
    setAlphaValue(this, expend ? 0.5 : 1.0);
}

float VolumeBtn::latestValue() const
{
    return d->latestValue;
}

void VolumeBtn::setValueHander(ValueHander hander)
{
    d->valueHander = std::move(hander);
}

void VolumeBtn::expendAction()
{
    if (d->isExpend) {
        setIsExpend(false);
        return;
    }
    const QRectF button = viewRectInScreen(this);
    const QSizeF size(d->ui.sliderCV->size());
    setWindowFrame(d->sliderWindow.get(),
                   QRectF(button.center().x() - size.width() / 2, button.bottom() - kVolumeSliderOverlap,
                          size.width(), size.height()));
    ChildWindows::addChildWindow(window(), d->sliderWindow.get());
    setIsExpend(true);
    if (d->valueHander)
        d->valueHander(ProgressView::Released, d->volume);
}

void VolumeBtn::hiddenMenu()
{
    setIsExpend(false);
}

QWidget* VolumeBtn::sliderWindow() const
{
    return d->sliderWindow.get();
}

QWidget* VolumeBtn::sliderCV() const
{
    return d->ui.sliderCV;
}

ProgressView* VolumeBtn::sliderView() const
{
    return d->ui.sliderView;
}

} // namespace app
