#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QPushButton;

namespace app {

// The strip of buttons above the preview: five tool buttons (text, shapes,
// drawing, music, voice-over) that switch the editor's tool mode, an export
// button and the link to the separate video editor. It decides nothing: it
// mirrors the editor's tool mode and reports clicks through its handlers.
//
// Main thread only.
class TopToolBarView : public QWidget
{
public:
    using OperateHander = std::function<void(TopToolBarView* bar, int operateType)>;
    using ExportHander = std::function<void(TopToolBarView* bar)>;
    using EditorBlock = std::function<void()>;

    explicit TopToolBarView(QWidget* parent = nullptr);

    int operateType() const { return m_operateType; }
    // Marks the tool of that mode as active (none for 0).
    void setOperateType(int type);
    // A click on one of the tool buttons: that tool, or none when it was
    // the active one. Other buttons change nothing.
    void itemAction(QAbstractButton* sender);
    void exportAction();
    void jumpToEditor();

    void setOperateHander(OperateHander hander) { m_operateHander = std::move(hander); }
    void setExportHander(ExportHander hander) { m_exportHander = std::move(hander); }
    void setEditorBlock(EditorBlock block) { m_editorBlock = std::move(block); }

    // The tool buttons in mode order 1 to 5.
    const QList<QPushButton*>& toolButtons() const { return m_toolButtons; }
    QPushButton* exportBtn() const { return m_exportBtn; }
    QPushButton* jumpToEditorBtn() const { return m_jumpToEditor; }
    // The touch bar's export item; this build makes none.
    QWidget* exportBarView() const { return nullptr; }

private:
    int m_operateType = 0;
    QList<QPushButton*> m_toolButtons;
    QPushButton* m_exportBtn = nullptr;
    QPushButton* m_jumpToEditor = nullptr;
    OperateHander m_operateHander;
    ExportHander m_exportHander;
    EditorBlock m_editorBlock;
};

} // namespace app
