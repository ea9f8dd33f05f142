#include "platform/foundation/PropertyList.h"

#include "support/Files.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QPointF>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>

#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <sys/resource.h>

using platform::Error;
using platform::PropertyList;
using Format = PropertyList::Format;

namespace {

QDateTime utc(const char* iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs);
}

// Where two trees differ, type included (QVariant's own == calls 1 and 1.0
// and true equal); empty when they are the same.
QString difference(const QVariant& expected, const QVariant& actual,
                   const QString& path = QStringLiteral("/"))
{
    if (expected.typeId() != actual.typeId())
        return QStringLiteral("%1: type %2, expected %3").arg(path, actual.typeName(), expected.typeName());
    if (expected.typeId() == QMetaType::QVariantMap) {
        const QVariantMap e = expected.toMap();
        const QVariantMap a = actual.toMap();
        if (e.keys() != a.keys())
            return QStringLiteral("%1: keys %2, expected %3")
                .arg(path, a.keys().join(','), e.keys().join(','));
        for (auto it = e.cbegin(); it != e.cend(); ++it) {
            if (QString d = difference(it.value(), a.value(it.key()), path + it.key() + '/'); !d.isEmpty())
                return d;
        }
        return {};
    }
    if (expected.typeId() == QMetaType::QVariantList) {
        const QVariantList e = expected.toList();
        const QVariantList a = actual.toList();
        if (e.size() != a.size())
            return QStringLiteral("%1: %2 items, expected %3").arg(path).arg(a.size()).arg(e.size());
        for (qsizetype i = 0; i < e.size(); ++i) {
            if (QString d = difference(e[i], a[i], path + QString::number(i) + '/'); !d.isEmpty())
                return d;
        }
        return {};
    }
    if (expected.typeId() == QMetaType::Double && std::isnan(expected.toDouble()) &&
        std::isnan(actual.toDouble()))
        return {};
    if (expected != actual)
        return QStringLiteral("%1: %2, expected %3").arg(path, actual.toString(), expected.toString());
    return {};
}

// One of every value type, in the types the readers give back. Dates are on
// whole seconds here: the XML form holds no fraction.
QVariantMap everyType()
{
    return {
        {"integers",
         QVariantList{qlonglong(0), qlonglong(1), qlonglong(-1), qlonglong(-5), qlonglong(3000000000),
                      qlonglong(-2147483649), std::numeric_limits<qlonglong>::max(),
                      std::numeric_limits<qlonglong>::min(), std::numeric_limits<qulonglong>::max(),
                      qulonglong(9223372036854775808ull)}},
        {"reals",
         QVariantList{0.0, 0.1, -2.5e-10, 1e300, 3.0, -0.5, std::numeric_limits<double>::infinity()}},
        {"booleans", QVariantList{true, false}},
        {"dates",
         QVariantList{utc("2020-05-06T07:08:09Z"), utc("2001-01-01T00:00:00Z"), utc("1999-12-31T23:59:59Z"),
                      utc("1934-01-01T00:00:00Z"), utc("2068-12-31T23:59:59Z")}},
        {"data", QVariantList{QByteArray("\x00\x01\xff\x7f", 4), QByteArray(), QByteArray(300, 'x')}},
        {"strings",
         QVariantList{QString(), QStringLiteral("plain"), QStringLiteral("Caf\u00e9 \u65e5\u672c \U0001F600"),
                      QStringLiteral("<tag> & \"quotes\" 'apostrophes'"),
                      QStringLiteral("  spaced\n\tlines  ")}},
        {"nested",
         QVariantList{QVariantMap{{"list", QVariantList{qlonglong(1), QVariantMap{{"deep", true}}}}},
                      QVariantList{QVariantList{}}}},
        {"empty array", QVariantList()},
        {"empty dictionary", QVariantMap()},
        {"key \u00fcnicode \U0001F600", QStringLiteral("value")},
    };
}

// A binary list from raw objects, with a trailer the test may falsify.
struct BinaryList
{
    std::vector<QByteArray> objects{};
    int offsetSize = 1;
    int refSize = 1;
    quint64 top = 0;
    std::optional<quint64> count{};      // defaults to the number of objects
    std::optional<quint64> tableStart{}; // defaults to where the offset table is

