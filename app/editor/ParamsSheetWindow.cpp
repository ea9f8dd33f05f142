#include "app/editor/ParamsSheetWindow.h"

#include "app/ui/BasePopView.h"

#include <QCloseEvent>

namespace app {

ParamsSheetWindow::ParamsSheetWindow(QString qualityIdentifier, QString buttonsIdentifier,
                                     QString closeIdentifier)
    : m_qualityIdentifier(std::move(qualityIdentifier)), m_buttonsIdentifier(std::move(buttonsIdentifier)),
      m_closeIdentifier(std::move(closeIdentifier))
{}

ParamsSheetWindow::~ParamsSheetWindow() = default;

void ParamsSheetWindow::dismiss()
{
    for (BasePopView* popView : findChildren<BasePopView*>())
        popView->reset();
    if (m_disapperHandle)
        m_disapperHandle();
    m_isDismissing = true;
    close();
    m_isDismissing = false;
}

void ParamsSheetWindow::closeEvent(QCloseEvent* event)
{
    CustomWindow::closeEvent(event);
    // The title bar's close button: the edited copy is dropped.
    if (!m_isDismissing && m_disapperHandle)
        m_disapperHandle();
}

platform::TouchBar& ParamsSheetWindow::touchBar()
{
    if (!m_touchBar) {
        m_touchBar = std::make_unique<platform::TouchBar>();
        m_touchBar->setDelegate(this);
        m_touchBar->setDefaultItemIdentifiers({m_qualityIdentifier, m_buttonsIdentifier});
    }
    return *m_touchBar;
}

std::unique_ptr<platform::TouchBarItem> ParamsSheetWindow::makeItemForIdentifier(platform::TouchBar&,
                                                                                 const QString& identifier)
{
    using Kind = ParamsSheetLook::TouchBarItemKind;
    if (identifier == m_qualityIdentifier)
        return ParamsSheetLook::makeTouchBarItem(identifier, Kind::Quality, touchBarViews());
    if (identifier == m_buttonsIdentifier)
        return ParamsSheetLook::makeTouchBarItem(identifier, Kind::Buttons, touchBarViews());
    if (identifier == m_closeIdentifier)
        return ParamsSheetLook::makeTouchBarItem(identifier, Kind::Close, touchBarViews());
    return nullptr;
}

} // namespace app
