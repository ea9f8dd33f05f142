#pragma once

#include "platform/ui/MouseEventMonitor.h"

#include <QList>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class ColorPopMenu;
}

namespace app {

// A row of colour swatches under a selector; a click on a swatch reports its
// position. Entries are hex colour texts or "None" (no colour). It neither
// hides itself on a choice nor marks the swatch; a left click in any other
// window hides it. At most one is open at a time.
//
// Owned by its caller. Main thread only.
class ColorPopMenu : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSwatchTagBase = 1000;
    // The entry that stands for no colour.
    static inline const QString kNoColor = QStringLiteral("None");

    static std::unique_ptr<ColorPopMenu> menu();
    ~ColorPopMenu() override;

    // The menu's frame for a view's rectangle (bottom-left screen terms):
    // 201 × 50, its right edge one point right of the view's, hanging from
    // the view's bottom edge.
    static QRectF frameForView(const QRectF& view);

    void setItems(const QStringList& colors);
    void setSelectComplete(std::function<void(quint64 index)> complete)
    {
        m_selectComplete = std::move(complete);
    }
    void showInView(QWidget* view);
    // The swatch buttons, left to right; each carries its tag as the
    // dynamic property "tag".
    QList<QPushButton*> swatchButtons() const { return m_buttons; }

private:
    ColorPopMenu();

    std::unique_ptr<Ui::ColorPopMenu> ui;
    QList<QWidget*> m_swatches;
    QList<QPushButton*> m_buttons;
    std::function<void(quint64)> m_selectComplete;
    platform::MouseMonitorToken m_monitor;
};

} // namespace app
