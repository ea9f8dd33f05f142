// Precompiled for the test programs: GoogleTest beside Qt's widgets and the
// Qt Core classes the tests use most.
#pragma once

#include "QtWidgetsHeaders.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
