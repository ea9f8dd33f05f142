#include "app/recorders/AudioLinsterWindow.h"

namespace app {

struct AudioLinsterWindow::State
{
    std::function<void()> hander;
    QList<AudioLinsterEntry> entries;
};

AudioLinsterWindow* AudioLinsterWindow::window()
{
    return new AudioLinsterWindow();
}

AudioLinsterWindow::AudioLinsterWindow() : d(std::make_unique<State>()) {}

AudioLinsterWindow::~AudioLinsterWindow() = default;

void AudioLinsterWindow::setHander(std::function<void()> hander)
{
    d->hander = std::move(hander);
}
void AudioLinsterWindow::setAudiosInfo(const QList<AudioLinsterEntry>& entries)
{
    d->entries = entries;
}
QList<AudioLinsterEntry> AudioLinsterWindow::audiosInfo() const
{
    return d->entries;
}
void AudioLinsterWindow::showForView(QWidget*)
{
    show();
}
void AudioLinsterWindow::hidden()
{
    d->entries.clear();
    hide();
}
void AudioLinsterWindow::doneAction()
{
    if (d->hander)
        d->hander();
    hidden();
}

} // namespace app
