#pragma once

#include "app/ui/DrawAlertWindow.h"
#include "platform/foundation/NotificationCenter.h"

#include <QColor>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class QAbstractButton;
class QLineEdit;

namespace Ui {
class DrawEditView;
}

namespace app {

class ProgressView;
struct UndoPayload;

// The brush panel of the drawing tool: pen, eraser or area selection, the
// thickness, the opacity and the colour, folded into one brush dictionary
// ("color", "brushType", "radius", "opacity", all texts) that it hands on
// through its refresh handler after every change. The sliders, the colour
// button and the swatches record the state before their change as an undo
// step of the editor's history, colour alpha included, so that undoing back
// to a transparent colour gives that colour again. It keeps the shared
// model's brush colour (where the next panel starts) and its draw-area flag
// (shared with the drawing canvas) in step.
//
// Main thread only.
class DrawEditView : public QWidget
{
public:
    using Handle = std::function<void()>;
    using RefreshHandle = std::function<void(const QVariantMap& brushDict)>;
    using OperateHandle = std::function<void(DrawEditView* view, int operation)>;
    enum BrushType : std::uint64_t { Pen = 0, Eraser = 1, AreaSelection = 2 };
    static constexpr double kMinSize = 1;
    static constexpr double kMaxSize = 100;
    // Delay before the one-time tip on the area button.
    static constexpr double kTipDelay = 0.35;

    // A new brush dictionary: the shared brush colour, pen, radius 44,
    // opacity 1.
    static QVariantMap originalInfoDict();

    explicit DrawEditView(QWidget* parent = nullptr);
    ~DrawEditView() override;

    // The last dictionary given to setBrushDict, as given.
    const QVariantMap& brushDict() const { return m_brushDict; }
    // Holds and shows the dictionary; calls no handler and records nothing.
    // Texts that do not parse count as 0.
    void setBrushDict(const QVariantMap& dict);
    // Back to the pen.
    void resetData();
    // Whether the colour text is being typed in: the editor then leaves keys
    // to it.
    bool isEditColor() const;
    // Builds the dictionary from the panel's state and hands it on.
    void refresh();

    std::uint64_t drawBrushType() const { return m_drawBrushType; }
    void setDrawBrushType(std::uint64_t type);
    const QColor& currentColor() const { return m_currentColor; }
    void setCurrentColor(const QColor& color);
    double sizeValue() const { return m_sizeValue; }
    void setSizeValue(double size);
    double opacityValue() const { return m_opacityValue; }
    void setOpacityValue(double opacity);
    DrawAlertWindow* alertWindow() const { return m_alertWindow; }

    // Called with the brush dictionary at the end of each refresh.
    const RefreshHandle& refreshHandle() const { return m_refreshHandle; }
    void setRefreshHandle(RefreshHandle handle) { m_refreshHandle = std::move(handle); }
    // Called at the start of each refresh.
    const Handle& beginInputHandle() const { return m_beginInputHandle; }
    void setBeginInputHandle(Handle handle) { m_beginInputHandle = std::move(handle); }
    // Called with the brush type after a brush button is clicked.
    const OperateHandle& operateHander() const { return m_operateHander; }
    void setOperateHander(OperateHandle handle) { m_operateHander = std::move(handle); }

    // The interface's actions.
    void brushBtnClick(QAbstractButton* sender);
    void colorSelBtnClick();
    void changeColor(const QColor& color);
    void exitColorBtnClick(QAbstractButton* swatch);

    // The controls, for the editor's layout and for tests.
    QAbstractButton* brushBtn() const;
    QAbstractButton* eraserBtn() const;
    QAbstractButton* areaSelBtn() const;
    QAbstractButton* colorSelBtn() const;
    QList<QAbstractButton*> swatches() const;
    ProgressView* sizeProgressView() const;
    ProgressView* opacityProgressView() const;
    QLineEdit* colorValueField() const;
    QString sizeValueText() const;
    QString opacityValueText() const;
    QWidget* operateMaskView() const;
    // The check mark over the current colour's swatch; hidden when none
    // matches.
    QWidget* colorSelImg() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void setUpControls();
    void observe();
    void showTipOnce();
    // The panel's state as a brush dictionary, the colour alpha first.
    QVariantMap stateRecord() const;
    void takeRecord() const;
    void sizeChanged(int state, float value);
    void opacityChanged(int state, float value);
    void afterSliderChange();
    void colorTyped(const QColor& color);
    // A chosen colour leaves the eraser and the area selection for the pen.
    void backToPenForColor();
    void showAreaFlag();
    void replayReset(const UndoPayload& payload);

    std::unique_ptr<Ui::DrawEditView> ui;
    QVariantMap m_brushDict;
    std::uint64_t m_drawBrushType = Pen;
    QColor m_currentColor;
    double m_sizeValue = kMinSize;
    double m_opacityValue = 1;
    QPointer<DrawAlertWindow> m_alertWindow;
    RefreshHandle m_refreshHandle;
    Handle m_beginInputHandle;
    OperateHandle m_operateHander;
    platform::ObserverToken m_undoObserver;
    platform::ObserverToken m_areaObserver;
};

} // namespace app
