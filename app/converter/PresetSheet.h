#pragma once

#include <QSize>
#include <QSizeF>

#include <functional>
#include <memory>

namespace app {

class CreateConvertWindow;
class VideoParams;

// A list's way into the preset editor sheet: opens the one sheet on a set
// (the sheet edits a copy), tells the list's editing handler when it opens
// and when it closes, and knows whether the sheet it opened is still open.
//
// What the sheet saves goes to the opening's save action, which may run
// after the list has gone; so may the report of its closing, which reaches
// the editing handler the list had when it opened the sheet. Each closing
// is reported once, also when the list closes the sheet itself. Main thread
// only.
class PresetSheet
{
public:
    using SaveAction = std::function<void(const std::shared_ptr<VideoParams>& saved)>;

    static constexpr int kSheetWidth = 658;
    static constexpr int kCreateHeight = 677;
    static constexpr int kEditHeight = 641;
    static constexpr int kEditHeightWithoutSound = 481;

    struct Opening
    {
        std::shared_ptr<VideoParams> params;
        QSizeF originVideoSize;
        bool createMode = true;
        QSize size{kSheetWidth, kCreateHeight};
        SaveAction save;
    };

    PresetSheet() = default;
    PresetSheet(const PresetSheet&) = delete;
    PresetSheet& operator=(const PresetSheet&) = delete;
    ~PresetSheet();

    void setEditingHandle(std::function<void(bool editing)> handle) { m_editingHandle = std::move(handle); }

    void open(Opening opening);
    // Whether the sheet last opened here is still open.
    bool isOpen() const;
    // The sheet while it is open from here, else null.
    CreateConvertWindow* window() const;
    // Brings the open sheet to the front (and centres it when asked).
    void showEditingWindow(bool centre = false) const;
    // Closes the open sheet without saving and reports the end of editing.
    void close();

private:
    struct Editing
    {
        bool open = true;
        std::function<void(bool)> editingHandle;
        void end();
    };

    std::function<void(bool)> m_editingHandle;
    std::shared_ptr<Editing> m_editing;
};

} // namespace app
