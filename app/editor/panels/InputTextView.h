#pragma once

#include "engine/model/QVSource.h"

#include <QList>
#include <QWidget>

#include <functional>

namespace app {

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
    using RefreshHandle = std::function<void()>;
    // Keys clickKeyboardWithType takes.
    enum KeyboardType { DeselectKey = 1, DeleteKey = 2, EditKey = 3 };

    explicit InputTextView(QWidget* parent = nullptr);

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

    void setTextInputHandle(TextInputHandle handle) { m_textInputHandle = std::move(handle); }
    void setCreateHandle(SourceHandle handle) { m_createHandle = std::move(handle); }
    void setSelectHandle(SourceHandle handle) { m_selectHandle = std::move(handle); }
    void setCancelSelectHandle(RefreshHandle handle) { m_cancelSelectHandle = std::move(handle); }
    void setDeleteHandle(SourceHandle handle) { m_deleteHandle = std::move(handle); }
    void setRefreshHandle(RefreshHandle handle) { m_refreshHandle = std::move(handle); }

private:
    double m_projectScale = 1;
    bool m_isOnlySelectText = false;
    bool m_isEditing = false;
    engine::QVSourcePtr m_source;
    QList<engine::QVSourcePtr> m_textViewSources;
    TextInputHandle m_textInputHandle;
    SourceHandle m_createHandle;
    SourceHandle m_selectHandle;
    RefreshHandle m_cancelSelectHandle;
    SourceHandle m_deleteHandle;
    RefreshHandle m_refreshHandle;
};

} // namespace app
