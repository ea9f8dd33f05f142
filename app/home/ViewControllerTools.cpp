// The home controller's entries into the editor and the converter. Neither
// window is in this build: the entries stay disabled and a command only logs.

#include "app/home/ViewController.h"

namespace app {

void ViewController::editAction()
{
    hiddenSubViews();
    openEditWindow();
}

void ViewController::openEditWindow()
{
    logNotBuilt("the video editor");
}

void ViewController::convertAction()
{
    openConvertWindow();
}

void ViewController::openConvertWindow()
{
    logNotBuilt("the video converter");
}

} // namespace app
