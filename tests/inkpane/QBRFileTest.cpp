#include "inkpane/QBRFile.h"

#include "support/Files.h"
#include "support/LogLines.h"
#include "support/TmpfsMount.h"
#include "support/UnprivilegedFileAccess.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

using vdtest::readFile;
using vdtest::writeFile;

namespace {

// Expected file bytes, put together field by field, little-endian.
struct QBRFileTestBytes
{
    QByteArray bytes;

    QBRFileTestBytes& i32(int32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.append(char((uint32_t(value) >> shift) & 0xFF));
        return *this;
    }
    QBRFileTestBytes& i16(int16_t value)
    {
        bytes.append(char(uint16_t(value) & 0xFF)).append(char(uint16_t(value) >> 8));
        return *this;
    }
    QBRFileTestBytes& f32(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        return i32(int32_t(bits));
    }
    QBRFileTestBytes& f64(double value)
    {
        uint64_t bits;
        std::memcpy(&bits, &value, 8);
        return i32(int32_t(bits & 0xFFFFFFFF)).i32(int32_t(bits >> 32));
    }
    QBRFileTestBytes& raw(const QByteArray& more)
    {
        bytes += more;
        return *this;
    }
    QBRFileTestBytes& zeros(int count) { return raw(QByteArray(count, '\0')); }
    // A record's ID, method and type.
    QBRFileTestBytes& record(int32_t id, const QByteArray& method, int32_t type)
    {
        return i32(id).i32(int32_t(method.size())).raw(method).i32(type);
    }
    QBRFileTestBytes& floatRecord(int32_t id, float value)
    {
        return record(id, "setValue:", 4101).f32(value).zeros(12);
    }
    QBRFileTestBytes& name(const QByteArray& text) { return i32(int32_t(text.size())).raw(text); }
    QBRFileTestBytes& end() { return zeros(28); }
};

QBRFileTestBytes qbrFileTestHeader(int32_t version, int32_t brushCount)
{
    return QBRFileTestBytes().i32(version).i32(4097).i32(brushCount);
}

QVariantMap qbrFileTestParam(int id, const QString& method, const QVariant& value, int type)
{
    QVariantMap param{{QStringLiteral("ID"), id},
                      {QStringLiteral("Method"), method},
                      {QStringLiteral("PropertyType"), type}};
    if (value.isValid())
        param.insert(QStringLiteral("Property"), value);
    return param;
}

QVariantList qbrFileTestParamsOf(const QVariant& brush)
{
    return brush.toMap().value(QStringLiteral("BrushParams")).toList();
}

class QBRFileTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    QString path(const QString& name = QStringLiteral("brush_parameters.qbr")) const
    {
        return folder.filePath(name);
    }

    // The brushes read from a file holding `bytes`.
    std::optional<QVariantList> readBytes(const QByteArray& bytes, int32_t* version = nullptr)
    {
        EXPECT_TRUE(writeFile(path(QStringLiteral("read.qbr")), bytes));
        return inkpane::readBrushFile(path(QStringLiteral("read.qbr")), version);
    }

    QTemporaryDir folder;
};

TEST_F(QBRFileTest, EmptyBrushIsHeaderNameAndEndRecord)
{
    ASSERT_TRUE(inkpane::writeBrushFile({}, 200, QStringLiteral("Bürste"), path()));
    const QByteArray name = QStringLiteral("Bürste").toUtf8();
    const QByteArray expected = qbrFileTestHeader(200, 1).name(name).end().bytes;
    EXPECT_EQ(expected.size(), 12 + 4 + name.size() + 28);
    EXPECT_EQ(readFile(path()), expected);

    int32_t version = 0;
    const std::optional<QVariantList> brushes = inkpane::readBrushFile(path(), &version);
    ASSERT_TRUE(brushes);
    EXPECT_EQ(version, 200);
    ASSERT_EQ(brushes->size(), 1);
    const QVariantMap brush = brushes->first().toMap();
    EXPECT_EQ(brush.value(QStringLiteral("BrushName")), QStringLiteral("Bürste"));
    EXPECT_EQ(brush.value(QStringLiteral("BrushVersion")), 200);
    EXPECT_TRUE(brush.contains(QStringLiteral("BrushParams")));
    EXPECT_TRUE(qbrFileTestParamsOf(brush).isEmpty());
}

