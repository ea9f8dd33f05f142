#include "app/editor/EditorCurrentSourceObserver.h"

#include "platform/foundation/Dispatch.h"

namespace app {

class EditorCurrentSourceObserver::Observer : public engine::KeyValueObserver
{
public:
    Observer(QObject* owner, Changed changed) : m_owner(owner), m_changed(std::move(changed)) {}

    void observeValueForKeyPath(const QString& keyPath, engine::KeyValueObservable* object, const QVariantMap&,
                                void*) override
    {
        if (keyPath != engine::QVProject::kCurrentSourceKey)
            return;
        auto* project = dynamic_cast<engine::QVProject*>(object);
        if (!project)
            return;
        const std::weak_ptr<engine::QVProject> observed = project->weak_from_this();
        platform::Dispatch::async([owner = m_owner, changed = m_changed, observed] {
            const engine::QVProjectPtr project = observed.lock();
            if (owner && project)
                changed(project->currentSource() != nullptr);
        });
    }

private:
    QPointer<QObject> m_owner;
    Changed m_changed;
};

EditorCurrentSourceObserver::EditorCurrentSourceObserver(QObject* owner, Changed changed)
    : m_observer(std::make_shared<Observer>(owner, std::move(changed)))
{
}

EditorCurrentSourceObserver::~EditorCurrentSourceObserver()
{
    observe(nullptr);
}

void EditorCurrentSourceObserver::observe(const engine::QVProjectPtr& project)
{
    if (const engine::QVProjectPtr previous = m_project.lock())
        previous->qvRemoveObserver(m_observer.get(), engine::QVProject::kCurrentSourceKey);
    m_project = project;
    if (project)
        project->qvAddObserver(m_observer, engine::QVProject::kCurrentSourceKey, engine::KeyValueObservable::OptionNew,
                               nullptr);
}

} // namespace app
