// Precompiled for the targets that use Qt GUI and not its widgets.
#pragma once

#include "QtCoreHeaders.h"

#include <QColor>
#include <QCursor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTransform>
#include <QWindow>