// One parameter per row: the record the writer stores for it and the
// parameter the reader makes of that record.
TEST_F(QBRFileTest, RecordsAreStoredAndReadBackByType)
{
    const QByteArray longMethod = QByteArray("setTheLongestMethodNameThatAnyBrushEverHad12:");
    ASSERT_EQ(longMethod.size(), 45);
    struct Case
    {
        const char* name;
        QVariantMap param;
        QByteArray record;
        QVariant readBack;
        QByteArray methodBack;
    };
    const Case cases[] = {
        {"float", qbrFileTestParam(0x2002, "setRadius:", 32.5f, 4101),
         QBRFileTestBytes().record(0x2002, "setRadius:", 4101).f32(32.5f).zeros(12).bytes, 32.5f,
         "setRadius:"},
        {"boolean", qbrFileTestParam(0x2003, "setFlipX:", true, 4097),
         QBRFileTestBytes().record(0x2003, "setFlipX:", 4097).raw("\x01").zeros(15).bytes, true, "setFlipX:"},
        {"boolean from a float", qbrFileTestParam(0x200d, "setStartRadianEnable:", 1.0f, 4097),
         QBRFileTestBytes().record(0x200d, "setStartRadianEnable:", 4097).raw("\x01").zeros(15).bytes, true,
         "setStartRadianEnable:"},
        {"integer", qbrFileTestParam(0x1002, "setBlendType:", -5, 4100),
         QBRFileTestBytes().record(0x1002, "setBlendType:", 4100).i32(-5).zeros(12).bytes, -5,
         "setBlendType:"},
        {"integer from a float", qbrFileTestParam(0x1001, "setBrushType:", 3.9f, 4100),
         QBRFileTestBytes().record(0x1001, "setBrushType:", 4100).i32(3).zeros(12).bytes, 3, "setBrushType:"},
        {"double", qbrFileTestParam(0x1234, "m", 0.1, 4102),
         QBRFileTestBytes().record(0x1234, "m", 4102).f64(0.1).zeros(8).bytes, 0.1, "m"},
        {"colour",
         qbrFileTestParam(0x1003, "setRenderColor:", QColor::fromRgbF(1.0f, 0.5f, 0.0f, 1.0f), 4103),
         QBRFileTestBytes()
             .record(0x1003, "setRenderColor:", 4103)
             .i16(255)
             .i16(127)
             .i16(0)
             .i16(255)
             .zeros(8)
             .bytes,
         QColor::fromRgbF(1.0f, 127 / 255.0f, 0.0f, 1.0f), "setRenderColor:"},
        {"character", qbrFileTestParam(0x77, "c", QStringLiteral("xyz"), 4104),
         QBRFileTestBytes().record(0x77, "c", 4104).raw("x").zeros(15).bytes, QStringLiteral("x"), "c"},
        {"text", qbrFileTestParam(0x9006, "setBlendFragmentShaderString:", QStringLiteral("Ab"), 4105),
         QBRFileTestBytes()
             .record(0x9006, "setBlendFragmentShaderString:", 4105)
             .zeros(16)
             .i32(4)
             .raw("4162")
             .bytes,
         QStringLiteral("Ab"), "setBlendFragmentShaderString:"},
        {"empty text", qbrFileTestParam(0x9001, "t", QString(), 4105),
         QBRFileTestBytes().record(0x9001, "t", 4105).zeros(16).i32(0).bytes, QString(), "t"},
        {"data block", qbrFileTestParam(0x2001, "setTextureImages:", QByteArray("\x01\x02\x03"), 4106),
         QBRFileTestBytes()
             .record(0x2001, "setTextureImages:", 4106)
             .i32(3)
             .i32(1)
             .i32(1)
             .zeros(4)
             .raw("\x01\x02\x03")
             .bytes,
         QByteArray("\x01\x02\x03"), "setTextureImages:"},
        {"missing mask", qbrFileTestParam(0x800f, "setMaskImage:", QVariant(), 4106),
         QBRFileTestBytes().record(0x800f, "setMaskImage:", 4106).i32(0).i32(1).i32(1).zeros(4).bytes,
         QByteArray(), "setMaskImage:"},
        {"type without a value", qbrFileTestParam(0x55, "n", 5, 4098),
         QBRFileTestBytes().record(0x55, "n", 4098).zeros(16).bytes, 0, "n"},
        {"unknown type", qbrFileTestParam(0x56, "u", 5.0f, 9),
         QBRFileTestBytes().record(0x56, "u", 9).zeros(16).bytes, 0, "u"},
        {"long method", qbrFileTestParam(0x2002, QString::fromLatin1(longMethod), 1.0f, 4101),
         QBRFileTestBytes().record(0x2002, longMethod.left(39), 4101).f32(1.0f).zeros(12).bytes, 1.0f,
         longMethod.left(39)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(inkpane::writeBrushFile({c.param}, 200, QStringLiteral("B"), path()));
        EXPECT_EQ(readFile(path()), qbrFileTestHeader(200, 1).name("B").raw(c.record).end().bytes);

        const std::optional<QVariantList> brushes = inkpane::readBrushFile(path());
        ASSERT_TRUE(brushes && brushes->size() == 1);
        const QVariantList params = qbrFileTestParamsOf(brushes->first());
        ASSERT_EQ(params.size(), 1);
        const QVariantMap param = params.first().toMap();
        EXPECT_EQ(param.size(), 4);
        EXPECT_EQ(param.value(QStringLiteral("ID")), c.param.value(QStringLiteral("ID")));
        EXPECT_EQ(param.value(QStringLiteral("PropertyType")), c.param.value(QStringLiteral("PropertyType")));
        EXPECT_EQ(param.value(QStringLiteral("Method")), QString::fromLatin1(c.methodBack));
        const QVariant property = param.value(QStringLiteral("Property"));
        EXPECT_EQ(property.metaType(), c.readBack.metaType());
        EXPECT_EQ(property, c.readBack);
    }
    EXPECT_EQ(cases[0].record.size(), 38);
}

TEST_F(QBRFileTest, BrushesOfAFileComeInOrderWithTheHeadersVersion)
{
    std::unique_ptr<QFileDevice> handle = inkpane::QBRCreate(path());
    ASSERT_TRUE(handle);
    inkpane::_QBRParamValue value;
    ASSERT_TRUE(inkpane::AddQBRInfo(handle.get(), {100, 4097, 2}));
    ASSERT_TRUE(inkpane::AddBrushName(handle.get(), "first"));
    value.floatValue = 1.0f;
    ASSERT_TRUE(inkpane::AddValue(handle.get(), 0x2002, "setRadius:", 4101, value));
    ASSERT_TRUE(inkpane::AddValue(handle.get(), 0, {}, 0, {}));
    ASSERT_TRUE(inkpane::AddBrushName(handle.get(), "second"));
    value.floatValue = 2.0f;
    ASSERT_TRUE(inkpane::AddValue(handle.get(), 0x2002, "setRadius:", 4101, value));
    value.intValue = 3;
    ASSERT_TRUE(inkpane::AddValue(handle.get(), 0x3003, "setRadiusControlIndex:", 4100, value));
    ASSERT_TRUE(inkpane::AddValue(handle.get(), 0, {}, 0, {}));
    // Nothing is seen at the path before the file is closed.
    EXPECT_FALSE(QFile::exists(path()));
    ASSERT_TRUE(inkpane::QBRClose(std::move(handle)));

    int32_t version = 0;
    const std::optional<QVariantList> brushes = inkpane::readBrushFile(path(), &version);
    ASSERT_TRUE(brushes);
    EXPECT_EQ(version, 100);
    ASSERT_EQ(brushes->size(), 2);
    const QVariantMap first = brushes->at(0).toMap();
    const QVariantMap second = brushes->at(1).toMap();
    EXPECT_EQ(first.value(QStringLiteral("BrushName")), QStringLiteral("first"));
    EXPECT_EQ(second.value(QStringLiteral("BrushName")), QStringLiteral("second"));
    EXPECT_EQ(first.value(QStringLiteral("BrushVersion")), 100);
    EXPECT_EQ(second.value(QStringLiteral("BrushVersion")), 100);
    ASSERT_EQ(qbrFileTestParamsOf(first).size(), 1);
    const QVariantList secondParams = qbrFileTestParamsOf(second);
    ASSERT_EQ(secondParams.size(), 2);
    EXPECT_EQ(secondParams[0].toMap().value(QStringLiteral("Property")), QVariant(2.0f));
    EXPECT_EQ(secondParams[1].toMap().value(QStringLiteral("Property")), QVariant(3));
}

TEST_F(QBRFileTest, LongMethodInAFileIsCutAndTheNextRecordLinesUp)
{
    const QByteArray method(45, 'm');
    const QByteArray bytes = qbrFileTestHeader(200, 1)
                                 .name("B")
                                 .record(0x2002, method, 4101)
                                 .f32(4.0f)
                                 .zeros(12)
                                 .floatRecord(0x1006, 0.5f)
                                 .end()
                                 .bytes;
    const std::optional<QVariantList> brushes = readBytes(bytes);
    ASSERT_TRUE(brushes && brushes->size() == 1);
    const QVariantList params = qbrFileTestParamsOf(brushes->first());
    ASSERT_EQ(params.size(), 2);
    EXPECT_EQ(params[0].toMap().value(QStringLiteral("Method")), QString(39, QLatin1Char('m')));
    EXPECT_EQ(params[0].toMap().value(QStringLiteral("Property")), QVariant(4.0f));
    EXPECT_EQ(params[1].toMap().value(QStringLiteral("ID")), 0x1006);
    EXPECT_EQ(params[1].toMap().value(QStringLiteral("Property")), QVariant(0.5f));
}

// A file of two brushes with every kind of record, as the writer makes it.
QByteArray qbrFileTestTwoBrushes()
{
    return qbrFileTestHeader(200, 2)
        .name("one")
        .floatRecord(0x2002, 12.0f)
        .record(0x1003, "setRenderColor:", 4103)
        .i16(255)
        .i16(0)
        .i16(51)
        .i16(255)
        .zeros(8)
        .record(0x9006, "setBlendFragmentShaderString:", 4105)
        .zeros(16)
        .i32(6)
        .raw("414243")
        .record(0x800f, "setMaskImage:", 4106)
        .i32(5)
        .i32(1)
        .i32(1)
        .zeros(4)
        .raw("PIXEL")
        .record(0x2003, "setFlipX:", 4097)
        .raw("\x01")
        .zeros(15)
        .end()
        .name("two")
        .floatRecord(0x1006, 0.25f)
        .record(0x1001, "setBrushType:", 4100)
        .i32(2)
        .zeros(12)
        .end()
        .bytes;
}

TEST_F(QBRFileTest, EveryPrefixOfAFileGivesTheWholeRecordsItHolds)
{
    const QByteArray whole = qbrFileTestTwoBrushes();
    const std::optional<QVariantList> complete = readBytes(whole);
    ASSERT_TRUE(complete && complete->size() == 2);
    ASSERT_EQ(qbrFileTestParamsOf(complete->at(0)).size(), 5);
    ASSERT_EQ(qbrFileTestParamsOf(complete->at(1)).size(), 2);

    qsizetype previousCount = 0;
    for (qsizetype length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        const std::optional<QVariantList> brushes = readBytes(whole.left(length));
        ASSERT_TRUE(brushes);
        ASSERT_LE(brushes->size(), 2);
        qsizetype count = 0;
        for (qsizetype b = 0; b < brushes->size(); ++b) {
            const QVariantList params = qbrFileTestParamsOf(brushes->at(b));
            const QVariantList full = qbrFileTestParamsOf(complete->at(b));
            ASSERT_LE(params.size(), full.size());
            EXPECT_EQ(params, full.mid(0, params.size()));
            count += params.size();
        }
        // A longer prefix never loses a record.
        EXPECT_GE(count, previousCount);
        previousCount = count;
    }
    EXPECT_EQ(previousCount, 7); // only the end record is cut short
}

// Damaged sizes end the brush they are in, and nothing after them is read
// as a brush of its own.
TEST_F(QBRFileTest, UntrustworthySizesEndTheBrush)
{
    const auto damaged = [](const QBRFileTestBytes& badRecord) {
        return qbrFileTestHeader(200, 2)
            .name("one")
            .floatRecord(0x2002, 12.0f)
            .raw(badRecord.bytes)
            .floatRecord(0x1006, 0.5f)
            .end()
            .name("two")
            .floatRecord(0x1006, 0.25f)
            .end()
            .bytes;
    };
    struct Case
    {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"negative method length", damaged(QBRFileTestBytes().i32(0x2003).i32(-1).i32(4101).zeros(16))},
        {"method longer than the file", damaged(QBRFileTestBytes().i32(0x2003).i32(0x7fffffff).raw("m"))},
        {"negative text length",
         damaged(QBRFileTestBytes().record(0x9006, "s", 4105).zeros(16).i32(-4).raw("4142"))},
        {"text above 64 MiB",
         damaged(QBRFileTestBytes().record(0x9006, "s", 4105).zeros(16).i32(64 * 1024 * 1024 + 1))},
        {"text longer than the file",
         damaged(QBRFileTestBytes().record(0x9006, "s", 4105).zeros(16).i32(100000))},
        {"data above 64 MiB",
         damaged(QBRFileTestBytes().record(0x800f, "d", 4106).i32(65536).i32(65536).i32(4).zeros(4))},
        {"data size beyond 64 bits", damaged(QBRFileTestBytes()
                                                 .record(0x800f, "d", 4106)
                                                 .i32(0x7fffffff)
                                                 .i32(0x7fffffff)
                                                 .i32(0x7fffffff)
                                                 .zeros(4))},
        {"negative sides",
         damaged(QBRFileTestBytes().record(0x800f, "d", 4106).i32(-1).i32(-1).i32(1).zeros(4).raw("x"))},
        {"negative bytes per pixel",
         damaged(QBRFileTestBytes().record(0x800f, "d", 4106).i32(2).i32(1).i32(-1).zeros(4))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QVariantList> brushes = readBytes(c.bytes);
        ASSERT_TRUE(brushes);
        ASSERT_EQ(brushes->size(), 1);
        const QVariantList params = qbrFileTestParamsOf(brushes->first());
        ASSERT_EQ(params.size(), 1);
        EXPECT_EQ(params.first().toMap().value(QStringLiteral("Property")), QVariant(12.0f));
    }
}

TEST_F(QBRFileTest, HeadersThatPromiseMoreThanTheFileHolds)
{
    // A count far beyond the file: the brushes that are there.
    QByteArray bytes = qbrFileTestTwoBrushes();
    bytes.replace(8, 4, QBRFileTestBytes().i32(0x7fffffff).bytes);
    std::optional<QVariantList> brushes = readBytes(bytes);
    ASSERT_TRUE(brushes);
    EXPECT_EQ(brushes->size(), 2);

    int32_t version = -1;
    brushes = readBytes(QByteArray("\xC8\0\0\0\x01\x10", 6), &version);
    ASSERT_TRUE(brushes);
    EXPECT_TRUE(brushes->isEmpty());
    EXPECT_EQ(version, 0);

    brushes = readBytes(qbrFileTestHeader(200, 0).name("unseen").end().bytes);
    ASSERT_TRUE(brushes);
    EXPECT_TRUE(brushes->isEmpty());

    // A brush without a name keeps its records.
    brushes = readBytes(qbrFileTestHeader(200, 1).i32(0).floatRecord(0x2002, 3.0f).end().bytes);
    ASSERT_TRUE(brushes && brushes->size() == 1);
    EXPECT_EQ(brushes->first().toMap().value(QStringLiteral("BrushName")), QString());
    EXPECT_EQ(qbrFileTestParamsOf(brushes->first()).size(), 1);

    // A name the file cannot hold is damage, not a brush: junk loaded as a
    // preset must not pass for an empty brush.
    for (const int32_t length : {-1, 1000}) {
        SCOPED_TRACE(length);
        brushes = readBytes(qbrFileTestHeader(200, 1).i32(length).floatRecord(0x2002, 3.0f).end().bytes);
        ASSERT_TRUE(brushes);
        EXPECT_TRUE(brushes->isEmpty());
    }

    // The end record is missing: the brush ends with the records read.
    brushes = readBytes(qbrFileTestHeader(200, 1).name("B").floatRecord(0x2002, 3.0f).bytes);
    ASSERT_TRUE(brushes && brushes->size() == 1);
    EXPECT_EQ(qbrFileTestParamsOf(brushes->first()).size(), 1);
}

TEST_F(QBRFileTest, FilesThatCannotBeOpenedGiveNothing)
{
    const vdtest::LogLines log;
    EXPECT_FALSE(inkpane::readBrushFile(path(QStringLiteral("missing.qbr"))));
    EXPECT_FALSE(log.containing(QStringLiteral("missing.qbr")).isEmpty());
    EXPECT_FALSE(inkpane::readBrushFile(QString()));
    EXPECT_FALSE(inkpane::writeBrushFile({}, 200, QStringLiteral("B"), QString()));
    EXPECT_EQ(log.containing(QStringLiteral("No brush file name")).size(), 2);
}

TEST_F(QBRFileTest, PiecesRefuseWithoutAHandleOrWithInconsistentData)
{
    EXPECT_FALSE(inkpane::AddQBRInfo(nullptr, {200, 4097, 1}));
    EXPECT_EQ(inkpane::ReadQBRInfo(nullptr).brushCount, 0);
    EXPECT_FALSE(inkpane::AddBrushName(nullptr, "B"));
    EXPECT_FALSE(inkpane::ReadBrushName(nullptr));
    EXPECT_FALSE(inkpane::AddValue(nullptr, 0x2002, "setRadius:", 4101, {}));
    EXPECT_EQ(inkpane::NextParamData(nullptr).paramID, 0);
    EXPECT_FALSE(inkpane::QBRClose(nullptr));

    // Sizes that do not describe the data would make a record that cannot be
    // read back: nothing is written.
    std::unique_ptr<QFileDevice> handle = inkpane::QBRCreate(path());
    ASSERT_TRUE(handle);
    inkpane::_QBRParamValue value;
    value.texture = {{4, 1}, 1};
    value.payload = "abc";
    EXPECT_FALSE(inkpane::AddValue(handle.get(), 0x800f, "setMaskImage:", 4106, value));
    EXPECT_EQ(handle->pos(), 0);
    EXPECT_TRUE(inkpane::QBRClose(std::move(handle)));
}

class QBRFileSaveTest : public QBRFileTest
{
protected:
    void SetUp() override
    {
        QBRFileTest::SetUp();
        oldPreset = {qbrFileTestParam(0x2002, QStringLiteral("setRadius:"), 8.0f, 4101)};
    }

    QVariantList oldPreset;
};

TEST_F(QBRFileSaveTest, SavingOverAFolderOrIntoAMissingOneFails)
{
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("folder.qbr")));
    EXPECT_FALSE(
        inkpane::writeBrushFile(oldPreset, 200, QStringLiteral("B"), path(QStringLiteral("folder.qbr"))));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("folder.qbr"))).isDir());

    EXPECT_FALSE(
        inkpane::writeBrushFile(oldPreset, 200, QStringLiteral("B"), path(QStringLiteral("none/b.qbr"))));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("none"))));
}

