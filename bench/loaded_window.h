#pragma once

#include "gui/main_window.h"

#include <QCoreApplication>
#include <QEventLoop>

// Shows the main window and returns once its journal is loaded and on screen.
inline void showLoaded(MainWindow& window) {
    QEventLoop untilOpened;
    QObject::connect(&window, &MainWindow::journalOpened, &untilOpened, &QEventLoop::quit);
    window.show();
    untilOpened.exec();
    QCoreApplication::processEvents(); // the first paint of the table
}
