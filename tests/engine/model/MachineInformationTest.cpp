#include "engine/model/MachineInformation.h"

#include "support/Files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/utsname.h>

using namespace engine;

TEST(MachineInformation, FirmwareFieldsKeepTheirNul)
{
    QTemporaryDir dmi;
    ASSERT_TRUE(vdtest::writeFile(dmi.filePath("product_name"), QByteArray("MacPro5,1\0\n", 11)));
    ASSERT_TRUE(vdtest::writeFile(dmi.filePath("product_version"), "1.0\n"));
    const auto identifier = platformExpertProperty("compatible", dmi.path());
    ASSERT_TRUE(identifier);
    EXPECT_EQ(*identifier, QByteArray("MacPro5,1\0", 10));
    EXPECT_EQ(QString::fromUtf8(*identifier).remove(QChar(0)), "MacPro5,1");
    EXPECT_EQ(platformExpertProperty("product-name", dmi.path()), identifier);
    EXPECT_EQ(platformExpertProperty("name", dmi.path()), QByteArray("1.0"));
    EXPECT_FALSE(platformExpertProperty("serial-number", dmi.path()));
    EXPECT_FALSE(platformExpertProperty("compatible", dmi.filePath("missing")));
}

TEST(MachineInformation, SystemVersionFromOsRelease)
{
    QTemporaryDir dir;
    ASSERT_TRUE(
        vdtest::writeFile(dir.filePath("quoted"), "NAME=\"Debian\"\nVERSION_ID=\"12.4\"\nID=debian\n"));
    ASSERT_TRUE(vdtest::writeFile(dir.filePath("plain"), "VERSION_ID=22.04\n"));
    ASSERT_TRUE(vdtest::writeFile(dir.filePath("none"), "NAME=Arch\n"));
    EXPECT_EQ(systemProductVersionFromFile(dir.filePath("quoted")), "12.4");
    EXPECT_EQ(systemProductVersionFromFile(dir.filePath("plain")), "22.04");
    EXPECT_EQ(systemProductVersionFromFile(dir.filePath("none")), "");
    EXPECT_EQ(systemProductVersionFromFile(dir.filePath("missing")), "");
    EXPECT_FALSE(systemProductVersion().contains('\n'));
}

TEST(MachineInformation, KernelValues)
{
    utsname info{};
    ASSERT_EQ(uname(&info), 0);
    EXPECT_EQ(systemMachineName(), QString::fromUtf8(info.machine));
    EXPECT_EQ(sysctlStringValue("kernel.ostype"), "Linux");
    EXPECT_EQ(sysctlStringValue("no.such.value"), "");
    // Names that could leave the kernel's folder are refused.
    EXPECT_EQ(sysctlStringValue("../../etc/passwd"), "");
    EXPECT_EQ(sysctlStringValue("kernel/ostype"), "");
}

TEST(MachineInformation, HardwareAddressText)
{
    const char bytes[] = {0x00, 0x1A, char(0xFF), 0x03, 0x04, 0x05};
    EXPECT_EQ(hardwareAddressText(QByteArrayView(bytes, 6)), "00:1A:FF:03:04:05");
    EXPECT_EQ(hardwareAddressText(QByteArrayView()), "");
    const QString primary = primaryMACAddress();
    if (!primary.isEmpty()) {
        EXPECT_EQ(primary.size(), 17) << primary.toStdString();
    }
    EXPECT_NE(primary, "00:00:00:00:00:00"); // loopback is passed over
}
