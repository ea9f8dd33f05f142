#pragma once

#include <QSizeF>
#include <QWidget>

#include <memory>

class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
namespace Ui {
class GIFSettingView;
}

namespace app {

// The GIF options as a view of their own, for the panels that make a GIF
// from a chosen video: the frame-rate menu, the size menu with its custom
// width and height (kept to the video's aspect) and the estimate of the
// file's size (GifOptions). The estimate shows once a duration of at least
// a second is set; the quick GIF conversion sets none.
//
// Owned by its parent; main thread only.
class GIFSettingView : public QWidget
{
    Q_OBJECT

public:
    // A new view from its layout.
    static GIFSettingView* view(QWidget* parent = nullptr);
    ~GIFSettingView() override;

    // Shows the view under the panel's own controls; the panel (made
    // non-native, so that it can hold it) then owns it.
    void setAsAccessoryOf(QFileDialog* panel);

    // The frame rate, 1 to 12. setFps selects the menu's item at index
    // `fps` (so 10 shows "11"), the last one beyond it.
    unsigned fps() const;
    void setFps(unsigned fps);

    QSizeF videoSize() const { return m_videoSize; }
    // Offers the sizes for the video, selects its own size and refreshes
    // the estimate.
    void setVideoSize(const QSizeF& size);
    // The size chosen, the video's own for "Original Size".
    QSizeF exportVideoSize() const;

    float duration() const { return m_duration; }
    void setDuration(float seconds);
    // A window's own options estimate videos of any length; the view alone
    // leaves the estimate empty below a second (default).
    void setEstimatesShortVideos(bool estimates);

    void qualityAction();
    void fpsAction();
    void updateGIFSize();

    QComboBox* fpsPop() const;
    QComboBox* qualityPop() const;
    QWidget* customCV() const;
    QLineEdit* qualityWidthLbl() const;
    QLineEdit* qualityHeightLbl() const;
    QLabel* sizeAlertLbl() const;

private:
    GIFSettingView(QWidget* parent);
    // Keeps the custom fields to the video's aspect as one of them is typed in.
    void textDidChange(bool inputWidth);
    void textShouldEndEditing();

    std::unique_ptr<Ui::GIFSettingView> ui;
    QSizeF m_videoSize;
    float m_duration = 0;
    bool m_estimatesShortVideos = false;
};

} // namespace app
