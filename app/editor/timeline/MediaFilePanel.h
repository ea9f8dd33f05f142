#pragma once

#include <QStringList>

#include <functional>
#include <optional>

class QFileDialog;
class QWidget;

namespace app {

// The open panel the timeline's insert commands ask for media files with:
// several existing files, no folders, offering the files whose extension is
// one of a list in lower or upper case. It runs modally through a runner
// that tests replace; the program's runner is the dialog's own modal run.
//
// Main thread only.
class MediaFilePanel
{
public:
    // Runs the panel and answers its result code (QDialog::Accepted for OK).
    using DialogRunner = std::function<int(QFileDialog& dialog)>;

    // The runner every panel goes through; null puts the modal run back.
    static void setDialogRunner(DialogRunner runner);

    // The chosen files in the panel's order, or none when the panel was not
    // answered with OK. `kindName` names the files in the panel's filter.
    static std::optional<QStringList> chooseFiles(QWidget* parent, const QString& kindName,
                                                  const QStringList& extensions);
    // "*.png *.PNG ...": each extension in both cases, each once.
    static QStringList namePatterns(const QStringList& extensions);
};

} // namespace app
