#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace app {

// The rules of the recordings list that need no window: what kind of
// selection the user holds, which header buttons that allows, which name a
// typed rename gives and how a failed rename is worded. The window and its
// rows only wire these. Stateless; any thread.

// What the selection holds (the window's selectFileType).
enum RecordSelectionKind : quint64 {
    SelectNothing = 0,
    SelectVideo = 1,
    SelectAudio = 2,
    SelectOther = 3,
    SelectSeveral = 4,
};

// The kind of a single file by its extension, compared without regard to
// case, so that "CLIP.MP4" counts as the video it is.
RecordSelectionKind selectionKindForFileName(const QString& fileName);

// Which header buttons a selection kind allows.
struct HeaderButtonStates
{
    bool play = false;
    bool folder = false;
    bool remove = false;
    bool edit = false;
    bool share = false;
    bool operator==(const HeaderButtonStates&) const = default;
};
HeaderButtonStates headerButtonStatesFor(RecordSelectionKind kind);

// The outcome of a typed rename of `currentName` (extension included).
struct RenameDecision
{
    enum Outcome {
        Unchanged,      // empty, blank, the bare extension or the same name: nothing to do
        BadCharacters,  // would not be one plain file name
        Rename,         // rename to `newName`
    };
    Outcome outcome = Unchanged;
    QString newName;
};
// The typed text keeps its spaces; only the emptiness test trims. A name
// must stay one path component, so ":", "/", NUL and the names "." and ".."
// are refused.
RenameDecision renameDecision(const QString& currentName, const QString& typed);

// `fileName` without its extension (everything up to the last dot).
QString nameWithoutExtension(const QString& fileName);

// The toast after a rename: success, or the wording of the store's error code.
QString renameOutcomeText(std::optional<int> errorCode);

} // namespace app