    QByteArray bytes() const
    {
        const auto bigEndian = [](quint64 value, int size) {
            QByteArray out;
            for (int i = size - 1; i >= 0; --i)
                out.append(char(value >> (8 * i)));
            return out;
        };
        QByteArray out("bplist00");
        std::vector<quint64> offsets;
        for (const QByteArray& object : objects) {
            offsets.push_back(out.size());
            out += object;
        }
        const quint64 table = out.size();
        for (quint64 offset : offsets)
            out += bigEndian(offset, offsetSize);
        out += QByteArray(6, '\0') + char(offsetSize) + char(refSize);
        out += bigEndian(count.value_or(objects.size()), 8) + bigEndian(top, 8) +
               bigEndian(tableStart.value_or(table), 8);
        return out;
    }
};

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

// `levels` arrays inside each other, innermost empty.
BinaryList nestedArrays(int levels)
{
    BinaryList list{.offsetSize = 2, .refSize = 2};
    for (int i = 0; i < levels - 1; ++i)
        list.objects.push_back(bytes({0xa1, (i + 1) >> 8, (i + 1) & 0xff}));
    list.objects.push_back(bytes({0xa0}));
    return list;
}

QByteArray nestedXmlArrays(int levels)
{
    return "<plist>" + QByteArray("<array>").repeated(levels) + QByteArray("</array>").repeated(levels) +
           "</plist>";
}

// Written by Python's plistlib (another writer than libplist: one-byte
// references, shared equal strings, UTF-16 text): {"name": "héllo 😀", "n": -5,
// "big": 2**40, "r": 1.25, "t": True, "f": False, "d": 2020-05-06 07:08:09,
// "data": b"\0\1\2", "arr": [1, "two", [3, {"x": 4.5}], {}], "dup": ["same", "same"]}.
const char kForeignBinaryHex[] =
    "62706c6973743030da0102030405060708090a0b14151617191a1b1c1d53617272536269675164546461746153647570"
    "5166516e546e616d6551725174a40c0d0e1310015374776fa20f101003d111125178234012000000000000d013000001"
    "00000000003341c2314cec80000043000102a218185473616d650813fffffffffffffffb68006800e9006c006c006f00"
    "20d83dde00233ff400000000000009081d2125272c303234393b3d4244484b4d50525b5c656e72757a7b84959e000000"
    "0000000101000000000000001e0000000000000000000000000000009f";

// As hand-written property lists and older tools spell them: declaration,
// DOCTYPE, a comment, entities and character references, CDATA, data broken
// over lines, empty elements.
const char kHandWrittenXml[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<!-- settings, edited by hand <array> -->
<plist version="1.0">
<dict>
	<key>Name</key>
	<string>Caf&#233; &amp; &lt;bar&gt; &#x1F600; <![CDATA[<raw>]]></string>
	<key>Empty</key>
	<string/>
	<key>Count</key>
	<integer>-42</integer>
	<key>Ratio</key>
	<real>0.5</real>
	<key>On</key>
	<true/>
	<key>Off</key>
	<false/>
	<key>When</key>
	<date>2021-03-04T05:06:07Z</date>
	<key>Blob</key>
	<data>
	AAECAwQF
	BgcICQ==
	</data>
	<key>List</key>
	<array/>
	<key>Map</key>
	<dict/>
</dict>
</plist>
)";

QVariantMap handWrittenValue()
{
    return {
        {"Name", QStringLiteral("Caf\u00e9 & <bar> \U0001F600 <raw>")},
        {"Empty", QString()},
        {"Count", qlonglong(-42)},
        {"Ratio", 0.5},
        {"On", true},
        {"Off", false},
        {"When", utc("2021-03-04T05:06:07Z")},
        {"Blob", QByteArray::fromHex("00010203040506070809")},
        {"List", QVariantList()},
        {"Map", QVariantMap()},
    };
}

// A failure is a clean one when it says what went wrong in our domain.
void expectResultOrCleanError(const QByteArray& data)
{
    Error error;
    const QVariant value = PropertyList::fromData(data, &error);
    if (!value.isValid()) {
        EXPECT_EQ(error.domain, PropertyList::kErrorDomain);
        EXPECT_FALSE(error.message().isEmpty());
    }
}

class PropertyListFormatTest : public ::testing::TestWithParam<Format>
{
};

INSTANTIATE_TEST_SUITE_P(Formats, PropertyListFormatTest, ::testing::Values(Format::Xml, Format::Binary),
                         [](const auto& info) { return info.param == Format::Xml ? "Xml" : "Binary"; });

} // namespace

