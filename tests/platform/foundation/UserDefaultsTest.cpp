#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/PropertyList.h"

#include "support/Files.h"
#include "support/TempHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointF>
#include <QProcess>
#include <QRegularExpression>

#include <atomic>
#include <limits>
#include <thread>
#include <vector>

using platform::Error;
using platform::PropertyList;
using platform::UserDefaults;

namespace {

// Set in the environment of the second process of the two-process test.
constexpr char kOtherProcessVariable[] = "VD_TEST_USER_DEFAULTS_OTHER_PROCESS";

QDateTime utcTime(const char* iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs);
}

// Collects the log lines written while it lives.
class LogCapture
{
public:
    LogCapture()
    {
        lines().clear();
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    static QStringList& lines()
    {
        static QStringList captured;
        return captured;
    }

private:
    static void handle(QtMsgType, const QMessageLogContext& context, const QString& message)
    {
        lines().append(QStringLiteral("%1: %2").arg(QLatin1String(context.category), message));
    }
    QtMessageHandler m_previous = nullptr;
};

class UserDefaultsTest : public vdtest::TempHomeTest
{
protected:
    const QString path = home.filePath(".config/Vidlark Dedudo/defaults.plist");
};

} // namespace

TEST_F(UserDefaultsTest, StandardStoreLivesUnderXdgConfigHome)
{
    EXPECT_EQ(UserDefaults::standardFilePath(), path);
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    EXPECT_EQ(&defaults, &UserDefaults::standardUserDefaults());
    EXPECT_EQ(defaults.filePath(), path);

    defaults.setObject(QStringLiteral("kept"), "key");
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_TRUE(vdtest::readFile(path).startsWith("<?xml"));

    // A reset store is read afresh; the dropped one stays usable.
    UserDefaults::resetStandardUserDefaults();
    UserDefaults& fresh = UserDefaults::standardUserDefaults();
    EXPECT_NE(&fresh, &defaults);
    EXPECT_EQ(fresh.stringForKey("key"), "kept");
    EXPECT_EQ(defaults.stringForKey("key"), "kept");
}

TEST_F(UserDefaultsTest, ValuesSurviveSynchronizeWithTheirTypes)
{
    const QVariantMap values{
        {"string", QStringLiteral("Caf\u00e9 \U0001F600")},
        {"integer", qlonglong(-9000000000)},
        {"real", 0.25},
        {"bool", true},
        {"date", utcTime("2022-02-03T04:05:06Z")},
        {"data", QByteArray("\x00\x01", 2)},
        {"array", QVariantList{qlonglong(1), "two"}},
        {"dictionary", QVariantMap{{"inner", false}}},
    };
    {
        UserDefaults defaults(path);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            defaults.setObject(it.value(), it.key());
        Error error;
        ASSERT_TRUE(defaults.synchronize(&error)) << error.message().toStdString();
    }
    const UserDefaults reloaded(path);
    EXPECT_EQ(reloaded.dictionaryRepresentation(), values);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        EXPECT_EQ(reloaded.objectForKey(it.key()).typeId(), it.value().typeId()) << it.key().toStdString();
}

TEST_F(UserDefaultsTest, ValuesAreKeptInTheirFileForm)
{
    UserDefaults defaults(path);
    defaults.setObject(int(5), "int");
    defaults.setObject(QStringList{"a", "b"}, "strings");
    defaults.setObject(utcTime("2022-02-03T04:05:06.789Z"), "date");
    EXPECT_EQ(defaults.objectForKey("int").typeId(), QMetaType::LongLong);
    EXPECT_EQ(defaults.objectForKey("strings").typeId(), QMetaType::QVariantList);
    EXPECT_EQ(defaults.dateForKey("date"), utcTime("2022-02-03T04:05:06Z"));

    // A value that cannot be written is refused, with a log line, rather than
    // making every later synchronize fail.
    LogCapture log;
    defaults.setObject(QPointF(1, 2), "int");
    EXPECT_EQ(defaults.integerForKey("int"), 5);
    EXPECT_EQ(LogCapture::lines().filter("vd.foundation").size(), 1)
        << LogCapture::lines().join('\n').toStdString();
    EXPECT_TRUE(defaults.synchronize());
}

