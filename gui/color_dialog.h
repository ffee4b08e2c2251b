#pragma once

#include <QColor>
#include <functional>
#include <optional>

class QWidget;

// The platform's colour dialog, starting from the given colour; no value when the user cancels.
std::optional<QColor> chooseColor(QColor initial, QWidget* parent);

// Replaces the dialog, e.g. in tests, so that nothing blocks; an empty chooser restores it.
using ColorChooser = std::function<std::optional<QColor>(QColor initial, QWidget* parent)>;
void setColorChooser(ColorChooser chooser);
