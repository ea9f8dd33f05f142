#pragma once

#include <QRectF>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
namespace Ui {
class AlertInableScreenWindow;
}

namespace app {

// Tells the user which privacy permissions a recording needs and opens the
// matching settings page. It tests nothing itself: the caller passes the set
// of missing permissions as a type code. In audio mode it shows the
// microphone row alone.
//
// Order of use: `window()`, `setIsAudio`, `showForView`, optionally a window
// level, `setPrivatyType`, `setHandle`. The handle hears false when the user
// went to the settings (the window stays) and true when the window is done
// (it hides; it is never closed, only hidden).
//
// Owned by the caller. Main thread only.
class AlertInableScreenWindow : public QWidget
{
    Q_OBJECT

public:
    // Rows, top to bottom.
    enum Row { ScreenRow = 0, CameraRow = 1, MicrophoneRow = 2 };
    // Whether each row shows its settings button (missing) or its granted
    // mark, for the type codes 0 to 5; none for other codes.
    static std::optional<std::array<bool, 3>> missingRowsFor(qint64 privatyType);
    // Where the window goes for an anchor in bottom-left screen terms: below
    // the anchor when there is room, else just above its bottom edge.
    static QRectF frameForAnchor(const QRectF& anchor, bool isAudio);

    static std::unique_ptr<AlertInableScreenWindow> window();
    ~AlertInableScreenWindow() override;

    void setIsAudio(bool isAudio);
    bool isAudio() const { return m_isAudio; }
    void showForView(QWidget* view);
    void setPrivatyType(qint64 privatyType);
    qint64 privatyType() const { return m_privatyType; }
    void setHandle(std::function<void(bool done)> handle);

    // The settings buttons: the tag picks the page (0 microphone, 2 screen,
    // any other camera).
    void gotoSetting(int tag);
    void sureBtnClick();
    // Replaces closing: reports true and hides.
    void closeWindow();

    int contentHeight() const;
    QLabel* mainTitle() const;
    QPushButton* bottomBtn() const;
    QPushButton* setButton(Row row) const;
    QWidget* line(Row row) const;
    QLabel* okMark(Row row) const;
    QLabel* rowTitle(Row row) const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    AlertInableScreenWindow();
    void setRowMissing(Row row, bool missing);
    void setRowShown(Row row, bool shown);
    void report(bool done);

    std::unique_ptr<Ui::AlertInableScreenWindow> ui;
    std::function<void(bool)> m_handle;
    qint64 m_privatyType = 0;
    bool m_isAudio = false;
};

} // namespace app
