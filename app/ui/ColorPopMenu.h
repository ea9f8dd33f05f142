#pragma once

#include "platform/ui/MouseEventMonitor.h"

#include <QList>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QScrollArea;

namespace Ui {
class ColorPopMenu;
}

namespace app {

// A row of colour swatches hanging under a colour selector; a click on a
// swatch reports its position. Entries are hex colour texts, "None" (no
// colour) and "系统颜色", the entry that opens the colour chooser, shown as
// its icon; a thin separator sets the last entry apart. The menu
// neither hides itself on a choice nor marks the swatch; a left press or
// release in any other window hides it. At most one is open at a time.
//
// Owned by its caller. Main thread only.
class ColorPopMenu : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSwatchTagBase = 1000;
    // The entry that stands for no colour.
    static inline const QString kNoColor = QStringLiteral("None");
    // The entry that opens the colour chooser.
    static inline const QString kSystemColor = QStringLiteral("系统颜色");
    // The content's layout: swatches of 20 points every 24, 12 from the
    // content's edge, on a strip 44 high; the last swatch 16 further right,
    // past a 1-point separator.
    static constexpr int kSwatchSize = 20;
    static constexpr int kSwatchStep = 24;
    static constexpr int kContentInset = 8;
    static constexpr int kContentHeight = 44;
    static constexpr int kSeparatorGap = 16;

    static std::unique_ptr<ColorPopMenu> menu();
    ~ColorPopMenu() override;

    // The menu's frame for a view's rectangle (bottom-left screen terms):
    // 201 × 50, its right edge one point right of the view's, hanging from
    // the view's bottom edge.
    static QRectF frameForView(const QRectF& view);
    // The colour pop-up shown now, if any.
    static ColorPopMenu* currentMenu();

    // Builds the swatches; the owner calls it once.
    void setItems(const QStringList& items);
    const QStringList& items() const { return m_items; }
    void setSelectComplete(std::function<void(quint64 index)> complete)
    {
        m_selectComplete = std::move(complete);
    }
    // Shows the menu under `view` as a child window of the view's window,
    // hiding any other colour pop-up first.
    void showInView(QWidget* view);
    // Hides the menu and lets go of its parent window.
    void hidden();
    // A swatch button's click: reports its tag minus 1000.
    void clikBtn(QPushButton* button);

    QScrollArea* scrollView() const;
    // The strip that holds the swatches, their buttons and the separator.
    QWidget* contV() const { return m_contV; }
    // The swatch views, left to right.
    QList<QWidget*> swatchViews() const { return m_swatches; }
    // The swatch buttons, left to right; each carries its tag as the
    // dynamic property "tag".
    QList<QPushButton*> swatchButtons() const { return m_buttons; }
    // The separator before the last swatch; null with fewer than two.
    QWidget* separator() const { return m_separator; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    ColorPopMenu();

    std::unique_ptr<Ui::ColorPopMenu> ui;
    QWidget* m_contV = nullptr;
    QStringList m_items;
    QList<QWidget*> m_swatches;
    QList<QPushButton*> m_buttons;
    QWidget* m_separator = nullptr;
    std::function<void(quint64)> m_selectComplete;
    platform::MouseMonitorToken m_monitor;
};

} // namespace app
