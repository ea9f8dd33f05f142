#pragma once

#include <QString>
#include <QVariantMap>

namespace app {

// The texts of the editor's own alerts, as alert info dictionaries with
// every text localised.
class EditorPrompts
{
public:
    EditorPrompts() = delete;

    // "Save" / "Cancel" / "Delete" or "Don't Save": the question before an
    // editor with a changed project closes; "Delete" for a project whose
    // folder goes when it is discarded.
    static QVariantMap saveAndExitPrompt(bool discardDeletes);
    // Where saved projects are listed, with "No prompt any more" and "OK".
    static QVariantMap savedFileTip();
    // The same note with "OK" alone, after File > Save.
    static QVariantMap savedFileNote();
    // A media file the editor cannot open.
    static QVariantMap damagedVideo();
    // A dropped file too short to add.
    static QVariantMap damagedFile();
    // A music file too short to add, with "Cancel" and "OK".
    static QVariantMap damagedMusicFile();
    // A music file to import whose length cannot be read.
    static QVariantMap damagedAudio();
    // A voice-over whose recording failed, with the recorder's message.
    static QVariantMap voiceOverFailed(const QString& message);
    // An export that failed, with the exporter's message.
    static QVariantMap exportFailed(const QString& message);
    // A drawing whose file could not be written, with the reason.
    static QVariantMap drawingNotSaved(const QString& message);
    // A shape's picture could not be written; `message` says why.
    static QVariantMap shapeNotSaved(const QString& message);

private:
    static QVariantMap notSaved(const QString& title, const QString& message);
};

} // namespace app
