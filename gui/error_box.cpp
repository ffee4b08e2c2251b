/*
 * Routes error messages to a replaceable handler when one is set, else to a critical message box
 * over the active window with the application's name as caption; Guarded runs a function and shows
 * any thrown Error this way.
 */
#include "gui/error_box.h"

#include "core/error.h"

#include <QApplication>
#include <QMessageBox>

namespace {
// A function-local static is built on first use, so setting or showing works even from other
// statics' initialisation.
ErrorBoxHandler& Handler() {
    static ErrorBoxHandler handler;
    return handler;
}
} // namespace

void ShowError(const QString& message) {
    if (Handler()) {
        Handler()(message);
        return;
    }
    QMessageBox::critical(QApplication::activeWindow(), QCoreApplication::applicationName(),
                          message);
}

void SetErrorBoxHandler(ErrorBoxHandler handler) {
    Handler() = std::move(handler);
}

bool Guarded(const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (const Error& error) {
        ShowError(error.message());
        return false;
    }
}
