#pragma once

#include "app/editor/panels/TextFontStyles.h"
#include "engine/model/QVSourceParameter.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLineEdit;
namespace Ui {
class TextEditInfoView;
}

namespace app {

class AniTextItemView;
class BasePopView;

// The text style panel of the text tool: font family, size and style, bold,
// italic and underline, alignment, the text, fill and border colours, the
// border width, the opacity and the entrance animation of one style record.
// The editor hands it either the selected text's record, which it then
// edits in place, or a fresh record for the next new text. After each
// change it asks the editor to pause ("kProjectStopPlayNoti") and calls the
// refresh handler, with whether the text must be measured again; a chosen
// animation goes to the animation handler instead. The colours, family,
// size, border width and opacity picked become the shared model's defaults
// for new texts.
//
// Colours come from the pop-ups' palettes, from hex fields, or from the
// shared colour chooser, opened either for a channel (from a pop-up's last
// entry: opaque colours) or for a swatch (with opacity). The font lists are
// built once on a worker and arrive later; a family or size set before
// they arrive is applied when they do.
//
// Main thread only.
class TextEditInfoView : public QWidget
{
    Q_OBJECT

public:
    using RefreshHandler = std::function<void(bool needRefresh)>;
    using AnimationTypeHandler = std::function<void(int type)>;

    // The colour channels, as the colour chooser's pop-up path knows them.
    enum ColorChannel : qint64 { NoChannel = 0, TextChannel = 1, FillChannel = 2, BorderChannel = 3 };
    // Alignment buttons' tags.
    enum AlignmentTag : int { LeftTag = 8600, CenterTag = 8601, RightTag = 8602, JustifiedTag = 8603 };

    // The palette of the three colour pop-ups; the last entry opens the
    // colour chooser.
    static QStringList colorItems();
    // The animation choices: "name" and "textType".
    static QList<QVariantMap> animationItems();
    // The animation tiles' frames in their container.
    static QRect aniTextItemFrame(int index);
    // True while the colour chooser edits a swatch of some text panel.
    static bool isSwatchColorEditing();

    explicit TextEditInfoView(QWidget* parent = nullptr);
    ~TextEditInfoView() override;

    const engine::QVSourceParameterPtr& sourceParameter() const { return m_sourceParameter; }
    // Shows a record's style; changes nothing in it and calls no handler.
    void setSourceParameter(engine::QVSourceParameterPtr parameter);
    int animationType() const { return m_animationType; }
    // Marks the tile of that kind; calls no handler.
    void setAnimationType(int type);

    // The font lists' arrival: families, sizes and the style rows.
    void installFontLists(const QStringList& families, const QStringList& sizes,
                          const QList<TextFontStyle>& styles);
    QString currentFontName() const { return m_currentFontName; }
    void setCurrentFontName(const QString& name);
    int curFontSize() const { return m_curFontSize; }
    void setCurFontSize(int size);
    const std::optional<TextFontStyle>& fontStyleDict() const { return m_fontStyleDict; }
    bool isBold() const { return m_isBold; }
    bool isItalic() const { return m_isItalic; }
    bool isUnderline() const { return m_isUnderline; }

    QColor currentTextColor() const { return m_currentTextColor; }
    void setCurrentTextColor(const QColor& color);
    QColor currentFillColor() const { return m_currentFillColor; }
    void setCurrentFillColor(const QColor& color);
    QColor currentBordColor() const { return m_currentBordColor; }
    void setCurrentBordColor(const QColor& color);
    qint64 colorViewType() const { return m_colorViewType; }

    // --- The controls' actions ---

    void decorationInfoClick();
    void textAlignmentClick(QPushButton* sender);
    // A palette entry ("None" or hex) for a channel.
    void changePopSelectColor(const QString& text, qint64 channel);
    // Opens the colour chooser for a channel.
    void borderColorPopViewSystem(qint64 channel);
    // Opens the colour chooser for a swatch.
    void selectColor(QPushButton* button);
    // A colour from the chooser opened for a channel, or for a swatch.
    void changeColor(const QColor& color);
    void changeTextInfoColor(const QColor& color);

    QPushButton* textColorBtn() const;
    // Points the open colour chooser at that swatch.
    void changeColorPanelColor(QPushButton* button);
    // The swatch the colour chooser edits.
    QPushButton* colorPanelButton() const { return m_tempBtn; }
    // Whether one of its colour fields is being typed in.
    bool isEditColor() const;
    const QList<AniTextItemView*>& aniTextItemArr() const { return m_aniTextItemArr; }

    // Called after each style change.
    const RefreshHandler& refreshHandler() const { return m_refreshHandler; }
    void setRefreshHandler(RefreshHandler handler) { m_refreshHandler = std::move(handler); }
    // Called with the animation chosen.
    const AnimationTypeHandler& animationTypeHandler() const { return m_animationTypeHandler; }
    void setAnimationTypeHandler(AnimationTypeHandler handler) { m_animationTypeHandler = std::move(handler); }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct Channel;

    void setUpControls();
    void setUpColorPops();
    void setUpSliders();
    void setUpAnimationItems();
    void loadFontLists();
    Channel channel(qint64 type) const;
    void setCurrentColor(qint64 type, const QColor& color);
    void applyChannelColor(qint64 type, const QColor& color);
    void showSliderValues();
    void showColorPanelFor(QPushButton* button);
    void colorPanelWillClose();
    void refresh(bool needRefresh);

    std::unique_ptr<Ui::TextEditInfoView> ui;
    engine::QVSourceParameterPtr m_sourceParameter;
    QString m_currentFontName;
    int m_curFontSize = 0;
    QList<TextFontStyle> m_fontStyleArr;
    std::optional<TextFontStyle> m_fontStyleDict;
    bool m_isBold = false;
    bool m_isItalic = false;
    bool m_isUnderline = false;
    int m_animationType = 0;
    QColor m_currentTextColor;
    QColor m_currentFillColor;
    QColor m_currentBordColor;
    qint64 m_colorViewType = NoChannel;
    QPointer<QPushButton> m_tempBtn;
    QList<AniTextItemView*> m_aniTextItemArr;
    RefreshHandler m_refreshHandler;
    AnimationTypeHandler m_animationTypeHandler;
};

} // namespace app
