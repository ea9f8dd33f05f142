#pragma once

#include "engine/export/QVExport.h"
#include "engine/model/QVProject.h"

#include "support/Eventually.h"

#include <QString>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace vdtest {

// A project exported as the editor's export does it, small and quick: MP4,
// 480×270 H.264 at 30 fps and stereo AAC at 44.1 kHz. Answers the file, or
// nothing when the export failed.
inline QString exportSmall(const engine::QVProjectPtr& project, const QString& path)
{
    const auto exporter = engine::QVExport::initWithProject(project);
    const auto done = std::make_shared<std::atomic<int>>(0);
    exporter->exportWithPath(
        {.path = path,
         .outputSize = QSizeF(480, 270),
         .fps = 30,
         .videoCodec = QStringLiteral("H264"),
         .videoBitRate = 2000,
         .audioCodec = QStringLiteral("AAC"),
         .audioBitRate = 128,
         .sampleRate = 44100,
         .channel = QStringLiteral("Stereo")},
        nullptr, [done](bool success, const std::optional<platform::Error>&) { *done = success ? 1 : -1; });
    EXPECT_TRUE(waitUntil([&] { return *done != 0; }, 120000)) << "the export ended";
    EXPECT_EQ(*done, 1) << "the export succeeded";
    return *done == 1 ? path : QString();
}

} // namespace vdtest
