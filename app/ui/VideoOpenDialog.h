#pragma once

#include <QStringList>

class QFileDialog;
class QWidget;

namespace app {

// The open panel for one video file: it starts in the home folder, offers
// only files of the given extensions and leaves links unresolved. Made
// hidden and owned by the caller (or by `parent`). Main thread only.
QFileDialog* makeVideoOpenDialog(QWidget* parent, const QStringList& extensions);
// The same panel for a file to play, whose filter is named for videos and
// sounds alike.
QFileDialog* makePlayableOpenDialog(QWidget* parent, const QStringList& extensions);

} // namespace app