TEST_P(PropertyListFormatTest, EveryValueTypeRoundTripsWithItsType)
{
    Error error;
    const QByteArray data = PropertyList::toData(everyType(), GetParam(), &error);
    ASSERT_FALSE(data.isEmpty()) << error.message().toStdString();
    EXPECT_EQ(data.startsWith("bplist00"), GetParam() == Format::Binary);
    const QVariant back = PropertyList::fromData(data, &error);
    ASSERT_TRUE(back.isValid()) << error.message().toStdString();
    EXPECT_EQ(difference(everyType(), back), QString());
}

TEST_P(PropertyListFormatTest, OtherAcceptedTypesReadBackInTheirPropertyListForm)
{
    const QVariantMap written{
        {"int", int(-7)},
        {"uint", uint(4000000000u)},
        {"float", 0.5f},
        {"stringList", QStringList{"a", "b"}},
        {"hash", QVariantHash{{"k", int(1)}}},
        {"local date", QDateTime(QDate(2022, 6, 1), QTime(12, 0), QTimeZone(3600))},
    };
    const QVariantMap expected{
        {"int", qlonglong(-7)},
        {"uint", qlonglong(4000000000)},
        {"float", 0.5},
        {"stringList", QVariantList{"a", "b"}},
        {"hash", QVariantMap{{"k", qlonglong(1)}}},
        {"local date", utc("2022-06-01T11:00:00Z")},
    };
    const QVariant back = PropertyList::fromData(PropertyList::toData(written, GetParam()));
    EXPECT_EQ(difference(expected, back), QString());
    EXPECT_EQ(back.toMap().value("local date").toDateTime().timeSpec(), Qt::UTC);
}

TEST_P(PropertyListFormatTest, NotANumberRoundTrips)
{
    const QVariant back =
        PropertyList::fromData(PropertyList::toData(std::numeric_limits<double>::quiet_NaN(), GetParam()));
    ASSERT_EQ(back.typeId(), QMetaType::Double);
    EXPECT_TRUE(std::isnan(back.toDouble()));
}

TEST_P(PropertyListFormatTest, ValuesWithoutPropertyListFormFailTheWholeWrite)
{
    const QVariant deep = [] {
        QVariant value = QVariantList();
        for (int i = 1; i < PropertyList::kMaxDepth + 1; ++i)
            value = QVariantList{value};
        return value;
    }();
    const struct
    {
        const char* name;
        QVariant value;
    } cases[] = {
        {"null", QVariant()},
        {"point", QPointF(1, 2)},
        {"nested point", QVariantMap{{"ok", 1}, {"bad", QVariantList{QPointF(1, 2)}}}},
        {"NUL in a string", QString(QStringLiteral("a") + QChar(0) + "b")},
        {"NUL in a key", QVariantMap{{QString(QChar(0)), 1}}},
        {"invalid date", QDateTime()},
        {"date after 2069", utc("2100-01-01T00:00:00Z")},
        {"date before 1933", utc("1900-01-01T00:00:00Z")},
        {"nested deeper than readers accept", deep},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Error error;
        EXPECT_TRUE(PropertyList::toData(c.value, GetParam(), &error).isEmpty());
        EXPECT_EQ(error.domain, PropertyList::kErrorDomain);
        EXPECT_EQ(error.code, PropertyList::NoPropertyListForm);
    }
}

TEST_P(PropertyListFormatTest, DeepestAcceptedNestingRoundTrips)
{
    QVariant value = QVariantList();
    for (int i = 1; i < PropertyList::kMaxDepth; ++i)
        value = QVariantList{value};
    Error error;
    const QVariant back = PropertyList::fromData(PropertyList::toData(value, GetParam()), &error);
    EXPECT_TRUE(back.isValid()) << error.message().toStdString();
}

TEST_P(PropertyListFormatTest, EveryPrefixGivesAResultOrACleanError)
{
    const QByteArray data = PropertyList::toData(everyType(), GetParam());
    for (qsizetype length = 0; length < data.size(); ++length) {
        SCOPED_TRACE(length);
        expectResultOrCleanError(data.left(length));
    }
}

TEST_P(PropertyListFormatTest, EveryCorruptedByteGivesAResultOrACleanError)
{
    const QByteArray data = PropertyList::toData(everyType(), GetParam());
    for (qsizetype i = 0; i < data.size(); ++i) {
        for (char replacement : {'\x00', '\xff', '\x0f'}) {
            SCOPED_TRACE(i);
            QByteArray corrupt = data;
            corrupt[i] = replacement;
            expectResultOrCleanError(corrupt);
        }
    }
}

