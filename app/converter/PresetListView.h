#pragma once

#include "app/converter/PresetSheet.h"
#include "app/converter/VideoConfigItem.h"
#include "app/editor/VideoTypeItemView.h"

#include <QList>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QListWidget;
class QPushButton;

namespace app {

class VideoParams;

// What the Video and Device lists of the output settings pane share: a
// table of types beside a table of the selected type's presets, a Create
// button, and the preset editor sheet they open to create a preset or to
// edit one. An edited preset takes the saved values in place, so it stays
// the same object in the store's lists and in whatever else holds it, and
// the preset file holds them at once.
//
// Subclasses fill the tables, name the sheet's size and mode for an edit,
// and decide where a created preset goes. Main thread only.
class PresetListView : public QWidget, public VideoTypeItemViewDelegate, public VideoConfigItemDelegate
{
    Q_OBJECT

public:
    using ParamsHandle = std::function<void(const std::shared_ptr<VideoParams>&)>;

    ~PresetListView() override;

    // Reads the store afresh and refills both tables.
    virtual void reloadData() = 0;

    QSizeF originVideoSize() const { return m_originVideoSize; }
    void setOriginVideoSize(const QSizeF& size) { m_originVideoSize = size; }
    // Told true when a preset editor opens from here and false when it
    // closes.
    void setEditingHandle(std::function<void(bool editing)> handle);
    // Brings the open preset editor to the front.
    void showEditingWindow();
    // The preset editor while one opened from here is open, else null.
    CreateConvertWindow* editingWindow() const { return m_sheet.window(); }
    const QList<std::shared_ptr<VideoParams>>& videoParamsArrM() const { return m_videoParamsArrM; }
    // The Create button's action.
    void createVideoParams();

    // VideoConfigItemDelegate
    void videoConfigItemDidEdit(VideoConfigItem* item) override;

    QWidget* contendView() const { return m_contendView; }
    QListWidget* typeTableView() const { return m_typeTableView; }
    QListWidget* configTableView() const { return m_configTableView; }
    QPushButton* createButton() const { return m_createButton; }
    QLabel* createLbl() const { return m_createLbl; }
    QList<VideoTypeItemView*> typeCells() const;
    QList<VideoConfigItem*> presetItems() const;

protected:
    struct Views
    {
        QWidget* contendView;
        QListWidget* typeTableView;
        QListWidget* configTableView;
        QPushButton* createButton;
        QLabel* createLbl;
    };

    explicit PresetListView(QWidget* parent);
    void setUpViews(const Views& views);

    // The new preset that Create opens the editor on, and where it goes
    // in the store when the editor saves it (even after the list has gone).
    virtual std::shared_ptr<VideoParams> newVideoParams() const = 0;
    virtual ParamsHandle createdPresetDestination() const = 0;
    // How the editor opens for an edit of `preset`.
    virtual bool editsInCreateMode() const = 0;
    virtual QSize editorSize(const VideoParams& preset) const = 0;

    PresetSheet& sheet() { return m_sheet; }
    void setVideoParamsArrM(QList<std::shared_ptr<VideoParams>> presets);

private:
    PresetSheet m_sheet;
    QSizeF m_originVideoSize;
    QList<std::shared_ptr<VideoParams>> m_videoParamsArrM;
    QWidget* m_contendView = nullptr;
    QListWidget* m_typeTableView = nullptr;
    QListWidget* m_configTableView = nullptr;
    QPushButton* m_createButton = nullptr;
    QLabel* m_createLbl = nullptr;
};

} // namespace app
