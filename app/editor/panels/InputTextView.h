#pragma once

#include "engine/model/QVSource.h"
#include "engine/model/QVTextSource.h"

#include <QList>
#include <QPointF>
#include <QWidget>

#include <functional>

namespace platform {
class LayerView;
}

namespace app {

// What the text canvas asks of the editor.
class InputTextViewDelegate
{
public:
    using ViewCompletion = std::function<void(platform::LayerView* view)>;

    virtual ~InputTextViewDelegate() = default;
    // A new empty text where the user clicked (a point of the canvas).
    virtual engine::QVTextSourcePtr inputTextViewRequestNewSourceWithPoint(const QPointF& point) = 0;
    // The engine canvas's view of the source, once it exists.
    virtual void inputTextViewFetchViewWithSource(const engine::QVSourcePtr& source,
                                                  ViewCompletion completed) = 0;
};

// The text canvas over the preview while the text tool is open: it makes,
// selects, types into and deletes the project's texts and reports each of
// those steps to the editor. This build keeps the selected text and the
// canvas scale; the text views themselves are not here yet.
//
// Main thread only.
class InputTextView : public QWidget
{
public:
    using SourceHandle = std::function<void(const engine::QVSourcePtr& source)>;
    using TextInputHandle = std::function<void(const engine::QVSourcePtr& source, const QString& text)>;
    // Keys clickKeyboardWithType takes.
    enum KeyboardType { DeselectKey = 1, DeleteKey = 2, EditKey = 3 };

    explicit InputTextView(QWidget* parent = nullptr);

    InputTextViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(InputTextViewDelegate* delegate) { m_delegate = delegate; }
    double projectScale() const { return m_projectScale; }
    void setProjectScale(double scale) { m_projectScale = scale; }
    // The text selected or being typed in, or none.
    const engine::QVSourcePtr& source() const { return m_source; }
    void setIsOnlySelectText(bool only) { m_isOnlySelectText = only; }
    void refreshView(bool needRefresh);
    void updateSourceAnimationTextType(int type);
    void createNewTextViewWithSource(const engine::QVSourcePtr& source);
    // The texts that have a text view.
    const QList<engine::QVSourcePtr>& textViewSources() const { return m_textViewSources; }
    bool isOnlySelectText() const { return m_isOnlySelectText; }
    void selectSource(const engine::QVSourcePtr& source);
    void deleteSource(const engine::QVSourcePtr& source);
    void cancelSelectAllSources();
    void finishEdit();
    // Whether the selected text is open for typing.
    bool isEditing() const { return m_isEditing; }
    void removeAllAnitextView();
    // Only while a text is selected: 1 deselects it, 2 deletes it, 3 opens
    // it for typing.
    void clickKeyboardWithType(int type);
    void updateStickerViewFrameFinish(bool) { finishEdit(); }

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
    // Called with a text whose look or length changed.
    const SourceHandle& refreshHandle() const { return m_refreshHandle; }
    void setRefreshHandle(SourceHandle handle) { m_refreshHandle = std::move(handle); }

private:
    InputTextViewDelegate* m_delegate = nullptr;
    double m_projectScale = 1;
    bool m_isOnlySelectText = false;
    bool m_isEditing = false;
    engine::QVSourcePtr m_source;
    QList<engine::QVSourcePtr> m_textViewSources;
    TextInputHandle m_textInputHandle;
    SourceHandle m_createHandle;
    SourceHandle m_selectHandle;
    SourceHandle m_cancelSelectHandle;
    SourceHandle m_deleteHandle;
    SourceHandle m_refreshHandle;
};

} // namespace app
