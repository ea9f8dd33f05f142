#pragma once

#include "app/editor/ParamsSheetWindow.h"
#include "app/editor/ScreenExportParams.h"

#include <QSizeF>
#include <QStringList>

#include <functional>
#include <memory>

class QPushButton;
namespace Ui {
class ExportEditWindow;
}

namespace app {

class BasePopView;

// The export parameter sheet: the editor's export preset's quality (which
// sets the bit rate), video codec, size, frame rate and bit rate, and audio
// codec, channel layout, sample rate and bit rate, each selector offering the
// format catalogue's list for the preset's container and codecs. A value the
// lists do not offer falls back to one they do (the first codec, 44100 Hz or
// the first rate, the first layout, the last frame rate, the first size);
// unlisted bit rates stay. For an audio-only export the video box is hidden,
// the container is the only audio codec and the quality follows the audio
// bit rate. Quality levels here are the catalogue's: 0 Low, 1 Medium, 2 High
// and 3, its top band, shown as High.
//
// It edits the set it is given, which the opener passes as a copy: "OKey"
// hands it back through the save callback; Cancel and the close button call
// only the close callback. The opener runs it application-modal and ends
// the run from the close callback.
//
// One window per process, kept for the run. Main thread only.
class ExportEditWindow : public ParamsSheetWindow
{
    Q_OBJECT

public:
    using SaveHandle = std::function<void(ExportEditWindow* window)>;

    static inline const QString kQualityItemIdentifier = QStringLiteral("com.vidlark.convertedit.quality");
    static inline const QString kEditItemIdentifier = QStringLiteral("com.vidlark.exportedit");
    static inline const QString kCancelItemIdentifier = QStringLiteral("com.vidlark.exportedit.cancel");

    // The catalogue's quality levels.
    enum QualityLevel { LowLevel = 0, MediumLevel = 1, HighLevel = 2, TopLevel = 3 };

    static ExportEditWindow* window();
    ~ExportEditWindow() override;

    // Comes before setExportParams, whose loading reads it.
    void setOnlyAudio(bool onlyAudio);
    bool onlyAudio() const { return m_onlyAudio; }
    // The project's picture size, for the sizes it may take.
    void setProjectVideoSize(const QSizeF& size);
    QSizeF projectVideoSize() const { return m_projectVideoSize; }
    // The set to edit; every selector loads from it.
    void setExportParams(ScreenExportParamsPtr params);
    const ScreenExportParamsPtr& exportParams() const { return m_exportParams; }
    // Called by "OKey" with the window, before the close callback.
    void setSaveHandle(SaveHandle handle) { m_saveHandle = std::move(handle); }
    // The channel layout names offered for the audio codec, as stored (the
    // selector shows them localised).
    const QStringList& audioChannleArr() const { return m_audioChannleArr; }

    // The actions: a quality button (8800 High, 8801 Medium, others Low),
    // "OKey" and Cancel.
    void chooseQuality(int tag);
    void create();
    void cancelCreate();

    ParamsSheetQualityButtons& qualityButtons() const;
    QWidget* qualityBGView() const;
    QWidget* videoBGView() const;
    QWidget* audioBGView() const;
    BasePopView* videoCodecPopView() const;
    BasePopView* resolutionPopView() const;
    BasePopView* frameRatePopView() const;
    BasePopView* videoBitRatePopView() const;
    BasePopView* audioCodecPopView() const;
    BasePopView* sampleRatePopView() const;
    BasePopView* channelsPopView() const;
    BasePopView* audioBitRatePopView() const;
    QPushButton* cancelButton() const;
    QPushButton* createButton() const;
    QPushButton* tb_continueBtn() const;
    QPushButton* tb_cancelBtn() const;

private:
    ExportEditWindow();
    void awakeFromNib();
    void initUI();
    void installHandlers();
    void loadData();
    // The frame rates and sizes follow the video codec.
    void videoEncodeChange();
    // The quality buttons show the level the bit rate stands for.
    void updateQalityBtnStatus();
    void setAudioChannleArr(const QStringList& names);
    // Places the audio box and the buttons below the quality box, or below
    // the video box, and fits the window around them.
    void layoutBoxes();
    ParamsSheetLook::TouchBarViews touchBarViews() const override;

    std::unique_ptr<Ui::ExportEditWindow> ui;
    std::unique_ptr<ParamsSheetQualityButtons> m_qualityButtons;
    QStringList m_audioChannleArr;
    bool m_onlyAudio = false;
    // The room between the quality box and the audio box.
    int m_qualityBottomConstraint = 0;
    QSizeF m_projectVideoSize = QSizeF(0, 0);
    ScreenExportParamsPtr m_exportParams;
    SaveHandle m_saveHandle;
};

} // namespace app
