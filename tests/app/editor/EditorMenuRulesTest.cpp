#include "app/editor/EditorMenuRules.h"

#include <gtest/gtest.h>

using app::EditorMenuRules;

namespace {

EditorMenuRules::State editorWith(void (*change)(EditorMenuRules::State&))
{
    EditorMenuRules::State state;
    state.hasCurrentEditor = true;
    change(state);
    return state;
}

} // namespace

TEST(EditorMenuRulesTest, EachItemFollowsItsPartOfTheCurrentEditorsState)
{
    using State = EditorMenuRules::State;
    const struct
    {
        const QString& action;
        State enabling;
    } cases[] = {
        {EditorMenuRules::kUndo, editorWith([](State& s) { s.canUndo = true; })},
        {EditorMenuRules::kRedo, editorWith([](State& s) { s.canRedo = true; })},
        {EditorMenuRules::kCut, editorWith([](State& s) { s.hasSelectedItem = true; })},
        {EditorMenuRules::kCopy, editorWith([](State& s) { s.hasSelectedItem = true; })},
        {EditorMenuRules::kPaste, editorWith([](State& s) { s.canPaste = true; })},
        {EditorMenuRules::kDelete, editorWith([](State& s) { s.enableType = 4; })},
        {EditorMenuRules::kSplit, editorWith([](State& s) { s.enableType = 8; })},
        {EditorMenuRules::kLastOneFrame, editorWith([](State& s) { s.hasMediaPath = true; })},
        {EditorMenuRules::kNextOneFrame, editorWith([](State& s) { s.hasMediaPath = true; })},
        {EditorMenuRules::kLiteLastOneFrame, editorWith([](State& s) { s.hasMediaPath = true; })},
        {EditorMenuRules::kLiteNextOneFrame, editorWith([](State& s) { s.hasMediaPath = true; })},
    };
    const State idle = editorWith([](State&) {});
    // Everything but the item's own condition holds.
    const State allButOwn = editorWith([](State& s) {
        s.canUndo = s.canRedo = s.hasSelectedItem = s.canPaste = s.hasMediaPath = true;
        s.enableType = 1 | 2;
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action.toStdString());
        EXPECT_TRUE(EditorMenuRules::respondsToSelector(c.action, c.enabling));
        EXPECT_FALSE(EditorMenuRules::respondsToSelector(c.action, idle));
        State noEditor = c.enabling;
        noEditor.hasCurrentEditor = false;
        EXPECT_FALSE(EditorMenuRules::respondsToSelector(c.action, noEditor)) << "without a current editor";
    }
    for (const QString& action : {EditorMenuRules::kDelete, EditorMenuRules::kSplit})
        EXPECT_FALSE(EditorMenuRules::respondsToSelector(action, allButOwn)) << action.toStdString();
    EXPECT_TRUE(EditorMenuRules::respondsToSelector(EditorMenuRules::kDelete, editorWith([](State& s) {
        s.enableType = 4 | 8;
    })));
}

TEST(EditorMenuRulesTest, SaveExportInsertToolsAndZoomAreAlwaysEnabledAndUnknownActionsNever)
{
    const QStringList always = {EditorMenuRules::kSave,        EditorMenuRules::kExportAs,
                                EditorMenuRules::kInsertVideo, EditorMenuRules::kInsertPhoto,
                                EditorMenuRules::kInsertAudio, EditorMenuRules::kText,
                                EditorMenuRules::kFreehand,    EditorMenuRules::kShapes,
                                EditorMenuRules::kInsertMusic, EditorMenuRules::kAddVoiceover,
                                EditorMenuRules::kZoom};
    for (const QString& action : always) {
        EXPECT_TRUE(EditorMenuRules::respondsToSelector(action, {})) << action.toStdString();
        EXPECT_TRUE(EditorMenuRules::actionNames().contains(action));
    }
    EXPECT_FALSE(EditorMenuRules::respondsToSelector(QStringLiteral("file_Open"), {}));
    EXPECT_FALSE(EditorMenuRules::respondsToSelector(QStringLiteral("file_UndoAction:"), {}));
}