TEST_F(QBRFileSaveTest, ReadOnlyFolderKeepsTheOldPreset)
{
    ASSERT_TRUE(inkpane::writeBrushFile(oldPreset, 200, QStringLiteral("B"), path()));
    const QByteArray old = readFile(path());
    ASSERT_TRUE(QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                         QFileDevice::ReadOther | QFileDevice::ExeOther));
    bool saved = false;
    {
        const vdtest::UnprivilegedFileAccess unprivileged;
        if (!unprivileged.refusesNewFilesIn(folder.path()))
            GTEST_SKIP() << "new files can be made in a read-only folder here";
        saved = inkpane::writeBrushFile({}, 200, QStringLiteral("New"), path());
    }
    QFile::setPermissions(folder.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(saved);
    EXPECT_EQ(readFile(path()), old);
}

TEST_F(QBRFileSaveTest, FullDiskKeepsTheOldPreset)
{
    const vdtest::TmpfsMount disk(path(QStringLiteral("disk")), 1);
    if (!disk.mounted())
        GTEST_SKIP() << qPrintable(disk.reason());
    const QString target = disk.path() + QStringLiteral("/brush_parameters.qbr");
    ASSERT_TRUE(inkpane::writeBrushFile(oldPreset, 200, QStringLiteral("B"), target));
    const QByteArray old = readFile(target);

    const QVariantList large{qbrFileTestParam(0x2001, QStringLiteral("setTextureImages:"),
                                              QByteArray(2 * 1024 * 1024, 'x'), 4106)};
    EXPECT_FALSE(inkpane::writeBrushFile(large, 200, QStringLiteral("Large"), target));
    EXPECT_EQ(readFile(target), old);
    // Nothing half-written is left beside it.
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("brush_parameters.qbr")});
}

} // namespace
