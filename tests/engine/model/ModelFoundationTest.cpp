#include "engine/model/KeyValueObservable.h"
#include "engine/model/UniqueFileName.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace engine;

namespace {

class Observed : public KeyValueObservable
{
public:
    void setStartTime(double value)
    {
        const double old = m_startTime;
        m_startTime = value;
        didChangeValueForKey(QStringLiteral("startTime"), old, value);
    }

private:
    double m_startTime = 0;
};

class Recorder : public KeyValueObserver
{
public:
    void observeValueForKeyPath(const QString& keyPath, KeyValueObservable*, const QVariantMap& change,
                                void*) override
    {
        calls << keyPath + QLatin1Char('=') + change.value(kChangeNewKey).toString();
    }
    QStringList calls;
};

} // namespace

TEST(KeyValueObservable, RegistersOncePerObserverAndKeyPath)
{
    Observed object;
    auto observer = std::make_shared<Recorder>();
    object.qvAddObserver(observer, "startTime", KeyValueObservable::OptionNew, nullptr);
    object.qvAddObserver(observer, "startTime", 0, reinterpret_cast<void*>(1));
    ASSERT_EQ(object.observerKeys().size(), 1);
    EXPECT_TRUE(object.observerKeys().first().endsWith("&startTime"));

    object.setStartTime(2.5);
    EXPECT_EQ(observer->calls, QStringList{"startTime=2.5"});

    object.qvRemoveObserver(observer.get(), "startTime");
    object.qvRemoveObserver(observer.get(), "startTime");
    EXPECT_TRUE(object.observerKeys().isEmpty());
    object.setStartTime(3);
    EXPECT_EQ(observer->calls.size(), 1);
}

TEST(KeyValueObservable, KeepsOneRecordPerObserver)
{
    Observed object;
    auto first = std::make_shared<Recorder>();
    auto second = std::make_shared<Recorder>();
    object.qvAddObserver(first, "startTime", KeyValueObservable::OptionNew, nullptr);
    object.qvAddObserver(second, "startTime", KeyValueObservable::OptionNew, nullptr);
    EXPECT_EQ(object.observerKeys().size(), 2);

    second.reset(); // a destroyed observer is passed over
    object.setStartTime(1);
    EXPECT_EQ(first->calls.size(), 1);

    Observed copy = object;
    EXPECT_TRUE(copy.observerKeys().isEmpty());
}

TEST(UniqueFileName, HasTheTimeAndRandomForm)
{
    const QString a = fileName();
    const QString b = fileName();
    static const QRegularExpression form(QStringLiteral(R"(^(\d+)_(\d{1,4})$)"));
    const auto ma = form.match(a);
    const auto mb = form.match(b);
    ASSERT_TRUE(ma.hasMatch()) << a.toStdString();
    ASSERT_TRUE(mb.hasMatch()) << b.toStdString();
    EXPECT_NEAR(ma.captured(1).toDouble(), QDateTime::currentSecsSinceEpoch(), 2);
}

TEST(UniqueFileName, DrawsAgainOnAClash)
{
    QTemporaryDir dir;
    // Fill every name of the current second but one, so that a draw that
    // ignores the folder would almost surely clash.
    const QString second = fileName().section(QLatin1Char('_'), 0, 0);
    for (int i = 0; i < 10000; ++i) {
        if (i == 4321)
            continue;
        QFile(QDir(dir.path()).filePath(QStringLiteral("%1_%2.plist").arg(second).arg(i)))
            .open(QIODevice::WriteOnly);
    }
    const QString name = fileName(dir.path(), QStringLiteral(".plist"));
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath(name + QStringLiteral(".plist"))));
}
