/*
 * Sends confirm and ask to one shared handler when one is set, and it gets only the text;
 * otherwise each opens a modal box over the active window.
 */
#include "gui/confirm_box.h"

#include <QApplication>
#include <QMessageBox>

namespace {
// A function-local static, empty until setConfirmHandler fills it, so the message boxes show by
// default.
ConfirmHandler& Handler() {
    static ConfirmHandler handler;
    return handler;
}
} // namespace

bool confirm(const QString& text) {
    if (Handler())
        return Handler()(text);
    QMessageBox box(QMessageBox::Question, QCoreApplication::translate("ConfirmBox", "Confirm"),
                    text, QMessageBox::Ok | QMessageBox::Cancel, QApplication::activeWindow());
    return box.exec() == QMessageBox::Ok;
}

bool ask(const QString& question) {
    if (Handler())
        return Handler()(question);
    QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(), question,
                    QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    return box.exec() == QMessageBox::Yes;
}

void setConfirmHandler(ConfirmHandler handler) {
    Handler() = std::move(handler);
}
