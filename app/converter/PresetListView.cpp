#include "app/converter/PresetListView.h"

#include "app/base/VideoParams.h"
#include "app/base/VideoParamsManager.h"
#include "app/converter/PresetTables.h"
#include "app/ui/HexColors.h"
#include "app/ui/LayerStyle.h"
#include "app/ui/UiFonts.h"
#include "platform/foundation/Localized.h"

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

namespace app {

PresetListView::PresetListView(QWidget* parent) : QWidget(parent) {}

PresetListView::~PresetListView() = default;

void PresetListView::setUpViews(const Views& views)
{
    m_contendView = views.contendView;
    m_typeTableView = views.typeTableView;
    m_configTableView = views.configTableView;
    m_createButton = views.createButton;
    m_createLbl = views.createLbl;
    setLayer(m_contendView, Layer{HexColors::hex("#36343D")});
    setLayer(m_typeTableView, Layer{HexColors::hex("#3F3D47")});
    setLayer(m_createButton, Layer{HexColors::hex("#4F4D59"), 4});
    m_createLbl->setText(platform::localized("Create"));
    m_createLbl->setFont(UiFonts::named(QStringLiteral("Helvetica Bold"), 14));
    setTextColor(m_createLbl, Qt::white);
    m_createLbl->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_createButton, &QPushButton::clicked, this, &PresetListView::createVideoParams);
}

void PresetListView::setEditingHandle(std::function<void(bool)> handle)
{
    m_sheet.setEditingHandle(std::move(handle));
}

void PresetListView::showEditingWindow()
{
    m_sheet.showEditingWindow();
}

void PresetListView::setVideoParamsArrM(QList<std::shared_ptr<VideoParams>> presets)
{
    m_videoParamsArrM = std::move(presets);
}

QList<VideoTypeItemView*> PresetListView::typeCells() const
{
    return PresetTables::cells<VideoTypeItemView>(m_typeTableView);
}

QList<VideoConfigItem*> PresetListView::presetItems() const
{
    return PresetTables::cells<VideoConfigItem>(m_configTableView);
}

void PresetListView::createVideoParams()
{
    const QPointer<PresetListView> self(this);
    m_sheet.open({.params = newVideoParams(),
                  .originVideoSize = m_originVideoSize,
                  .createMode = true,
                  .size = {PresetSheet::kSheetWidth, PresetSheet::kCreateHeight},
                  .save = [self, add = createdPresetDestination()](const std::shared_ptr<VideoParams>& created) {
                      add(created);
                      VideoParamsManager::defaultManager().saveData();
                      if (self)
                          self->reloadData();
                  }});
}

void PresetListView::videoConfigItemDidEdit(VideoConfigItem* item)
{
    const std::shared_ptr<VideoParams> preset = item->videoParams();
    if (!preset)
        return;
    const QPointer<PresetListView> self(this);
    m_sheet.open({.params = preset,
                  .originVideoSize = m_originVideoSize,
                  .createMode = editsInCreateMode(),
                  .size = editorSize(*preset),
                  .save = [self, preset](const std::shared_ptr<VideoParams>& saved) {
                      // The store's own object takes the values, and its file
                      // holds them before anything else happens.
                      preset->updateWithInfo(saved->info());
                      VideoParamsManager::defaultManager().saveData();
                      if (self)
                          self->reloadData();
                  }});
}

} // namespace app
