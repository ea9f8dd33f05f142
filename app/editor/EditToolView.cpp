#include "app/editor/EditToolView.h"

#include "app/editor/EditorKeyFocus.h"

#include "app/base/SnapwellModel.h"
#include "app/editor/QVUndoManager.h"
#include "app/ui/LayerStyle.h"
#include "platform/foundation/Localized.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

namespace app {

namespace {

bool isTyping()
{
    const SnapwellModel& model = SnapwellModel::shareModel();
    // A field of our own with the keyboard wants its Backspace.
    return model.isTextEditing() || model.colorPanelEnabled() ||
           EditorKeyFocus::isTextEntry(QApplication::focusWidget());
}

} // namespace

// Sees every key press of the application once, as its window receives it,
// and lets it go on.
class EditToolView::DeleteKeyMonitor : public QObject
{
public:
    explicit DeleteKeyMonitor(EditToolView* bar) : QObject(bar), m_bar(bar)
    {
        QApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWindowType())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers held =
            key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
        if ((key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete) && !held)
            m_bar->deleteKeyPressed();
        return false;
    }

private:
    EditToolView* m_bar;
};

EditToolView::EditToolView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("app--EditToolView { background: #3F3D47; }"
                                 "QPushButton { color: rgba(255,255,255,222); background: transparent; border: none; "
                                 "padding: 4px 8px; }"
                                 "QPushButton:disabled { color: rgba(255,255,255,80); }"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 0);
    const struct
    {
        const char* name;
        const char* title;
    } items[] = {{"undoBtn", "Undo"}, {"redoBtn", "Redo"}, {"deleteBtn", "Delete"}, {"cutBtn", "Split"}};
    for (const auto& item : items) {
        auto* button = new QPushButton(platform::localized(item.title), this);
        button->setObjectName(QString::fromLatin1(item.name));
        button->setToolTip(platform::localized(item.title));
        connect(button, &QAbstractButton::clicked, this, [this, button] { itemAction(button); });
        m_buttons.append(button);
        layout->addWidget(button);
    }
    layout->addStretch();
    auto* sepLine = new QWidget(this);
    sepLine->setObjectName(QStringLiteral("sepLine"));
    sepLine->setFixedWidth(1);
    setLayerBackground(sepLine, Qt::black);
    layout->addWidget(sepLine);

    m_buttons[0]->setEnabled(false);
    m_buttons[1]->setEnabled(false);
    setEnableType(0);
    m_undoObserver = platform::NotificationCenter::defaultCenter().addObserverForName(
        QVUndoManager::kUndoManagerStatusChangeNotification, nullptr,
        [this](const platform::Notification&) { undoStatusChange(); });
    m_keyMonitor = new DeleteKeyMonitor(this);
}

EditToolView::~EditToolView()
{
    m_undoObserver.reset();
    delete m_keyMonitor;
}

void EditToolView::setEnableType(int type)
{
    m_enableType = type;
    m_buttons[2]->setEnabled(type & Delete);
    m_buttons[3]->setEnabled(type & Split);
}

void EditToolView::undoStatusChange()
{
    const QVUndoManager& history = QVUndoManager::defaultManager();
    m_buttons[0]->setEnabled(history.canUndo());
    m_buttons[1]->setEnabled(history.canRedo());
}

void EditToolView::itemAction(QAbstractButton* sender)
{
    const int index = m_buttons.indexOf(static_cast<QPushButton*>(sender));
    if (index < 0)
        return;
    if (m_operateHander)
        m_operateHander(this, 1 << index, false);
}

void EditToolView::deleteKeyPressed()
{
    if (!(m_enableType & Delete) || QApplication::activeWindow() != window() || isTyping())
        return;
    if (m_operateHander)
        m_operateHander(this, Delete, true);
}

} // namespace app
