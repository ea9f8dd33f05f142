#include "app/recorders/VolumeBtn.h"

namespace app {

struct VolumeBtn::State
{
    float volume = 0;
    bool audioEnabled = false;
    bool isExpend = false;
    float latestValue = 1.0f;
    ValueHander valueHander;
};

VolumeBtn::VolumeBtn(QWidget* parent) : QPushButton(parent), d(std::make_unique<State>()) {}

VolumeBtn::~VolumeBtn() = default;

float VolumeBtn::volume() const
{
    return d->volume;
}
void VolumeBtn::setVolume(float volume)
{
    d->volume = volume;
    d->audioEnabled = volume > 0.001f;
}
bool VolumeBtn::audioEnabled() const
{
    return d->audioEnabled;
}
void VolumeBtn::setAudioEnabled(bool enabled)
{
    d->audioEnabled = enabled;
}
bool VolumeBtn::isExpend() const
{
    return d->isExpend;
}
void VolumeBtn::setIsExpend(bool expend)
{
    d->isExpend = expend;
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
    setIsExpend(!d->isExpend);
}
void VolumeBtn::hiddenMenu()
{
    setIsExpend(false);
}

} // namespace app
