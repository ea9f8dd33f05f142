#include "app/base/DateComponents.h"
#include "app/base/FileAccess.h"
#include "app/base/InterfaceColors.h"
#include "app/base/NullFiltering.h"

#include "support/TempHome.h"

#include <QApplication>
#include <QDir>
#include <QJsonDocument>
#include <QLocale>
#include <QPushButton>

#include <gtest/gtest.h>

namespace app {

using namespace app;

namespace {

// Sets the default locale for one test and restores it afterwards.
class LocaleScope
{
public:
    explicit LocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(m_saved); }

private:
    QLocale m_saved;
};

QDateTime local(int y, int m, int d, int h = 12, int min = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s, ms), Qt::LocalTime);
}

} // namespace

TEST(DateComponents, ComponentsOfOneDate)
{
    const QDateTime date = local(2024, 5, 14, 14, 30, 5, 250); // a Tuesday
    EXPECT_EQ(era(date), 1);
    EXPECT_EQ(year(date), 2024);
    EXPECT_EQ(month(date), 5);
    EXPECT_EQ(day(date), 14);
    EXPECT_EQ(hour(date), 14);
    EXPECT_EQ(minute(date), 30);
    EXPECT_EQ(second(date), 5);
    EXPECT_EQ(nanosecond(date), 250000000);
    EXPECT_EQ(weekday(date), 3);
    EXPECT_EQ(weekdayOrdinal(date), 2);
    EXPECT_EQ(quarter(date), 2);
    EXPECT_EQ(weekday(local(2024, 5, 12)), 1); // Sunday
    EXPECT_EQ(weekday(local(2024, 5, 18)), 7); // Saturday
    EXPECT_EQ(quarter(local(2024, 12, 31)), 4);
    EXPECT_EQ(hour(date.toUTC()), 14); // read in local time whatever the zone of the value
}

TEST(DateComponents, WeeksFollowTheLocaleRule)
{
    const struct
    {
        QLocale locale;
        QDateTime date;
        qint64 weekOfMonth, weekOfYear, yearForWeekOfYear;
    } cases[] = {
        // Weeks from Monday, four days make a first week (as ISO 8601).
        {QLocale(QLocale::German, QLocale::Germany), local(2021, 1, 1), 0, 53, 2020},
        {QLocale(QLocale::German, QLocale::Germany), local(2021, 1, 4), 1, 1, 2021},
        {QLocale(QLocale::German, QLocale::Germany), local(2024, 12, 30), 5, 1, 2025},
        {QLocale(QLocale::German, QLocale::Germany), local(2024, 5, 14), 3, 20, 2024},
        // Weeks from Sunday, one day makes a first week.
        {QLocale(QLocale::English, QLocale::UnitedStates), local(2021, 1, 1), 1, 1, 2021},
        {QLocale(QLocale::English, QLocale::UnitedStates), local(2020, 12, 31), 5, 1, 2021},
        {QLocale(QLocale::English, QLocale::UnitedStates), local(2024, 5, 14), 3, 20, 2024},
        {QLocale(QLocale::English, QLocale::UnitedStates), local(2024, 6, 2), 2, 23, 2024},
    };
    for (const auto& c : cases) {
        LocaleScope scope(c.locale);
        const std::string label = (c.locale.name() + " " + c.date.toString(Qt::ISODate)).toStdString();
        EXPECT_EQ(weekOfMonth(c.date), c.weekOfMonth) << label;
        EXPECT_EQ(weekOfYear(c.date), c.weekOfYear) << label;
        EXPECT_EQ(yearForWeekOfYear(c.date), c.yearForWeekOfYear) << label;
    }
}

TEST(NullFiltering, RecognisesNullObjects)
{
    EXPECT_TRUE(isNSNULL(QVariant()));
    EXPECT_TRUE(isNSNULL(QVariant::fromValue(nullptr)));
    EXPECT_FALSE(isNSNULL(QVariant(QString())));
    EXPECT_FALSE(isNSNULL(QVariant(0)));
    EXPECT_FALSE(isNSNULL(QVariantList()));
}

