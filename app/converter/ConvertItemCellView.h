#pragma once

#include "app/converter/ConvertItemRules.h"
#include "engine/views/QVPlayerView.h"
#include "platform/foundation/NotificationCenter.h"

#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QPushButton;
namespace Ui {
class ConvertItemCellView;
}

namespace app {

class BasePopView;
class ConvertItemDelegate;
class ConvertTask;

// One row of the converter's job list: the job's thumbnail (a scrubbing
// preview of the source while the pointer moves over it), its name, the
// input and output parameters with an estimate of the converted size, the
// sound, and a status area whose button, texts and icon follow the job's
// status. It opens the source in a player and shows it in the file manager;
// every change of the job list it hands to its delegate, the list view: the
// row itself never starts, cancels or removes a job.
//
// The row follows its job through the queue's notifications. The delegate
// must outlive the row (the list owns both). Main thread only.
class ConvertItemCellView : public QWidget
{
    Q_OBJECT

public:
    // Preview seeks are at most this frequent, across all rows.
    static constexpr double kSeekInterval = 1.0 / 11.0;
    static constexpr QSize kThumbnailSize{640, 360};

    explicit ConvertItemCellView(QWidget* parent = nullptr);
    ~ConvertItemCellView() override;

    const std::shared_ptr<ConvertTask>& convertTask() const { return m_convertTask; }
    // Shows the job (kept, not copied).
    void setConvertTask(const std::shared_ptr<ConvertTask>& task);
    double convertProgress() const { return m_convertProgress; }
    void setConvertProgress(double progress);
    qint64 rowIndex() const { return m_rowIndex; }
    // The index picks the background: rows alternate.
    void setRowIndex(qint64 index);
    bool disableMenu() const { return m_disableMenu; }
    void setDisableMenu(bool disable);
    ConvertItemDelegate* delegate() const { return m_delegate; }
    void setDelegate(ConvertItemDelegate* delegate) { m_delegate = delegate; }

    // Lays the status area out for the job's status.
    void refreshView();
    void updateStatus() { refreshView(); }
    void loadMenu();
    // The context menu; null while the menus are withdrawn.
    QMenu* menu() const { return m_menu; }
    // Whether the context menu would enable `item` now.
    bool isMenuItemEnabled(ConvertItemRules::MenuItem item) const;
    // The alert about a damaged or missing source, as a sheet on the row's
    // window; `answered` hears true for "Confirm".
    void showImportErrorAlertWithBlock(std::function<void(bool confirmed)> answered);

    // The actions of the buttons and the menu.
    void convertBtnClick();
    void closeConvert();
    void editBtnClick();
    void removeAllConvert();
    void playAction();
    void openFolder();

    // The pointer over the row: the hover look, the preview and its marker.
    void mouseEntered();
    void mouseMoved(const QPoint& position);
    void mouseExited();

    QWidget* contendView() const;
    QWidget* videoBGView() const;
    QWidget* videoPreMarkView() const;
    QLabel* videoNameField() const;
    QWidget* setInfoView() const;
    QLabel* inputFormatField() const;
    QLabel* inputSizeField() const;
    QLabel* inputLengthField() const;
    QLabel* inputFileSizeField() const;
    QLabel* outputFormatField() const;
    QLabel* outputSizeField() const;
    QLabel* outputLengthField() const;
    QLabel* outputFileSizeField() const;
    QWidget* maskView() const;
    BasePopView* audioPopView() const;
    QPushButton* editView() const;
    QLabel* editBtnLbl() const;
    QWidget* progressView() const;
    QWidget* progressFill() const;
    QLabel* progressField() const;
    QPushButton* closeConvertBtn() const;
    QPushButton* convertBGView() const;
    QLabel* convertTitleLabel() const;
    QPushButton* convertStatusBtn() const;
    QLabel* convertStatusLabel() const;
    QLabel* convertTimeLabel() const;
    // The thumbnail and the hover preview, when there are.
    QLabel* artWorkView() const { return m_artWorkView; }
    engine::QVPlayerView* playerView() const { return m_playerView; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void awakeFromNib();
    void observeJob();
    bool isOwnJob(const platform::Notification& note) const;
    void fillTexts();
    void showName();
    void applyLook(const ConvertItemRules::Look& look);
    void layoutStatusArea();
    void loadThumbnail();
    void setThumbnailImage(const QImage& image);
    void removePreview();
    void updatePreMark();
    bool outputExists() const;
    bool sourceExists() const;

    std::unique_ptr<Ui::ConvertItemCellView> ui;
    std::shared_ptr<ConvertTask> m_convertTask;
    double m_convertProgress = 0;
    qint64 m_rowIndex = 0;
    bool m_disableMenu = false;
    ConvertItemDelegate* m_delegate = nullptr;
    QPointer<QMenu> m_menu;
    QPointer<QLabel> m_artWorkView;
    QPointer<engine::QVPlayerView> m_playerView;
    // A preview exists for the current hover.
    bool m_mouseMoved = false;
    int m_conBGHeight = 36;
    int m_convertBGCenterY = 0;
    std::vector<platform::ObserverToken> m_observers;
};

} // namespace app
