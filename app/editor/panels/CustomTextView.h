#pragma once

#include "engine/model/QVTextAttributes.h"
#include "engine/model/QVTextSource.h"

#include <QWidget>

#include <functional>

namespace engine {
class AnimationEditText;
}

namespace app {

// The editor a text on the canvas is typed into. It shows the text in the
// text's own look at the canvas scale, writes every change back into the
// text source and tells its owner when typing begins, each change (twice:
// before and after the first character takes the look) and when typing
// ends, always with the whole text. Ctrl+X, Ctrl+C and Ctrl+V are its own
// and act once; uncommitted input-method text is pre-edit, not yet the
// text's.
//
// Main thread only.
class CustomTextView : public QWidget
{
public:
    enum EditKind { EditBegan = 0, TextChanged = 1, EditEnded = 2 };
    enum CommandKey { NoCommand = 0, CutCommand = 1, CopyCommand = 2, PasteCommand = 3 };
    using EditHandle = std::function<void(int kind, const QString& text)>;

    explicit CustomTextView(QWidget* parent = nullptr);
    ~CustomTextView() override;

    engine::AnimationEditText* textView() const { return m_textView; }
    const engine::QVTextSourcePtr& textSource() const { return m_textSource; }
    // Binds the editor to a text and shows it.
    void setTextSource(const engine::QVTextSourcePtr& source);
    // Shows `text` in the bound text's look without changing the source.
    void updateWithString(const QString& text);
    // Shows the bound text again in the look the canvas draws it with.
    void refreshUI();
    void beginEdit();
    void endEdit();
    bool isTyping() const { return m_typing; }
    bool isFirstResponder() const;
    // Whether the input method holds uncommitted text.
    bool hasMarkedText() const;

    double projectScale() const { return m_projectScale; }
    void setProjectScale(double scale) { m_projectScale = scale; }
    void setEditHandle(EditHandle handle) { m_editHandle = std::move(handle); }
    // The last Ctrl key handled.
    int ctEventType() const { return m_ctEventType; }
    bool needRefrushUI() const { return m_needRefrushUI; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Stroke { Hollow, HollowInBlack, Filled };

    engine::QVTextAttributes attributes(Stroke stroke) const;
    void applyLook();
    void showStyled(const QString& text, Stroke stroke);
    void reportChangeLater();
    void reportChange();
    void updateAfterEventDown();
    void report(int kind);
    void typingEnded();
    void updateTextViewFrame();

    QWidget* m_contendView = nullptr;
    engine::AnimationEditText* m_textView = nullptr;
    engine::QVTextSourcePtr m_textSource;
    double m_projectScale = 1.0;
    EditHandle m_editHandle;
    int m_ctEventType = NoCommand;
    bool m_needRefrushUI = false;
    bool m_typing = false;
    // Filling the editor is not typing.
    bool m_filling = false;
};

} // namespace app
