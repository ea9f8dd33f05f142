// Precompiled for the targets that use Qt's widgets.
#pragma once

#include "QtGuiHeaders.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QWidget>
