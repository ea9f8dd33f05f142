#pragma once

#include "engine/annotation/QVBaseAnnotationItemView.h"
#include "engine/model/QVTextAttributes.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class AnimationEditText;
class AnimationText;
class QVSourceParameter;
class QVTextParameter;
class QVTextSource;

// The item of a text overlay on the picture: its source's text drawn in the
// source's look and animated by the source's animation type over the item's
// lifetime, and typed into in place.
//
// The whole text draws in `animationText`; the jump animations (types 3 and
// 4) move one glyph view per character instead, inside `backgroundView`.
// While editing (state 2) a text editor widget lies over the item, the
// animation type reads 0 and every keystroke copies the text into the source
// and grows the source's base frame to fit (it never shrinks while editing).
//
// The view follows eight properties of its source's text look and stops
// following them when the source changes or the view goes.
//
// Main thread only. The view is owned by whoever made it; it owns its glyph
// views and its editor.
class QVAnimationTextView : public QVBaseAnnotationItemView
{
    Q_OBJECT

public:
    // A preview state in which fonts are not scaled, the text is fully opaque
    // and the jump animations get room above and below the line.
    static constexpr std::int64_t StateUnscaledPreview = 4;

    // Called with the view and the press while presses are not the item's
    // to handle (`isEnble` cleared).
    using SelectedHandler = std::function<void(QVAnimationTextView* view, const platform::LayerEvent& event)>;
    // Called with the view and the final text when in-place editing ends.
    using TextChangeHandler = std::function<void(QVAnimationTextView* view, const QString& text)>;
    // Kept for callers that want to hear of a refresh; the view never calls it.
    using RefreshHandler = std::function<void()>;

    explicit QVAnimationTextView(const QRectF& frame = {});
    ~QVAnimationTextView() override;

    // --- Set-up and model binding ---

    // The base set-up, then initData and initUI.
    void setup() override;
    // Marquee phase 0; presses reach the item.
    void initData();
    // A background view for the glyph views over the content, a hidden
    // whole-text view unless there is one, the editor unless there is one.
    void initUI();

    // Stops following the old source's look, binds the source, lays its text
    // out, fills the editor and follows the new source's look.
    void setSource(const SourcePtr& source) override;
    // Binds and lays out the source again, leaving observations and editor.
    void refreshSource(const SourcePtr& source);
    std::shared_ptr<QVTextSource> textSource() const;
    const std::shared_ptr<QVSourceParameter>& parameter() const { return m_parameter; }
    // Stores the record, fills the content with the look's field colour,
    // gives the record to the source (not in the animation preview) and
    // restyles the text and the editor.
    void setParameter(const std::shared_ptr<QVSourceParameter>& parameter);
    // Follows the look's "textFont", "textAligment", "textColor",
    // "fieldColor", "outlineColor", "thickness", "textOpacity" and
    // "textAttributed".
    void addNotification();
    void removeNotification();
    void observeValueForKeyPath(const QString& keyPath, KeyValueObservable* object, const QVariantMap& change,
                                void* context) override;

    // --- Time, scale and state ---

    // Places the item for the time, then lays the text out for it.
    void setCurrentTime(double currentTime) override;
    // Jump texts rebuild their glyph views at the new size.
    void setScale(float scale) override;
    // Selected: state 1, or 2 when the project edits annotations; not
    // selected: state 3.
    void setIsSelected(bool isSelected) override;
    // State 2 shows the editor, holding the whole text selected, in place of
    // the drawn text.
    void setState(std::int64_t state) override;
    // 0 while editing, else the source's animation type.
    std::int32_t animationTextType() const;
    void setAlpha(double alpha) { setAlphaValue(alpha); }

    // --- Layout ---

    // The children fill the content; the text is restyled.
    void refreshUI() override;
    void refreshText();
    // Lays the text out for `currentTime` by the animation type.
    void updataText();
    // New background and whole-text views, and for jump texts one glyph view
    // per character (a surrogate pair stays in one view).
    void reloadData();
    // In preview states the background doubles in height, reaching half a
    // line below the text.
    void refreshJumpTextFrame();
    void refreshTransformTextFrame();
    // The container rectangle when it has an area, else the superview's bounds.
    QRectF fetchAnimationTextBackgroundRect() const;
    // The size the text needs in a box `width` wide.
    QSizeF textSizeWhenScaledAndWidth(float width);
    // The text's attributes at the preview scale (unscaled in the preview
    // states). Also sets the view's opacity to the look's text opacity (1 in
    // StateUnscaledPreview).
    QVTextAttributes fetchAttribute();

