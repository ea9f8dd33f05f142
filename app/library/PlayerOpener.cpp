#include "app/library/PlayerOpener.h"

#include "app/library/PlayWindow.h"
#include "app/library/PlayWindow_Pro.h"
#include "app/library/RecordListRules.h"
#include "engine/decode/QVAVPlayer.h"
#include "engine/model/QVConvertManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"

#include <QFileInfo>
#include <QPointer>

#include <cmath>

namespace app {

namespace {

constexpr double kOpenerAutoPlayDelay = 1.0;

} // namespace

QStringList playableFileExtensions()
{
    const engine::QVConvertManager& catalogue = engine::QVConvertManager::defaultManager();
    return catalogue.supportVideoExtensions() + catalogue.supportAudioExtensions();
}

PlayerKind playerKindForFile(const QString& path)
{
    const std::shared_ptr<engine::QVAVPlayer> probe = engine::QVAVPlayer::create(path);
    if (!probe || !(probe->duration() > 0))
        return PlayerKind::Engine;
    const QSizeF size = probe->videoSize();
    // A file without pictures has an empty (not a negative) size.
    if (size.isEmpty() || !std::isfinite(size.width()) || !std::isfinite(size.height())
        || size.width() * size.height() < 1)
        return selectionKindForFileName(QFileInfo(path).fileName()) == SelectVideo ? PlayerKind::None : PlayerKind::Sound;
    return PlayerKind::Platform;
}

PlayerWindowBase* playerWindowWithFile(const QString& path)
{
    return playerWindowWithFile(path, playerKindForFile(path));
}

PlayerWindowBase* playerWindowWithFile(const QString& path, PlayerKind kind)
{
    const QUrl url = QUrl::fromLocalFile(path);
    switch (kind) {
    case PlayerKind::Platform:
    case PlayerKind::Sound:
        return PlayWindow::windowWithFile(url);
    case PlayerKind::Engine:
        return PlayWindow_Pro::windowWithFile(url);
    case PlayerKind::None:
        break;
    }
    return nullptr;
}

void presentPlayer(PlayerWindowBase* window, std::function<void()> complention)
{
    window->setComplention(std::move(complention));
    window->setVisible(true);
    window->raise();
    window->activateWindow();
    window->setFocus();
    QPointer<PlayerWindowBase> weak(window);
    platform::Dispatch::after(kOpenerAutoPlayDelay, [weak] {
        if (weak)
            weak->autoPlay();
    });
}

PlayerWindowBase* openPlayerForFile(const QString& path, std::function<void()> complention)
{
    PlayerWindowBase* window = playerWindowWithFile(path);
    if (!window)
        return nullptr;
    presentPlayer(window, std::move(complention));
    PlayWindow::saveCacheFile(path);
    platform::NotificationCenter::defaultCenter().postNotificationName(
        PlayerWindowBase::kProjectUpdateNotification);
    return window;
}

} // namespace app