TEST(PropertyListTest, DatesKeepTheirInstant)
{
    // Binary keeps milliseconds, on both sides of the format's 2001 epoch;
    // the XML form holds whole seconds and rounds down.
    const struct
    {
        const char* date;
        const char* inXml;
    } cases[] = {
        {"2020-05-06T07:08:09.123Z", "2020-05-06T07:08:09Z"},
        {"2001-01-01T00:00:00.250Z", "2001-01-01T00:00:00Z"},
        {"2000-12-31T23:59:59.750Z", "2000-12-31T23:59:59Z"},
        {"2000-12-31T23:59:58.500Z", "2000-12-31T23:59:58Z"},
        {"1950-07-01T12:00:00.001Z", "1950-07-01T12:00:00Z"},
        {"1932-12-13T20:45:52.000Z", "1932-12-13T20:45:52Z"}, // the earliest the format reaches
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        const QVariant binary = PropertyList::fromData(PropertyList::toData(utc(c.date), Format::Binary));
        EXPECT_EQ(binary.toDateTime(), utc(c.date));
        const QByteArray xml = PropertyList::toData(utc(c.date), Format::Xml);
        EXPECT_TRUE(xml.contains(QByteArray("<date>") + c.inXml + "</date>")) << xml.toStdString();
        EXPECT_EQ(PropertyList::fromData(xml).toDateTime(), utc(c.inXml));
    }
}

