#include "app/library/RecordFileCell.h"

#include "ui_RecordFileCell.h"

#include "app/base/SnapwellModel.h"
#include "app/library/RecordListRules.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/UiFonts.h"
#include "app/ui/VLAlertView.h"
#include "platform/foundation/Dispatch.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>

namespace app {

namespace {

constexpr double kFocusDelay = 0.1;

QColor whiteAt(qreal alpha)
{
    return HexColors::colorWithRGB(0xFFFFFF, alpha);
}

} // namespace

RecordFileCell::RecordFileCell(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::RecordFileCell>())
{
    ui->setupUi(this);
    setFixedHeight(kRowHeight);
    setLayer(ui->nameFieldBGView, Layer{HexColors::hex("#2E2C33"), 0, 0, {}});
    ui->nameFieldBGView->hide();
    ui->editBtn->hide();
    const QFont font = UiFonts::system(12);
    for (QWidget* text : {static_cast<QWidget*>(ui->nameLbl), static_cast<QWidget*>(ui->nameField),
                          static_cast<QWidget*>(ui->timelengthLbl), static_cast<QWidget*>(ui->fileSizeLbl),
                          static_cast<QWidget*>(ui->fileDateLbl)}) {
        text->setFont(font);
        setTextColor(text, whiteAt(0.6));
    }
    // The values line up with the header's titles, which sit this far in.
    for (QLabel* value : {ui->timelengthLbl, ui->fileSizeLbl, ui->fileDateLbl})
        value->setIndent(12);
    setExtraStyleRules(ui->nameField, QStringLiteral("background: transparent; border: none;"));
    setTextColor(ui->editBtn, whiteAt(0.87));
    ui->nameField->installEventFilter(this);

    connect(ui->editBtn, &QPushButton::clicked, this, &RecordFileCell::editBtnClicked);
    connect(ui->nameField, &QLineEdit::editingFinished, this, &RecordFileCell::endEditing);

    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    m_mouseEnterObserver = center.addObserverForName(kRecordFileCellDidMouseEnterNoti, nullptr,
                                                     [this](const platform::Notification&) {
                                                         ui->editBtn->hide();
                                                         m_hovered = false;
                                                         recolour();
                                                     });
    m_beginEditObserver = center.addObserverForName(kRecordFileCellDidBeginEditNoti, nullptr,
                                                    [this](const platform::Notification& note) {
                                                        if (note.object != this && isEditingName())
                                                            stopEditing();
                                                    });
    recolour();
}

RecordFileCell::~RecordFileCell() = default;

void RecordFileCell::setFileData(const RecordFilePtr& file)
{
    m_fileData = file ? file : std::make_shared<RecordFile>();
    showName(m_fileData->fileName());
    ui->timelengthLbl->setText(SnapwellModel::videoDurationStringWithValue(m_fileData->fileLength().toDouble()));
    ui->fileSizeLbl->setText(SnapwellModel::fileSizeFromString(m_fileData->fileSize().toDouble()));
    ui->fileDateLbl->setText(m_fileData->fileDateStr());
    if (ui->timelengthLbl->text() == QLatin1String("--:--:--")) {
        // Measured later: the store announces a longer duration, and the
        // window must not rebuild its rows while it is making this one.
        const QString path = m_fileData->filePath();
        platform::Dispatch::async([path] { RecordFileManager::manager().updateFileWithPath(path); });
    }
    setFileExited(m_fileData->checkExists());
}

void RecordFileCell::setIsCellSelected(bool selected)
{
    m_isCellSelected = selected;
    recolour();
}

void RecordFileCell::setFileExited(bool exists)
{
    m_fileExited = exists;
    recolour();
}

void RecordFileCell::refreshFileExists()
{
    const bool exists = m_fileData->checkExists();
    if (exists != m_fileExited)
        setFileExited(exists);
}

void RecordFileCell::recolour()
{
    std::optional<QColor> background;
    if (m_isCellSelected)
        background = HexColors::accentColor();
    else if (m_hovered)
        background = HexColors::colorWithHexStringAndAlphaValue(QStringLiteral("#C7C1E0"), 0.04);
    setLayerBackground(ui->contendView, background);

    const QColor text = !m_fileExited ? whiteAt(0.3) : m_isCellSelected ? whiteAt(1.0) : whiteAt(0.6);
    for (QWidget* label : {static_cast<QWidget*>(ui->nameLbl), static_cast<QWidget*>(ui->nameField),
                           static_cast<QWidget*>(ui->timelengthLbl), static_cast<QWidget*>(ui->fileSizeLbl),
                           static_cast<QWidget*>(ui->fileDateLbl)})
        setTextColor(label, text);
}

void RecordFileCell::setColumnWidths(int name, int duration, int size)
{
    ui->nameColumn->setFixedWidth(name - ui->columnsLayout->contentsMargins().left());
    ui->timelengthLbl->setFixedWidth(duration);
    ui->fileSizeLbl->setFixedWidth(size);
}

void RecordFileCell::showName(const QString& fileName)
{
    ui->nameLbl->setText(fileName);
    ui->nameField->setText(nameWithoutExtension(fileName));
}

bool RecordFileCell::isEditingName() const
{
    return !ui->nameFieldBGView->isHidden();
}

void RecordFileCell::editName()
{
    editBtnClicked();
}

void RecordFileCell::editBtnClicked()
{
    platform::NotificationCenter::defaultCenter().postNotificationName(kRecordFileCellDidBeginEditNoti, this);
    if (m_delegate && !m_delegate->recordFileCellShouldBeginEditName(this)) {
        ui->nameFieldBGView->hide();
        ui->nameLbl->show();
        return;
    }
    ui->nameField->setText(nameWithoutExtension(m_fileData->fileName()));
    ui->nameLbl->hide();
    ui->nameFieldBGView->show();
    QPointer<RecordFileCell> self(this);
    platform::Dispatch::after(kFocusDelay, [self] {
        if (self && self->isEditingName()) {
            self->ui->nameField->setFocus(Qt::OtherFocusReason);
            self->ui->nameField->selectAll();
        }
    });
}

void RecordFileCell::stopEditing()
{
    // Another row took over: this one's text is dropped, not applied.
    m_ending = true;
    ui->nameField->clearFocus();
    ui->nameFieldBGView->hide();
    ui->nameLbl->show();
    ui->nameField->setText(nameWithoutExtension(m_fileData->fileName()));
    m_ending = false;
}

void RecordFileCell::endEditing()
{
    if (m_ending || !isEditingName())
        return;
    m_ending = true;
    ui->nameFieldBGView->hide();
    ui->nameLbl->show();
    applyName(ui->nameField->text());
    m_ending = false;
}

void RecordFileCell::applyName(const QString& typed)
{
    const RenameDecision decision = renameDecision(m_fileData->fileName(), typed);
    switch (decision.outcome) {
    case RenameDecision::Unchanged:
        showName(m_fileData->fileName());
        return;
    case RenameDecision::BadCharacters:
        showName(m_fileData->fileName());
        if (QWidget* host = parentWidget() ? parentWidget() : this)
            VLAlertView::alertView()->showFromView(
                host, QCoreApplication::translate("RecordFileCell",
                                                  "Rename failed. Please do not include special characters."));
        return;
    case RenameDecision::Rename:
        break;
    }
    // The store renames the shared entry itself, so the row shows whatever
    // name the entry has afterwards.
    QPointer<RecordFileCell> self(this);
    RecordFileManager::manager().updateFileWithPath(
        m_fileData->filePath(), decision.newName, [self](const std::optional<platform::Error>& error) {
            if (!self)
                return;
            self->showName(self->m_fileData->fileName());
            self->refreshFileExists();
            if (self->m_delegate)
                self->m_delegate->recordFileCellDidUpdateFileName(
                    self, error ? std::optional<int>(error->code) : std::nullopt);
        });
}

bool RecordFileCell::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->nameField && event->type() == QEvent::KeyPress) {
        // The field would pass Return on to the list, which would start
        // renaming all over again.
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Escape:
            stopEditing();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            endEditing();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void RecordFileCell::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    platform::NotificationCenter::defaultCenter().postNotificationName(kRecordFileCellDidMouseEnterNoti, this);
    m_hovered = true;
    ui->editBtn->show();
    recolour();
}

void RecordFileCell::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_hovered = false;
    ui->editBtn->hide();
    recolour();
}

void RecordFileCell::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_delegate)
        m_delegate->recordFileCellDidRightMouseDown(this, event->globalPos());
    event->accept();
}

QLabel* RecordFileCell::nameLbl() const { return ui->nameLbl; }
QLineEdit* RecordFileCell::nameField() const { return ui->nameField; }
QWidget* RecordFileCell::nameFieldBGView() const { return ui->nameFieldBGView; }
QPushButton* RecordFileCell::editBtn() const { return ui->editBtn; }
QLabel* RecordFileCell::timelengthLbl() const { return ui->timelengthLbl; }
QLabel* RecordFileCell::fileSizeLbl() const { return ui->fileSizeLbl; }
QLabel* RecordFileCell::fileDateLbl() const { return ui->fileDateLbl; }
QWidget* RecordFileCell::contendView() const { return ui->contendView; }

} // namespace app