TEST(NullFiltering, RemovesNullsAtEveryDepth)
{
    const QVariant decoded = QJsonDocument::fromJson(R"({
        "list": [1, null, {"a": null, "b": [null, "x"]}],
        "nested": {"gone": null, "kept": "v"},
        "top": null,
        "n": 0
    })")
                                 .toVariant();
    const QVariantMap expected{
        {"list", QVariantList{1, QVariantMap{{"b", QVariantList{"x"}}}}},
        {"nested", QVariantMap{{"kept", "v"}}},
        {"n", 0},
    };
    EXPECT_EQ(QJsonDocument::fromVariant(filterNullObject(decoded)).toJson(),
              QJsonDocument::fromVariant(expected).toJson());

    QVariantHash hash{{"a", QVariant()}, {"b", 2}};
    EXPECT_EQ(filterNullObject(hash).toHash(), (QVariantHash{{"b", 2}}));
    EXPECT_EQ(filterNullObject(QVariant("text")), QVariant("text"));
}

class FileAccessTest : public vdtest::TempHomeTest
{
};

TEST_F(FileAccessTest, StandardFoldersAreSandboxRoots)
{
    const QStringList roots = supportRootPaths();
    ASSERT_EQ(roots.size(), 6);
    EXPECT_EQ(roots.first(), home.path());
    EXPECT_EQ(roots.last(), QDir::cleanPath(home.filePath("tmp")));

    EXPECT_TRUE(isSandboxPath(home.filePath("anything/below.mp4")));
    // The roots are found anywhere in the path, not only at its start.
    EXPECT_TRUE(isSandboxPath("/mnt/copy" + home.path() + "/x"));
    EXPECT_FALSE(isSandboxPath("/opt/media/x.mp4"));
    EXPECT_TRUE(isSandboxURL(QUrl::fromLocalFile(home.filePath("Videos/a.mp4"))));
    EXPECT_FALSE(isSandboxURL(QUrl("https://example.com/a.mp4")));
}

TEST_F(FileAccessTest, AccessRunsTheBlockAtOnce)
{
    int runs = 0;
    EXPECT_TRUE(accessFilePath(home.filePath("a"), true, [&] { ++runs; }));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(accessFileURL(QUrl::fromLocalFile(home.filePath("a")), false, [&] { ++runs; }));
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(accessFileURL(QUrl(), true, {}));
}

TEST(InterfaceColors, NamedColoursAndNearWhite)
{
    EXPECT_EQ(upgradeBGColor(), QColor(0x3b, 0x99, 0xfc));
    EXPECT_EQ(selectButtonBackgroundColor(), QColor(0x3b, 0x99, 0xfc));
    EXPECT_EQ(cellHighlightColor(), QColor(0x3b, 0x99, 0xfc));
    EXPECT_EQ(alertViewBGColor(), QColor(0x33, 0x33, 0x33));

    const struct
    {
        QColor color;
        bool white;
    } cases[] = {
        {Qt::white, true},
        {QColor(222, 222, 222), true},
        {QColor(221, 221, 221), false},
        {QColor(255, 255, 255, 128), false},
        {QColor(255, 255, 230), true},
        {QColor::fromCmykF(0, 0, 0, 0), true},
        {QColor::fromCmykF(0, 0, 0, 0.2), false},
        {QColor(), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isWhiteColor(c.color), c.white) << c.color.name(QColor::HexArgb).toStdString();
}

TEST(InterfaceColors, ButtonTitleColour)
{
    QPushButton button("Export");
    updateTitleWithTextColor(&button, Qt::red);
    EXPECT_EQ(button.palette().color(QPalette::ButtonText), QColor(Qt::red));
    EXPECT_EQ(button.text(), "Export");
    updateTitleWithTextColor(&button, QColor());
    EXPECT_EQ(button.palette().color(QPalette::ButtonText),
              QApplication::palette(&button).color(QPalette::ButtonText));
    updateTitleWithTextColor(nullptr, Qt::red); // no button, nothing to do
}

} // namespace app
