#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>
#include <cstdint>

// Colours of the window's design and of the settings are window-system values 0x00BBGGRR:
// red in the lowest byte, then green, then blue.
inline QColor colorFromValue(std::int32_t value) {
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

inline std::int32_t valueFromColor(const QColor& color) {
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

// Gives one role of a widget's palette a colour.
inline void setPaletteColor(QWidget* widget, QPalette::ColorRole role, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(role, color);
    widget->setPalette(palette);
}

// The same with a colour of the design.
inline void setPaletteColor(QWidget* widget, QPalette::ColorRole role, std::int32_t value) {
    setPaletteColor(widget, role, colorFromValue(value));
}

// Where the design fixes the ground of a text, the text on it is fixed too, so that a dark
// palette of the desktop never puts light text on a light ground; elsewhere the palette rules.
inline void setFixedColors(QWidget* widget, QPalette::ColorRole groundRole, const QColor& ground,
                           QPalette::ColorRole textRole, const QColor& text) {
    QPalette palette = widget->palette();
    palette.setColor(groundRole, ground);
    palette.setColor(textRole, text);
    widget->setPalette(palette);
}
