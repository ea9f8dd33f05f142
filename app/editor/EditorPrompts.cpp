#include "app/editor/EditorPrompts.h"

#include "app/ui/FileNotFoundWindow.h"
#include "platform/foundation/Localized.h"

namespace app {

using platform::localized;

namespace {

const char kSavedFileText[] = "The file is saved in Recently Edited Files under File on the main menu.";

} // namespace

QVariantMap EditorPrompts::saveAndExitPrompt(bool discardDeletes)
{
    // The question mark is the full-width one, after a blank.
    return {{kAlertWindowTitleKey, localized("The file is under editing. Are you sure to save and exit \uFF1F")},
            {kAlertWindowSubTitleKey, localized(" ")},
            {kAlertWindowCancelBtnKey, localized("Save")},
            {kAlertWindowConfirmBtnKey, localized("Cancel")},
            {kAlertWindowOtherBtnKey, localized(discardDeletes ? "Delete" : "Don't Save")}};
}

QVariantMap EditorPrompts::savedFileTip()
{
    return {{kAlertWindowTitleKey, localized(kSavedFileText)},
            {kAlertWindowSubTitleKey, localized(" ")},
            {kAlertWindowCancelBtnKey, localized("No prompt any more")},
            {kAlertWindowConfirmBtnKey, localized("OK")}};
}

QVariantMap EditorPrompts::savedFileNote()
{
    return {{kAlertWindowTitleKey, localized(kSavedFileText)},
            {kAlertWindowSubTitleKey, localized(" ")},
            {kAlertWindowCancelBtnKey, QString()},
            {kAlertWindowConfirmBtnKey, localized("OK")}};
}

QVariantMap EditorPrompts::damagedVideo()
{
    return {{kAlertWindowTitleKey, localized("Note")},
            {kAlertWindowSubTitleKey, localized("The video file is damaged.")},
            {kAlertWindowCancelBtnKey, localized("Cancel")},
            {kAlertWindowConfirmBtnKey, localized("OK")}};
}

QVariantMap EditorPrompts::damagedFile()
{
    return {{kAlertWindowTitleKey, localized("Note")},
            {kAlertWindowSubTitleKey, localized("The file is damaged.")},
            {kAlertWindowCancelBtnKey, QString()},
            {kAlertWindowConfirmBtnKey, localized("OK")}};
}

QVariantMap EditorPrompts::damagedMusicFile()
{
    return {{kAlertWindowTitleKey, localized("Note")},
            {kAlertWindowSubTitleKey, localized("The file is damaged.")},
            {kAlertWindowCancelBtnKey, localized("Cancel")},
            {kAlertWindowConfirmBtnKey, localized("OK")}};
}

QVariantMap EditorPrompts::damagedAudio()
{
    return {{kAlertWindowTitleKey, localized("Note")},
            {kAlertWindowSubTitleKey, localized("The audio file is damaged.")},
            {kAlertWindowCancelBtnKey, QString()},
            {kAlertWindowConfirmBtnKey, localized("OK")}};
}

QVariantMap EditorPrompts::voiceOverFailed(const QString& message)
{
    return {{kAlertWindowTitleKey, localized("The voice-over could not be recorded.")},
            {kAlertWindowSubTitleKey, message.isEmpty() ? localized("Unknown error") : message},
            {kAlertWindowCancelBtnKey, QString()},
            {kAlertWindowConfirmBtnKey, localized("OK")}};
}

QVariantMap EditorPrompts::exportFailed(const QString& message)
{
    return {{kAlertWindowTitleKey, localized("Export failed")},
            {kAlertWindowSubTitleKey, message.isEmpty() ? localized("Unknown error") : message},
            {kAlertWindowCancelBtnKey, QString()},
            {kAlertWindowConfirmBtnKey, localized("OK")}};
}

QVariantMap EditorPrompts::drawingNotSaved(const QString& message)
{
    return notSaved(localized("The drawing could not be saved"), message);
}

QVariantMap EditorPrompts::shapeNotSaved(const QString& message)
{
    return notSaved(localized("The shape could not be saved"), message);
}

QVariantMap EditorPrompts::notSaved(const QString& title, const QString& message)
{
    return {{kAlertWindowTitleKey, title},
            {kAlertWindowSubTitleKey, message.isEmpty() ? localized("Unknown error") : message},
            {kAlertWindowCancelBtnKey, QString()},
            {kAlertWindowConfirmBtnKey, localized("OK")}};
}

} // namespace app
