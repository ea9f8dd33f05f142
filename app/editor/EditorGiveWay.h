#pragma once

#include <QString>

#include <functional>

namespace app {

class EditorAlerts;
class EditorSession;

// Making the current editor give way before something else opens: with a
// changed project the user saves, discards or keeps the edit, and the caller
// hears yes once the editor has closed; no answer comes when the user keeps
// it. An unchanged project goes without a question, as its close button
// would take it. For a project, the answer is no at once when the editor on
// screen already shows it.
//
// Delayed steps hold the editor weakly (through its sheet window) and do
// nothing once it is gone. Main thread only.
class EditorGiveWay
{
public:
    using Block = std::function<void(bool finished)>;
    static constexpr double kClosedNoticeDelay = 0.3;

    explicit EditorGiveWay(EditorAlerts& alerts);

    // `current`: the slot's editor, or null.
    void finishedCurrentEditForProject(EditorSession* current, const QString& projectPath, Block block);
    void finishedCurrentEditWithBlock(EditorSession* current, Block block);

private:
    EditorAlerts& m_alerts;
};

} // namespace app
