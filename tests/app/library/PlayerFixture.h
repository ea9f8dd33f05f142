#pragma once

#include "app/library/PlayerWindowBase.h"
#include "support/DecodedPlayerItems.h"
#include "support/MediaFixture.h"
#include "support/QtApp.h"
#include "support/TempHome.h"
#include "support/Widgets.h"

#include <QPointer>

#include <gtest/gtest.h>

namespace vdtest {

// Closes whatever players a case left open and waits until they are gone.
inline void closeAllPlayers()
{
    for (app::PlayerWindowBase* window : app::PlayerWindowBase::openPlayers()) {
        QPointer<app::PlayerWindowBase> guard(window);
        window->close();
        waitDeleted(guard, 10000);
    }
}

// Cases with real player windows on the X display: the engine's sources
// play through the decoding module's items, as the program sets up at
// launch, and no player outlives its case. Media are made in the case's
// home, by default as `defaultMedia` describes.
class PlayerTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        if (!hasDisplay())
            GTEST_SKIP() << "needs the X display";
    }
    void TearDown() override
    {
        closeAllPlayers();
    }

    QString media(const QString& name) { return media(name, defaultMedia); }
    QString media(const QString& name, const MediaSpec& spec)
    {
        const QString path = home.filePath(name);
        QString log;
        EXPECT_TRUE(makeMedia(path, spec, &log)) << log.toStdString();
        return path;
    }

    MediaSpec defaultMedia{.seconds = 2};
    DecodedPlayerItems playerItems;
};

} // namespace vdtest
