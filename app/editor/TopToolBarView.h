#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QPropertyAnimation;
class QPushButton;

namespace app {

// The strip of buttons above the preview: five tool buttons (text, shapes,
// drawing, music, voice-over) that switch the editor's tool mode, an export
// button and the link to the separate video editor. A marker slides under
// the active tool. It decides nothing: it mirrors the editor's tool mode
// and reports clicks through its handlers. It also carries the export view
// the editor's touch bar shows.
//
// Main thread only; owned by its Qt parent.
class TopToolBarView : public QWidget
{
    Q_OBJECT

public:
    using OperateHander = std::function<void(TopToolBarView* bar, int operateType)>;
    using ExportHander = std::function<void(TopToolBarView* bar)>;
    using EditorBlock = std::function<void()>;

    // How long the marker takes to reach another tool.
    static constexpr int kMarkerMilliseconds = 250;

    explicit TopToolBarView(QWidget* parent = nullptr);

    int operateType() const { return m_operateType; }
    // Marks the tool of that mode as active and slides the marker under it;
    // 0 marks none and leaves the marker where it is.
    void setOperateType(int type);
    // A click on one of the tool buttons: that tool, or none when it was
    // the active one. Other buttons change nothing.
    void itemAction(QAbstractButton* sender);
    void exportAction();
    void jumpToEditor();

    void setOperateHander(OperateHander hander) { m_operateHander = std::move(hander); }
    void setExportHander(ExportHander hander) { m_exportHander = std::move(hander); }
    void setEditorBlock(EditorBlock block) { m_editorBlock = std::move(block); }
    // Shows or hides the link to the separate video editor (shown at first).
    void setEditorLinkShown(bool shown);

    // The tool buttons in mode order 1 to 5.
    const QList<QPushButton*>& toolButtons() const { return m_toolButtons; }
    QPushButton* exportBtn() const { return m_exportBtn; }
    QPushButton* jumpToEditorBtn() const { return m_jumpToEditor; }
    // The marker, in the strip under the tool buttons.
    QLabel* markIV() const { return m_markIV; }
    // The touch bar's export item, and its button.
    QWidget* exportBarView() const { return m_exportBarView; }
    QPushButton* tbExportBtn() const { return m_tbExportBtn; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void makeToolButtons(QHBoxLayout* layout);
    void makeEditorLink(QHBoxLayout* layout);
    void makeExportBarView();
    // The marker's place under the active tool.
    QPoint markerPlace() const;

    int m_operateType = 0;
    QList<QPushButton*> m_toolButtons;
    QPushButton* m_exportBtn = nullptr;
    QWidget* m_markCV = nullptr;
    QLabel* m_markIV = nullptr;
    QPropertyAnimation* m_markerAnimation = nullptr;
    QWidget* m_exportBarView = nullptr;
    QPushButton* m_tbExportBtn = nullptr;
    QPushButton* m_jumpToEditor = nullptr;
    QWidget* m_editorBgView = nullptr;
    QLabel* m_editorLabel = nullptr;
    OperateHander m_operateHander;
    ExportHander m_exportHander;
    EditorBlock m_editorBlock;
};

} // namespace app
