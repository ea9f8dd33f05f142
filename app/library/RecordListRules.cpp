#include "app/library/RecordListRules.h"

#include "app/library/RecordFileManager.h"
#include "engine/model/QVConvertManager.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace app {

namespace {

QString listText(const char* text)
{
    return QCoreApplication::translate("RecordFileWindow", text);
}

QString extensionOf(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : fileName.mid(dot + 1);
}

bool containsExtension(const QStringList& extensions, const QString& extension)
{
    return !extension.isEmpty() && extensions.contains(extension, Qt::CaseInsensitive);
}

} // namespace

RecordSelectionKind selectionKindForFileName(const QString& fileName)
{
    const QString extension = extensionOf(fileName);
    const engine::QVConvertManager& catalogue = engine::QVConvertManager::defaultManager();
    if (containsExtension(catalogue.supportVideoExtensions(), extension))
        return SelectVideo;
    if (containsExtension(catalogue.supportAudioExtensions(), extension))
        return SelectAudio;
    return SelectOther;
}

HeaderButtonStates headerButtonStatesFor(RecordSelectionKind kind)
{
    switch (kind) {
    case SelectNothing:
        return {};
    case SelectVideo:
        return {true, true, true, true, true};
    case SelectAudio:
        return {true, true, true, false, true};
    case SelectOther:
    case SelectSeveral:
        return {false, true, true, false, true};
    }
    return {};
}

QString nameWithoutExtension(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? fileName : fileName.left(dot);
}

RenameDecision renameDecision(const QString& currentName, const QString& typed)
{
    const QString extension = extensionOf(currentName);
    if (typed.isEmpty() || typed == extension || typed == nameWithoutExtension(currentName)
        || typed.trimmed().isEmpty())
        return {};
    const QString newName = extension.isEmpty() ? typed : typed + QLatin1Char('.') + extension;
    if (typed.contains(QLatin1Char(':')) || !RecordFileManager::isValidFileName(newName))
        return {RenameDecision::BadCharacters, {}};
    return {RenameDecision::Rename, newName};
}

QString renameOutcomeText(std::optional<int> errorCode)
{
    if (!errorCode)
        return listText("Renamed Successfully");
    switch (*errorCode) {
    case RecordFileManager::kRenameFileExists:
        return listText("Rename failed. Another file with the same name already exists.");
    case RecordFileManager::kRenameNoPermission:
        return listText("Rename failed. There is no permission of this file.");
    default:
        return listText("Rename Failed");
    }
}

} // namespace app
