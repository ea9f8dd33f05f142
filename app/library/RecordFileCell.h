#pragma once

#include "app/library/RecordFileManager.h"
#include "platform/foundation/NotificationCenter.h"

#include <QPoint>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
namespace Ui {
class RecordFileCell;
}

namespace app {

class RecordFileCell;

// What a row asks of the window that shows it. Every member has a default,
// so a window answers only what it cares about.
class RecordFileCellDelegate
{
public:
    virtual ~RecordFileCellDelegate() = default;
    // May this row start renaming? The default allows it.
    virtual bool recordFileCellShouldBeginEditName(RecordFileCell*) { return true; }
    // A rename reached the store and finished; the error code when it failed.
    virtual void recordFileCellDidUpdateFileName(RecordFileCell*, std::optional<int> /*errorCode*/) {}
    // The user right-clicked the row at `screenPoint`.
    virtual void recordFileCellDidRightMouseDown(RecordFileCell*, QPoint /*screenPoint*/) {}
};

// One row of the recordings list: the entry's name, duration, size and date;
// lit under the pointer and when selected, dimmed while its file is gone,
// with a pencil button that renames the file in place.
//
// Rows talk to each other through two notifications so that only one shows
// its pencil and only one renames at a time. The delegate (the window) must
// outlive the row; the window's table owns it. Main thread only.
class RecordFileCell : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kRecordFileCellDidMouseEnterNoti = QStringLiteral("RecordFileCellDidMouseEnterNoti");
    static inline const QString kRecordFileCellDidBeginEditNoti = QStringLiteral("RecordFileCellDidBeginEditNoti");
    static constexpr int kRowHeight = 30;

    explicit RecordFileCell(QWidget* parent = nullptr);
    ~RecordFileCell() override;

    // The store's own entry, shared, so a rename through the store shows.
    const RecordFilePtr& fileData() const { return m_fileData; }
    // Shows the entry; an entry without a duration makes the store measure
    // its file again.
    void setFileData(const RecordFilePtr& file);

    qint64 rowIndex() const { return m_rowIndex; }
    void setRowIndex(qint64 row) { m_rowIndex = row; }

    bool isCellSelected() const { return m_isCellSelected; }
    void setIsCellSelected(bool selected);

    // Whether the entry's file is there; a missing file dims every text.
    bool fileExited() const { return m_fileExited; }
    void setFileExited(bool exists);
    // Reads the file's existence again and shows it.
    void refreshFileExists();

    void setDelegate(RecordFileCellDelegate* delegate) { m_delegate = delegate; }

    // The left edges of the duration, size and date columns, so the row lines
    // up with the table's header.
    void setColumnWidths(int name, int duration, int size);

    // Starts renaming, as the pencil does.
    void editName();
    bool isEditingName() const;

    QLabel* nameLbl() const;
    QLineEdit* nameField() const;
    QWidget* nameFieldBGView() const;
    QPushButton* editBtn() const;
    QLabel* timelengthLbl() const;
    QLabel* fileSizeLbl() const;
    QLabel* fileDateLbl() const;
    QWidget* contendView() const;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void editBtnClicked();
    void endEditing();
    void stopEditing();
    void applyName(const QString& typed);
    void showName(const QString& fileName);
    void recolour();

    std::unique_ptr<Ui::RecordFileCell> ui;
    RecordFilePtr m_fileData = std::make_shared<RecordFile>();
    qint64 m_rowIndex = 0;
    bool m_isCellSelected = false;
    bool m_fileExited = true;
    bool m_hovered = false;
    bool m_ending = false;
    RecordFileCellDelegate* m_delegate = nullptr;
    platform::ObserverToken m_mouseEnterObserver;
    platform::ObserverToken m_beginEditObserver;
};

} // namespace app
