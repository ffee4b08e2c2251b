#pragma once

#include <Qt>

// Return on the main keyboard and Enter on the keypad do the same everywhere.
inline bool isEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
