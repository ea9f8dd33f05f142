#pragma once

#include "app/editor/ExportEditWindow.h"
#include "app/editor/ScreenExportParams.h"
#include "app/editor/VideoTypeItemView.h"
#include "app/ui/CustomWindow.h"
#include "engine/model/QVProject.h"
#include "platform/ui/TouchBar.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
namespace Ui {
class ExportWindow;
}

namespace app {

class BasePopView;
class ScreenExport;

// The export dialog: media type (video or audio), container, resolution,
// quality and output folder of the project's export, with the file name,
// the project's duration and an estimated file size. It works on the
// project's export record (ScreenExport) directly: every choice goes into
// the record or into its preset at once, and Export answers the editor with
// the record's preset. The containers last picked in each mode are
// remembered for the run.
//
// Use: window(), setProject(), setOnlyAudio(), setConvertHandle(),
// setDisapperHandle(), then run it modally (WindowPresentation); the
// dismissal callback ends the run. Export, Cancel and the close button each
// answer the convert callback once - (true, the preset) or (false, null) -
// and then call the dismissal callback.
//
// One dialog per process, kept for the run. Main thread only.
class ExportWindow : public CustomWindow,
                     public VideoTypeItemViewDelegate,
                     public platform::TouchBarDelegate
{
    Q_OBJECT

public:
    using ConvertHandle = std::function<void(bool exported, const ScreenExportParamsPtr& params)>;
    using DisapperHandle = std::function<void()>;

    // The tag of the video button; any other selects audio.
    static constexpr int kVideoTypeTag = 200;
    static constexpr int kRowHeight = 48;
    static inline const QString kTouchBarExportIdentifier = QStringLiteral("com.vidlark.export");
    static inline const QString kTouchBarCancelIdentifier = QStringLiteral("com.vidlark.export.cancel");

    static ExportWindow* window();
    ~ExportWindow() override;

    // Shows the project's record: name, folder, duration, lists, size.
    void setProject(const engine::QVProjectPtr& project);
    const engine::QVProjectPtr& project() const { return m_project; }
    // Switches the media type and puts the remembered container's preset into
    // the record.
    void setOnlyAudio(bool onlyAudio);
    bool onlyAudio() const { return m_onlyAudio; }

    // The pop-ups and the quality from the preset.
    void refreshView();
    // The resolution list and the container list.
    void reloadData();
    // The size estimate.
    void updateFileSize();

    QStringList supportTypes() const { return m_supportTypes; }
    void setSupportTypes(const QStringList& types) { m_supportTypes = types; }
    QString selectVideoFormat() const { return m_selectVideoFormat; }
    void setSelectVideoFormat(const QString& format) { m_selectVideoFormat = format; }
    QString selectAudioFormat() const { return m_selectAudioFormat; }
    void setSelectAudioFormat(const QString& format) { m_selectAudioFormat = format; }
    const ConvertHandle& convertHandle() const { return m_convertHandle; }
    void setConvertHandle(ConvertHandle handle) { m_convertHandle = std::move(handle); }
    const DisapperHandle& disapperHandle() const { return m_disapperHandle; }
    void setDisapperHandle(DisapperHandle handle) { m_disapperHandle = std::move(handle); }
    // The parameter window, once it has been opened.
    ExportEditWindow* editWindow() const { return m_editWindow; }
    // Centres the dialog on the screen.
    void center();

    // --- Actions ---

    void changeMediaType(int tag);
    void selectSavePath();
    void editParams();
    void exportVideo();
    void cancelExport();
    // The close button: answers as Cancel does, then lets the dialog close.
    bool windowShouldClose();

    void videoTypeItemDidSelected(VideoTypeItemView* view) override;

    // --- Touch bar ---

    platform::TouchBar& touchBar();
    std::unique_ptr<platform::TouchBarItem> makeItemForIdentifier(platform::TouchBar& touchBar,
                                                                  const QString& identifier) override;

    // The quality row's offsets below the resolution row: it takes that
    // row's place in audio mode.
    int qualityTopConstraint() const { return m_qualityTopConstraint; }
    int qualityLabelTopConstraint() const { return m_qualityLabelTopConstraint; }

    // --- Views ---

    QWidget* contendView() const;
    QWidget* formatBGView() const;
    QListWidget* formatTableView() const;
    // The row view of a container list row, null outside the list.
    VideoTypeItemView* rowView(int row) const;
    QWidget* settingView() const;
    QLabel* nameTitleLabel() const;
    QWidget* nameView() const;
    QLabel* nameLabel() const;
    QLabel* locationTitleLabel() const;
    QWidget* locationView() const;
    QLineEdit* locationField() const;
    QLabel* sizeTitleLabel() const;
    BasePopView* sizePV() const;
    QLabel* qualityTitleLabel() const;
    BasePopView* qualityPopView() const;
    QLabel* fileSizeTitleLabel() const;
    QLabel* filesizeLabel() const;
    QLabel* lengthTitleLabel() const;
    QLabel* lengthLabel() const;
    QWidget* editBGView() const;
    QPushButton* editBtn() const;
    QWidget* cancelExportView() const;
    QPushButton* cancelBtn() const;
    QWidget* exportView() const;
    QPushButton* exportBtn() const;
    QWidget* customView() const;
    QWidget* lineSepView() const;
    QPushButton* videoBtn() const;
    QWidget* videoSelectV() const;
    QPushButton* audioBtn() const;
    QWidget* audioSelectV() const;
    QPushButton* tb_continueBtn() const;
    QPushButton* tb_cancelBtn() const;
    QPushButton* tb_closeBtn() const;
    QWidget* touchBarView() const;
    QWidget* closeBarView() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    ExportWindow();
    void awakeFromNib();
    void styleViews();
    void installHandlers();
    // The record's preset becomes the first of the list for `format`;
    // none keeps it.
    void pickPresetWithFormat(const QString& format);
    void placeQualityRow();
    // Closes the pop-ups' menus.
    void resetPopViews();
    // Answers the editor once and lets the dialog go.
    void answer(bool exported);
    std::shared_ptr<ScreenExport> record() const;
    const ScreenExportParamsPtr& preset() const;

    std::unique_ptr<Ui::ExportWindow> ui;
    engine::QVProjectPtr m_project;
    bool m_onlyAudio = false;
    QStringList m_supportTypes;
    QString m_selectVideoFormat;
    QString m_selectAudioFormat;
    ConvertHandle m_convertHandle;
    DisapperHandle m_disapperHandle;
    QPointer<ExportEditWindow> m_editWindow;
    int m_qualityTopConstraint = 40;
    int m_qualityLabelTopConstraint = 65;
    bool m_isAnswering = false;
    std::unique_ptr<platform::TouchBar> m_touchBar;
};

} // namespace app
