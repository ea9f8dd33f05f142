#pragma once

#include "engine/annotation/AnimationEditText.h"
#include "engine/annotation/QVAnimationTextView.h"
#include "engine/model/QVSource.h"
#include "engine/model/QVTextSource.h"
#include "platform/ui/LayerViewHost.h"

#include <QList>
#include <QPointF>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace app {

class CustomTextView;

// What the text canvas asks of the editor.
class InputTextViewDelegate
{
public:
    using ViewCompletion = std::function<void(platform::LayerView* view)>;

    virtual ~InputTextViewDelegate() = default;
    // A new empty text where the user clicked (a point of the canvas, y up).
    virtual engine::QVTextSourcePtr inputTextViewRequestNewSourceWithPoint(const QPointF& point) = 0;
    // The engine canvas's view of the source, once it exists.
    virtual void inputTextViewFetchViewWithSource(const engine::QVSourcePtr& source,
                                                  ViewCompletion completed) = 0;
};

// The text canvas over the preview while the text tool is open: one text
// view per text at the play head. A click on empty canvas makes a new text
// there and opens it for typing; a click on a text selects it, a double
// click or Return opens it; Escape lets it go, Delete removes it. Typing
// goes into the in-canvas editor laid over the text, which writes the text
// into its source and fits the source's height to it. A text left empty
// goes. Every step is reported to the editor through the handlers.
//
// Its view tree is y-up, as the sources' frames are. Main thread only.
class InputTextView : public platform::LayerViewHost
{
public:
    using SourceHandle = std::function<void(const engine::QVSourcePtr& source)>;
    using TextInputHandle = std::function<void(const engine::QVSourcePtr& source, const QString& text)>;
    // Keys clickKeyboardWithType takes.
    enum KeyboardType { DeselectKey = 1, DeleteKey = 2, EditKey = 3 };
    // How long a new text waits before it opens for typing.
    static constexpr int kNewTextEditDelayMs = 500;

    explicit InputTextView(QWidget* parent = nullptr);
    ~InputTextView() override;

    InputTextViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(InputTextViewDelegate* delegate) { m_delegate = delegate; }
    double projectScale() const { return m_projectScale; }
    // Changes below a ten-thousandth are rounding, not a new scale.
    void setProjectScale(double scale);
    // The text selected or being typed in, or none.
    const engine::QVSourcePtr& source() const { return m_source; }
    void setIsOnlySelectText(bool only) { m_isOnlySelectText = only; }
    bool isOnlySelectText() const { return m_isOnlySelectText; }
    // Re-applies the selected text after a change of its look; with
    // `resize` its frame takes the text's size measured in the new look,
    // breaking where it broke before.
    void refreshView(bool resize);
    void updateSourceAnimationTextType(int type);
    void createNewTextViewWithSource(const engine::QVSourcePtr& source);
    // The texts this canvas shows, in the order their views were made.
    QList<engine::QVSourcePtr> textViewSources() const;
    void selectSource(const engine::QVSourcePtr& source);
    void deleteSource(const engine::QVSourcePtr& source);
    void cancelSelectAllSources();
    void deSelectAllAniTextViewExceptSource(const engine::QVSourcePtr& except);
    void finishEdit();
    // Whether the selected text is open for typing.
    bool isEditing() const { return m_isEditing; }
    void removeAllAnitextView();
    // Only while a text is selected: 1 deselects it, 2 deletes it, 3 opens
    // it for typing.
    void clickKeyboardWithType(int type);
    void updateStickerViewFrameFinish(bool) { finishEdit(); }
    bool isAnitextViewSelected() const;
    engine::QVAnimationTextView* isAnitextViewExitWithSource(const engine::QVSourcePtr& source) const;
    engine::QVAnimationTextView* aniTextView() const { return m_aniTextView; }
    CustomTextView* customTextView() const { return m_customTextView; }
    // The edit box around the editor, shown while a text is typed into.
    QWidget* textBGView() const { return m_textBGView; }
    QLabel* placeholderLabel() const { return m_placeholderLabel; }

    // Called with the text and its new content as it is typed.
    const TextInputHandle& textInputHandle() const { return m_textInputHandle; }
    void setTextInputHandle(TextInputHandle handle) { m_textInputHandle = std::move(handle); }
    // Called with each new text obtained from the delegate.
    const SourceHandle& createHandle() const { return m_createHandle; }
    void setCreateHandle(SourceHandle handle) { m_createHandle = std::move(handle); }
    const SourceHandle& selectHandle() const { return m_selectHandle; }
    void setSelectHandle(SourceHandle handle) { m_selectHandle = std::move(handle); }
    // Called with the text that was selected when the selection is dropped.
    const SourceHandle& cancelSelectHandle() const { return m_cancelSelectHandle; }
    void setCancelSelectHandle(SourceHandle handle) { m_cancelSelectHandle = std::move(handle); }
    const SourceHandle& deleteHandle() const { return m_deleteHandle; }
    void setDeleteHandle(SourceHandle handle) { m_deleteHandle = std::move(handle); }
    // Kept for the editor: called with a text whose look or length changed.
    const SourceHandle& refreshHandle() const { return m_refreshHandle; }
    void setRefreshHandle(SourceHandle handle) { m_refreshHandle = std::move(handle); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // Over the selected text the pointer moves it, elsewhere it makes a
    // text; while a text is typed into the editor's own pointer shows.
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    engine::QVAnimationTextView* textViewAt(const QPointF& windowPoint) const;
    engine::QVAnimationTextView* makeTextView(const engine::QVTextSourcePtr& source);
    QList<engine::QVAnimationTextView*> textViews() const;
    engine::QVTextSourcePtr textSource() const;
    void clickOnCanvas(const QPointF& point);
    void createAnitextViewWithSource(const engine::QVSourcePtr& source, std::function<void()> done);
    void selectAniTextViewWithSource(const engine::QVSourcePtr& source);
    void openForTyping();
    void textEdited(int kind, const QString& text);
    void typingEnded(const QString& text);
    void removeAnitextViewWithSource(const engine::QVSourcePtr& source);
    void deleteCurrent(const engine::QVSourcePtr& source);
    void updatePlaceHolder();
    void adjustView();
    void updateCustomEditView();
    void refreshCustomTextViewFrame();
    // The current text's frame takes the text's measured size plus a margin.
    void fitFrameToText(engine::QVTextSource& source);

    InputTextViewDelegate* m_delegate = nullptr;
    double m_projectScale = 1;
    bool m_isOnlySelectText = false;
    bool m_isEditing = false;
    engine::QVSourcePtr m_source;
    // The look the current text was last measured in.
    std::optional<engine::QVTextAttributes> m_measuredLook;
    std::unique_ptr<platform::LayerView> m_contendView;
    // The view of the current text; it can go with its text at any time.
    QPointer<engine::QVAnimationTextView> m_aniTextView;
    QWidget* m_textBGView = nullptr;
    CustomTextView* m_customTextView = nullptr;
    QLabel* m_placeholderLabel = nullptr;
    TextInputHandle m_textInputHandle;
    SourceHandle m_createHandle;
    SourceHandle m_selectHandle;
    SourceHandle m_cancelSelectHandle;
    SourceHandle m_deleteHandle;
    SourceHandle m_refreshHandle;
};

} // namespace app
