#pragma once

#include "app/editor/ShapeInfoDict.h"
#include "platform/foundation/NotificationCenter.h"

#include <QColor>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class QAbstractButton;
class QLineEdit;

namespace Ui {
class ShapeEditView;
}

namespace app {

class BasePopView;
class ShapeEditView;
struct UndoPayload;

// What the shape panel asks of the editor.
class ShapeEditViewDelegate
{
public:
    virtual ~ShapeEditViewDelegate() = default;
    // Whether a shape is selected on the shape canvas.
    virtual bool isShapeAreaViewSelectSourceWithShapeEditView() const = 0;
};

// The shape panel of the shape tool: kind, border width, opacity, border
// and fill colours of the shape being drawn or picked, kept in the shape
// information dictionary it is given (edited in place) and mirrored into
// the shared model's shape defaults for the next new shape. It hands the
// dictionary on only through its refresh handler, which runs after every
// change.
//
// Before a change it records the state as it was: as an undo step of the
// editor's history, or, while a shape on the canvas is picked, in the
// shared model's tempDict for the shape canvas to record with its redraw.
// The colour chooser (the shared colour panel) and typed colours record
// nothing themselves; opening the chooser records once.
//
// Main thread only.
class ShapeEditView : public QWidget
{
public:
    using Handle = std::function<void()>;
    using RefreshHandle = std::function<void(ShapeEditView* view)>;
    // The shape kinds, as "kShapeStyleKey" holds them.
    enum ShapeStyle : std::uint64_t { Rectangle = 0, Oval = 1, Arrow = 2, Line = 3 };
    // Which colour the colour chooser edits.
    enum ColorViewType : int { NoColorView = 0, BorderColorView = 1, FillColorView = 2 };
    // The border width's range, in points.
    static constexpr double kMinLineWidth = 1;
    static constexpr double kMaxLineWidth = 20;

    // The editor's palette of twelve colours, which the drawing panel shares.
    static QList<QColor> originalButtonColors();
    // The entries of both colour pop-ups; the last one opens the chooser.
    static QStringList colorPopItems();

    explicit ShapeEditView(QWidget* parent = nullptr);
    ~ShapeEditView() override;

    // The dictionary it edits: the very one it was given, not a copy.
    const ShapeInfoDict& sourceDict() const { return m_sourceDict; }
    // Shows the dictionary; records nothing and calls no handler.
    void setSourceDict(const ShapeInfoDict& dict);
    std::uint64_t shapeStyle() const { return m_shapeStyle; }
    void setShapeStyle(std::uint64_t style);
    const QColor& currentColor() const { return m_currentColor; }
    // Shows the colour in its field and on its pop-up's swatch and makes it
    // the next shape's.
    void setCurrentColor(const QColor& color);
    const QColor& currentFillColor() const { return m_currentFillColor; }
    void setCurrentFillColor(const QColor& color);
    int colorViewType() const { return m_colorViewType; }
    // Hides or shows the four fill controls together.
    void hiddenFillBG(bool hidden);
    // Tells the handlers.
    void refresh();
    // Whether one of the colour fields is being typed in: the editor then
    // leaves Delete to it.
    bool isEditColor() const;
    ShapeEditViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(ShapeEditViewDelegate* delegate) { m_delegate = delegate; }

    // Called after each change of the dictionary.
    const RefreshHandle& refreshHandle() const { return m_refreshHandle; }
    void setRefreshHandle(RefreshHandle handle) { m_refreshHandle = std::move(handle); }
    // Called before the refresh handler on each change.
    const Handle& beginInputHandle() const { return m_beginInputHandle; }
    void setBeginInputHandle(Handle handle) { m_beginInputHandle = std::move(handle); }

    // The controls, for the editor's layout and for tests.
    QAbstractButton* kindButton(ShapeStyle style) const;
    QAbstractButton* colorSelBtn() const;
    QList<QAbstractButton*> paletteButtons() const;
    QLineEdit* colorTextField() const;
    QLineEdit* fillColorTF() const;
    BasePopView* borderColorPopView() const;
    BasePopView* fillColorPopView() const;
    QWidget* sizeProgressView() const;
    QWidget* opacityProgressView() const;
    QString sizeValueText() const;
    QString opacityValueText() const;
    QList<QWidget*> fillControls() const;

    // The interface's actions.
    void typeSelAction(QAbstractButton* sender);
    void selectExitColor(QAbstractButton* swatch);
    void colorBtnClick();
    // A pop-up's choice: an entry's text for the border (1) or the fill (2).
    void applyPopItem(const QString& text, int type);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void setUpControls();
    void setUpPopView(BasePopView* popView, const QString& color, int type);
    void recordStateBeforeChange();
    void widthChanged(int state, float value);
    void opacityChanged(int state, float value);
    void colorTyped(QLineEdit* field, const QColor& color);
    void openColorPanel();
    void colorPanelPicked(const QColor& color);
    void replayReset(const UndoPayload& payload);

    std::unique_ptr<Ui::ShapeEditView> ui;
    ShapeInfoDict m_sourceDict;
    std::uint64_t m_shapeStyle = Rectangle;
    QColor m_currentColor;
    QColor m_currentFillColor;
    int m_colorViewType = NoColorView;
    ShapeEditViewDelegate* m_delegate = nullptr;
    RefreshHandle m_refreshHandle;
    Handle m_beginInputHandle;
    platform::ObserverToken m_undoObserver;
};

} // namespace app
