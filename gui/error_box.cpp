#include "gui/error_box.h"

#include <QApplication>
#include <QMessageBox>

namespace {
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
