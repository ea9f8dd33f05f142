#include "app/home/GeneralSettingWindow.h"

#include "app/base/SnapwellModel.h"
#include "app/home/SavedFolderRules.h"
#include "app/settings/GeneralSettings.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/PopMenu.h"
#include "app/ui/TextMeasure.h"
#include "app/ui/UiFonts.h"
#include "app/ui/UiImages.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localized.h"
#include "platform/foundation/UserFolders.h"
#include "platform/foundation/VolumeInfo.h"

#include "ui_GeneralSettingGeneralPage.h"
#include "ui_GeneralSettingWindow.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMessageBox>
#include <QUrl>
#include <QtMath>

#include <utility>

namespace app {

namespace {

// Room around the page's switches: the page's margins and the gap between a
// label and its switch.
constexpr int kGeneralPageMargins = 56;
constexpr int kGeneralSwitchGap = 12;
constexpr int kCountdownMaxLines = 2;
constexpr qreal kCursorLabelMaxWidth = 1000;
constexpr float kSavedPathMenuMaxWidth = 600;
// The disk alerts open once the folder chooser has gone.
constexpr double kDiskAlertDelay = 0.3;

QColor generalPageTextColor(qreal alpha)
{
    return QColor::fromRgbF(1, 1, 1, float(alpha));
}

QIcon switchImage(bool on)
{
    return UiImages::icon(on ? QStringLiteral("btn_switch_on.pdf") : QStringLiteral("btn_switch_off.pdf"));
}

void showSwitchState(QPushButton* toggle, bool on)
{
    toggle->setChecked(on);
    toggle->setIcon(switchImage(on));
}

} // namespace

void GeneralSettingWindow::chooseFolderInDialog(QWidget* sheetParent, const QString& startFolder,
                                                std::function<void(const QString& chosen)> chosen)
{
    auto* dialog = new QFileDialog(sheetParent, platform::localized("Choose"), startFolder);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::Directory);
    // Existing folders only: no files, no new folders.
    dialog->setOptions(QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly);
    dialog->setWindowModality(sheetParent ? Qt::WindowModal : Qt::ApplicationModal);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [chosen = std::move(chosen)](const QString& path) {
        if (!path.isEmpty())
            chosen(path);
    });
    dialog->open();
}

void GeneralSettingWindow::showFolderInBrowser(const QString& folder)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void GeneralSettingWindow::setUpGeneralSettingViews()
{
    m_generalPage->setupUi(ui->generalSettingView);
    m_folderChooser = &GeneralSettingWindow::chooseFolderInDialog;
    m_folderOpener = &GeneralSettingWindow::showFolderInBrowser;

    Ui::GeneralSettingGeneralPage& page = *m_generalPage;
    for (QLabel* label : {page.showTimerEnabledLbl, page.captureMouseClickLbl}) {
        label->setFont(UiFonts::system(13));
        setTextColor(label, generalPageTextColor(0.87));
    }
    page.fileSaveDesLbl->setFont(UiFonts::boldSystem(13));
    setTextColor(page.fileSaveDesLbl, generalPageTextColor(0.87));
    for (QLabel* label : {page.videoSaveDesLbl, page.audioSaveDesLbl}) {
        label->setFont(UiFonts::system(12));
        setTextColor(label, generalPageTextColor(0.6));
    }
    for (QPushButton* toggle : {page.showTimerEnabledBtn, page.captureMouseClickBtn})
        setLayer(toggle, Layer{});
    for (const SavedFolderKind kind : {SavedFolderKind::Video, SavedFolderKind::Audio}) {
        const SavedFolderRow row = savedFolderRow(kind);
        row.field->setFont(UiFonts::system(12));
        setLayer(row.field, Layer{});
        setTextColor(row.field, generalPageTextColor(0.87));
        setLayer(row.button, Layer{});
        row.button->setIcon(UiImages::icon(QStringLiteral("popview_arrow")));
        connect(row.button, &QPushButton::clicked, this, [this, kind] { savedPathSelected(kind); });
    }
    connect(page.showTimerEnabledBtn, &QPushButton::clicked, this, &GeneralSettingWindow::showTimerAction);
    connect(page.captureMouseClickBtn, &QPushButton::clicked, this, &GeneralSettingWindow::captureClickAction);

    loadGeneralSettingViews();
}

void GeneralSettingWindow::loadGeneralSettingViews()
{
    Ui::GeneralSettingGeneralPage& page = *m_generalPage;
    page.showTimerEnabledLbl->setText(platform::localized("Countdown for 3 secs before recording") +
                                      QLatin1Char(':'));
    page.captureMouseClickLbl->setText(platform::localized("Show Cursor Effects") + QLatin1Char(':'));
    layoutGeneralSwitches();

    setShowTimerAnimated(GeneralSettings::defaults().showTimerAnimated());
    setCaptureMouseClick(GeneralSettings::defaults().captureMouseClick());

    for (QWidget* line : {page.generalSepline1View, page.generalSepline2View})
        setLayerBackground(line, QColor(Qt::black));
    QColor rowBorder = HexColors::hex("#1A1A1A");
    rowBorder.setAlphaF(0.87f);
    for (QWidget* row : {page.videoSavedItemView, page.audioSavedItemView})
        setLayer(row, Layer{HexColors::hex("#2D2C33"), 4, 0.5, rowBorder});

    page.fileSaveDesLbl->setText(platform::localized("Where to Save Files"));
    page.videoSaveDesLbl->setText(platform::localized("Save Video To"));
    page.audioSaveDesLbl->setText(platform::localized("Save Audio To"));

    loadSavedFolderRow(SavedFolderKind::Video);
    loadSavedFolderRow(SavedFolderKind::Audio);
}

