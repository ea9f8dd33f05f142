#include "app/ui/WindowPresentation.h"

#include "app/ui/ChildWindows.h"
#include "app/ui/ViewGeometry.h"

#include <QEventLoop>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace app {

namespace {

struct Sheet
{
    QPointer<QWidget> window;
    WindowPresentation::SheetCompletion completion;
    Qt::WindowModality previousModality = Qt::NonModal;
};

QHash<const QWidget*, Sheet>& sheets()
{
    static QHash<const QWidget*, Sheet> table;
    return table;
}

struct ModalRun
{
    QEventLoop* loop = nullptr;
    int code = 0;
};

std::vector<ModalRun*>& modalRuns()
{
    static std::vector<ModalRun*> runs;
    return runs;
}

} // namespace

void WindowPresentation::beginSheet(QWidget* parent, QWidget* sheet, SheetCompletion completion)
{
    if (!parent || !sheet)
        return;
    parent = parent->window();
    Sheet entry{sheet, std::move(completion), sheet->windowModality()};
    sheets().insert(parent, entry);
    sheet->setWindowFlag(Qt::FramelessWindowHint, true);
    sheet->setWindowFlag(Qt::Dialog, true);
    sheet->setWindowModality(Qt::WindowModal);
    ChildWindows::addChildWindow(parent, sheet);
    // Dropped from the top edge of the parent, centred.
    const QRectF parentFrame = windowFrame(parent);
    const QSizeF size = sheet->size();
    setWindowFrame(sheet, QRectF(parentFrame.center().x() - size.width() / 2,
                                 parentFrame.y() + parentFrame.height() - size.height(), size.width(),
                                 size.height()));
    sheet->show();
    sheet->raise();
    sheet->activateWindow();
}

void WindowPresentation::endSheet(QWidget* parent, QWidget* sheet, int returnCode)
{
    if (!parent || !sheet)
        return;
    parent = parent->window();
    auto it = sheets().find(parent);
    if (it == sheets().end() || it->window != sheet)
        return;
    Sheet entry = *it;
    sheets().erase(it);
    sheet->hide();
    sheet->setWindowModality(entry.previousModality);
    ChildWindows::removeChildWindow(parent, sheet);
    if (entry.completion)
        entry.completion(returnCode);
}

QWidget* WindowPresentation::attachedSheet(const QWidget* parent)
{
    if (!parent)
        return nullptr;
    return sheets().value(parent->window()).window;
}

int WindowPresentation::runModalForWindow(QWidget* window)
{
    if (!window)
        return 0;
    // The handler that stops the run may also close and delete the window.
    QPointer<QWidget> guard(window);
    const Qt::WindowModality previous = window->windowModality();
    if (window->isVisible())
        window->hide();
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    window->raise();
    window->activateWindow();
    QEventLoop loop;
    ModalRun run{&loop, 0};
    modalRuns().push_back(&run);
    loop.exec(QEventLoop::DialogExec);
    std::erase(modalRuns(), &run);
    if (guard) {
        const bool visible = guard->isVisible();
        guard->hide();
        guard->setWindowModality(previous);
        if (visible)
            guard->show();
    }
    return run.code;
}

void WindowPresentation::stopModal(int code)
{
    if (modalRuns().empty())
        return;
    ModalRun* run = modalRuns().back();
    run->code = code;
    run->loop->quit();
}

bool WindowPresentation::isRunningModal()
{
    return !modalRuns().empty();
}

void WindowPresentation::closeAndRelease(QWidget* window)
{
    if (!window)
        return;
    const bool release = window->testAttribute(Qt::WA_DeleteOnClose);
    window->close();
    if (release)
        window->deleteLater();
}

void WindowPresentation::deminiaturize(QWidget* window)
{
    if (window && window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
}

} // namespace app
