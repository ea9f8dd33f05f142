#pragma once

#include "app/editor/ParamsSheetWindow.h"

#include <QSizeF>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
namespace Ui {
class CreateConvertWindow;
}

namespace app {

class BasePopView;
class VideoParams;

// The window in which a converter preset is created or edited: container
// (when creating), name, quality, video codec, size, frame rate and bit
// rate, and audio codec, channel layout, sample rate and bit rate. Every
// list comes from the format catalogue for the set's container and codecs;
// the window keeps the selectors, the set and the quality buttons in step.
//
// It edits a copy of the set it is opened on and hands that copy to the
// save callback on Create or Done; Cancel and the close button only call
// the close callback, so the opener's set changes only when it takes the
// copy. A set whose container the catalogue does not know gets empty lists
// and keeps its values.
//
// One window per process, loaded on first use and kept for the run; an
// ordinary window that its opener brings to the front. Main thread only.
class CreateConvertWindow : public ParamsSheetWindow
{
    Q_OBJECT

public:
    using Savehandle = std::function<void(const std::shared_ptr<VideoParams>& params)>;

    static inline const QString kQualityItemIdentifier = QStringLiteral("com.vidlark.convertedit.quality");
    static inline const QString kEditItemIdentifier = QStringLiteral("com.vidlark.convertedit");
    static inline const QString kCancelItemIdentifier = QStringLiteral("com.vidlark.convertedit.cancel");

    // The quality index of the sheet and of the set: 0 High, 1 Medium, 2 Low.
    enum QualityIndex : std::int64_t { High = 0, Medium = 1, Low = 2 };
    // The video bit rate selector's first two entries, before the rates.
    static constexpr quint64 kOriginalKbpsEntry = 0;
    static constexpr quint64 kAutoEntry = 1;

    // The program's sheet, loaded on the first call; not shown.
    static CreateConvertWindow* window();
    ~CreateConvertWindow() override;

    // Starts editing a copy of `params`, or of the default set when null.
    void updateWithVideoParams(const std::shared_ptr<VideoParams>& params);
    // Create mode shows the container row and reads "Create"; edit mode
    // hides the row and reads "Edit" and "Done".
    void setIsCreateMode(bool createMode);
    bool isCreateMode() const { return m_isCreateMode; }
    // The source's picture size, which shapes the size list.
    void setOriginVideoSize(const QSizeF& size);
    QSizeF originVideoSize() const { return m_originVideoSize; }
    // Hears the edited copy on Create or Done, before the close callback.
    void setSavehandle(Savehandle handle) { m_savehandle = std::move(handle); }

    // The set being edited (the copy).
    const std::shared_ptr<VideoParams>& videoParams() const { return m_videoParams; }
    std::int64_t videoQualityIndex() const { return m_videoQualityIndex; }
    // The channel layout names offered for the audio codec, as stored (the
    // selector shows them localised).
    const QStringList& audioChannleArr() const { return m_audioChannleArr; }

    // The actions: a quality button (tags 8800 High, 8801 Medium, 8802 Low),
    // the main button and Cancel.
    void selectQuality(int tag);
    void create();
    void cancelCreate();

    QWidget* typeInfoView() const;
    BasePopView* typePopView() const;
    QLineEdit* nameField() const;
    ParamsSheetQualityButtons& qualityButtons() const;
    QWidget* audioBGView() const;
    BasePopView* videoEncodePopView() const;
    BasePopView* videoSizePopView() const;
    BasePopView* videoFPSPopView() const;
    BasePopView* videoBitRatePopView() const;
    BasePopView* audioEncodePopView() const;
    BasePopView* audioChannlePopView() const;
    BasePopView* audioSampleRatePopView() const;
    BasePopView* audioBitRatePopView() const;
    QPushButton* cancelCreateButton() const;
    QPushButton* createButton() const;
    QPushButton* tb_continueBtn() const;
    QPushButton* tb_cancelBtn() const;
    QPushButton* tb_closeBtn() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CreateConvertWindow();
    void awakeFromNib();
    void initUI();
    void installHanders();
    void setVideoParams(const std::shared_ptr<VideoParams>& params);
    void setVideoQualityIndex(std::int64_t index, bool force = false);
    void refreshViewWithFileType(const QString& type);
    void videoEncodeChange();
    void updateKPS();
    void chooseVideoBitRate(quint64 index);
    void setAudioChannleArr(const QStringList& names);
    // Places the rows and boxes for the mode and for whether the audio box
    // shows.
    void layoutBoxes();
    ParamsSheetLook::TouchBarViews touchBarViews() const override;

    // The height under the separator that the two buttons take.
    static constexpr int kButtonsBottom = 42;

    std::unique_ptr<Ui::CreateConvertWindow> ui;
    std::unique_ptr<ParamsSheetQualityButtons> m_qualityButtons;
    std::shared_ptr<VideoParams> m_videoParams;
    std::int64_t m_videoQualityIndex = High;
    QStringList m_audioChannleArr;
    QSizeF m_originVideoSize = QSizeF(0, 0);
    bool m_isCreateMode = false;
    Savehandle m_savehandle;
};

} // namespace app