    // --- Snapshots ---

    // The item's picture at `currentTime` (which it keeps).
    QImage animationTextViewWithCurrentTime(double currentTime);
    // The size `text` needs in the interface font at 18 points when broken
    // between characters into lines of the box's width; the height is what
    // the lines take, unrounded.
    static QSizeF fetchTextSize(const QSizeF& size, const QString& text);

    // --- Editing ---

    // A keystroke or caret move while editing.
    void textViewDidChangeSelection();
    void textDidEndEditing();
    // The editor holds the text in its attributes.
    void updateEditTextView();

    // While editing, a press goes to the editor; otherwise to the item, or to
    // `animationTextViewDidSeleted` when `isEnble` is cleared.
    void mouseDown(platform::LayerEvent& event) override;

    // --- Fields ---

    QString textString() const { return m_textString; }
    platform::LayerView* backgroundView() const { return m_backgroundView.get(); }
    AnimationText* animationText() const { return m_animationText.get(); }
    AnimationEditText* animationEditText() const { return m_animationEditText; }
    // The glyph views of a jump text, by position.
    const std::vector<std::unique_ptr<AnimationText>>& glyphViews() const { return m_glyphViews; }
    QRectF containerRect() const { return m_containerRect; }
    void setContainerRect(const QRectF& rect) { m_containerRect = rect; }
    bool isEnble() const { return m_isEnble; }
    void setIsEnble(bool isEnble) { m_isEnble = isEnble; }
    bool isPlay() const { return m_isPlay; }
    void setIsPlay(bool isPlay) { m_isPlay = isPlay; }
    // The animations' lead-in and lead-out lengths, as the last one recorded.
    double beforeTime() const { return m_beforeTime; }
    void setBeforeTime(double seconds) { m_beforeTime = seconds; }
    double afterTime() const { return m_afterTime; }
    void setAfterTime(double seconds) { m_afterTime = seconds; }
    // Plain values of the caller's; the view reads neither.
    double startTime() const { return m_startTime; }
    void setStartTime(double seconds) { m_startTime = seconds; }
    double durationTime() const { return m_durationTime; }
    void setDurationTime(double seconds) { m_durationTime = seconds; }
    // The preview shifts no text sideways in any state.
    double previewOriginX() const { return 0; }
    const RefreshHandler& refreshHandler() const { return m_refreshHandler; }
    void setRefreshHandler(RefreshHandler handler) { m_refreshHandler = std::move(handler); }
    const SelectedHandler& animationTextViewDidSeleted() const { return m_animationTextViewDidSeleted; }
    void setAnimationTextViewDidSeleted(SelectedHandler handler)
    {
        m_animationTextViewDidSeleted = std::move(handler);
    }
    const TextChangeHandler& animationTextViewTextChange() const { return m_animationTextViewTextChange; }
    void setAnimationTextViewTextChange(TextChangeHandler handler)
    {
        m_animationTextViewTextChange = std::move(handler);
    }

private:
    const QVTextParameter* textLook() const;
    bool isJumpType() const;
    bool isPreviewState() const;
    // Lays the editor over the content while it is shown.
    void placeEditor();
    void runFlyOrTurn(std::int32_t type);
    void runMarquee(std::int32_t type);
    void runJump(std::int32_t type);

    // The look whose properties are followed.
    std::weak_ptr<QVTextParameter> m_observedLook;
    std::shared_ptr<QVSourceParameter> m_parameter;
    QString m_textString;
    std::unique_ptr<platform::LayerView> m_backgroundView;
    std::unique_ptr<AnimationText> m_animationText;
    std::vector<std::unique_ptr<AnimationText>> m_glyphViews;
    // A widget: the host that shows it becomes its parent.
    QPointer<AnimationEditText> m_animationEditText;
    QRectF m_containerRect;
    bool m_isEnble = true;
    bool m_isPlay = false;
    double m_beforeTime = 0;
    double m_afterTime = 0;
    double m_startTime = 0;
    double m_durationTime = 0;
    // The marquee's phase: the start of the current pass.
    double m_queetime = 0;
    SelectedHandler m_animationTextViewDidSeleted;
    TextChangeHandler m_animationTextViewTextChange;
    RefreshHandler m_refreshHandler;
};

} // namespace engine
