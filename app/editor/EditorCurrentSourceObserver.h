#pragma once

#include "engine/model/KeyValueObservable.h"
#include "engine/model/QVProject.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace app {

// Follows the bound project's current source: each change is handed on, in
// turn on the main queue, to `changed` with whether the project still has
// one. One project at a time; binding another stops observing the first.
//
// Main thread only. A change that arrives after `owner` is gone is dropped.
class EditorCurrentSourceObserver
{
public:
    using Changed = std::function<void(bool hasCurrentSource)>;

    EditorCurrentSourceObserver(QObject* owner, Changed changed);
    ~EditorCurrentSourceObserver();

    void observe(const engine::QVProjectPtr& project);

private:
    class Observer;

    std::shared_ptr<Observer> m_observer;
    std::weak_ptr<engine::QVProject> m_project;
};

} // namespace app