void GeneralSettingWindow::layoutGeneralSwitches()
{
    Ui::GeneralSettingGeneralPage& page = *m_generalPage;

    // The countdown text may wrap once beside its switch; it keeps its centre.
    QLabel* countdown = page.showTimerEnabledLbl;
    const qreal countdownLimit =
        ui->generalSettingView->width() - kGeneralPageMargins - page.showTimerEnabledBtn->width() - kGeneralSwitchGap;
    const QSizeF countdownSize =
        boundingSizeForText(countdown->text(), countdown->font(), QSizeF(countdownLimit, 0));
    const int countdownHeight =
        qMin(qCeil(countdownSize.height()), QFontMetrics(countdown->font()).lineSpacing() * kCountdownMaxLines);
    const int centre = countdown->geometry().center().y();
    countdown->setGeometry(countdown->x(), centre - countdownHeight / 2, qCeil(countdownSize.width()),
                           qMax(countdownHeight, 1));

    QLabel* cursor = page.captureMouseClickLbl;
    const QSizeF cursorSize =
        boundingSizeForText(cursor->text(), cursor->font(), QSizeF(kCursorLabelMaxWidth, 0));
    cursor->resize(qCeil(cursorSize.width()), cursor->height());

    for (const auto& [label, toggle] : {std::pair{countdown, page.showTimerEnabledBtn},
                                        std::pair{cursor, page.captureMouseClickBtn}})
        toggle->move(label->x() + label->width() + kGeneralSwitchGap, toggle->y());
}

bool GeneralSettingWindow::showTimerAnimated() const
{
    return GeneralSettings::defaults().showTimerAnimated();
}

void GeneralSettingWindow::setShowTimerAnimated(bool show)
{
    GeneralSettings::defaults().setShowTimerAnimated(show);
    showSwitchState(m_generalPage->showTimerEnabledBtn, show);
}

bool GeneralSettingWindow::captureMouseClick() const
{
    return GeneralSettings::defaults().captureMouseClick();
}

void GeneralSettingWindow::setCaptureMouseClick(bool capture)
{
    GeneralSettings::defaults().setCaptureMouseClick(capture);
    showSwitchState(m_generalPage->captureMouseClickBtn, capture);
}

void GeneralSettingWindow::showTimerAction()
{
    setShowTimerAnimated(!showTimerAnimated());
}

void GeneralSettingWindow::captureClickAction()
{
    setCaptureMouseClick(!captureMouseClick());
}

// Folder rows ---------------------------------------------------------------------------------

GeneralSettingWindow::SavedFolderRow GeneralSettingWindow::savedFolderRow(SavedFolderKind kind)
{
    Ui::GeneralSettingGeneralPage& page = *m_generalPage;
    if (kind == SavedFolderKind::Video)
        return {page.videoSavedItemView, page.videoSavedField, page.videoSavedBtn, m_videoSavedPathPopMenu};
    return {page.audioSavedItemView, page.audioSavedField, page.audioSavedBtn, m_audioSavedPathPopMenu};
}

QString GeneralSettingWindow::savedFolder(SavedFolderKind kind) const
{
    const SnapwellModel& model = SnapwellModel::shareModel();
    return kind == SavedFolderKind::Video ? model.defaultRecordFilePath() : model.defaultRecordAudioFilePath();
}

void GeneralSettingWindow::loadSavedFolderRow(SavedFolderKind kind)
{
    const SavedFolderRow row = savedFolderRow(kind);
    const QString folder = savedFolder(kind);
    const QString display = savedFolderDisplayText(folder, platform::userFolder(platform::UserFolder::Movies));
    // A long path keeps both its ends in sight: its middle gives way to an
    // ellipsis, and the tool tip holds it whole. A line edit keeps two
    // pixels free on each side of its text.
    const QMargins margins = row.field->textMargins();
    const int room = row.field->contentsRect().width() - margins.left() - margins.right() - 4;
    row.field->setText(row.field->fontMetrics().elidedText(display, Qt::ElideMiddle, room));
    row.field->setCursorPosition(0);
    row.field->setToolTip(folder);

    row.menu = PopMenu::menu();
    row.menu->setMaxWidth(kSavedPathMenuMaxWidth);
    row.menu->setItems({PopMenuItems::itemForTitle(display, true, false),
                        PopMenuItems::itemForTitle(platform::localized("Other..."), false, false)});
    const QPointer<GeneralSettingWindow> self(this);
    row.menu->setComplention([self, kind](PopMenuWindow* menu, qint64, const std::optional<QString>& title) {
        menu->hidden();
        // After the menu's own handling: a choice may replace the menu.
        platform::Dispatch::main()->async([self, kind, title = title.value_or(QString())] {
            if (self)
                self->savedPathChosen(kind, title);
        });
    });
    row.menu->setHiddenHander([self, kind](PopMenuWindow*) {
        if (self)
            self->savedPathMenuHidden(kind);
    });
}