TEST_F(UserDefaultsTest, RegisteredDefaultsAreConsultedButNeverStored)
{
    UserDefaults defaults(path);
    defaults.registerDefaults({{"registered", 7}, {"overridden", QStringLiteral("default")}});
    defaults.setObject(QStringLiteral("mine"), "overridden");
    EXPECT_EQ(defaults.integerForKey("registered"), 7);
    EXPECT_EQ(defaults.stringForKey("overridden"), "mine");
    EXPECT_EQ(defaults.dictionaryRepresentation(),
              (QVariantMap{{"registered", qlonglong(7)}, {"overridden", QStringLiteral("mine")}}));

    defaults.removeObjectForKey("overridden");
    EXPECT_EQ(defaults.stringForKey("overridden"), "default");
    defaults.setObject(QStringLiteral("stored"), "other");
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(PropertyList::read(path), QVariant(QVariantMap{{"other", QStringLiteral("stored")}}));
}

TEST_F(UserDefaultsTest, ScalarGettersConvertLikeThePlatformStore)
{
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    const struct
    {
        const char* name;
        QVariant value;
        QString string;
        bool boolean;
        qint64 integer;
        double real;
    } cases[] = {
        {"missing", QVariant(), {}, false, 0, 0},
        {"true", true, "1", true, 1, 1},
        {"false", false, "0", false, 0, 0},
        {"integer", qlonglong(-42), "-42", true, -42, -42},
        {"zero", qlonglong(0), "0", false, 0, 0},
        {"real", 2.9, "2.9", true, 2, 2.9},
        {"negative real", -2.9, "-2.9", true, -2, -2.9},
        {"huge real", 1e300, "1e+300", true, kMax, 1e300},
        {"huge unsigned", std::numeric_limits<qulonglong>::max(), "18446744073709551615", true, kMax,
         1.8446744073709552e19},
        {"YES", QStringLiteral("YES"), "YES", true, 0, 0},
        {"true text", QStringLiteral("True"), "True", true, 0, 0},
        {"NO", QStringLiteral("NO"), "NO", false, 0, 0},
        {"integer text", QStringLiteral("42"), "42", true, 42, 42},
        {"real text", QStringLiteral(" -3.75 "), " -3.75 ", true, -3, -3.75},
        {"zero text", QStringLiteral("0"), "0", false, 0, 0},
        {"other text", QStringLiteral("abc"), "abc", false, 0, 0},
        {"data", QByteArray("1"), {}, false, 0, 0},
        {"array", QVariantList{1}, {}, false, 0, 0},
        {"date", utcTime("2022-02-03T04:05:06Z"), {}, false, 0, 0},
    };
    UserDefaults defaults(path);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        defaults.setObject(c.value, "key");
        EXPECT_EQ(defaults.stringForKey("key"), c.string);
        EXPECT_EQ(defaults.boolForKey("key"), c.boolean);
        EXPECT_EQ(defaults.integerForKey("key"), c.integer);
        EXPECT_DOUBLE_EQ(defaults.doubleForKey("key"), c.real);
    }
}

TEST_F(UserDefaultsTest, CollectionGettersAnswerOnlyTheirOwnType)
{
    UserDefaults defaults(path);
    defaults.setObject(QVariantList{"a", "b"}, "strings");
    defaults.setObject(QVariantList{"a", 1}, "mixed");
    defaults.setObject(QVariantMap{{"k", "v"}}, "map");
    defaults.setObject(QByteArray("bytes"), "data");
    defaults.setObject(utcTime("2022-02-03T04:05:06Z"), "date");
    defaults.setObject(QStringLiteral("text"), "string");

    EXPECT_EQ(defaults.stringArrayForKey("strings"), (QStringList{"a", "b"}));
    EXPECT_EQ(defaults.arrayForKey("mixed").size(), 2);
    EXPECT_TRUE(defaults.stringArrayForKey("mixed").isEmpty());
    EXPECT_EQ(defaults.dictionaryForKey("map"), (QVariantMap{{"k", "v"}}));
    EXPECT_EQ(defaults.dataForKey("data"), "bytes");
    EXPECT_EQ(defaults.dateForKey("date"), utcTime("2022-02-03T04:05:06Z"));

    for (const char* other : {"string", "missing"}) {
        SCOPED_TRACE(other);
        EXPECT_TRUE(defaults.arrayForKey(other).isEmpty());
        EXPECT_TRUE(defaults.stringArrayForKey(other).isEmpty());
        EXPECT_TRUE(defaults.dictionaryForKey(other).isEmpty());
        EXPECT_TRUE(defaults.dataForKey(other).isEmpty());
        EXPECT_FALSE(defaults.dateForKey(other).isValid());
    }
    EXPECT_TRUE(defaults.dataForKey("string").isEmpty());
    EXPECT_TRUE(defaults.dictionaryForKey("strings").isEmpty());
}

