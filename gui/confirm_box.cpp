#include "gui/confirm_box.h"

#include <QApplication>
#include <QMessageBox>

namespace {
ConfirmHandler& Handler() {
    static ConfirmHandler handler;
    return handler;
}
} // namespace

bool confirm(const QString& text) {
    if (Handler())
        return Handler()(text);
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), text,
                    QMessageBox::Ok | QMessageBox::Cancel, QApplication::activeWindow());
    return box.exec() == QMessageBox::Ok;
}

void setConfirmHandler(ConfirmHandler handler) {
    Handler() = std::move(handler);
}
