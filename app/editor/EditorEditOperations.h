#pragma once

#include "app/editor/EditorCanvas.h"
#include "app/editor/EditorModes.h"
#include "app/editor/EditorViews.h"

#include <QPointer>
#include <QUrl>

namespace app {

// The edit operations the edit tool buttons, the Delete key and the menus
// send: undo, redo, delete the selection, split at the play head (the first
// split of all offers the trimming tutorial instead), and one frame back or
// forward. Every operation but the tutorial ends with a timeline fit.
//
// Delayed steps hold the editor (`owner`) weakly and do nothing once it is
// gone. Main thread only; draws nothing.
class EditorEditOperations
{
public:
    // Operation codes; the first four are the edit tool buttons' bits.
    enum Operation {
        UndoOperation = 1,
        RedoOperation = 2,
        DeleteOperation = 4,
        SplitOperation = 8,
        LastFrameOperation = 16,
        NextFrameOperation = 32,
    };
    static constexpr double kTutorialDelay = 0.01;
    static constexpr double kTutorialPlayDelay = 3.0;

    // What the operations ask of the editor.
    class Host
    {
    public:
        virtual ~Host() = default;
        virtual void deleteTrackSourceComplention() = 0;
        virtual void updateOperateToolsStatus() = 0;
        virtual void adjustTimeLine() = 0;
    };

    EditorEditOperations(QObject* owner, EditorViews& views, EditorCanvas& canvas, EditorModes& modes, Host& host);

    // The trimming tutorial's movie, a file of the program's own.
    static QUrl tutorialMovie();

    // `fromDeleteKey`: the Delete key sent it.
    void operate(int operation, bool fromDeleteKey);

    // Whether Delete may run: something is selected, and it is not the
    // project's last video or sound.
    bool getIsCanDeleteSource() const;
    // The edit tool bar's enable bits: none while playing, else Split when
    // the play head lies inside a clip and Delete when it may run.
    int operateToolsEnableType() const;

private:
    void deleteSelection(bool fromDeleteKey);
    bool colourIsBeingTyped() const;
    // False when the tutorial was offered in its place.
    bool splitAtPlayHead();
    void showTutorialLater();
    void stepFrames(int frames);

    QPointer<QObject> m_owner;
    EditorViews& m_views;
    EditorCanvas& m_canvas;
    EditorModes& m_modes;
    Host& m_host;
};

} // namespace app