void GeneralSettingWindow::savedPathSelected(SavedFolderKind kind)
{
    const SavedFolderRow row = savedFolderRow(kind);
    if (row.menu->isVisible()) {
        row.menu->setVisible(false);
        savedPathMenuHidden(kind);
        return;
    }
    row.menu->setEditEnable(true);
    row.menu->setNeedCover(false);
    row.menu->showInView(row.itemView);
    row.button->setEnabled(false);
    setAlphaValue(row.itemView, 0.5);
}

void GeneralSettingWindow::savedPathMenuHidden(SavedFolderKind kind)
{
    const SavedFolderRow row = savedFolderRow(kind);
    row.button->setEnabled(true);
    setAlphaValue(row.itemView, 1.0);
}

void GeneralSettingWindow::savedPathChosen(SavedFolderKind kind, const QString& title)
{
    const QString folder = savedFolder(kind);
    if (title == platform::localized("Other...")) {
        const QPointer<GeneralSettingWindow> self(this);
        m_folderChooser(this, folder, [self, kind](const QString& chosen) {
            if (self)
                self->checkChosenFolder(kind, chosen);
        });
        return;
    }
    if (QFileInfo::exists(folder))
        m_folderOpener(folder);
}

void GeneralSettingWindow::checkChosenFolder(SavedFolderKind kind, const QString& folder)
{
    const QPointer<GeneralSettingWindow> self(this);
    const auto applyWhenAccepted = [self, kind, folder](bool accepted) {
        if (accepted && self)
            self->applySavedFolder(kind, folder);
    };
    const auto afterChooser = [self](std::function<void(GeneralSettingWindow*)> alert) {
        platform::Dispatch::main()->after(kDiskAlertDelay, [self, alert = std::move(alert)] {
            if (self)
                alert(self);
        });
    };
    switch (savedFolderCheck(platform::VolumeInfo::factsForPath(folder))) {
    case SavedFolderCheck::RefuseReadOnly:
        afterChooser([](GeneralSettingWindow* window) { window->showReadonlyWithComplention([](bool) {}); });
        break;
    case SavedFolderCheck::ConfirmFat:
        afterChooser([applyWhenAccepted](GeneralSettingWindow* window) {
            window->showMsdosWithComplention(applyWhenAccepted);
        });
        break;
    case SavedFolderCheck::ConfirmRemovable:
        afterChooser([applyWhenAccepted](GeneralSettingWindow* window) {
            window->showUSBDiscWithComplention(applyWhenAccepted);
        });
        break;
    case SavedFolderCheck::Apply:
        applySavedFolder(kind, folder);
        break;
    }
}

void GeneralSettingWindow::applySavedFolder(SavedFolderKind kind, const QString& folder)
{
    SnapwellModel& model = SnapwellModel::shareModel();
    if (kind == SavedFolderKind::Video)
        model.setDefaultRecordFilePath(folder);
    else
        model.setDefaultRecordAudioFilePath(folder);
    loadGeneralSettingViews();
}

// Disk alerts ---------------------------------------------------------------------------------

void GeneralSettingWindow::showReadonlyWithComplention(std::function<void(bool)> complention)
{
    showDiskAlert("This is a read-only disk and it doesn't support storing files.", false,
                  std::move(complention));
}

void GeneralSettingWindow::showMsdosWithComplention(std::function<void(bool)> complention)
{
    showDiskAlert("The maximum supported size of a single file on the disk is 4GB, and the file will fail to be "
                  "stored if its size exceeds 4GB. Do you want to continue using this disk?",
                  true, std::move(complention));
}

void GeneralSettingWindow::showUSBDiscWithComplention(std::function<void(bool)> complention)
{
    showDiskAlert("During recording and copying, if the external disk connection is unstable and the memory is "
                  "insufficient, the file will not be stored. Please choose carefully.",
                  true, std::move(complention));
}

void GeneralSettingWindow::showDiskAlert(const char* message, bool offersCancel,
                                         std::function<void(bool)> complention)
{
    auto* alert = new QMessageBox(QMessageBox::Warning, QString(), platform::localized(message),
                                  QMessageBox::NoButton, this);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // The first button is the default one: Cancel where the alert offers it.
    QPushButton* cancel =
        offersCancel ? alert->addButton(platform::localized("Cancel"), QMessageBox::RejectRole) : nullptr;
    QPushButton* ok = alert->addButton(platform::localized("OK"), QMessageBox::AcceptRole);
    alert->setDefaultButton(cancel ? cancel : ok);
    connect(alert, &QMessageBox::finished, this, [alert, ok, offersCancel, complention = std::move(complention)] {
        // The read-only alert only informs: its one button accepts nothing.
        complention(offersCancel && alert->clickedButton() == ok);
    });
    alert->open();
}

} // namespace app
