#pragma once

#include "engine/model/QVSourceParameter.h"

#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <functional>

namespace app {

// The text style panel of the text tool: the style and the entrance
// animation used for new texts and for the selected one. It reports each
// style change and each chosen animation to the editor. This build keeps
// the values; its controls are not here yet.
//
// Main thread only.
class TextEditInfoView : public QWidget
{
public:
    using RefreshHandler = std::function<void(bool needRefresh)>;
    using AnimationTypeHandler = std::function<void(int type)>;

    explicit TextEditInfoView(QWidget* parent = nullptr);

    const engine::QVSourceParameterPtr& sourceParameter() const { return m_sourceParameter; }
    void setSourceParameter(engine::QVSourceParameterPtr parameter) { m_sourceParameter = std::move(parameter); }
    int animationType() const { return m_animationType; }
    void setAnimationType(int type) { m_animationType = type; }
    QPushButton* textColorBtn() const { return m_textColorBtn; }
    // Points the colour chooser at that colour button.
    void changeColorPanelColor(QPushButton* button) { m_colorPanelButton = button; }
    // The colour button the colour chooser is pointed at.
    QPushButton* colorPanelButton() const { return m_colorPanelButton; }
    // Whether one of its colour fields is being typed in.
    bool isEditColor() const { return false; }

    // Called after each style change.
    const RefreshHandler& refreshHandler() const { return m_refreshHandler; }
    void setRefreshHandler(RefreshHandler handler) { m_refreshHandler = std::move(handler); }
    // Called with the animation chosen.
    const AnimationTypeHandler& animationTypeHandler() const { return m_animationTypeHandler; }
    void setAnimationTypeHandler(AnimationTypeHandler handler) { m_animationTypeHandler = std::move(handler); }

private:
    engine::QVSourceParameterPtr m_sourceParameter;
    int m_animationType = 0;
    QPushButton* m_textColorBtn = nullptr;
    QPointer<QPushButton> m_colorPanelButton;
    RefreshHandler m_refreshHandler;
    AnimationTypeHandler m_animationTypeHandler;
};

} // namespace app
