#include "app/editor/TextPanelHost.h"

#include "app/base/SnapwellModel.h"
#include "app/editor/AnnotationViewUpdates.h"
#include "app/editor/QVUndoManager.h"
#include "app/editor/WeakHandler.h"
#include "app/ui/LayerStyle.h"
#include "engine/model/QVTextSource.h"

#include <QFont>

#include <algorithm>

namespace app {

TextPanelHost::TextPanelHost(QObject* owner, EditorViews& views, EditorCanvas& canvas, EditorPanelArea& area,
                             EditorSources& sources, InputTextViewDelegate& delegate,
                             RestartableDelay& updateDelay, PanelHostEditor& editor)
    : m_owner(owner), m_views(views), m_canvas(canvas), m_area(area), m_sources(sources),
      m_delegate(delegate), m_updateDelay(updateDelay), m_editor(editor)
{}

void TextPanelHost::showTextEditView(bool show, const engine::QVSourcePtr& source)
{
    if (!show) {
        removeTextEditInfoView();
        return;
    }
    if (!m_views.textEditInfoView)
        m_views.textEditInfoView = new TextEditInfoView;
    TextEditInfoView* panel = m_views.textEditInfoView;
    const int width = m_views.editToolView ? m_views.editToolView->width() : panel->width();
    panel->setGeometry(0, 0, width, kPanelHeight);
    installPanelHandlers(panel);

    if (!m_views.inputTextView) {
        m_views.inputTextView = new InputTextView(m_views.editPlayView);
        m_views.inputTextView->setDelegate(&m_delegate);
    }
    InputTextView* textCanvas = m_views.inputTextView;
    if (const QWidget* canvasView = m_canvas.view())
        textCanvas->setGeometry(canvasView->geometry());
    setLayerBackground(textCanvas, Qt::transparent);
    if (const engine::QVProjectPtr project = m_canvas.project())
        textCanvas->setProjectScale(project->viewState().scale);
    installCanvasHandlers(textCanvas);
    textCanvas->show();
    textCanvas->raise();

    if (!source) {
        panel->setSourceParameter(newSourceParameter());
        panel->setAnimationType(0);
    }
    m_area.show(panel);
}

void TextPanelHost::removeTextEditInfoView()
{
    if (TextEditInfoView* panel = m_views.textEditInfoView)
        m_area.keep(panel);
    if (InputTextView* textCanvas = m_views.inputTextView) {
        textCanvas->hide();
        textCanvas->deleteLater();
        m_views.inputTextView = nullptr;
    }
}

void TextPanelHost::updateTextSource()
{
    const QPointer<InputTextView> textCanvas = m_views.inputTextView;
    if (!textCanvas || !textCanvas->source())
        return;
    AnnotationViewUpdates::fetchAndGiveSourceLater(
        m_editor, m_owner, textCanvas->source(), kViewUpdateDelay,
        [textCanvas] { return textCanvas ? textCanvas->source() : nullptr; });
}

engine::QVSourceParameterPtr TextPanelHost::newSourceParameter()
{
    const SnapwellModel& model = SnapwellModel::shareModel();
    auto parameter = std::make_shared<engine::QVSourceParameter>();
    engine::QVTextParameter& text = *parameter->textParameter();
    QFont font(model.textFoneName());
    font.setPointSize(model.textFontSize());
    text.setTextFont(font);
    text.setTextColor(model.textStringColor());
    text.setFieldColor(model.textFieldColor());
    text.setOutlineColor(model.textBorderColor());
    text.setTextAligment(engine::QVTextParameter::Left);
    text.setThickness(model.textBorderWidth());
    text.setTextOpacity(model.textOpacity());
    text.setTextAttributed(0);
    return parameter;
}

void TextPanelHost::installPanelHandlers(TextEditInfoView* panel)
{
    panel->setRefreshHandler(whileOwnerAlive(m_owner, this, &TextPanelHost::styleRefreshed));
    panel->setAnimationTypeHandler(whileOwnerAlive(m_owner, this, &TextPanelHost::animationTypeChosen));
}

void TextPanelHost::installCanvasHandlers(InputTextView* textCanvas)
{
    textCanvas->setTextInputHandle(whileOwnerAlive(m_owner, this, &TextPanelHost::textInput));
    textCanvas->setCreateHandle(whileOwnerAlive(m_owner, this, &TextPanelHost::textCreated));
    textCanvas->setDeleteHandle(whileOwnerAlive(m_owner, this, &TextPanelHost::textDeleted));
    textCanvas->setSelectHandle(whileOwnerAlive(m_owner, this, &TextPanelHost::textSelected));
    textCanvas->setCancelSelectHandle(whileOwnerAlive(m_owner, this, &TextPanelHost::selectionCancelled));
    textCanvas->setRefreshHandle(whileOwnerAlive(m_owner, this, &TextPanelHost::textRefreshed));
}

void TextPanelHost::styleRefreshed(bool needRefresh)
{
    InputTextView* textCanvas = m_views.inputTextView;
    if (!textCanvas)
        return;
    textCanvas->refreshView(needRefresh);
    if (stylesAProjectText())
        m_editor.projectChanged();
    if (!textCanvas->source())
        return;
    const QPointer<QObject> owner = m_owner;
    m_updateDelay.restart(kUpdateDelay, [owner, this] {
        if (owner)
            updateTextSource();
    });
}

void TextPanelHost::animationTypeChosen(int type)
{
    InputTextView* textCanvas = m_views.inputTextView;
    if (!textCanvas)
        return;
    textCanvas->updateSourceAnimationTextType(type);
    if (textCanvas->source())
        m_editor.projectChanged();
}

bool TextPanelHost::stylesAProjectText() const
{
    const TextEditInfoView* panel = m_views.textEditInfoView;
    const engine::QVProjectPtr project = m_canvas.project();
    if (!panel || !project || !panel->sourceParameter())
        return false;
    const engine::QVProject::SourceList& annotations = project->annotations();
    return std::any_of(annotations.begin(), annotations.end(), [panel](const engine::QVSourcePtr& source) {
        return source->parameter() == panel->sourceParameter();
    });
}

void TextPanelHost::textInput(const engine::QVSourcePtr& source, const QString&)
{
    m_editor.projectChanged();
    if (TracksView* tracks = m_views.trackView) {
        tracks->reloadSource(source);
        tracks->selectSourceWithoutRespond(source);
    }
    // The text canvas draws the text while it is typed.
    AnnotationViewUpdates::fetchAndHide(m_editor, source);
}

void TextPanelHost::textCreated(const engine::QVSourcePtr&)
{
    TextEditInfoView* panel = m_views.textEditInfoView;
    // An open colour chooser follows the new text's colour.
    if (panel && SnapwellModel::shareModel().colorPanelEnabled())
        panel->changeColorPanelColor(panel->textColorBtn());
}

void TextPanelHost::textDeleted(const engine::QVSourcePtr& source)
{
    if (!source)
        return;
    m_sources.removeSource(source);
    m_canvas.reloadData(1);
    QVUndoManager::defaultManager().removeSource(source);
}

void TextPanelHost::textSelected(const engine::QVSourcePtr& source)
{
    if (TextEditInfoView* panel = m_views.textEditInfoView) {
        panel->setSourceParameter(source ? source->parameter() : newSourceParameter());
        const auto text = std::dynamic_pointer_cast<engine::QVTextSource>(source);
        panel->setAnimationType(text ? text->animationTextType() : 0);
    }
    AnnotationViewUpdates::fetchAndHide(m_editor, source);
}

void TextPanelHost::selectionCancelled(const engine::QVSourcePtr& source)
{
    // The engine canvas's view shows the edited text again once the text
    // canvas has let go of it.
    AnnotationViewUpdates::fetchAndGiveSourceLater(m_editor, m_owner, source, kViewUpdateDelay,
                                                   [source] { return source; });
    if (const engine::QVProjectPtr project = m_canvas.project())
        project->setCurrentSource(nullptr);
    if (TextEditInfoView* panel = m_views.textEditInfoView)
        panel->setSourceParameter(newSourceParameter());
    m_editor.trackViewSelectTimeFinishWithSelectSource(nullptr);
}

void TextPanelHost::textRefreshed(const engine::QVSourcePtr& source)
{
    if (m_views.trackView)
        m_views.trackView->updateSource(source);
}

} // namespace app
