#pragma once

#include <QDialog>
#include <QFont>
#include <QScreen>
#include <QString>

// The forms were designed with Windows fonts in pixels; the style hint picks the nearest
// installed font where the named one is missing.
inline QFont designFont(const QString& family, int pixelSize,
                        QFont::StyleHint hint = QFont::SansSerif) {
    QFont font(family);
    font.setPixelSize(pixelSize);
    font.setStyleHint(hint);
    return font;
}

// A dialog of fixed size with only the close box, in its design's font.
inline void setUpFixedDialog(QDialog* dialog, const QString& title, int width, int height,
                             const QFont& font) {
    dialog->setWindowTitle(title);
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog->setFont(font);
    dialog->setFixedSize(width, height);
}

// Dialogs designed to open in the middle of the desktop.
inline void centerOnScreen(QWidget* window) {
    QRect frame = window->geometry();
    frame.moveCenter(window->screen()->availableGeometry().center());
    window->move(frame.topLeft());
}
