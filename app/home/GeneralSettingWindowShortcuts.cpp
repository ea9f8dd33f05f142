#include "app/home/GeneralSettingWindow.h"

#include "app/base/KeyNames.h"
#include "app/home/RecordingMenuItems.h"
#include "app/settings/GeneralSettings.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/UiFonts.h"
#include "app/ui/UiImages.h"
#include "platform/display/HotKeys.h"
#include "platform/foundation/Localized.h"

#include "ui_GeneralSettingShortcutsPage.h"
#include "ui_GeneralSettingWindow.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

#include <algorithm>

namespace app {

namespace {

// Heights of the page below the bar with the shortcuts on and off: the two
// blocks together, and the switch block alone.
constexpr int kShortcutsPageHeightOn = 266;
constexpr int kShortcutsPageHeightOff = 64;
constexpr int kShortcutButtonGap = 12;
// The label on each shortcut button that shows its combination.
const char* const kShortcutTitleLblName = "shortcutTitleLbl";

QColor shortcutPageWhite(qreal alpha)
{
    QColor color(Qt::white);
    color.setAlphaF(float(alpha));
    return color;
}

QFont shortcutPageFont()
{
    return UiFonts::named(QStringLiteral("Helvetica Neue"), 13);
}

// A shortcut button draws its flat background and border; its title is a
// label over it, because a button cannot colour the area behind its text.
void styleShortcutButton(QPushButton* button)
{
    setLayer(button, Layer{HexColors::hex("#1A1A1A"), 4, 0, HexColors::accentColor()});
    auto* title = new QLabel(button);
    title->setObjectName(QLatin1String(kShortcutTitleLblName));
    title->setGeometry(button->rect());
    title->setAlignment(Qt::AlignCenter);
    title->setTextFormat(Qt::RichText);
    title->setFont(shortcutPageFont());
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    setTextColor(title, shortcutPageWhite(0.87));
}

// The outline of a button in capture mode.
void setCaptureOutline(QPushButton* button, bool capturing)
{
    Layer layer = layerOf(button);
    layer.borderWidth = capturing ? 1 : 0;
    setLayer(button, layer);
}


std::optional<QColor> captureTint(bool capturing)
{
    if (!capturing)
        return std::nullopt;
    QColor tint = HexColors::accentColor();
    tint.setAlphaF(0.3f);
    return tint;
}

} // namespace

void GeneralSettingWindow::loadShortCutsSettingViews()
{
    m_shortcutsPage->setupUi(ui->shortCutSettingView);
    Ui::GeneralSettingShortcutsPage* page = m_shortcutsPage.get();

    page->enabledRecordShortCutLbl->setText(platform::localized("Dedudo Recording Shortcuts") + QLatin1Char(':'));
    page->noteLbl->setText(
        platform::localized("If you need to change the shortcuts, please click the shortcuts and re-enter the new "
                            "shortcuts combination in Keyboard Shortcut."));
    page->pauseTitleLbl->setText(platform::localized("Pause/Resume Recording"));
    page->stopTitleLbl->setText(platform::localized("Start/Stop Recording"));
    for (QLabel* label : {page->enabledRecordShortCutLbl, page->pauseTitleLbl, page->stopTitleLbl}) {
        label->setFont(shortcutPageFont());
        setTextColor(label, shortcutPageWhite(0.87));
    }
    page->noteLbl->setFont(UiFonts::named(QStringLiteral("Helvetica Neue"), 12));
    setTextColor(page->noteLbl, shortcutPageWhite(0.5));
    setLayer(page->sepLine, Layer{shortcutPageWhite(0.1)});

    // Both buttons start just right of the wider title and keep their right
    // edges.
    const int titleWidth = std::max(page->pauseTitleLbl->sizeHint().width(), page->stopTitleLbl->sizeHint().width());
    const int buttonsLeft = page->pauseTitleLbl->x() + titleWidth + kShortcutButtonGap;
    for (QLabel* title : {page->pauseTitleLbl, page->stopTitleLbl})
        title->resize(titleWidth, title->height());
    for (QPushButton* button : {page->pauseBtn, page->stopBtn}) {
        const QRect frame = button->geometry();
        button->setGeometry(buttonsLeft, frame.y(), frame.right() + 1 - buttonsLeft, frame.height());
        styleShortcutButton(button);
    }

    setLayer(page->enabledRecordShortCutBtn, Layer{});
    page->enabledRecordShortCutBtn->setIconSize(page->enabledRecordShortCutBtn->size());

    QTimer::singleShot(0, this, [this] { setEnabledRecordShortCut(GeneralSettings::defaults().enabledRecordShortCut()); });
    setPausingCuts(GeneralSettings::defaults().pausingCuts());
    setStopCuts(GeneralSettings::defaults().stopCuts());
    setIsModifyPausingShortCut(false);
    setIsModifyStopShortCut(false);

    page->resetDefaultBtn->setText(platform::localized("Reset to default"));
    page->resetDefaultBtn->setFont(shortcutPageFont());
    setTextColor(page->resetDefaultBtn, shortcutPageWhite(0.87));
    setLayer(page->resetDefaultBtn, Layer{shortcutPageWhite(0.1), 4});

    connect(page->enabledRecordShortCutBtn, &QPushButton::clicked, this,
            &GeneralSettingWindow::enabledRecordShortCutAction);
    connect(page->pauseBtn, &QPushButton::clicked, this, &GeneralSettingWindow::modifyPausingShortCutAction);
    connect(page->stopBtn, &QPushButton::clicked, this, &GeneralSettingWindow::modifyStopShortCutAction);
    connect(page->resetDefaultBtn, &QPushButton::clicked, this, &GeneralSettingWindow::resetShortCutAction);
}

void GeneralSettingWindow::setEnabledRecordShortCut(bool enabled)
{
    GeneralSettings::defaults().setEnabledRecordShortCut(enabled);
    m_shortcutsPage->shortCutSettingViewCV->setVisible(enabled);
    m_shortcutsPage->sepLine->setVisible(enabled);
    updateShortCutPageHeight();
    m_shortcutsPage->enabledRecordShortCutBtn->setIcon(
        UiImages::icon(enabled ? QStringLiteral("btn_switch_on.pdf") : QStringLiteral("btn_switch_off.pdf")));
    if (!ui->shortCutSettingView->isVisibleTo(this))
        return;
    QTimer::singleShot(0, this, [this, enabled] {
        // The window keeps its top edge and width.
        const int pageHeight = enabled ? kShortcutsPageHeightOn : kShortcutsPageHeightOff;
        setPageFrame(QRect(geometry().topLeft(), QSize(width(), ui->menuView->height() + pageHeight)), false);
        updateShortCutPageHeight();
    });
}

void GeneralSettingWindow::updateShortCutPageHeight()
{
    int height = m_shortcutsPage->shortCutSettingViewSV->height();
    if (GeneralSettings::defaults().enabledRecordShortCut())
        height += m_shortcutsPage->shortCutSettingViewCV->height();
    ui->shortCutSettingView->resize(ui->shortCutSettingView->width(), height);
}

void GeneralSettingWindow::setPausingCuts(const QStringList& shortcut)
{
    GeneralSettings::defaults().setPausingCuts(shortcut);
    RecordingMenuItems::setPausingCuts(shortcut);
    setString(shortcutDisplayText(shortcut), captureTint(m_isModifyPausingShortCut), m_shortcutsPage->pauseBtn);
}

void GeneralSettingWindow::setStopCuts(const QStringList& shortcut)
{
    GeneralSettings::defaults().setStopCuts(shortcut);
    RecordingMenuItems::setStopCuts(shortcut);
    setString(shortcutDisplayText(shortcut), captureTint(m_isModifyStopShortCut), m_shortcutsPage->stopBtn);
}

void GeneralSettingWindow::setString(const QString& text, const std::optional<QColor>& color, QPushButton* button)
{
    auto* title = button->findChild<QLabel*>(QLatin1String(kShortcutTitleLblName), Qt::FindDirectChildrenOnly);
    const QString background = color ? color->name(QColor::HexArgb) : QStringLiteral("transparent");
    title->setText(QStringLiteral("<span style=\"background-color:%1\">%2</span>").arg(background, text.toHtmlEscaped()));
    button->setAccessibleName(text);
}

void GeneralSettingWindow::setIsModifyPausingShortCut(bool modify)
{
    m_isModifyPausingShortCut = modify;
    setCaptureOutline(m_shortcutsPage->pauseBtn, modify);
    setPausingCuts(GeneralSettings::defaults().pausingCuts());
}

void GeneralSettingWindow::setIsModifyStopShortCut(bool modify)
{
    m_isModifyStopShortCut = modify;
    setCaptureOutline(m_shortcutsPage->stopBtn, modify);
    setStopCuts(GeneralSettings::defaults().stopCuts());
}

void GeneralSettingWindow::enabledRecordShortCutAction()
{
    setEnabledRecordShortCut(!GeneralSettings::defaults().enabledRecordShortCut());
    setIsModifyPausingShortCut(false);
    setIsModifyStopShortCut(false);
}

void GeneralSettingWindow::modifyPausingShortCutAction()
{
    setIsModifyPausingShortCut(!m_isModifyPausingShortCut);
    setIsModifyStopShortCut(false);
}

void GeneralSettingWindow::modifyStopShortCutAction()
{
    setIsModifyStopShortCut(!m_isModifyStopShortCut);
    setIsModifyPausingShortCut(false);
}

void GeneralSettingWindow::resetShortCutAction()
{
    setIsModifyPausingShortCut(false);
    setIsModifyStopShortCut(false);
    GeneralSettings& settings = GeneralSettings::defaults();
    settings.resetShortCuts();
    setEnabledRecordShortCut(settings.enabledRecordShortCut());
    setPausingCuts(settings.pausingCuts());
    setStopCuts(settings.stopCuts());
}

bool GeneralSettingWindow::handleKeyDown(QKeyEvent* event)
{
    if (!isActiveWindow() || !(m_isModifyPausingShortCut || m_isModifyStopShortCut))
        return false;
    const std::optional<QStringList> combination = capturedCombination(event);
    if (!combination)
        return false;
    // The monitor hands over the first event of a press, usually Qt's
    // shortcut check: claiming it keeps a shortcut of the program from
    // acting on the combination, and the press that follows is taken whole.
    event->accept();
    if (m_isModifyPausingShortCut) {
        setPausingCuts(*combination);
        setIsModifyPausingShortCut(false);
    } else {
        setStopCuts(*combination);
        setIsModifyStopShortCut(false);
    }
    return true;
}

std::optional<QStringList> GeneralSettingWindow::capturedCombination(const QKeyEvent* event)
{
    using platform::HotKeys;
    const quint32 modifiers = HotKeys::modifiersForKeyboardModifiers(event->modifiers());
    if (!modifiers)
        return std::nullopt;
    // The key as registration grabs it, whatever Shift makes it type.
    const std::optional<quint32> keyCode = HotKeys::keyCodeForNativeKey(event->nativeScanCode());
    if (!keyCode)
        return std::nullopt;
    const QString keyName = keyStringFormKeyCode(quint16(*keyCode));
    if (keyCodesFormKeyString(keyName).isEmpty())
        return std::nullopt; // "Unknown key": it would never fire
    return modifierGlyphs(modifiers) << keyName;
}

} // namespace app
