#include "engine/model/KeyValueObservable.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

using namespace engine;

namespace {

class SelfRemovingObserved : public KeyValueObservable
{
public:
    void change(const QString& keyPath, const QVariant& value) { didChangeValueForKey(keyPath, {}, value); }
};

// Logs "<name>:<key path>=<new value>" into a log that outlives it. Its
// handler may run an action first, so that a test can destroy objects while
// changes are delivered.
class SelfRemovingRecorder : public KeyValueObserver
{
public:
    SelfRemovingRecorder(QString name, QStringList& log) : m_name(std::move(name)), m_log(log) {}

    void observeValueForKeyPath(const QString& keyPath, KeyValueObservable*, const QVariantMap& change,
                                void* context) override
    {
        if (onChange)
            onChange();
        m_log << QStringLiteral("%1:%2=%3%4")
                     .arg(m_name, keyPath, change.value(kChangeNewKey).toString(),
                          context ? QStringLiteral(" with context") : QString());
    }

    std::function<void()> onChange;

private:
    QString m_name;
    QStringList& m_log;
};

} // namespace

// Each way a registration can end: the observer goes, the observed object
// goes, or both stay. The side that goes takes the observation with it; the
// other side's token later finds its partner gone. A call after the end would
// reach a destroyed object, which the sanitizer build reports.
TEST(SelfRemovingObservation, EndsWithWhicheverSideGoesFirst)
{
    enum class Ending { ObserverGoes, ObservedGoes, BothStay };
    for (const Ending ending : {Ending::ObserverGoes, Ending::ObservedGoes, Ending::BothStay}) {
        SCOPED_TRACE(int(ending));
        QStringList log;
        std::optional<SelfRemovingObserved> observed(std::in_place);
        std::optional<SelfRemovingRecorder> observer(std::in_place, "o", log);
        observed->rk_addObserver(&*observer, "hidden");

        observed->change("hidden", true);
        observed->change("selected", true);
        EXPECT_EQ(log, QStringList{"o:hidden=true"});

        if (ending == Ending::ObserverGoes) {
            observer.reset();
            observed->change("hidden", false);
            EXPECT_EQ(log.size(), 1);
            observed.reset();
        } else if (ending == Ending::ObservedGoes) {
            observed.reset();
            observer.reset();
            EXPECT_EQ(log.size(), 1);
        } else {
            observed->change("hidden", false);
            EXPECT_EQ(log, (QStringList{"o:hidden=true", "o:hidden=false"}));
        }
    }
}

TEST(SelfRemovingObservation, EveryRegistrationDeliversUntilOneSideGoes)
{
    QStringList log;
    SelfRemovingObserved observed;
    auto other = std::make_shared<SelfRemovingRecorder>("other", log);
    observed.qvAddObserver(other, "hidden", KeyValueObservable::OptionNew, nullptr);
    {
        SelfRemovingRecorder observer("twice", log);
        observed.rk_addObserver(&observer, "hidden");
        observed.rk_addObserver(&observer, "hidden");
        // The guarded registrations neither see nor remove these.
        EXPECT_EQ(observed.observerKeys().size(), 1);
        observed.qvRemoveObserver(&observer, "hidden");

        observed.change("hidden", true);
        EXPECT_EQ(log, (QStringList{"other:hidden=true", "twice:hidden=true", "twice:hidden=true"}));
    }
    log.clear();
    observed.change("hidden", false);
    EXPECT_EQ(log, QStringList{"other:hidden=false"});
}

TEST(SelfRemovingObservation, ObserverDestroyedWhileChangesAreDeliveredIsNotCalled)
{
    QStringList log;
    SelfRemovingObserved observed;
    SelfRemovingRecorder first("first", log);
    auto second = std::make_unique<SelfRemovingRecorder>("second", log);
    observed.rk_addObserver(&first, "hidden");
    observed.rk_addObserver(second.get(), "hidden");
    first.onChange = [&] {
        second.reset();
    };

    observed.change("hidden", true);
    EXPECT_EQ(log, QStringList{"first:hidden=true"});
}

TEST(SelfRemovingObservation, AnObjectMayObserveItself)
{
    QStringList log;
    class Both : public SelfRemovingObserved, public SelfRemovingRecorder
    {
    public:
        explicit Both(QStringList& log) : SelfRemovingRecorder("self", log) {}
    };
    {
        Both both(log);
        both.rk_addObserver(&both, "hidden");
        both.change("hidden", true);
    }
    EXPECT_EQ(log, QStringList{"self:hidden=true"});
}