TEST(PropertyListTest, MalformedInputGivesAnError)
{
    const QByteArray validXml = PropertyList::toData(everyType(), Format::Xml);
    const QByteArray validBinary = PropertyList::toData(everyType(), Format::Binary);
    const BinaryList oneTrue{.objects = {bytes({0x09})}};
    const auto withTrailer = [&](auto change) {
        BinaryList list = oneTrue;
        change(list);
        return list.bytes();
    };
    const struct
    {
        const char* name;
        QByteArray data;
    } cases[] = {
        {"empty", QByteArray()},
        {"plain text", "hello"},
        {"truncated XML", validXml.left(validXml.size() / 2)},
        {"XML without a value", "<plist></plist>"},
        {"unknown XML element", "<plist><foo/></plist>"},
        {"XML nested too deeply", nestedXmlArrays(PropertyList::kMaxDepth + 1)},
        {"binary header only", "bplist00"},
        {"unknown binary version", "bplist17" + oneTrue.bytes().mid(8)},
        {"truncated binary", validBinary.left(validBinary.size() * 2 / 3)},
        {"binary without its trailer", validBinary.left(validBinary.size() - 32)},
        {"offset size 0", withTrailer([](BinaryList& l) { l.offsetSize = 0; })},
        {"reference size 9", withTrailer([](BinaryList& l) { l.refSize = 9; })},
        {"no objects", withTrailer([](BinaryList& l) { l.count = 0; })},
        {"huge object count", withTrailer([](BinaryList& l) { l.count = ~quint64(0); })},
        {"object count past the table", withTrailer([](BinaryList& l) { l.count = quint64(1) << 40; })},
        {"top object out of range", withTrailer([](BinaryList& l) { l.top = 1; })},
        {"offset table past the end", withTrailer([](BinaryList& l) { l.tableStart = ~quint64(0) - 4; })},
        {"offset table inside the header", withTrailer([](BinaryList& l) { l.tableStart = 2; })},
        {"data of huge declared length",
         BinaryList{.objects = {bytes({0x4f, 0x13, 0x0f, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xf0})}}.bytes()},
        {"string of huge declared length", BinaryList{.objects = {bytes({0x5f, 0x12, 0x7f, 0xff, 0xff, 0xff})}}.bytes()},
        {"array longer than its data", BinaryList{.objects = {bytes({0xaf, 0x10, 0xff, 0x00})}}.bytes()},
        {"array reference out of range", BinaryList{.objects = {bytes({0xa1, 0x07})}}.bytes()},
        {"array containing itself", BinaryList{.objects = {bytes({0xa1, 0x00})}}.bytes()},
        {"unknown object type", BinaryList{.objects = {bytes({0x70})}}.bytes()},
        {"dictionary key that is not a string",
         BinaryList{.objects = {bytes({0xd1, 0x01, 0x02}), bytes({0x10, 0x05}), bytes({0x09})}}.bytes()},
        {"dictionary key holding a NUL character",
         BinaryList{.objects = {bytes({0xd1, 0x01, 0x02}), bytes({0x52, 'a', 0x00}), bytes({0x09})}}.bytes()},
        {"binary nested too deeply", nestedArrays(PropertyList::kMaxDepth + 1).bytes()},
        {"binary date that is not a number",
         BinaryList{.objects = {bytes({0x33, 0x7f, 0xf8, 0, 0, 0, 0, 0, 0})}}.bytes()},
        {"binary date 1e300 seconds on",
         BinaryList{.objects = {bytes({0x33, 0x7e, 0x37, 0xe4, 0x3c, 0x88, 0x00, 0x75, 0x9c})}}.bytes()},
        {"binary date 1e10 seconds back",
         BinaryList{.objects = {bytes({0x33, 0xc2, 0x02, 0xa0, 0x5f, 0x20, 0, 0, 0})}}.bytes()},
        {"XML date after 2069", "<plist><date>2100-01-01T00:00:00Z</date></plist>"},
        {"XML date before 1933", "<plist><date>1900-01-01T00:00:00Z</date></plist>"},
        {"shared objects expanding to billions of values", [] {
             // Each array holds the next one twice: 2^40 values once expanded.
             BinaryList list;
             for (int i = 0; i < 40; ++i)
                 list.objects.push_back(bytes({0xa2, i + 1, i + 1}));
             list.objects.push_back(bytes({0xa0}));
             return list.bytes();
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Error error;
        EXPECT_FALSE(PropertyList::fromData(c.data, &error).isValid());
        EXPECT_EQ(error.domain, PropertyList::kErrorDomain);
        EXPECT_EQ(error.code, PropertyList::Malformed);
    }
}

TEST(PropertyListTest, CraftedBinaryWithinTheLimitsReads)
{
    // The same builder as the malformed cases, kept valid: the checks refuse
    // what is wrong, not what is unusual. A keyed-archive UID reads in its XML
    // spelling; a shared object may be referenced many times.
    const BinaryList list{.objects = {bytes({0xa3, 0x01, 0x02, 0x02}), bytes({0x80, 0x2a}), bytes({0x09})}};
    const QVariantList expected{QVariantMap{{"CF$UID", qlonglong(42)}}, true, true};
    EXPECT_EQ(difference(expected, PropertyList::fromData(list.bytes())), QString());

    EXPECT_TRUE(PropertyList::fromData(nestedArrays(PropertyList::kMaxDepth).bytes()).isValid());
    EXPECT_TRUE(PropertyList::fromData(nestedXmlArrays(PropertyList::kMaxDepth)).isValid());
}

TEST(PropertyListTest, ReadsListsWrittenByOtherPrograms)
{
    Error error;
    const QVariant foreign = PropertyList::fromData(QByteArray::fromHex(kForeignBinaryHex), &error);
    const QVariantMap expected{
        {"name", QStringLiteral("h\u00e9llo \U0001F600")},
        {"n", qlonglong(-5)},
        {"big", qlonglong(1) << 40},
        {"r", 1.25},
        {"t", true},
        {"f", false},
        {"d", utc("2020-05-06T07:08:09Z")},
        {"data", QByteArray("\x00\x01\x02", 3)},
        {"arr", QVariantList{qlonglong(1), "two", QVariantList{qlonglong(3), QVariantMap{{"x", 4.5}}},
                             QVariantMap()}},
        {"dup", QVariantList{"same", "same"}},
    };
    EXPECT_EQ(difference(expected, foreign), QString()) << error.message().toStdString();

    EXPECT_EQ(difference(handWrittenValue(), PropertyList::fromData(kHandWrittenXml, &error)), QString())
        << error.message().toStdString();
}

class PropertyListFileTest : public vdtest::TempHomeTest
{
};

TEST_F(PropertyListFileTest, ExchangesFilesWithPlistutil)
{
    const QString plistutil = QStandardPaths::findExecutable("plistutil");
    if (plistutil.isEmpty())
        GTEST_SKIP() << "plistutil (libplist-utils) is not installed";
    const auto convert = [&](const QString& in, const QString& out, const char* format) {
        QProcess process;
        process.start(plistutil, {"-i", in, "-o", out, "-f", format});
        return process.waitForFinished(10000) && process.exitCode() == 0;
    };

    // Ours, converted by the tool to the other format, read back by us.
    const QString ours = home.filePath("ours.plist");
    for (Format format : {Format::Xml, Format::Binary}) {
        SCOPED_TRACE(format == Format::Xml ? "from XML" : "from binary");
        ASSERT_TRUE(PropertyList::write(everyType(), ours, format));
        const QString converted = home.filePath("converted.plist");
        ASSERT_TRUE(convert(ours, converted, format == Format::Xml ? "bin" : "xml"));
        EXPECT_EQ(vdtest::readFile(converted).startsWith("bplist00"), format == Format::Xml);
        EXPECT_EQ(difference(everyType(), PropertyList::read(converted)), QString());
    }

    // A hand-written file, converted by the tool to binary.
    const QString handWritten = home.filePath("hand.plist");
    ASSERT_TRUE(vdtest::writeFile(handWritten, kHandWrittenXml));
    ASSERT_TRUE(convert(handWritten, home.filePath("hand.bin"), "bin"));
    EXPECT_EQ(difference(handWrittenValue(), PropertyList::read(home.filePath("hand.bin"))), QString());
}

TEST_F(PropertyListFileTest, ReadErrorsNameTheFile)
{
    Error error;
    EXPECT_FALSE(PropertyList::read(home.filePath("missing.plist"), &error).isValid());
    EXPECT_EQ(error.code, PropertyList::ReadFailed);
    EXPECT_TRUE(error.message().contains("missing.plist"));

    ASSERT_TRUE(vdtest::writeFile(home.filePath("broken.plist"), "<plist><dict><key>a</key>"));
    EXPECT_FALSE(PropertyList::read(home.filePath("broken.plist"), &error).isValid());
    EXPECT_EQ(error.code, PropertyList::Malformed);
    EXPECT_TRUE(error.message().contains("broken.plist"));

    EXPECT_FALSE(PropertyList::read(home.path(), &error).isValid());
    EXPECT_EQ(error.domain, PropertyList::kErrorDomain);
}

TEST_F(PropertyListFileTest, FailedWritesLeaveThePreviousFileIntact)
{
    const QString path = home.filePath("settings.plist");
    ASSERT_TRUE(PropertyList::write(QVariantMap{{"kept", true}}, path));
    const QByteArray previous = vdtest::readFile(path);
    const auto expectUntouched = [&] {
        EXPECT_EQ(vdtest::readFile(path), previous);
        EXPECT_EQ(QDir(home.path()).entryList({"settings*"}, QDir::Files | QDir::Hidden),
                  QStringList{"settings.plist"});
    };

    Error error;
    EXPECT_FALSE(PropertyList::write(QVariantMap{{"bad", QPointF()}}, path, Format::Xml, &error));
    EXPECT_EQ(error.code, PropertyList::NoPropertyListForm);
    expectUntouched();

    // A disk that fills up half-way through (a file-size limit stands in for
    // it, and works when running as root, where permissions do not).
    struct rlimit saved
    {
    };
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written =
        PropertyList::write(QVariantMap{{"big", QByteArray(64 * 1024, 'x')}}, path, Format::Binary, &error);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(error.code, PropertyList::WriteFailed);
    expectUntouched();

    EXPECT_FALSE(
        PropertyList::write(true, home.filePath("no such folder/settings.plist"), Format::Xml, &error));
    EXPECT_EQ(error.code, PropertyList::WriteFailed);
}

TEST(PropertyListTest, ReadsRealsTheSameUnderAnyLocale)
{
    // The C library reads "2.25" as 2 under a locale with a decimal comma.
    // Build such a locale in a private folder; skip where that is not possible.
    const QString localedef = QStandardPaths::findExecutable("localedef");
    QTemporaryDir dir;
    if (localedef.isEmpty() ||
        QProcess::execute(localedef, {"-i", "de_DE", "-f", "UTF-8", dir.filePath("de_DE.UTF-8")}) != 0)
        GTEST_SKIP() << "cannot build a de_DE locale here";
    const QByteArray savedPath = qgetenv("LOCPATH");
    qputenv("LOCPATH", QFile::encodeName(dir.path()));
    const locale_t german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", locale_t(nullptr));
    qputenv("LOCPATH", savedPath);
    if (!german)
        GTEST_SKIP() << "cannot load the de_DE locale";
    const locale_t previous = uselocale(german);
    const double parsedByTheCLibrary = std::strtod("2.25", nullptr);
    const QVariant real = PropertyList::fromData("<plist><real>2.25</real></plist>");
    const QByteArray written = PropertyList::toData(1.5);
    uselocale(previous);
    freelocale(german);

    EXPECT_EQ(parsedByTheCLibrary, 2.0); // the hazard is real in this locale
    EXPECT_EQ(real.typeId(), QMetaType::Double);
    EXPECT_EQ(real.toDouble(), 2.25);
    EXPECT_TRUE(written.contains("<real>1.5</real>")) << written.toStdString();
}