TEST_F(UserDefaultsTest, CorruptFileIsMovedAsideAndTheStoreStartsEmpty)
{
    const QByteArray valid = PropertyList::toData(QVariantMap{{"key", true}}, PropertyList::Format::Binary);
    const struct
    {
        const char* name;
        QByteArray data;
    } cases[] = {
        {"empty file", QByteArray()},
        {"garbage", "not a property list"},
        {"truncated XML", "<?xml version=\"1.0\"?><plist><dict><key>a</key><integer>1"},
        {"truncated binary", valid.left(valid.size() - 5)},
        {"array root", PropertyList::toData(QVariantList{1, 2})},
        {"string root", PropertyList::toData(QStringLiteral("text"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(vdtest::writeFile(path, c.data));
        LogCapture log;
        UserDefaults defaults(path);
        EXPECT_TRUE(defaults.dictionaryRepresentation().isEmpty());
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_EQ(vdtest::readFile(path + ".corrupt"), c.data);
        EXPECT_EQ(LogCapture::lines().filter(QRegularExpression("^vd\\.foundation: .*moved aside")).size(), 1)
            << LogCapture::lines().join('\n').toStdString();

        defaults.setBool(true, "fresh");
        ASSERT_TRUE(defaults.synchronize());
        EXPECT_TRUE(UserDefaults(path).boolForKey("fresh"));
    }
}

TEST_F(UserDefaultsTest, FailedSynchronizeKeepsTheChangesForTheNextTry)
{
    // The store's folder is blocked by a file: nothing can be written.
    const QString folder = QFileInfo(path).absolutePath();
    ASSERT_TRUE(vdtest::writeFile(folder));

    UserDefaults defaults(path);
    defaults.setInteger(3, "pending");
    Error error;
    EXPECT_FALSE(defaults.synchronize(&error));
    EXPECT_FALSE(error.message().isEmpty());
    EXPECT_EQ(defaults.integerForKey("pending"), 3);

    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(defaults.synchronize(&error)) << error.message().toStdString();
    EXPECT_EQ(UserDefaults(path).integerForKey("pending"), 3);
}

TEST_F(UserDefaultsTest, SynchronizeDoesNotWriteOverAFileItCannotRead)
{
    // A folder where the file should be reads as an I/O failure, not as a
    // corrupt file: it is neither moved aside nor replaced.
    ASSERT_TRUE(QDir().mkpath(path));
    UserDefaults defaults(path);
    defaults.setInteger(1, "pending");
    EXPECT_FALSE(defaults.synchronize());
    EXPECT_TRUE(QFileInfo(path).isDir());
    EXPECT_EQ(defaults.integerForKey("pending"), 1);
}

TEST_F(UserDefaultsTest, SynchronizeMergesWithWhatOthersWrote)
{
    UserDefaults first(path);
    UserDefaults second(path);
    first.setObject(QStringLiteral("one"), "shared");
    first.setObject(QStringLiteral("first"), "fromFirst");
    ASSERT_TRUE(first.synchronize());

    second.setObject(QStringLiteral("pending"), "fromSecond");
    ASSERT_TRUE(second.synchronize());
    EXPECT_EQ(second.stringForKey("fromFirst"), "first");
    second.removeObjectForKey("shared");
    ASSERT_TRUE(second.synchronize());

    first.setObject(QStringLiteral("later"), "firstAgain");
    ASSERT_TRUE(first.synchronize());
    EXPECT_EQ(first.dictionaryRepresentation(), (QVariantMap{{"fromFirst", QStringLiteral("first")},
                                                             {"fromSecond", QStringLiteral("pending")},
                                                             {"firstAgain", QStringLiteral("later")}}));
}

// The second process of the test below; skipped unless that test started it.
TEST(UserDefaultsOtherProcess, ReadsTheFirstProcessesValuesAndAddsItsOwn)
{
    if (!qEnvironmentVariableIsSet(kOtherProcessVariable))
        GTEST_SKIP() << "runs only as the second process of TwoProcessesInTurnSeeEachOthersDefaults";
    UserDefaults& defaults = UserDefaults::standardUserDefaults();
    EXPECT_EQ(defaults.stringForKey("fromFirst"), "first");
    EXPECT_EQ(defaults.stringForKey("pendingInFirst"), QString());
    defaults.setObject(QStringLiteral("second"), "fromSecond");
    EXPECT_TRUE(defaults.synchronize());
}

TEST_F(UserDefaultsTest, TwoProcessesInTurnSeeEachOthersDefaults)
{
    UserDefaults& first = UserDefaults::standardUserDefaults();
    first.setObject(QStringLiteral("first"), "fromFirst");
    ASSERT_TRUE(first.synchronize());
    first.setObject(QStringLiteral("pending"), "pendingInFirst");

    QProcess other;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kOtherProcessVariable, "1");
    other.setProcessEnvironment(environment);
    other.setProcessChannelMode(QProcess::MergedChannels);
    other.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=UserDefaultsOtherProcess.*"});
    ASSERT_TRUE(other.waitForFinished(60000));
    const QByteArray output = other.readAll();
    ASSERT_EQ(other.exitCode(), 0) << output.toStdString();
    ASSERT_TRUE(output.contains("[  PASSED  ] 1 test.")) << output.toStdString();

    ASSERT_TRUE(first.synchronize());
    EXPECT_EQ(first.stringForKey("fromSecond"), "second");
    EXPECT_EQ(first.stringForKey("fromFirst"), "first");
    EXPECT_EQ(first.stringForKey("pendingInFirst"), "pending");
    EXPECT_EQ(UserDefaults(path).dictionaryRepresentation(), first.dictionaryRepresentation());
}

TEST_F(UserDefaultsTest, ConcurrentSettersAndSynchronizeLoseNothing)
{
    constexpr int kThreads = 6;
    constexpr int kKeys = 150;
    const auto key = [](int thread, int index) {
        return QStringLiteral("t%1.k%2").arg(thread).arg(index);
    };
    UserDefaults defaults(path);
    {
        std::jthread synchronizer([&](std::stop_token stop) {
            while (!stop.stop_requested())
                defaults.synchronize();
        });
        std::vector<std::jthread> setters;
        for (int t = 0; t < kThreads; ++t) {
            setters.emplace_back([&, t] {
                for (int k = 0; k < kKeys; ++k) {
                    defaults.setInteger(t * 1000 + k, key(t, k));
                    defaults.setInteger(k, QStringLiteral("t%1.gone").arg(t));
                    defaults.removeObjectForKey(QStringLiteral("t%1.gone").arg(t));
                    EXPECT_EQ(defaults.integerForKey(key(t, k)), t * 1000 + k);
                }
            });
        }
    }
    ASSERT_TRUE(defaults.synchronize());
    const UserDefaults reloaded(path);
    EXPECT_EQ(reloaded.dictionaryRepresentation().size(), kThreads * kKeys);
    for (int t = 0; t < kThreads; ++t) {
        for (int k = 0; k < kKeys; ++k)
            ASSERT_EQ(reloaded.integerForKey(key(t, k)), t * 1000 + k) << key(t, k).toStdString();
    }
    EXPECT_EQ(defaults.dictionaryRepresentation(), reloaded.dictionaryRepresentation());
}
